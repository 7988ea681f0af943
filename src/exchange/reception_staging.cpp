// The checked copy of a SQLite package into the staging file, the states its
// records carry, and the sender's claim: its settings read for shape and
// compared with the receiving installation.

#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QUrl>
#include <future>
#include <sqlite3.h>
#include <system_error>

#include "common/db/schema.h"
#include "exchange/package_checks.h"
#include "exchange/reception_steps.h"

namespace duvo::exchange::recepcion {

namespace {

const QStringList kGenera = {"AnoActual", "Clues_Captura", "EstadoActual", "FechaCierre",
                             "JurActual", "Lugar_Captura", "Mpo_Captura", "Perfil_Acceso"};

bool estadoConocido(const QString &e) {
    static const QRegularExpression re(QStringLiteral("^\\d{2}$"));
    if (!re.match(e).hasMatch()) return false;
    const int n = e.toInt();
    return (n >= 1 && n <= 32) || n == 36 || n == 99;
}

// A sender profile.
const QRegularExpression kDigitoPerfil(QStringLiteral("^[0-4]$"));

// The whitespace QString::trimmed() removes, as SQL trim() characters.
const QString kBlancos = QStringLiteral("char(32, 9, 10, 11, 12, 13)");

// ---------------------------------------------------------------- the sender's place

// The national office's state code.
const QString kEstadoNacional = QStringLiteral("36");

// An installation's place as far as its jurisdiction goes.
struct Lugar {
    QString nombre;               // "la jurisdicción 01", "la unidad médica X"...
    QStringList jurisdicciones;   // where it belongs; empty: not known
    // "de la ...", "del ...".
    QString de() const {
        return nombre.startsWith(QLatin1String("el ")) ? QStringLiteral("del ") + nombre.mid(3)
                                                       : QStringLiteral("de ") + nombre;
    }
};

bool jurisdiccionReal(const QString &j) {
    return !j.isEmpty() && j != QLatin1String("00") && j != QLatin1String("88") && j != QLatin1String("99");
}

// The jurisdictions of the working database's catalogues that a query of
// bound values lists (errors and unknown codes: none).
QStringList jurisdiccionesCatalogo(const QString &sql, const QVariantList &valores) {
    QStringList r;
    QSqlQuery q(db::cnBD());
    if (!db::execQuery(q, sql, valores)) return r;
    while (q.next())
        if (const QString j = q.value(0).toString().trimmed(); jurisdiccionReal(j) && !r.contains(j)) r << j;
    return r;
}

// What a profile's settings say of its jurisdiction: a jurisdiction its own
// code; a health unit (whose settings keep 88) the jurisdiction of its CLUES's
// municipality; a forensic service that of its municipality. Other profiles
// belong to none.
Lugar lugarDe(int perfil, const QString &estado, const QString &jur, const QString &clues, const QString &mpo) {
    Lugar l;
    const QString sirve = QStringLiteral(" AND j.JUR NOT IN ('00', '88', '99') ORDER BY j.JUR");
    switch (perfil) {
    case 2:
        l.nombre = QStringLiteral("la jurisdicción ") + jur;
        if (jurisdiccionReal(jur)) l.jurisdicciones << jur;
        return l;
    case 3:
        l.jurisdicciones = jurisdiccionesCatalogo(
            QStringLiteral("SELECT DISTINCT j.JUR FROM CATCLUES c JOIN CatJurisdMpo j ON j.EDO = c.CVE_ENT AND "
                           "j.MPO = c.CVE_MUN WHERE c.CLUES = ? AND c.CVE_ENT = ?") + sirve,
            {clues, estado});
        l.nombre = QStringLiteral("la unidad médica ") + clues;
        break;
    case 4:
        l.jurisdicciones = jurisdiccionesCatalogo(
            QStringLiteral("SELECT DISTINCT j.JUR FROM CatJurisdMpo j WHERE j.EDO = ? AND j.MPO = ?") + sirve,
            {estado, mpo});
        l.nombre = QStringLiteral("el servicio médico forense del municipio ") + mpo;
        break;
    default:
        return l;
    }
    if (!l.jurisdicciones.isEmpty())
        l.nombre += QStringLiteral(", de la jurisdicción ") + l.jurisdicciones.join(QStringLiteral(" o "));
    return l;
}

// The checks of every row of a package's certificate table on a connection
// of their own (read-only, trusting nothing the package's schema names), so
// that they can run beside the staging copy.
struct RevisionAparte {
    bool ok = false;
    qint64 filas = 0;
    HallazgosFilas hallazgos;
};

RevisionAparte revisaAparte(const QString &ruta, const QString &tabla, const ReglasFilas &reglas) {
    RevisionAparte r;
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK &&
        sqlite3_exec(h, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr) == SQLITE_OK) {
        RevisorFilas revisor(reglas);
        if (revisor.registra(h)) {
            const QByteArray sql = (QStringLiteral("SELECT count(*) FROM main.") + db::ident(tabla) +
                                    QStringLiteral(" p WHERE ") + revisor.condicion(QStringLiteral("p")))
                                       .toUtf8();
            sqlite3_stmt *q = nullptr;
            if (sqlite3_prepare_v2(h, sql.constData(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW) {
                r.filas = sqlite3_column_int64(q, 0);
                r.ok = sqlite3_step(q) == SQLITE_DONE;
            }
            sqlite3_finalize(q);
            r.hallazgos = revisor.hallazgos();
        }
    }
    sqlite3_close(h);
    return r;
}

}  // namespace

// The capture state and the state of occurrence of the staged records, each
// distinct pair once.
bool Recepcion::leeEstados(QSqlDatabase st, QSqlError *error) {
    QSqlQuery q(st);
    if (!db::execQuery(q,
                       QStringLiteral("SELECT DISTINCT coalesce(CAST(") + db::ident(t_.version) +
                           QStringLiteral(" AS TEXT), ''), coalesce(CAST(") + db::ident(t_.lugar) +
                           QStringLiteral(" AS TEXT), '') FROM main.") + db::ident(t_.paquete),
                       {}, error))
        return false;
    estadosRegistro_.clear();
    while (q.next()) estadosRegistro_ << EstadosRegistro{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return true;
}

// A SQLite package: attached read-only to the staging connection, checked
// set-wise (width, number, year, key) and copied with one INSERT ... SELECT per
// table. Names come from the fixed column sets; SQLite matches them to the
// package's spelling without regard to case.
std::optional<ResultadoRecepcion> Recepcion::copiaSqlite(QSqlDatabase st, const QHash<QString, int> &pos,
                                                         const QHash<QString, Tipo> &tipos) {
    const auto formato = [&](const QString &detalle) {
        return rechazo(kFormato + QStringLiteral("\r\r") + detalle, kTituloEnvio, int(ui::Icon::Critical));
    };
    QSqlError se;
    // The staging file is thrown away on any failure: no need to sync it.
    if (!db::exec(st, QStringLiteral("PRAGMA trusted_schema = OFF"), {}, &se) ||
        !db::exec(st, QStringLiteral("PRAGMA synchronous = OFF"), {}, &se))
        return fallaSql(se);
    const QString uri = QUrl::fromLocalFile(base_).toString(QUrl::FullyEncoded) +
                        QStringLiteral("?mode=ro");
    if (!db::exec(st, QStringLiteral("ATTACH DATABASE ? AS paquete"), {uri}, &se))
        return formato(db::errorText(se));
    struct Desata {
        QSqlDatabase st;
        ~Desata() {
            QSqlQuery q(st);
            q.exec(QStringLiteral("DETACH DATABASE paquete"));
        }
    } desata{st};

    const QString P = QStringLiteral("paquete.") + db::ident(t_.paquete);
    const QStringList copia = columnasCopia(o_.fetal);
    const auto col = [](const QString &c) { return QStringLiteral("p.") + db::ident(c); };
    const auto texto = [&](const QString &c) { return QStringLiteral("CAST(") + col(c) + QStringLiteral(" AS TEXT)"); };
    const auto recortado = [&](const QString &c) {
        return QStringLiteral("trim(") + texto(c) + QStringLiteral(", ") + kBlancos + ')';
    };

    // What each copied column reads as (text columns as text, a blank number
    // as Null) and what it is checked for. The capture state and the state of
    // occurrence come first: the checking function sees them in one call.
    ReglasFilas reglas;
    reglas.anoEntero = o_.fetal;
    reglas.anoReceptor = o_.receptor.sAnoActual;
    QHash<QString, int> indice;  // upper-cased name -> index in reglas.columnas
    const auto revisada = [&](const QString &c) {
        const QString u = c.toUpper();
        if (!pos.contains(u)) return -1;
        auto it = indice.constFind(u);
        if (it != indice.constEnd()) return *it;
        reglas.columnas << ColumnaRevisada{c};
        return *indice.insert(u, int(reglas.columnas.size()) - 1);
    };
    reglas.version = revisada(t_.version);
    reglas.lugar = revisada(t_.lugar);
    reglas.ano = revisada(o_.fetal ? QStringLiteral("PRODANIO") : QStringLiteral("DEFFECH_DEF"));
    reglas.folio = revisada(t_.folio);
    for (const QString &k : t_.llave) {
        ColumnaRevisada &c = reglas.columnas[revisada(k)];  // the keys are there: checked above
        c.nula = true;
        c.vacia = !t_.lugarVacio.contains(k);
    }
    QStringList valores;
    for (const QString &c : copia) {
        const int i = revisada(c);
        if (i < 0) {
            valores << QStringLiteral("NULL");
            continue;
        }
        const Tipo tp = tipos.value(c.toUpper());
        if (tp.numerico) {
            reglas.columnas[i].numerico = true;
            // Cheapest tests first: stored numbers and plain digits settle most values.
            valores << QStringLiteral("CASE WHEN typeof(") + col(c) +
                           QStringLiteral(") IN ('integer', 'real', 'null') THEN ") + col(c) + QStringLiteral(" WHEN ") +
                           col(c) + QStringLiteral(" GLOB '[0-9]*' THEN ") + col(c) + QStringLiteral(" WHEN ") +
                           recortado(c) + QStringLiteral(" = '' THEN NULL ELSE ") + col(c) + QStringLiteral(" END");
        } else {
            reglas.columnas[i].ancho = tp.ancho;
            valores << texto(c);
        }
    }
    RevisorFilas revisor(reglas);
    if (!revisor.registra(st)) return falla(1, QStringLiteral("No se pudo preparar la revisión del envío"));

    // One pass over the package: the copy checks every row it copies; a
    // package with a wrong value is refused and its copy rolled back.
    db::Transaction tx(st);
    if (!tx.ok()) return fallaSql(tx.error());
    int filas = 0;
    const QString T = QStringLiteral("main.") + db::ident(t_.paquete);
    bool copiado = false;
    HallazgosFilas h;
    if (intentaCrudo_) {
        // The checks read the package on a connection of their own while its
        // records come over whole; a value the copy by columns would change
        // sends the package through that copy instead, checked anew.
        std::future<RevisionAparte> aparte;
        try {
            aparte = std::async(std::launch::async, revisaAparte, base_, t_.paquete, reglas);
        } catch (const std::system_error &) {  // no thread to be had: after the transfer
            aparte = std::async(std::launch::deferred, revisaAparte, base_, t_.paquete, reglas);
        }
        const bool transferido = transfiereCrudo(st);
        if (transferido) {
            const RevisionAparte rv = aparte.get();
            if (rv.ok && !rv.hallazgos.otraForma) {
                copiado = true;
                filas = int(rv.filas);
                h = rv.hallazgos;
            } else if (!db::exec(st, QStringLiteral("DROP TABLE ") + T, {}, &se) ||
                       !db::exec(st, tablaStaging(), {}, &se)) {
                return fallaSql(se);
            }
        }
    }
    if (!copiado && !db::exec(st, QStringLiteral("INSERT INTO ") + T + " (" + lista(copia) +
                                      QStringLiteral(") SELECT ") + valores.join(QStringLiteral(", ")) +
                                      QStringLiteral(" FROM ") + P + QStringLiteral(" p WHERE ") +
                                      revisor.condicion(QStringLiteral("p")),
                              {}, &se, &filas))
        return formato(db::errorText(se));
    if (!copiado) h = revisor.hallazgos();
    const auto folios = [](const QStringList &l) { return l.join(QStringLiteral(", ")); };
    if (!h.anchos.isEmpty() || !h.numeros.isEmpty()) {
        QString m = kFormato;
        if (!h.anchos.isEmpty())
            m += QStringLiteral("\r\rValores más largos que su campo en los folios: ") + folios(h.anchos);
        if (!h.numeros.isEmpty())
            m += QStringLiteral("\r\rValores no numéricos en campos numéricos en los folios: ") + folios(h.numeros);
        return rechazo(m, kTituloEnvio, int(ui::Icon::Critical));
    }
    if (!h.anos.isEmpty()) return rechazo(kAno, kTituloRecepcion, int(ui::Icon::Critical), false);
    if (!h.llaves.isEmpty()) return rechazo(kLlave, ui::defaultTitle(), int(ui::Icon::Critical));
    registros_ = filas;
    estadosRegistro_.clear();
    for (const auto &e : h.estados) estadosRegistro_ << EstadosRegistro{e.first, e.second};

    // The sender's cancellations (the folio only is used); a package without
    // its deletion log cancels nothing.
    if (const QString tc = paquete_->findTable(t_.cancelados); !tc.isEmpty()) {
        QList<formats::PackageColumn> cc;
        QString err;
        bool hay = false;
        if (paquete_->columns(tc, &cc, &err))
            for (const auto &c : cc)
                if (c.name.compare(t_.folio, Qt::CaseInsensitive) == 0) hay = true;
        if (!hay) return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
        const QString F = QStringLiteral("CAST(p.") + db::ident(t_.folio) + QStringLiteral(" AS TEXT)");
        const QString C = QStringLiteral(" FROM paquete.") + db::ident(tc) + QStringLiteral(" p WHERE p.") +
                          db::ident(t_.folio) + QStringLiteral(" IS NOT NULL");
        QSqlQuery q(st);
        QSqlError qe;
        if (!db::execQuery(q, QStringLiteral("SELECT DISTINCT substr(") + F + QStringLiteral(", 1, 20)") + C +
                                  QStringLiteral(" AND length(") + F + QStringLiteral(") > ") +
                                  QString::number(anchoFolio(tipos, t_.folio)) + QStringLiteral(" LIMIT 10"),
                           {}, &qe))
            return formato(db::errorText(qe));
        QStringList largos;
        while (q.next()) largos << q.value(0).toString();
        q = QSqlQuery();
        if (!largos.isEmpty())
            return rechazo(kFormato + QStringLiteral("\r\rValores más largos que su campo en los folios: ") +
                               folios(largos),
                           kTituloEnvio, int(ui::Icon::Critical));
        if (!db::exec(st, QStringLiteral("INSERT INTO main.") + db::ident(t_.cancelados) + QStringLiteral(" SELECT ") + F + C,
                      {}, &se))
            return formato(db::errorText(se));
    }
    QSqlError ce;
    if (!tx.commit(&ce)) return fallaSql(ce);
    return std::nullopt;
}

// The staging copy of a package whose certificate table is laid out as ours
// (the same columns in the same order, with the same types, collations,
// defaults and derived columns) takes its records whole, without decoding
// them: SQLite's transfer of records between tables of one layout. The
// staging table then has our own definition without its key, so that no index
// comes from the package. True only when SQLite took that path; otherwise the
// staging table is put back as it was and nothing is copied.
bool Recepcion::transfiereCrudo(QSqlDatabase st) {
    QString definicion;
    int numero = 0;
    QString texto;
    if (!db::leeEsquemaEnMemoria(
            [&](QSqlDatabase mem) {
                QSqlError e;
                definicion = db::scalar(mem,
                                        QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
                                        {t_.paquete}, &e)
                                 .toString();
                return e;
            },
            &numero, &texto) ||
        definicion.isEmpty())
        return false;
    static const QRegularExpression llave(QStringLiteral(",\\s*CONSTRAINT\\s+\\S+\\s+PRIMARY\\s+KEY\\s*\\([^)]*\\)"),
                                          QRegularExpression::CaseInsensitiveOption);
    definicion.remove(llave);
    const QString T = db::ident(t_.paquete);
    QSqlError se;
    const auto deshace = [&] {
        db::exec(st, QStringLiteral("DROP TABLE IF EXISTS main.") + T);
        db::exec(st, tablaStaging());
        return false;
    };
    if (!db::exec(st, QStringLiteral("DROP TABLE main.") + T, {}, &se)) return false;
    if (!db::exec(st, definicion, {}, &se) ||
        db::scalar(st, QStringLiteral("SELECT count(*) FROM main.sqlite_master WHERE type = 'index'")).toInt() != 0)
        return deshace();

    const QVariant hv = st.driver()->handle();
    if (!hv.isValid() || qstrcmp(hv.typeName(), "sqlite3*") != 0) return deshace();
    sqlite3 *h = *static_cast<sqlite3 *const *>(hv.data());
    // Each column as SQLite compares it for the transfer, the name besides.
    const auto columnas = [&](const char *esquema, QStringList *l) {
        QSqlQuery q(st);
        if (!db::execQuery(q, QStringLiteral("PRAGMA ") + QLatin1String(esquema) + QStringLiteral(".table_xinfo(") + T + ')'))
            return false;
        const QByteArray tabla = t_.paquete.toUtf8();
        while (q.next()) {
            const QByteArray nombre = q.value(1).toString().toUtf8();
            const char *orden = nullptr;
            if (sqlite3_table_column_metadata(h, esquema, tabla.constData(), nombre.constData(), nullptr, &orden,
                                              nullptr, nullptr, nullptr) != SQLITE_OK)
                return false;
            const QVariant d = q.value(4);
            *l << QStringList{q.value(1).toString(), q.value(2).toString().toUpper(), q.value(3).toString(),
                              d.isNull() ? QStringLiteral("\\0") : d.toString(), q.value(6).toString(),
                              QString::fromUtf8(orden).toUpper()}
                      .join(QChar(0x1f));
        }
        return !l->isEmpty();
    };
    QStringList nuestras, suyas;
    if (!columnas("main", &nuestras) || !columnas("paquete", &suyas) || nuestras != suyas) return deshace();

    // The transfer runs a handful of steps a record; a copy value by value, at
    // least one a column.
    sqlite3_stmt *q = nullptr;
    const QByteArray sql = (QStringLiteral("INSERT INTO main.") + T + QStringLiteral(" SELECT * FROM paquete.") + T).toUtf8();
    bool entero = false;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_DONE) {
        const qint64 pasos = sqlite3_stmt_status(q, SQLITE_STMTSTATUS_VM_STEP, 0);
        entero = pasos < 16 * (sqlite3_changes64(h) + 8);
    }
    sqlite3_finalize(q);
    return entero || deshace();
}

// The sender's profile as the package's settings give it (leeRemitente reads
// them the same way), -1 when they give none: the mode is known before the
// copy.
int Recepcion::perfilDeclarado() {
    const QString tg = paquete_->findTable(QStringLiteral("GENERADEFUNCIONES"));
    QList<formats::PackageColumn> cols;
    QVariantList fila;
    QString err;
    if (tg.isEmpty() || !paquete_->columns(tg, &cols, &err) ||
        !paquete_->readRows(tg, [&](const QVariantList &f) {
            fila = f;
            return false;
        }, &err))
        return -1;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].name.compare(QLatin1String("Perfil_Acceso"), Qt::CaseInsensitive) == 0) {
            const QString p = fila.value(i).toString().trimmed();
            return kDigitoPerfil.match(p).hasMatch() ? p.toInt() : -1;
        }
    return -1;
}

