// The rules of the causes, the mother, the informant and the certifier
// (items 15 to 31): cause codes checked for the product's sex with the ICD-10
// picker as the way out, the boxes that depend on each cause row, the coded
// boxes with the boxes they open or close, the mother's numeric limits, her
// residence and the date of certification.

#include <QTime>

#include "catalog_lookup/openers.h"
#include "common/db/database.h"
#include "earlier_fetal/causes.h"
#include "earlier_fetal/controller.h"
#include "earlier_fetal/rule_kit.h"
#include "earlier_fetal/rules.h"

namespace duvo::earlier_fetal {

namespace {

// Shared by the three cause-code rules, which test only the trimmed length, so any four characters
// pass this step.
const QString kCuatroDigitos =
    QStringLiteral("La causa debe ser de 4 dígitos, verifique por favor.....");

// Exact, case-sensitive match of the untrimmed text against each key.
bool esUno(const QString &t, std::initializer_list<const char *> claves) {
    for (const char *k : claves)
        if (t == QLatin1String(k)) return true;
    return false;
}

}  // namespace

// Box 1 holds the product's sex: "0" accepts every code without a query; "1" and "2" look for
// codes of sex M or F or of both (A), and any other value only for A. Codes starting with P skip
// the sex condition. A code is valid when a LISTADET row with NODEF = 0 exists; a database error
// gives nothing and is copied to err when one is given.
std::optional<bool> fnCausaValidaSexo(ControladorDefFetales &c, int caja, QSqlError *err) {
    const QString sexo = c.texto(1);
    if (sexo == QLatin1String("0")) return true;
    const QString letra = sexo == QLatin1String("1")   ? QStringLiteral("M")
                          : sexo == QLatin1String("2") ? QStringLiteral("F")
                                                       : QStringLiteral("A");
    const QString codigo = c.texto(caja);
    QSqlError e;
    QVariant fila;
    if (codigo.startsWith(QLatin1Char('P')))
        fila = db::scalar(
            c.db(), QStringLiteral("SELECT CAUSA FROM LISTADET WHERE CAUSA = ? AND NODEF = 0"),
            {codigo}, &e);
    else
        fila = db::scalar(c.db(),
                          QStringLiteral("SELECT CAUSA FROM LISTADET WHERE CAUSA = ? AND NODEF = 0 "
                                         "AND (SEXO = ? OR SEXO = 'A')"),
                          {codigo, letra}, &e);
    if (e.isValid()) {
        if (err) *err = e;
        return std::nullopt;
    }
    return fila.isValid() && !fila.isNull();
}

// Answers true when the hour is invalid, after showing the message. Example: "07:30" passes,
// "7:30" fails the two-digit test and "24:00" fails the HH:mm parse.
bool ValidaHora(const QString &sHora) {
    bool numero = false;
    const int horas = sHora.left(2).toInt(&numero);
    const bool invalida = !numero || horas > 24 ||
                          (sHora.size() > 3 && sHora.at(2) != QLatin1Char(':')) ||
                          !QTime::fromString(sHora, QStringLiteral("HH:mm")).isValid();
    if (invalida)
        ui::ui().msgBox(QStringLiteral("Hora inválida, verifique por favor...\rFormato: HH:MM"),
                        ui::Icon::Critical, ui::Buttons::OK, tituloDefFetales());
    return invalida;
}

// True when another cause box holds exactly the same text. Checking 29 skips 21 and 23, so the
// basic cause may repeat the first or second cause, and no box is compared with 29 itself;
// checking 25 compares 21, 23, 27 and 59.
bool ChecaCausaDobleFet(const ControladorDefFetales &c, int caja) {
    const QString t = c.texto(caja);
    struct Otra {
        int caja;
        int salvo;
    };
    for (const Otra o : {Otra{21, 29}, Otra{23, 29}, Otra{25, -1}, Otra{27, -1}, Otra{59, -1}}) {
        if (caja == o.caja || caja == o.salvo) continue;
        if (c.texto(o.caja) == t) return true;
    }
    return false;
}

namespace reglas {

namespace {

// One cause row: its code, description and type boxes and the layout code of its ICD-10 picker.
struct FilaCausa {
    int codigo, descripcion, tipo, picker;
};
constexpr FilaCausa kPrimera{21, 22, 61, 200};
constexpr FilaCausa kOtras[] = {
    {23, 24, 62, 201}, {25, 26, 63, 202}, {27, 28, 64, 203}, {59, 60, 65, 204}};

// Day, month and year boxes of the date of certification.
constexpr CajasFecha kCertificacion{56, 57, 58};
// The mother's residence boxes 34, 35, 36 with their labels.
constexpr CajasLugar kResidencia{34, 35, 36, 50, 49, 48};

// The ICD-10 picker for a cause box, under the hourglass while it loads: a
// choice goes into the box.
void pickerCie10(ControladorDefFetales &c, int caja, int codigo) {
    catalog::ListaDetRequest pedido;
    pedido.iCampoListaDet = codigo;
    pedido.bSeleccionListaDet = true;
    pedido.hourglassWhileLoading = true;
    // A choice goes in through llena; with none the box keeps its text.
    const auto fila = catalog::prSeleccionaListaDet(pedido);
    if (fila) llena(c, caja, fila->key);
}

// The code each further cause box held when it was last left, for the record
// being keyed: its row's description and type are emptied only when the code
// changed. A record being changed starts from its stored codes.
class CodigosVistos {
public:
    // The session key ties the seen codes to one record: "A" plus the folio box while adding, "C"
    // plus the current folio while changing. A new controller or key clears them and, for a
    // change, reloads the stored codes of boxes 23, 25, 27 and 59 from DEFFETAL, so the first exit
    // compares against the saved row. A box not yet seen answers empty.
    QString anterior(ControladorDefFetales &c, int caja) {
        const QString sesion =
            c.bAlta ? QStringLiteral("A") + c.texto(kFolio) : QStringLiteral("C") + c.folioActual();
        if (&c != dueno_ || sesion != sesion_) {
            dueno_ = &c;
            sesion_ = sesion;
            codigos_.clear();
            if (!c.bAlta)
                for (const FilaCausa &f : kOtras)
                    if (const CajaAnterior *ca = cajaAnterior(f.codigo))
                        codigos_.insert(
                            f.codigo,
                            db::scalar(c.db(),
                                       QStringLiteral("SELECT ") + ca->columnName() +
                                           QStringLiteral(" FROM DEFFETAL WHERE FETFOLIO = ?"),
                                       {c.folioActual()})
                                .toString()
                                .trimmed());
        }
        return codigos_.value(caja);
    }
    void recuerda(int caja, const QString &codigo) { codigos_.insert(caja, codigo); }

private:
    // Compared by address only; never dereferenced.
    const ControladorDefFetales *dueno_ = nullptr;
    QString sesion_;
    QMap<int, QString> codigos_;
};

// One store for every controller and every rule set; the owner and session check in anterior
// resets it.
CodigosVistos &vistos() {
    static CodigosVistos v;
    return v;
}

bool primeraCausa(ControladorDefFetales &c) {
    const QString t = c.texto(21).trimmed();
    FormaDefFetales &f = c.forma();
    // A blank first cause closes its description and type boxes before refusing.
    if (t.isEmpty()) {
        f.habilitaCaja(22, false);
        f.habilitaCaja(61, false);
        return rehusa(
            QStringLiteral("La primera causa no puede ir sin datos, verifique por favor....."),
            ui::Icon::Critical);
    }
    if (t.size() < 4) return rehusa(kCuatroDigitos, ui::Icon::Critical);
    QSqlError e;
    const auto valida = fnCausaValidaSexo(c, 21, &e);
    if (!valida) return errorBase(e);
    // A code failing the sex check opens the picker, yet the rule answers false, so the chosen
    // code is checked on the next exit; the row's boxes open either way.
    if (!*valida) pickerCie10(c, 21, kPrimera.picker);
    f.habilitaCaja(22, true);
    f.habilitaCaja(61, true);
    return *valida;
}

bool otraCausa(ControladorDefFetales &c, const FilaCausa &r) {
    const QString t = c.texto(r.codigo).trimmed();
    FormaDefFetales &f = c.forma();
    // Further causes may be blank: the row is emptied and closed, and the seen code is cleared so
    // any code keyed later counts as changed.
    if (t.isEmpty()) {
        f.habilitaCaja(r.descripcion, false);
        f.habilitaCaja(r.tipo, false);
        llena(c, r.descripcion, QString());
        llena(c, r.tipo, QString());
        vistos().recuerda(r.codigo, QString());
        return true;
    }
    if (t.size() < 4) return rehusa(kCuatroDigitos, ui::Icon::Critical);
    QSqlError e;
    const auto valida = fnCausaValidaSexo(c, r.codigo, &e);
    if (!valida) return errorBase(e);
    if (!*valida) pickerCie10(c, r.codigo, r.picker);
    f.habilitaCaja(r.descripcion, true);
    f.habilitaCaja(r.tipo, true);
    // Read again after the picker, which may have replaced the code. Example: a stored "P001"
    // changed to "P002" empties the row's description and type; leaving again with "P002" keeps
    // what was keyed since.
    const QString ahora = c.texto(r.codigo).trimmed();
    if (ahora != vistos().anterior(c, r.codigo)) {
        llena(c, r.descripcion, QString());
        llena(c, r.tipo, QString());
    }
    vistos().recuerda(r.codigo, ahora);
    return *valida;
}

// Required like the first cause but opens no other boxes.
bool causaBasica(ControladorDefFetales &c) {
    const QString t = c.texto(29).trimmed();
    if (t.isEmpty())
        return rehusa(
            QStringLiteral("La Causa Básica no puede ir sin datos, verifique por favor....."),
            ui::Icon::Critical);
    if (t.size() < 4) return rehusa(kCuatroDigitos, ui::Icon::Critical);
    QSqlError e;
    const auto valida = fnCausaValidaSexo(c, 29, &e);
    if (!valida) return errorBase(e);
    if (!*valida) pickerCie10(c, 29, 205);
    return *valida;
}

// Serves the description boxes of all five cause rows; only a non-blank text is asked for.
bool descripcionCausa(ControladorDefFetales &c, int caja) {
    if (!c.texto(caja).trimmed().isEmpty()) return true;
    return rehusa(QStringLiteral("La descripción de la causa no puede ir sin datos, verifique por "
                                 "favor....."),
                  ui::Icon::Critical);
}

// A numeric box of the mother: refused above the limit (and, with a lower
// limit, when 0 or blank, and below the lower limit).
struct Limite {
    int caja;
    int minimo;  // 0: no lower limit
    int maximo;
    const char *vacio;  // message for 0 or blank (nullptr: they pass)
    const char *fuera;
};
// Mother's age 10 to 54 with 0 and blank refused; live births up to 15 and stillbirths up to 10,
// where blank reads as 0 and passes.
const Limite kLimites[] = {
    {31, 10, 54, "La edad de la madre no puede ser 0 (cero) o ir en blanco, verifique....",
     "La edad de la madre no puede ser menor de 10 o mayor de 54 años, verifique...."},
    {38, 0, 15, nullptr, "Los Nacidos Vivos no pueden ser más de 15, verifique...."},
    {39, 0, 10, nullptr, "Los Nacidos Muertos no pueden ser más de 10, verifique...."},
};

bool limite(ControladorDefFetales &c, const Limite &l) {
    const auto n = numero(c.texto(l.caja));
    // Text other than digits shows the blank message where there is one, else the range message.
    if (!n) return rehusa(QString::fromUtf8(l.vacio ? l.vacio : l.fuera), ui::Icon::Information);
    // Blank reads as 0, so this is where a blank age is refused.
    if (l.vacio && *n == 0) return rehusa(QString::fromUtf8(l.vacio), ui::Icon::Information);
    if (*n < l.minimo || *n > l.maximo)
        return rehusa(QString::fromUtf8(l.fuera), ui::Icon::Information);
    return true;
}

// Each coded box with its description label, the status text while its picker is open, the picker
// layout code and its query; boxes 61 to 65 are the types of the five cause rows.
const CajaCatalogo kCatalogos[] = {
    {61, 77, "Cve. Inexistente", 210, "Select * From CatTipoCausaFet Order by IDTipCausaFet"},
    {62, 78, "Cve. Inexistente", 211, "Select * From CatTipoCausaFet Order by IDTipCausaFet"},
    {63, 79, "Cve. Inexistente", 212, "Select * From CatTipoCausaFet Order by IDTipCausaFet"},
    {64, 80, "Cve. Inexistente", 213, "Select * From CatTipoCausaFet Order by IDTipCausaFet"},
    {65, 81, "Cve. Inexistente", 214, "Select * From CatTipoCausaFet Order by IDTipCausaFet"},
    {32, 42, "Cve. Inexistente", 215, "Select * From CatEdoCivilFet Order by IdEdoCivil"},
    {40, 64, "Cve. Inexistente", 216, "Select * From CatEscolarFet Order by IdEscolaridad"},
    {41, 63, "Clave Inexistente", 217,
     "Select * From CATDEREC Where LlaveDer <>'9' Order by LlaveDer"},
    {37, 46, "Clave Inexistente", 218, "Select * From CatOcuHa Order by LlaveOcu"},
    {47, 67, "Clave Inexistente", 219, "Select * From CatCondMadre Order by IDCondMadre"},
    {45, 86, "Clave Inexistente", 220, "Select * From CatCertificaFet Order by IdCertifica"},
    {51, 100, "Clave Inexistente", 221, "Select * From CatParentesco Order by IdParent"},
};

// What a known code of some coded boxes opens or closes.
void alConocerse(ControladorDefFetales &c, int caja) {
    FormaDefFetales &f = c.forma();
    const QString t = c.texto(caja);
    switch (caja) {
    case 41:  // entitlement: the affiliation only for the entitled
        // 0 and 1 empty and close the affiliation box 72; any other known value opens it without
        // touching its text.
        if (esUno(t, {"0", "1"})) {
            llena(c, 72, QString());
            f.habilitaCaja(72, false);
        } else {
            f.habilitaCaja(72, true);
        }
        break;
    case 47:  // the mother died: her death certificate's folio
        // Box 66 is emptied on every known value and opened only for 1.
        llena(c, 66, QString());
        f.habilitaCaja(66, t == QLatin1String("1"));
        break;
    case 45:  // certifiers without a licence number
        // Box 46 is emptied every time and opened for any certifier but 0, 4, 5 and 6.
        llena(c, 46, QString());
        f.habilitaCaja(46, !esUno(t, {"0", "4", "5", "6"}));
        break;
    default: break;
    }
}

}  // namespace

// No box gets two rules within this table; an insert for a box already present would replace its
// rule.
void registraReglasMadre(TablaReglas &t) {
    t.insert(21, primeraCausa);
    for (const FilaCausa &r : kOtras)
        t.insert(r.codigo, [r](ControladorDefFetales &c) { return otraCausa(c, r); });
    t.insert(29, causaBasica);
    for (int caja : {22, 24, 26, 28, 60})
        t.insert(caja, [caja](ControladorDefFetales &c) { return descripcionCausa(c, caja); });
    for (const CajaCatalogo &cc : kCatalogos)
        t.insert(cc.caja, [cc](ControladorDefFetales &c) {
            // Box 51 is padded to two digits before its check, e.g. "3" becomes "03", through
            // escribe without raising bLlenadoAutomatico.
            if (cc.caja == 51) c.escribe(51, rellena(c.texto(51), 2));
            if (!reglaCatalogo(c, cc)) return false;
            // Reached only with a known code, so an unknown one keeps the focus before any box
            // opens or closes.
            alConocerse(c, cc.caja);
            return true;
        });
    for (const Limite &l : kLimites)
        t.insert(l.caja, [l](ControladorDefFetales &c) { return limite(c, l); });
    t.insert(34, [](ControladorDefFetales &c) { return reglaEstado(c, kResidencia); });
    t.insert(35, [](ControladorDefFetales &c) { return reglaMunicipio(c, kResidencia); });
    t.insert(36, [](ControladorDefFetales &c) { return reglaLocalidad(c, kResidencia); });
    t.insert(56, [](ControladorDefFetales &c) { return reglaDia(c, kCertificacion); });
    t.insert(57, [](ControladorDefFetales &c) { return reglaMes(c, kCertificacion); });
    t.insert(58, [](ControladorDefFetales &c) { return reglaAnio(c, kCertificacion); });
}

}  // namespace reglas

// ---------------------------------------------------------------- installing

namespace {

class ReglasAnteriores : public ReglasDefFetales {
public:
    // Registered second, so for a box in both tables the mother's rule replaces the product's.
    ReglasAnteriores() {
        reglas::registraReglasProducto(tabla_);
        reglas::registraReglasMadre(tabla_);
    }
    bool alSalir(ControladorDefFetales &c, int caja) override {
        // Outside the edit state every box may be left, as may a box without a rule.
        if (!c.edicion()) return true;
        const auto it = tabla_.constFind(caja);
        return it == tabla_.cend() || (*it)(c);
    }

private:
    reglas::TablaReglas tabla_;
};

}  // namespace

// Each call builds its own table, but the seen cause codes stay shared through the one static
// store.
std::unique_ptr<ReglasDefFetales> creaReglasDefFetales() {
    return std::make_unique<ReglasAnteriores>();
}

// The static instance lives until the program ends, so the slot's default stays valid; a second
// call sets the same instance again.
void instalaReglasDefFetales() {
    static const std::unique_ptr<ReglasDefFetales> reglas = creaReglasDefFetales();
    reglasDefFetalesSlot().setDefault(reglas.get());
}

}  // namespace duvo::earlier_fetal
