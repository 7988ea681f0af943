// The sender's claim: the settings a package says it was made with, read for
// shape, and compared with the receiving installation.

#include <QRegularExpression>
#include <QSqlQuery>

#include "exchange/reception_steps.h"

namespace duvo::exchange::recepcion {

namespace {

const QStringList kAjustesGenera = {"AnoActual", "Clues_Captura", "EstadoActual", "FechaCierre",
                                    "JurActual", "Lugar_Captura", "Mpo_Captura", "Perfil_Acceso"};

bool estadoConocido(const QString &e) {
    static const QRegularExpression re(QStringLiteral("^\\d{2}$"));
    if (!re.match(e).hasMatch()) return false;
    const int n = e.toInt();
    return (n >= 1 && n <= 32) || n == 36 || n == 99;
}

// A sender profile.
const QRegularExpression kDigitoPerfil(QStringLiteral("^[0-4]$"));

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

}  // namespace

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
    for (const QString &c : kAjustesGenera)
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