// GENERADEFUNCIONES: a claim, checked for shape.
std::optional<ResultadoRecepcion> Recepcion::leeRemitente() {
    estado(QStringLiteral("Verificando perfil..."));
    RemitenteDeclarado &rd = r_.remitente;
    const QString tg = paquete_->findTable(QStringLiteral("GENERADEFUNCIONES"));
    QString err;
    QList<QVariantList> filas;
    QList<formats::PackageColumn> cols;
    if (!tg.isEmpty()) {
        if (!paquete_->columns(tg, &cols, &err)) return falla(1, err);
        if (!paquete_->readRows(tg, [&](const QVariantList &f) {
                filas << f;
                return false;  // the first row only
            }, &err))
            return falla(1, err);
    }
    if (tg.isEmpty() || filas.isEmpty()) {
        rd.antiguo = true;
        rd.perfil = -1;
        if (danado()) return rechazoDanado();
        d_.avisaRemitenteAntiguo();
        return std::nullopt;
    }
    QHash<QString, QVariant> v;
    for (int i = 0; i < cols.size(); ++i) v.insert(cols[i].name.toUpper(), filas[0].value(i));
    QStringList malos;
    // Every setting must be there. Our own send writes Null for a setting the
    // installation leaves empty (CLUES, municipality, jurisdiction...), so a
    // Null reads as empty except in the three the outcome rests on.
    for (const QString &c : kGenera)
        if (!v.contains(c.toUpper()) ||
            (v.value(c.toUpper()).isNull() &&
             (c == QLatin1String("AnoActual") || c == QLatin1String("EstadoActual") ||
              c == QLatin1String("Perfil_Acceso"))))
            malos << c;
    const auto txt = [&](const char *c) { return v.value(QString::fromLatin1(c).toUpper()).toString().trimmed(); };
    rd.anoActual = txt("AnoActual");
    rd.estadoActual = txt("EstadoActual");
    rd.jurActual = txt("JurActual");
    rd.lugarCaptura = txt("Lugar_Captura");
    rd.cluesCaptura = txt("Clues_Captura");
    rd.mpoCaptura = txt("Mpo_Captura");
    rd.fechaCierre = txt("FechaCierre");
    const QString perfil = txt("Perfil_Acceso");
    if (!kDigitoPerfil.match(perfil).hasMatch()) malos << QStringLiteral("Perfil_Acceso");
    else rd.perfil = perfil.toInt();
    if (rd.anoActual != o_.receptor.sAnoActual) malos << QStringLiteral("AnoActual");
    if (!estadoConocido(rd.estadoActual)) malos << QStringLiteral("EstadoActual");
    malos.removeDuplicates();
    if (!malos.isEmpty())
        return rechazo(QStringLiteral("La configuración del equipo que generó el envío no es válida "
                                      "(GENERADEFUNCIONES: ") +
                           malos.join(QStringLiteral(", ")) + QStringLiteral("), verifique por favor"),
                       kTituloRecepcion, int(ui::Icon::Critical), false);
    return std::nullopt;
}

