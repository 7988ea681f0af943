/*
 * Reads and writes the start parameters under one settings group, with each key's name and
 * defaults held in a Clave table that both the reader and clavesParamInicio draw from. lee serves
 * both public readers: without defaults it returns the stored texts, and with defaults it fills
 * missing and blank keys. guardaParamInicio writes the values in the keys' list order and reports
 * the store's status after a sync.
 */
#include "startup/param_store.h"

#include <QSettings>

namespace duvo::startup {

namespace {

const QString kGrupo = QStringLiteral("ParamInicio");

// One key, with the start-up's defaults: its value when the key is missing, and
// the value a blank takes.
struct Clave {
    const char *nombre;
    const char *siFalta;
    const char *siVacia;
};

// In the order they are written.
constexpr Clave kAno{"AnoActual", "", "2012"};
constexpr Clave kCierre{"FechaCierre", "", "31/03/2012"};
constexpr Clave kPerfil{"Perfil_Acceso", "", "0"};
constexpr Clave kLugar{"Lugar_Captura", "00", "00"};
constexpr Clave kEstado{"EstadoActual", "", ""};
constexpr Clave kJur{"JurActual", "00", "01"};
constexpr Clave kMpo{"Mpo_Captura", "", ""};
constexpr Clave kClues{"Clues_Captura", "", ""};

// Reads the eight keys, as stored or with the start-up's defaults.
StartParameters lee(bool conDefectos, QString *perfilLeido) {
    QSettings st;
    st.beginGroup(kGrupo);
    auto lee = [&](const Clave &k) {
        const QString nombre = QLatin1String(k.nombre);
        if (!conDefectos) return st.value(nombre).toString();
        const QString v = st.value(nombre, QLatin1String(k.siFalta)).toString();
        // siFalta applies first, then a value still blank after trimming takes siVacia. A missing
        // JurActual reads "00" and a stored "  " reads "01", while a missing AnoActual passes ""
        // on to "2012".
        return v.trimmed().isEmpty() ? QString::fromLatin1(k.siVacia) : v;
    };
    StartParameters p;
    p.sAnoActual = lee(kAno);
    p.sFechaCierre = lee(kCierre);
    const QString perfil = lee(kPerfil);
    // A profile text that is no number becomes -1; the text itself goes back through perfilLeido.
    p.iPerfilAcceso = perfilDeTexto(perfil).value_or(-1);
    p.sLugarCaptura = lee(kLugar);
    p.sEstadoActual = lee(kEstado);
    p.sJurActual = lee(kJur);
    p.sMpoCaptura = lee(kMpo);
    p.sCluesCaptura = lee(kClues);
    if (perfilLeido) *perfilLeido = perfil;
    return p;
}

}  // namespace

const QStringList &clavesParamInicio() {
    static const QStringList k = [] {
        QStringList l;
        for (const Clave &c : {kAno, kCierre, kPerfil, kLugar, kEstado, kJur, kMpo, kClues})
            l << QLatin1String(c.nombre);
        return l;
    }();
    return k;
}

std::optional<int> perfilDeTexto(const QString &text) {
    bool ok = false;
    const int p = text.trimmed().toInt(&ok);
    // toInt already refuses text that is no whole number; the range check also refuses, say,
    // "70000".
    if (!ok || p < -32768 || p > 32767) return std::nullopt;
    return p;
}

StartParameters leeParamInicioGuardados() {
    return lee(false, nullptr);
}

StartParameters leeParamInicioArranque(QString *perfilLeido) {
    return lee(true, perfilLeido);
}

bool guardaParamInicio(const StartParameters &p) {
    QSettings st;
    st.beginGroup(kGrupo);
    // In the order of clavesParamInicio().
    const QStringList values{p.sAnoActual,    p.sFechaCierre,  QString::number(p.iPerfilAcceso),
                             p.sLugarCaptura, p.sEstadoActual, p.sJurActual,
                             p.sMpoCaptura,   p.sCluesCaptura};
    const QStringList &keys = clavesParamInicio();
    for (int i = 0; i < keys.size(); ++i) st.setValue(keys.at(i), values.at(i));
    st.endGroup();
    // The sync comes before the status check, so a failed write to the file shows in the returned
    // value.
    st.sync();
    return st.status() == QSettings::NoError;
}

}  // namespace duvo::startup
