// The intake of a package and its checks: the one member of the zip into the
// private folder, the whole-file check of a SQLite package, the format of the
// certificate table and the staging file's creation, and the row-by-row read
// (an Access package) that checks every value as it copies it.

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QUuid>
#include <cstring>
#include <future>
#include <system_error>
#include <sqlite3.h>

#include "common/work_folder.h"
#include "formats/archive.h"
#include "maintenance/upgrade_steps.h"
#include "exchange/reception_steps.h"

namespace duvo::exchange::recepcion {

namespace {

QHash<QString, Tipo> tiposTrabajo(QSqlDatabase cn, const QString &t) { return db::tiposColumnas(cn, t); }

// dd/mm/yyyy that is a real date: its year, else empty.
QString anoFechaValida(const QVariant &v) {
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const auto m = re.match(v.toString().trimmed());
    if (!m.hasMatch()) return {};
    if (!QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()).isValid())
        return {};
    return m.captured(3);
}
// A SQLite package passes SQLite's own quick check of the whole file (every
// page of every tree, each used once), on its own connection, opened before
// the check is started (the file is held open from then on, whatever becomes
// of its name), so that the check can run beside the copy and the merge. The
// check closes the connection.
bool sqliteIntegro(sqlite3 *h) {
    bool ok = false;
    if (h) {
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(q, 0));
            ok = t && std::strcmp(t, "ok") == 0 && sqlite3_step(q) == SQLITE_DONE;
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(h);
    return ok;
}

}  // namespace

