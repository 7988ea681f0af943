// The rules of the folio and of the product and the expulsion (items 1 to 14):
// the coded boxes, the gestational age that decides between abortion and
// birth, the weight, the date, hour and place of the expulsion.

#include "common/db/database.h"
#include "earlier_fetal/controller.h"
#include "earlier_fetal/rule_kit.h"

namespace duvo::earlier_fetal::reglas {

namespace {

// Each entry is registered in registraReglasProducto under its first field (cc.caja), and the
// whole entry goes to reglaCatalogo with the query that lists that catalogue. Boxes 6 and 19 read
// the same table. Boxes 18 and 19 are also the ones that edadGestacional enables, disables and
// fills.
const CajaCatalogo kCatalogosProducto[] = {
    {1, 16, "Cve. Inexistente", 200, "Select * From CatSexo Order by IdSexo"},
    {4, 18, "Clave Inexistente", 201, "Select * From CatCantProd Order By IdCantProd"},
    {5, 19, "Clave Inexistente", 202, "Select * From CatSiNo Order by IdSiNo"},
    {6, 23, "Clave Inexistente", 203, "Select * From CatTipoParto Order By IDTipoParto"},
    {7, 24, "Cve. Inexistente", 204, "Select * From CatDefFetal Order By IDDefFet"},
    {16, 27, "Cve. Inexistente", 205, "Select * From CatSitios Order by IdSitio"},
    {17, 37, "Cve. Inexistente", 206, "Select * From CatFetAtenMed Order by IDFETAtenMed"},
    {18, 39, "Cve. Inexistente", 207, "Select * From CatTipoAborto Order by IDTipoAborto"},
    {19, 41, "Cve. Inexistente", 208, "Select * From CatTipoParto Order by IDTipoParto"},
    {20, 29, "Cve. Inexistente", 209, "Select * From CatProcExp Order by IDProcExp"},
};

// The expulsion's day, month and year boxes (8, 9 and 10). The three date rules registered for
// those boxes all receive this same triple.
constexpr CajasFecha kExpulsion{8, 9, 10};
// The place set given to the state, municipality and locality rules. Only the first three boxes
// (13, 14 and 15) get a rule here; the other three are only handed to the shared rules.
constexpr CajasLugar kLugarExpulsion{13, 14, 15, 20, 21, 22};

// Weeks below which the product is an abortion (box 18) rather than a birth (box 19).
constexpr int kSemanasParto = 23;

// When changing a stored record the rule returns true at once, so the stored folio is never
// rechecked. For a new record, a blank, non-numeric or zero folio is refused. The text then goes
// through rellena with width 9, and that form is used both for the lookup and for the text written
// back.
bool folio(ControladorDefFetales &c) {
    if (c.bCambiosFetales) return true;  // the stored folio is not changed
    const auto n = numero(c.texto(kFolio));
    if (!n || *n == 0)
        return rehusa(QStringLiteral("1. El Folio del Certificado de Muerte Fetal no puede ser 0 "
                                     "(cero) o ir en blanco, verifique...."),
                      ui::Icon::Information);
    const QString relleno = rellena(c.texto(kFolio), 9);
    QSqlError e;
    const QVariant hay = db::scalar(
        c.db(), QStringLiteral("SELECT FETFOLIO FROM DEFFETAL WHERE FETFOLIO = ?"), {relleno}, &e);
    // A failed query is reported through errorBase instead of being read as "no such folio".
    if (e.isValid()) return errorBase(e);
    // Only a valid, non-null value counts as an existing row. That refusal beeps as well as
    // showing a critical message.
    if (hay.isValid() && !hay.isNull()) {
        ui::ui().beep();
        return rehusa(QStringLiteral("El Folio del Certificado de Muerte Fetal ya existe, "
                                     "verifique por favor..."),
                      ui::Icon::Critical);
    }
    // The box is given the padded text, so it shows the same form that was looked up.
    llena(c, kFolio, relleno);
    return true;
}

// Below 23 weeks, box 18 is opened and box 19 is closed and filled with "88". From 23 weeks on it
// is the reverse, and box 18 gets "8". If a re-opened box still holds the filler, it is emptied so
// the operator must type a real key. For example, 20 gives 18 open and 19 = "88"; 30 gives 19 open
// and 18 = "8".
bool edadGestacional(ControladorDefFetales &c) {
    const auto n = numero(c.texto(2));
    if (!n || *n <= 0)
        return rehusa(
            QStringLiteral("Las edad gestacional no puede ser 0 o ir en blanco, verifique...."),
            ui::Icon::Information);
    // The flag is cleared only on the success path at the end, so the over-45 refusal leaves it
    // true. The blank or zero refusal above returns before the flag is touched.
    c.bSinAvanceParto = true;
    FormaDefFetales &f = c.forma();
    if (*n < kSemanasParto) {
        f.habilitaCaja(18, true);
        if (c.texto(18) == QLatin1String("8")) llena(c, 18, QString());
        f.habilitaCaja(19, false);
        llena(c, 19, QStringLiteral("88"));
    } else {
        f.habilitaCaja(19, true);
        if (c.texto(19) == QLatin1String("88")) llena(c, 19, QString());
        f.habilitaCaja(18, false);
        llena(c, 18, QStringLiteral("8"));
    }
    // This check comes after the boxes were switched. So 50 weeks still opens box 19 and puts "8"
    // in box 18 before it is refused.
    if (*n > 45)
        return rehusa(
            QStringLiteral("La edad gestacional no puede ser mayor de 45 semanas, verifique...."),
            ui::Icon::Information);
    // Label 54 is the gestational age repeated on the causes' section of the window.
    f.ponEtiqueta(54, c.texto(2));
    c.bSinAvanceParto = false;
    return true;
}

bool peso(ControladorDefFetales &c) {
    const auto n = numero(c.texto(3));
    // A blank or unreadable weight and zero are refused with the same message.
    if (!n || *n == 0)
        return rehusa(QStringLiteral("El peso no puede ser 0 (cero) o ir en blanco, verifique...."),
                      ui::Icon::Information);
    if (*n > 7000)
        return rehusa(QStringLiteral("El peso no puede ser mayor de 7,000 gramos, verifique...."),
                      ui::Icon::Information);
    return true;
}

}  // namespace

// Every rule is keyed by its box index in the table. The hour (box 11) and minutes (box 52) share
// reglaHoraMinutos, with upper limits of 23 and 59.
void registraReglasProducto(TablaReglas &t) {
    t.insert(kFolio, folio);
    t.insert(2, edadGestacional);
    t.insert(3, peso);
    for (const CajaCatalogo &cc : kCatalogosProducto)
        t.insert(cc.caja, [cc](ControladorDefFetales &c) { return reglaCatalogo(c, cc); });
    t.insert(8, [](ControladorDefFetales &c) { return reglaDia(c, kExpulsion); });
    t.insert(9, [](ControladorDefFetales &c) { return reglaMes(c, kExpulsion); });
    t.insert(10, [](ControladorDefFetales &c) { return reglaAnio(c, kExpulsion); });
    t.insert(11, [](ControladorDefFetales &c) {
        return reglaHoraMinutos(
            c, 11, 23, QStringLiteral("La Hora no puede ir sin datos, por favor verifique"),
            QStringLiteral("La Hora es incorrecta, no puede ser mayor de 23, por favor verifique"));
    });
    t.insert(52, [](ControladorDefFetales &c) {
        return reglaHoraMinutos(
            c, 52, 59, QStringLiteral("Los minutos no pueden ir sin datos, por favor verifique"),
            QStringLiteral(
                "Los minutos son incorrectos, no puede ser mayor de 59, por favor verifique"));
    });
    t.insert(13, [](ControladorDefFetales &c) { return reglaEstado(c, kLugarExpulsion); });
    t.insert(14, [](ControladorDefFetales &c) { return reglaMunicipio(c, kLugarExpulsion); });
    t.insert(15, [](ControladorDefFetales &c) { return reglaLocalidad(c, kLugarExpulsion); });
}

}  // namespace duvo::earlier_fetal::reglas
