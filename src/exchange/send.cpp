/*
 * Runs the window that builds a send package of death certificates for a chosen period and place.
 * carga fills the state, period and folder, and for users of profile 3 or 4 locks the place frame
 * on their own area. While the place boxes are edited, entra holds back a box until the ones it
 * depends on are filled, valida checks a code against its catalog and opens a picker when it
 * fails, cambio refreshes the description beside a box, and defaultsPerfil presets and locks boxes
 * for the typed profile. Both buttons end in envia, which checks the folder, blocks the window,
 * calls generaEnvio and reports counts or the failure. valida keeps sinAvance_ up to date;
 * enCambioPerfil_ guards defaultsPerfil against re-entry.
 */
#include "exchange/send.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>

#include <unistd.h>

#include "catalog_lookup/template_picker.h"
#include "common/dates.h"
#include "common/db/database.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/ui/tool_choosers.h"
#include "common/ui/ui.h"
#include "maintenance/compaction.h"

namespace duvo::exchange {

namespace {

const QString kTituloVentana = QStringLiteral("Envio DUVO");
const QString kTituloInformacion = QStringLiteral("Envío de Información");
const QString kCreando = QStringLiteral("Creando envío de Certificados de Defunciones");
// The text descripcionBase gives back when the lookup finds nothing; the two helpers below test
// for it.
const QString kInexistente = QStringLiteral("CVE INEXISTENTE");
// The period text treated like empty text when checking that a date was given.
const QString kPeriodoVacio = QStringLiteral("__/__/____");

QString descripcion(const QString &sql, const QVariantList &valores) {
    const QString d = catalog::descripcionBase(catalog::SqlQuery{sql, valores});
    return d == kInexistente ? QString() : d;
}
bool existe(const QString &sql, const QVariantList &valores) {
    return catalog::descripcionBase(catalog::SqlQuery{sql, valores}) != kInexistente;
}

// Groups digits the Mexican Spanish way, e.g. 12345 becomes "12,345".
QString miles(qint64 n) { return QLocale(QLocale::Spanish, QLocale::Mexico).toString(n); }

// State codes never accepted in the entity box and never offered in its picker.
const QString kEstadosFuera = QStringLiteral("('00','33','34','35','36','88','99')");

// The profiles a user may type: user 2 only 3 and 4, user 1 only 2, 3 and 4, and any other user
// all of them, matching perfilPermitido for users 0 to 2.
QString sqlPerfil() {
    const int u = session().iPerfilAcceso;
    QString s = QStringLiteral("SELECT Descrip FROM CatPerfil WHERE IdPerfil = ?");
    if (u == 2) s += QStringLiteral(" AND IdPerfil IN ('3','4')");
    else if (u == 1) s += QStringLiteral(" AND IdPerfil IN ('3','4','2')");
    return s;
}

// Parameters in order: CLUES, state, site. Descrip comes first so descripcionBase can read it.
const QString kSqlClues = QStringLiteral(
    "SELECT DISTINCT CatCLUES.NOM_UNI AS Descrip, CatCLUES.CLUES FROM CatCLUES INNER JOIN "
    "CatSitios ON CatCLUES.INST = CatSitios.Inst WHERE CatCLUES.CLUES = ? AND "
    "CatCLUES.CVE_ENT = ? AND CatSitios.IdSitio = ?");

void error(const QString &texto, const QString &titulo = kTituloVentana) {
    ui::ui().message(texto, ui::Icon::Critical, titulo);
}
void aviso(const QString &texto) { ui::ui().message(texto, ui::Icon::Exclamation); }

}  // namespace

// Maximum length of each box's text; any other box gets 0.
int largoCaja(int caja) {
    switch (caja) {
    case CajaPerfil: return 1;
    case CajaSitio: case CajaEntidad: case CajaJurisdiccion: case CajaEstado: return 2;
    case CajaMunicipio: return 3;
    case CajaClues: return 11;
    case CajaCarpeta: return 250;
    default: return 0;
    }
}

// A blank profile is always allowed. User 0 may send any profile, user 1 profiles 2 to 4, user 2
// profiles 3 and 4, and every other user only a blank one; e.g. user 2 with "2" is refused.
bool perfilPermitido(int usuario, const QString &perfil) {
    if (perfil.trimmed().isEmpty()) return true;
    switch (usuario) {
    case 0: return true;
    case 1: return perfil == QLatin1String("2") || perfil == QLatin1String("3") ||
                   perfil == QLatin1String("4");
    case 2: return perfil == QLatin1String("3") || perfil == QLatin1String("4");
    default: return false;
    }
}

// Counts distinct folios that occur more than once, not extra rows: folio A three times and B
// twice give 2. Any name other than DEFFETAL counts DEFUNCIONES.
int foliosDuplicados(const QString &tabla) {
    const bool fetal = tabla == QLatin1String("DEFFETAL");
    const QString sql = fetal ? QStringLiteral("SELECT count(*) FROM (SELECT FETFOLIO FROM DEFFETAL "
                                               "GROUP BY FETFOLIO HAVING count(*) > 1)")
                              : QStringLiteral("SELECT count(*) FROM (SELECT DEFFOLIO FROM "
                                               "DEFUNCIONES GROUP BY DEFFOLIO HAVING count(*) > 1)");
    return db::scalar(db::cnBD(), sql).toInt();
}

// Returns the first problem found, or empty text when the folder is usable. Write and search
// rights are both needed to create the package inside it.
QString problemaDestino(const QString &carpeta) {
    if (carpeta.isEmpty())
        return QStringLiteral("Elija con \"Cambiar ubicación\" la carpeta donde se guardará el "
                              "archivo del envío.");
    const QFileInfo fi(carpeta);
    if (!fi.exists()) return QStringLiteral("La carpeta ") + carpeta + QStringLiteral(" no existe.");
    if (!fi.isDir())
        return QStringLiteral("La ubicación ") + carpeta + QStringLiteral(" no es una carpeta.");
    if (::access(QFile::encodeName(carpeta).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("No se puede escribir en la carpeta ") + carpeta + QLatin1Char('.');
    return {};
}

// Pads only text made of ASCII digits once trimmed; anything else comes back untouched and
// untrimmed. With width 2, " 7 " becomes "07", "123" stays "123" and "7a" stays "7a".
QString formatoCeros(const QString &texto, int ancho) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return texto;
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return texto;
    return t.rightJustified(ancho, QLatin1Char('0'), false);
}

// ---- load and activation ----

void Envios::carga() {
    const Session &s = session();
    sinAvance_ = true;
    form_.setTexto(CajaEstado, s.sEstadoActual);
    // The state's name beside its code.
    form_.setDescripcion(
        CajaEstado,
        descripcion(QStringLiteral("SELECT Descrip FROM CatEstados WHERE EDO = ?"), {s.sEstadoActual}));
    form_.setPeriodo(0, QStringLiteral("01/01/") + s.sAnoActual);
    form_.setPeriodo(1, QStringLiteral("31/12/") + s.sAnoActual);
    sinAvance_ = false;
    // Health-unit and forensic users send their own area only: the frame is
    // locked and shows that area, with its descriptions.
    const bool propia = s.iPerfilAcceso == 3 || s.iPerfilAcceso == 4;
    form_.setLugaresHabilitados(!propia);
    if (propia) {
        const std::pair<int, QString> area[] = {
            {CajaPerfil, QString::number(s.iPerfilAcceso)}, {CajaSitio, s.sLugarCaptura},
            {CajaEntidad, s.sEstadoActual},                 {CajaJurisdiccion, s.sJurActual},
            {CajaMunicipio, s.sMpoCaptura},                 {CajaClues, s.sCluesCaptura}};
        // The profile comes first because cambio on it runs defaultsPerfil, which clears and
        // presets the other boxes; the session values set after it overwrite those presets.
        for (const auto &[caja, texto] : area) {
            form_.setTexto(caja, texto);
            cambio(caja);
        }
    }
    // The send folder starts as the data folder, shown with native separators.
    form_.setTexto(CajaCarpeta, QDir::toNativeSeparators(paths::datosDir()));
}

void Envios::activa() {
    form_.enfoca(-1);  // "En&viar"
    // Runs each time the window is activated, so the warning comes back until the duplicates are
    // resolved.
    avisaDuplicados();
}

void Envios::avisaDuplicados() {
    const struct {
        const char *tabla;
        const char *texto;
    } tablas[] = {{"DEFUNCIONES", "La Base de Datos de DEFUNCIONES tiene "},
                  {"DEFFETAL", "La Base de Datos de FETALES tiene "}};
    // One message per table that has duplicates; a table without them says nothing.
    for (const auto &t : tablas) {
        const int n = foliosDuplicados(QLatin1String(t.tabla));
        if (n > 0)
            ui::ui().message(QStringLiteral("IMPORTANTE: \r\r") + QString::fromUtf8(t.texto) +
                                 QString::number(n) +
                                 QStringLiteral(" folios DUPLICADOS.Se recomienda aclarar la "
                                                "situación de los mismos, \rantes de realizar "
                                                "envíos de información."),
                             ui::Icon::Information, kTituloVentana);
    }
}

// ---- place fields ----

void Envios::cambio(int caja) {
    const QString code = lee(caja);
    const bool blanco = code.trimmed().isEmpty();
    switch (caja) {
    case CajaPerfil:
        // Any profile change, a blank one included, resets the place boxes through defaultsPerfil.
        form_.setDescripcion(caja, blanco ? QString() : descripcion(sqlPerfil(), {code}));
        defaultsPerfil();
        break;
    case CajaSitio: {
        if (blanco) {
            form_.setDescripcion(caja, {});
            break;
        }
        const QString f = formatoCeros(code, 2);
        const QString d =
            descripcion(QStringLiteral("SELECT Descrip FROM CatSitios WHERE IdSitio = ?"), {f});
        form_.setDescripcion(caja, d);
        // The padded code, e.g. "1" to "01", is written back only when it exists in the catalog.
        if (!d.isEmpty() && f != code) form_.setTexto(caja, f);
        break;
    }
    case CajaEntidad:
        form_.setDescripcion(
            caja, blanco ? QString()
                         : descripcion(QStringLiteral("SELECT Descrip FROM CatEstados WHERE EDO = ?"),
                                       {code}));
        // The CLUES lookup depends on the entity, so an open CLUES box is emptied when the entity
        // changes.
        if (form_.habilitada(CajaClues)) form_.setTexto(CajaClues, QString());
        break;
    case CajaJurisdiccion:
        form_.setDescripcion(
            caja, blanco ? QString()
                         : descripcion(QStringLiteral("SELECT Descrip FROM CATJURISD WHERE EDO = ? "
                                                      "AND JUR = ? AND JUR NOT IN ('00', '88')"),
                                       {lee(CajaEntidad), formatoCeros(code, 2)}));
        break;
    case CajaMunicipio: {
        QString d;
        if (!blanco) {
            d = descripcion(QStringLiteral("SELECT Descrip FROM CATMPO WHERE EDO = ? AND MPO = ? "
                                           "AND MPO NOT IN ('000','888')"),
                            {lee(CajaEntidad), code});
            // "777" is named only when the catalog has no row for it.
            if (d.isEmpty() && code == QLatin1String("777")) d = QStringLiteral("OFICINA ESTATAL");
        }
        form_.setDescripcion(caja, d);
        break;
    }
    case CajaClues:
        form_.setDescripcion(caja, blanco ? QString()
                                          : descripcion(kSqlClues, {code, lee(CajaEntidad),
                                                                    lee(CajaSitio)}));
        break;
    default:
        break;
    }
}

void Envios::defaultsPerfil() {
    // setTexto and setHabilitada can set off handlers that reach this method again; the flag ends
    // such a nested run at once.
    if (enCambioPerfil_) return;
    enCambioPerfil_ = true;
    // Every place box is cleared first, so a profile not in the table leaves them empty with their
    // locks unchanged.
    for (int c : {CajaSitio, CajaEntidad, CajaJurisdiccion, CajaMunicipio, CajaClues})
        form_.setTexto(c, QString());
    // Institution, state, jurisdiction, municipality, CLUES: value (empty: the
    // field is open), in that order.
    static const struct {
        const char *perfil;
        const char *valores[5];
    } tabla[] = {
        {"0", {"", "36", "88", "888", "9997"}}, {"1", {"", "", "88", "888", "9997"}},
        {"2", {"01", "", "", "888", "9997"}},   {"3", {"", "", "88", "888", ""}},
        {"4", {"08", "", "88", "", "9997"}},
    };
    const int cajas[5] = {CajaSitio, CajaEntidad, CajaJurisdiccion, CajaMunicipio, CajaClues};
    const QString p = lee(CajaPerfil);
    // Only the row of the typed profile applies. For profile "2": site "01", municipality "888"
    // and CLUES "9997" are set and locked, while entity and jurisdiction stay empty and open.
    for (const auto &fila : tabla) {
        if (p != QLatin1String(fila.perfil)) continue;
        // Values first: locking the box that has the focus moves it on, and the box it
        // lands on checks the ones before it, which must already hold the profile's values.
        for (int i = 0; i < 5; ++i)
            if (*fila.valores[i]) form_.setTexto(cajas[i], QString::fromLatin1(fila.valores[i]));
        // An empty value opens its box and a preset one locks it.
        for (int i = 0; i < 5; ++i) form_.setHabilitada(cajas[i], !*fila.valores[i]);
    }
    enCambioPerfil_ = false;
}

// Returns false and moves focus to the first box the target depends on when that box is blank,
// after a warning. E.g. entering CLUES with site "01" and no jurisdiction warns and focuses the
// jurisdiction.
bool Envios::entra(int caja) {
    const auto falta = [&](int requerida, const char *texto) {
        if (!lee(requerida).trimmed().isEmpty()) return false;
        aviso(QString::fromUtf8(texto));
        form_.enfoca(requerida);
        return true;
    };
    switch (caja) {
    case CajaEntidad: return !falta(CajaSitio, "Especifique la Institución");
    case CajaJurisdiccion: return !falta(CajaEntidad, "Especifique la Entidad Federativa");
    case CajaSitio: return !falta(CajaPerfil, "Especifique el Perfil");
    case CajaClues:
        if (falta(CajaSitio, "Especifique la Institución")) return false;
        if (falta(CajaEntidad, "Especifique la Entidad Federativa")) return false;
        if (lee(CajaSitio) == QLatin1String("01") &&
            falta(CajaJurisdiccion, "Especifique la Jurisdicción Sanitaria"))
            return false;
        return true;
    case CajaMunicipio: return !falta(CajaSitio, "Especifique la Institución");
    default: return true;
    }
}

// Writes the first column of the picked row into the box; returns whether a row was picked.
bool Envios::escoge(int codigo, int caja, const QString &sql, const QVariantList &valores) {
    const auto fila = catalog::prSeleccionaCatalogoBase(codigo, catalog::SqlQuery{sql, valores});
    if (fila) form_.setTexto(caja, fila->text(0));
    // The window is active again once the picker has gone.
    avisaDuplicados();
    return fila.has_value();
}

bool Envios::valida(int caja) {
    ui::Ui &u = ui::ui();
    const QString code = lee(caja);
    // Each check that passes clears sinAvance_ and each failure sets it; the site check returns
    // true without touching it.
    const auto pasa = [&] {
        sinAvance_ = false;
        return true;
    };
    const auto falla = [&] { sinAvance_ = true; };
    switch (caja) {
    case CajaEntidad: {
        // E.g. "9" is looked up as "09" and must not be one of kEstadosFuera.
        const QString f = formatoCeros(code, 2);
        if (!code.trimmed().isEmpty() &&
            existe(QStringLiteral("SELECT Descrip FROM CatEstados WHERE EDO = ? AND EDO NOT IN ") +
                       kEstadosFuera,
                   {f})) {
            if (f != code) form_.setTexto(caja, f);
            return pasa();
        }
        falla();
        u.beep();
        escoge(30, caja,
               QStringLiteral("SELECT EDO, Descrip FROM CatEstados WHERE EDO NOT IN ") + kEstadosFuera +
                   QStringLiteral(" ORDER BY EDO"));
        return false;
    }
    case CajaJurisdiccion: {
        const QString edo = lee(CajaEntidad);
        // Without an entity a jurisdiction cannot be checked; the focus goes to the entity only
        // when that box is open.
        if (edo.trimmed().isEmpty()) {
            if (form_.habilitada(CajaEntidad)) form_.enfoca(CajaEntidad);
            return false;
        }
        const QString f = formatoCeros(code, 2);
        if (!code.trimmed().isEmpty() &&
            existe(QStringLiteral("SELECT Descrip FROM CATJURISD WHERE EDO = ? AND JUR = ? AND JUR "
                                  "NOT IN ('00','33','34','88')"),
                   {edo, f})) {
            if (f != code) form_.setTexto(caja, f);
            return pasa();
        }
        falla();
        u.beep();
        escoge(31, caja,
               QStringLiteral("SELECT JUR, DESCRIP FROM CATJURISD WHERE EDO = ? AND JUR NOT IN "
                              "('00','33','34','88') ORDER BY JUR"),
               {edo});
        return false;
    }
    case CajaSitio: {
        const QString f = formatoCeros(code, 2);
        // Reads the box again when run, so after a pick it uses the picked site. Any site but "01"
        // forces jurisdiction "88" and locks it.
        const auto fuerzaJurisdiccion = [&] {
            if (lee(CajaSitio) != QLatin1String("01")) {
                form_.setTexto(CajaJurisdiccion, QStringLiteral("88"));
                form_.setHabilitada(CajaJurisdiccion, false);
            }
        };
        if (!code.trimmed().isEmpty() &&
            existe(QStringLiteral("SELECT Descrip FROM CatSitios WHERE IdSitio = ?"), {f})) {
            if (f != code) form_.setTexto(caja, f);
            fuerzaJurisdiccion();
            return true;
        }
        falla();
        u.beep();
        escoge(33, caja, QStringLiteral("SELECT IdSitio, Descrip FROM CatSitios ORDER BY IdSitio"));
        // The one picked, or the refused one when nothing was picked.
        fuerzaJurisdiccion();
        return false;
    }
    case CajaPerfil: {
        // An invalid profile opens the picker without a beep and marks the failure after the
        // picker closes.
        if (!code.trimmed().isEmpty() && existe(sqlPerfil(), {code})) return pasa();
        const int usuario = session().iPerfilAcceso;
        QString sql = QStringLiteral("SELECT IdPerfil, Descrip FROM CatPerfil ");
        if (usuario == 2) sql += QStringLiteral("WHERE IdPerfil IN ('3','4') ");
        else if (usuario == 1) sql += QStringLiteral("WHERE IdPerfil IN ('3','4','2') ");
        escoge(34, caja, sql + QStringLiteral("ORDER BY IdPerfil"));
        falla();
        return false;
    }
    case CajaClues: {
        if (lee(CajaSitio).trimmed().isEmpty()) {
            form_.enfoca(CajaSitio);
            return false;
        }
        if (!code.trimmed().isEmpty() &&
            existe(kSqlClues, {code, lee(CajaEntidad), lee(CajaSitio)}))
            return pasa();
        falla();
        u.beep();
        // Offers the entity and site's CLUES plus those with state "99", apart from "9997".
        escoge(35, caja,
               QStringLiteral("SELECT DISTINCT CatCLUES.CLUES, CatCLUES.NOM_UNI AS Descrip FROM "
                              "CatCLUES INNER JOIN CatSitios ON CatCLUES.INST = CatSitios.Inst "
                              "WHERE (CatCLUES.CLUES <> '9997' AND CatCLUES.CVE_ENT = '99') OR "
                              "(CatCLUES.CVE_ENT = ? AND CatSitios.IdSitio = ?) ORDER BY "
                              "CatCLUES.CLUES"),
               {lee(CajaEntidad), lee(CajaSitio)});
        return false;
    }
    case CajaMunicipio: {
        const QString edo = lee(CajaEntidad);
        if (edo.trimmed().isEmpty()) {
            if (form_.habilitada(CajaEntidad)) form_.enfoca(CajaEntidad);
            return false;
        }
        // Municipality codes are three digits, e.g. "5" becomes "005".
        const QString f = formatoCeros(code, 3);
        if (!code.trimmed().isEmpty() &&
            existe(QStringLiteral("SELECT Descrip FROM CATMPO WHERE EDO = ? AND MPO = ? AND MPO "
                                  "NOT IN ('000','888')"),
                   {edo, f})) {
            if (f != code) form_.setTexto(caja, f);
            return pasa();
        }
        falla();
        u.beep();
        escoge(36, caja,
               QStringLiteral("SELECT MPO, DESCRIP FROM CATMPO WHERE EDO = ? AND MPO NOT IN "
                              "('000','888') ORDER BY MPO"),
               {edo});
        return false;
    }
    default:
        return true;
    }
}

// ---- buttons ----

void Envios::cmdUbicacion() {
    // A cancelled choice is reported by the chooser and keeps the folder.
    const QString carpeta = ui::fnSeleccionaCarpeta();
    // An empty choice leaves the folder as it was.
    if (!carpeta.isEmpty()) form_.setTexto(CajaCarpeta, carpeta);
}

bool Envios::cmdAceptar() {
    // Both periods must be filled and valid, and in order, before the profile's required boxes are
    // checked.
    const QString p0 = form_.periodo(0).trimmed(), p1 = form_.periodo(1).trimmed();
    if (p0.isEmpty() || p0 == kPeriodoVacio) {
        error(QStringLiteral("La Fecha Inicial no puede ir sin datos, verifique por favor"));
        return false;
    }
    if (p1.isEmpty() || p1 == kPeriodoVacio) {
        error(QStringLiteral("La Fecha Final no puede ir sin datos, verifique por favor"));
        return false;
    }
    if (!fnValidaFecha(form_.periodo(0), false) || !fnValidaFecha(form_.periodo(1), false))
        return false;
    const QDate d0 = QDate::fromString(p0, QStringLiteral("dd/MM/yyyy"));
    const QDate d1 = QDate::fromString(p1, QStringLiteral("dd/MM/yyyy"));
    // The order is compared only when both dates parse as dd/MM/yyyy; 31/12 followed by 01/01 of
    // the same year is refused.
    if (d0.isValid() && d1.isValid() && d1 < d0) {
        error(QStringLiteral("La Fecha Incial no puede ser mayor a la Final, verifique por favor"));
        return false;
    }
    // The fields the typed profile needs.
    const auto falta = [&](int caja, const char *texto) {
        if (!lee(caja).trimmed().isEmpty()) return false;
        aviso(QString::fromUtf8(texto));
        form_.enfoca(caja);
        return true;
    };
    const char *kEntidad = "Especifique la Entidad Federativa";
    const QString p = lee(CajaPerfil);
    // Required boxes by profile: 1 the entity; 2 entity and jurisdiction; 3 entity, site,
    // jurisdiction when the site is "01", and CLUES; 4 entity and municipality. Any other profile
    // requires none.
    if (p == QLatin1String("1")) {
        if (falta(CajaEntidad, kEntidad)) return false;
    } else if (p == QLatin1String("2")) {
        if (falta(CajaEntidad, kEntidad) ||
            falta(CajaJurisdiccion, "Especifique la Jurisdicción Sanitaria"))
            return false;
    } else if (p == QLatin1String("3")) {
        if (falta(CajaEntidad, kEntidad) || falta(CajaSitio, "Especifique la Institución"))
            return false;
        if (lee(CajaSitio) == QLatin1String("01") &&
            falta(CajaJurisdiccion, "Especifique la Jurisdicción Sanitaria"))
            return false;
        if (falta(CajaClues, "Especifique la CLUES")) return false;
    } else if (p == QLatin1String("4")) {
        if (falta(CajaEntidad, kEntidad) ||
            falta(CajaMunicipio, "Especifique la localización del Servicio Médico Forense"))
            return false;
    }
    return prGeneraEnvio();
}

bool Envios::cmdCausasExternas() { return prEnvioCausasExternas(); }

// ---- the sends ----

bool Envios::prGeneraEnvio() {
    SeleccionLugar s;
    s.estado = lee(CajaEstado);
    // A health unit or a forensic service sends its own area: the locked
    // frame only shows it, and the selection is that of blank fields.
    const int usuario = session().iPerfilAcceso;
    // For users 3 and 4 s.perfil stays empty, which perfilPermitido always accepts.
    if (usuario != 3 && usuario != 4) {
        s.perfil = lee(CajaPerfil);
        s.sitio = lee(CajaSitio);
        s.entidad = lee(CajaEntidad);
        s.jurisdiccion = lee(CajaJurisdiccion);
        s.municipio = lee(CajaMunicipio);
        s.clues = lee(CajaClues);
    }
    // The send itself checks the right to send for another profile, whoever
    // filled the fields.
    if (!perfilPermitido(session().iPerfilAcceso, s.perfil)) {
        ui::ui().message(QStringLiteral("Su perfil no le permite enviar la información del perfil ") +
                             s.perfil + QStringLiteral(", verifique por favor."),
                         ui::Icon::Exclamation, kTituloInformacion);
        return false;
    }
    // This send includes fetal deaths; the external-causes send does not.
    return envia(condicionesCompletas(s), true);
}

bool Envios::prEnvioCausasExternas() {
    const QString p0 = form_.periodo(0), p1 = form_.periodo(1);
    if (p0.trimmed() == kPeriodoVacio || p1.trimmed() == kPeriodoVacio || p0.trimmed().isEmpty() ||
        p1.trimmed().isEmpty()) {
        ui::ui().beep();
        ui::ui().setStatus(QStringLiteral("A T E N C I O N.........."));
        ui::ui().message(QStringLiteral("No ha capturado el rango de fechas del Envio, verifique.."),
                         ui::Icon::Information, kTituloInformacion);
        return false;
    }
    QString motivo;
    // An empty result means the conditions could not be built; motivo tells why.
    const auto c = condicionesCausasExternas(lee(CajaEstado), p0, p1, &motivo);
    if (!c) {
        ui::ui().message(QStringLiteral("Error en el envio de información.....\r13 - ") + motivo,
                         ui::Icon::Information, kTituloInformacion);
        return false;
    }
    return envia(*c, false);
}

bool Envios::envia(const QList<Condicion> &condiciones, bool conFetales) {
    ui::Ui &u = ui::ui();
    const QString carpeta = lee(CajaCarpeta).trimmed();
    // Checked before anything is blocked or built, so a bad folder only warns and focuses the
    // folder box.
    if (const QString problema = problemaDestino(carpeta); !problema.isEmpty()) {
        u.message(problema, ui::Icon::Exclamation, kTituloInformacion);
        form_.enfoca(CajaCarpeta);
        return false;
    }

    // The window takes nothing and the pointer is the hourglass while the
    // send runs; both are given back before the box that tells how it ended,
    // so that the box comes up over a window that takes its keys again once
    // the box is gone, under the arrow.
    struct Ocupada {
        EnvioForm &f;
        bool activa = true;
        explicit Ocupada(EnvioForm &form) : f(form) {
            ui::ui().setBusy(true);
            f.setOcupada(true);
        }
        void libera() {
            if (!activa) return;
            activa = false;
            f.setOcupada(false);
            ui::ui().setBusy(false);
        }
        ~Ocupada() { libera(); }
    } ocupada(form_);

    Session &s = session();
    maintenance::borraCopiaCompacta(s.sRutaBD);
    u.beep();
    u.setStatus(kCreando);

    const ArchivosEnvio a = nombraEnvio(s.sNombreBD, s.now(), carpeta);
    OrdenPaquete orden;
    // The path of the open connection wins over the session's path.
    orden.rutaBD = db::cnBDOpen() ? db::cnBD().databaseName() : s.sRutaBD;
    orden.condiciones = condiciones;
    orden.conFetales = conFetales;
    orden.parametros = s.startParameters();
    // Each percentage reported by the send updates the status and lets the window repaint.
    orden.avance = [&u](int pct) {
        u.setStatus(kCreando + QStringLiteral(" ... ") + QString::number(pct) + QLatin1Char('%'));
        u.processEvents();
    };
    const auto falla = [&](const FalloEnvio &f) {
        u.setStatus(QString());
        u.message(QStringLiteral("Error en el envio de información.....\r") + f.texto(),
                  ui::Icon::Information, kTituloInformacion);
        return false;
    };
    const ResultadoEnvio r = generaEnvio(orden, a, s.sRutaDatos);
    ocupada.libera();
    // When the send's database was kept, its path is shown so it can be found; any other failure
    // gets the plain error message.
    if (r.fallo && r.baseConservada) {
        u.setStatus(QString());
        u.message(QStringLiteral("Error al realizar el Envio, verifique por favor\r\r") +
                      r.fallo->texto() +
                      QStringLiteral("\r\rLa base de datos del envío se conservó en:\r") +
                      QDir::toNativeSeparators(a.rutaBase),
                  ui::Icon::Critical, kTituloInformacion);
        return false;
    }
    if (r.fallo) return falla(*r.fallo);
    const CuentasEnvio &cuentas = r.cuentas;

    const QString carpetaVista = QDir::toNativeSeparators(carpeta);
    QString m = QStringLiteral("Se terminó la generación de la Base de Datos de Envios\r\r"
                               "Carpeta donde se ubica el archivo:\r") +
                carpetaVista + QStringLiteral("\r\rNombre del archivo:\r") + a.nombreZip +
                QStringLiteral("\r\rRuta completa:\r***  ") + QDir::toNativeSeparators(a.rutaZip) +
                QStringLiteral("  ***\r\rTotal DEFUNCIONES = ") + miles(cuentas.defunciones);
    // The fetal total appears only when the send included fetal deaths.
    if (conFetales)
        m += QStringLiteral("\r\rTotal DEFUNCIONES FETALES = ") + miles(cuentas.fetales);
    // The send is over while its closing message is up: the status says so.
    u.setStatus(QStringLiteral("Listo.........."));
    u.message(m, ui::Icon::Information, kTituloInformacion);
    u.beep();
    return true;
}

}  // namespace duvo::exchange