QString mensajeValores(const QStringList &anchos, const QStringList &numeros, QStringList columnasNumeros) {
    QString m = kFormato;
    if (!anchos.isEmpty())
        m += QStringLiteral("\r\rValores más largos que su campo en los folios: ") + anchos.join(QStringLiteral(", "));
    if (!numeros.isEmpty()) {
        columnasNumeros.sort();
        m += QStringLiteral("\r\rValores no numéricos en campos numéricos en los folios: ") +
             numeros.join(QStringLiteral(", ")) + QStringLiteral(" (campos: ") +
             columnasNumeros.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return m;
}

sqlite3 *abreParaRevisar(const QString &ruta) {
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(h, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return nullptr;
    }
    return h;
}

// The certificate table's columns against ours, every name compared without
// regard to letter case. A package of an earlier structure version lacks the
// columns the structure upgrades added since (the structure history names
// them), and one of a later version may carry columns of its own; any other
// column of ours missing means a package that is not whole (a column dropped
// or renamed by hand, or lost to damage): its values would come in empty, so
// it is refused, the missing columns named. So is one that lacks a column
// added since while it carries columns we do not know: a renamed column.
// Returns the refusal, empty when the columns are fit; the columns a fit
// package lacks go to the result.
QString Recepcion::columnasAusentes(const QList<formats::PackageColumn> &cols, const QHash<QString, int> &pos) {
    QSet<QString> agregadas;
    for (const QString &c : maintenance::columnasAgregadas(t_.paquete)) agregadas.insert(c.toUpper());
    // The columns the reception reads: the derived ones are computed here
    // from these, whatever the package holds of them.
    const QStringList copia = columnasCopia(o_.fetal);
    QStringList faltan;
    bool exigida = false;
    for (const QString &c : copia) {
        if (pos.contains(c.toUpper())) continue;
        faltan << c;
        exigida = exigida || !agregadas.contains(c.toUpper());
    }
    QSet<QString> nuestras;
    for (const QString &c : o_.fetal ? cs::deffetal() : cs::defunciones() + cs::defGeneradas())
        nuestras.insert(c.toUpper());
    QStringList ajenas;
    for (const formats::PackageColumn &c : cols)
        if (!nuestras.contains(c.name.toUpper())) ajenas << c.name;
    if (exigida || (!faltan.isEmpty() && !ajenas.isEmpty())) {
        QString m = kFormato + QStringLiteral("\r\rColumnas del formato que el envío no trae: ") +
                    faltan.join(QStringLiteral(", "));
        if (!ajenas.isEmpty())
            m += QStringLiteral("\rColumnas del envío que no son del formato: ") + ajenas.join(QStringLiteral(", "));
        return m;
    }
    r_.columnasFaltantes = faltan;
    return {};
}

// The one member, stem + ".mdb", into the private folder.
bool Recepcion::extrae(QString *mensaje) {
    const QFileInfo zi(o_.rutaZip);
    const QString buscado = zi.completeBaseName() + QStringLiteral(".mdb");
    QList<formats::ArchiveEntry> miembros;
    QString err;
    if (!formats::listArchive(o_.rutaZip, &miembros, &err)) {
        *mensaje = err;
        return false;
    }
    const formats::ArchiveEntry *elegido = nullptr;
    for (const auto &m : miembros)
        if (m.name.compare(buscado, Qt::CaseInsensitive) == 0) elegido = &m;
    if (!elegido) {
        *mensaje = QStringLiteral("El envío no contiene la base de datos ") + buscado;
        return false;
    }
    const QString problema = formats::memberProblem(*elegido, o_.limiteMiembro);
    if (!problema.isEmpty()) {
        *mensaje = QStringLiteral("El envío no puede recibirse: ") + problema;
        return false;
    }
    carpeta_ = CarpetaTrabajo::prepara(kOperacionRecepcion, o_.rutaDatos, mensaje);
    if (carpeta_.isEmpty()) return false;
    // Under the name the package gives it (the zip's name with ".mdb"), so that
    // messages about it name the file the office sent.
    base_ = QDir(carpeta_).filePath(buscado);
    if (!formats::extractMember(o_.rutaZip, elegido->name, carpeta_, buscado,
                                o_.limiteMiembro, &err)) {
        *mensaje = err;
        return false;
    }
    return true;
}

// The package's checks and its copy into the staging file.
std::optional<ResultadoRecepcion> Recepcion::prepara() {
    estado(QStringLiteral("Verificando versión..."));
    // The whole-file check of a SQLite package runs on its own connection
    // beside the reading, the checked copy and the merge; its answer is
    // awaited before anything is told, asked or committed (danado()), and a
    // damaged file is refused whatever the other steps found.
    if (formats::sniffPackageDb(base_) == formats::PackageDbFormat::SQLite) {
        sqlite3 *h = abreParaRevisar(base_);
        try {
            integro_ = std::async(std::launch::async, sqliteIntegro, h);
        } catch (const std::system_error &) {  // no thread to be had: when awaited
            integro_ = std::async(std::launch::deferred, sqliteIntegro, h);
        }
    }
    std::optional<ResultadoRecepcion> r = leePaquete();
    if (r && danado()) return rechazoDanado();
    return r;
}

bool Recepcion::danado() {
    if (!danado_) danado_ = integro_.valid() && !integro_.get();
    return *danado_;
}

ResultadoRecepcion Recepcion::rechazoDanado() {
    r_ = ResultadoRecepcion{};
    estadosRegistro_.clear();
    registros_ = 0;
    return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
}

// Reads the package's certificate and cancellation tables into the staging
// file, checking format, widths, types, year and key.
std::optional<ResultadoRecepcion> Recepcion::leePaquete() {
    QString err;
    formats::PackageOpenFailure porque = formats::PackageOpenFailure::None;
    paquete_ = formats::PackageDb::open(base_, &err, {}, &porque);
    if (!paquete_) {
        // A damaged Access file, or a read the user stopped, is told as it is.
        if (porque == formats::PackageOpenFailure::Damaged || porque == formats::PackageOpenFailure::Cancelled)
            return rechazo(err, kTituloEnvio, int(ui::Icon::Critical));
        return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
    }
    QList<formats::PackageColumn> cols;
    if (paquete_->findTable(t_.paquete).isEmpty() || !paquete_->columns(t_.paquete, &cols, &err))
        return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
    // Package columns by name (either letter case) to their positions.
    QHash<QString, int> pos;
    for (int i = 0; i < cols.size(); ++i) pos.insert(cols[i].name.toUpper(), i);
    if (const QString m = columnasAusentes(cols, pos); !m.isEmpty())
        return rechazo(m, kTituloEnvio, int(ui::Icon::Critical));
    if (!pos.contains(t_.version.toUpper()))
        return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
    for (const QString &k : t_.llave)
        if (!pos.contains(k.toUpper())) return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
    // Every death package carries the sender's deletion log: without it the
    // sender's deletions would never be applied here. A fetal package may
    // lack its own cancellation table.
    if (!o_.fetal && paquete_->findTable(t_.cancelados).isEmpty())
        return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));

    // The staging file: our own SQLite file, the fixed columns only.
    staging_ = QDir(carpeta_).filePath(QStringLiteral("recibido.db"));
    const QString conn = QStringLiteral("duvo_recepcion_") + QUuid::createUuid().toString(QUuid::Id128);
    struct Cierra {
        QString c;
        ~Cierra() { db::closeConnection(c); }
    } cierra{conn};
    {
        QFile vacio(staging_);
        if (!vacio.open(QIODevice::WriteOnly)) return falla(1, vacio.errorString());
    }
    QSqlDatabase st = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
    st.setDatabaseName(staging_);
    // URIs let the package be attached read-only.
    st.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_URI"));
    if (!st.open()) return fallaSql(st.lastError());
    QSqlError se;
    // Large pages: the records are written once and read whole, in order.
    if (!db::exec(st, QStringLiteral("PRAGMA page_size = 65536"), {}, &se) || !db::exec(st, tablaStaging(), {}, &se) ||
        !db::exec(st, QStringLiteral("CREATE TABLE ") + db::ident(t_.cancelados) + " (" + db::ident(t_.folio) + ')',
                  {}, &se))
        return fallaSql(se);

    const QHash<QString, Tipo> tipos = tiposTrabajo(db::cnBD(), t_.trabajo);
    if (paquete_->format() == formats::PackageDbFormat::SQLite && !leePaqueteFilaPorFila()) {
        intentaCrudo_ = matrizRecepcion(o_.receptor.iPerfilAcceso, perfilDeclarado()).modo == ModoNuevos;
        return copiaSqlite(st, pos, tipos);
    }
    return copiaFilas(st, pos, tipos);
}