// The claim against the receiving installation, comparing only what each
// side's profile sets: the state (profiles 1 to 4; the national office's 36
// is no state), the jurisdiction between a jurisdiction and the units and
// forensic services it serves, and the states of the records. Nothing when
// it is plausible.
std::optional<ResultadoRecepcion> Recepcion::revisaReclamo() {
    const StartParameters &yo = o_.receptor;
    const int rec = yo.iPerfilAcceso;
    const RemitenteDeclarado &rd = r_.remitente;
    QStringList dudas;
    if (rec >= 1 && rec <= 4) {
        const QString &mio = yo.sEstadoActual;
        if (rd.perfil >= 1 && rd.perfil <= 4 && rd.estadoActual != mio)
            dudas << QStringLiteral("El envío dice venir de la entidad ") + rd.estadoActual +
                         QStringLiteral(" y esta instalación es de la entidad ") + mio + '.';
        // Every level sends the records keyed in its own state; the national
        // office also sends down its own records (keyed as 36) and those of
        // deaths in this state keyed elsewhere.
        QStringList otros;
        for (const EstadosRegistro &e : estadosRegistro_) {
            if (e.captura == mio) continue;
            if (rd.perfil == 0 && (e.captura == kEstadoNacional || e.ocurrencia == mio)) continue;
            otros << (e.captura.isEmpty() ? QStringLiteral("(vacía)") : e.captura);
        }
        otros.removeDuplicates();
        otros.sort();
        if (!otros.isEmpty())
            dudas << QStringLiteral("El envío trae registros de otras entidades: ") +
                         otros.join(QStringLiteral(", ")) + '.';
    }
    // A jurisdiction and the units and forensic services it serves, either way,
    // or two jurisdictions; only where the catalogue tells both sides'.
    const auto local = [](int p) { return p >= 2 && p <= 4; };
    if (local(rec) && local(rd.perfil) && (rec == 2 || rd.perfil == 2)) {
        const Lugar suyo = lugarDe(rd.perfil, rd.estadoActual, rd.jurActual, rd.cluesCaptura, rd.mpoCaptura);
        const Lugar mio = lugarDe(rec, yo.sEstadoActual, yo.sJurActual, yo.sCluesCaptura, yo.sMpoCaptura);
        const auto comun = [&] {
            for (const QString &j : suyo.jurisdicciones)
                if (mio.jurisdicciones.contains(j)) return true;
            return false;
        };
        if (!suyo.jurisdicciones.isEmpty() && !mio.jurisdicciones.isEmpty() && !comun())
            dudas << QStringLiteral("El envío dice venir ") + suyo.de() +
                         QStringLiteral(" y esta instalación es ") + mio.de() + '.';
    }
    if (dudas.isEmpty()) return std::nullopt;
    if (danado()) return rechazoDanado();
    const QString texto = QStringLiteral("El origen del envío no corresponde a esta instalación:\r") +
                          dudas.join('\r');
    if (r_.modo == ModoReemplazo)
        return rechazo(texto + QStringLiteral("\r\rEl envío no se recibirá."), kTituloRecepcion,
                       int(ui::Icon::Critical));
    if (!d_.aceptaDudoso(texto + QStringLiteral("\r\r¿Desea recibirlo de todos modos?"))) {
        r_.estado = Estado::Cancelada;
        return r_;
    }
    return std::nullopt;
}

}  // namespace duvo::exchange::recepcion