// A package read row by row (Access, or SQLite when tests ask for it): each
// value is checked and bound as it is read.
std::optional<ResultadoRecepcion> Recepcion::copiaFilas(QSqlDatabase st, const QHash<QString, int> &pos,
                                                        const QHash<QString, Tipo> &tipos) {
    QString err;
    const QStringList copia = columnasCopia(o_.fetal);
    QList<int> fuente;
    QList<Tipo> tipoDe;
    for (const QString &c : copia) {
        fuente << pos.value(c.toUpper(), -1);
        tipoDe << tipos.value(c.toUpper());
    }
    const int iFolio = pos.value(t_.folio.toUpper());
    const int iAno = pos.value(o_.fetal ? QStringLiteral("PRODANIO") : QStringLiteral("DEFFECH_DEF"));
    QList<int> posLlave;
    for (const QString &k : t_.llave) posLlave << pos.value(k.toUpper());

    QStringList marcas;
    for (int i = 0; i < copia.size(); ++i) marcas << QStringLiteral("?");
    db::Transaction tx(st);
    QSqlQuery ins(st);
    ins.prepare(QStringLiteral("INSERT INTO ") + db::ident(t_.paquete) + QStringLiteral(" VALUES (") +
                marcas.join(',') + ')');
    QStringList anchos, numeros, llaves, anos, columnasNumeros;
    QString fallo;
    // A real as SQLite's CAST(x AS TEXT) writes it.
    QSqlQuery comoTexto(st);
    comoTexto.prepare(QStringLiteral("SELECT CAST(? AS TEXT)"));
    const auto textoReal = [&](double d) {
        comoTexto.bindValue(0, d);
        return comoTexto.exec() && comoTexto.next() ? comoTexto.value(0).toString() : QString::number(d, 'g', 15);
    };
    const auto anota = [](QStringList *l, const QString &folio) {
        if (l->size() < 10 && !l->contains(folio)) *l << folio;
    };
    const bool leido = paquete_->readRows(t_.paquete, [&](const QVariantList &fila) {
        const QString folio = fila.value(iFolio).toString();
        for (int i = 0; i < copia.size(); ++i) {
            const int p = fuente[i];
            QVariant v = p < 0 ? QVariant() : fila.value(p);
            const Tipo &tp = tipoDe[i];
            if (!v.isNull()) {
                if (tp.numerico) {
                    // Stored as the number it names (Null when blank), as the
                    // set-wise copy stores it.
                    if (const std::optional<QVariant> x = db::numeroDe(v)) {
                        v = *x;
                    } else {
                        anota(&numeros, folio);
                        if (!columnasNumeros.contains(copia[i])) columnasNumeros << copia[i];
                    }
                } else {
                    // A real reads as SQLite writes it ("12.0", not "12"), so that
                    // both readers judge and store it alike.
                    v = v.typeId() == QMetaType::Double ? textoReal(v.toDouble()) : v.toString();
                    if (tp.ancho >= 0 && v.toString().size() > tp.ancho) anota(&anchos, folio);
                }
            }
            ins.bindValue(i, v);
        }
        for (int k = 0; k < t_.llave.size(); ++k) {
            const QVariant v = fila.value(posLlave[k]);
            if (v.isNull() || (v.toString().isEmpty() && !t_.lugarVacio.contains(t_.llave[k])))
                anota(&llaves, folio);
        }
        const QString ano = o_.fetal ? fila.value(iAno).toString().trimmed() : anoFechaValida(fila.value(iAno));
        static const QRegularExpression cuatro(QStringLiteral("^\\d{4}$"));
        if (cuatro.match(ano).hasMatch() && ano != QLatin1String("9999") && ano != o_.receptor.sAnoActual)
            anota(&anos, folio);
        if (!ins.exec()) {
            fallo = db::errorText(ins.lastError());
            return false;
        }
        ++registros_;
        return true;
    }, &err);
    if (!leido) return rechazo(kFormato + QStringLiteral("\r\r") + err, kTituloEnvio, int(ui::Icon::Critical));
    if (!fallo.isEmpty()) return falla(1, fallo);

    const auto folios = [](const QStringList &l) { return l.join(QStringLiteral(", ")); };
    if (!anchos.isEmpty() || !numeros.isEmpty())
        return rechazo(mensajeValores(anchos, numeros, columnasNumeros), kTituloEnvio, int(ui::Icon::Critical));
    if (!anos.isEmpty()) return rechazo(kAno, kTituloRecepcion, int(ui::Icon::Critical), false);
    if (!llaves.isEmpty()) return rechazo(kLlave, ui::defaultTitle(), int(ui::Icon::Critical));

    // The sender's cancellations (the folio only is used); a fetal package
    // without its cancellation table cancels nothing.
    if (const QString tc = paquete_->findTable(t_.cancelados); !tc.isEmpty()) {
        QList<formats::PackageColumn> cc;
        int iF = -1;
        if (paquete_->columns(tc, &cc, &err))
            for (int i = 0; i < cc.size(); ++i)
                if (cc[i].name.compare(t_.folio, Qt::CaseInsensitive) == 0) iF = i;
        if (iF < 0) return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
        const int ancho = anchoFolio(tipos, t_.folio);
        QSqlQuery bc(st);
        bc.prepare(QStringLiteral("INSERT INTO ") + db::ident(t_.cancelados) + QStringLiteral(" VALUES (?)"));
        const bool ok = paquete_->readRows(tc,
                                           [&](const QVariantList &fila) {
                                               const QVariant v = fila.value(iF);
                                               if (v.isNull()) return true;
                                               const QString f = v.toString();
                                               if (f.size() > ancho) {
                                                   anota(&anchos, f.left(20));
                                                   return true;
                                               }
                                               bc.bindValue(0, f);
                                               if (!bc.exec()) {
                                                   fallo = db::errorText(bc.lastError());
                                                   return false;
                                               }
                                               return true;
                                           },
                                           &err);
        if (!ok) return rechazo(kFormato + QStringLiteral("\r\r") + err, kTituloEnvio, int(ui::Icon::Critical));
        if (!fallo.isEmpty()) return falla(1, fallo);
        if (!anchos.isEmpty())
            return rechazo(kFormato + QStringLiteral("\r\rValores más largos que su campo en los folios: ") +
                               folios(anchos),
                           kTituloEnvio, int(ui::Icon::Critical));
    }
    QSqlError ce;
    if (!leeEstados(st, &ce)) return fallaSql(ce);
    if (!tx.commit(&ce)) return fallaSql(ce);
    return std::nullopt;
}


}  // namespace duvo::exchange::recepcion
