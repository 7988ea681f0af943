/*
 * Describes the boxes of the earlier fetal death form in one static table. Each entry links a box
 * index to its item, caption, hint, section, DEFFETAL column, width and key class. Section lists,
 * allowed keys, the conversion from a DEFFETAL record to box values, the column list for saving
 * and the check that DEFFETAL has every column all derive from that table. A second set of fixed
 * maps links each coded box to the label that shows its description, and describeCaja looks that
 * description up in the catalogues, keeping only the first database error. Box indices do not
 * follow the table's order, so boxes must be found by index through cajaAnterior, never by
 * position.
 */
#include "earlier_fetal/field_model.h"

#include <QSqlQuery>

#include "catalog_lookup/lookups.h"
#include "common/db/database.h"
#include "death_record/lookups.h"

namespace duvo::earlier_fetal {

namespace {

using T = Teclas;

// The boxes in the order of the paper form.
const std::vector<CajaAnterior> kCajas = {
    {0, "folio", "Folio certificado  :", "", -1, "FETFOLIO", 9, T::Digitos, false},
    // ---- section 0: the product of the pregnancy (items 1-14)
    {1, "1", "1. Sexo                      :", "", 0, "PRODSEXO", 1, T::Digitos, false},
    {2, "2", "2. Edad gestacional        :", "", 0, "PRODEDAD", 2, T::Digitos, false},
    {3, "3", "3. Peso  :", "Peso producto en gramos", 0, "PRODPESO", 4, T::Digitos, false},
    {4, "4", "4. De un embarazo    :", "", 0, "PRODCANTIDAD", 1, T::Digitos, false},
    {5, "5", "5. Atención  prenatal      :", "", 0, "PRODATEPREN", 1, T::Digitos, false},
    {6, "6", "6. Este embarazo fue :", "", 0, "PRODTIPEMB", 1, T::Digitos, false},
    {7, "7", "7. La muerte fetal ocurrió :", "", 0, "PRODEFFET", 1, T::Digitos, false},
    {8, "8 day", "8. Fecha y hora de la expulsión o extracción  :", "Día (dd)", 0, "PRODDIA", 2,
     T::Digitos, false},
    {9, "8 month", "", "Mes (mm)", 0, "PRODMES", 2, T::Digitos, false},
    {10, "8 year", "", "Año (aaaa)", 0, "PRODANIO", 4, T::Digitos, false},
    {11, "8 hour", "", "Formato de 24 Hrs. HH", 0, "PRODHORA", 2, T::Hora, false},
    {52, "8 minutes", "", "Formato de 24 Hrs. mm", 0, "PRODMIN", 2, T::Digitos, false},
    {12, "9.1", "9.1 Calle, número y Col.  : ", "", 0, "PRODDOM_OCUR", 50, T::Texto, false},
    {15, "9.2", "9.2 Localidad                 :", "", 0, "PRODLOC_OCUR", 4, T::Digitos, false},
    {14, "9.3", "9.3  Mpo/Del.    :", "", 0, "PRODMPO_OCUR", 3, T::Digitos, false},
    {13, "9.4", "9.4 Entidad                     :", "", 0, "PRODENT_OCUR", 2, T::Digitos, false},
    {16, "10", "10. Lugar                       :", "", 0, "PRODSITIO", 2, T::Digitos, false},
    {42, "10", "", "Nombre de la unidad hospitalaria", 0, "FETHOSPIT", 50, T::Texto, false},
    {17, "11", "11. ¿Quién atendió la expulsión o extracción?  :", "", 0, "PRODATENMED", 1,
     T::Digitos, false},
    {18, "12", "12. Si se trata de un  aborto este fue               :", "", 0, "PRODTIPABOR", 1,
     T::Digitos, false},
    {19, "13", "13. Si se trata de un parto este fue                 :", "", 0, "PRODTIPPART", 2,
     T::Digitos, false},
    {20, "14", "14. Procedimiento para la expulsión o extracción    :", "", 0, "PRODPROCEXP", 1,
     T::Digitos, false},
    // ---- section 1: the causes (items 15-16)
    {21, "15 I a)", "I a) ", "Clave Causa", 1, "FETCAUSA", 4, T::Codigo, false},
    {22, "15 I a)", "", "Descripción Causa", 1, "FETCAUSA_DESC", 100, T::Texto, true},
    {61, "15 I a)", "", "Materna/Fetal", 1, "FETTIPCAUSA", 1, T::Digitos, false},
    {23, "15 I b)", "I b) ", "", 1, "FETCAUSAB", 4, T::Codigo, false},
    {24, "15 I b)", "", "", 1, "FETCAUSAB_DESC", 100, T::Texto, true},
    {62, "15 I b)", "", "", 1, "FETTIPCAUSAB", 1, T::Digitos, false},
    {25, "15 I c)", "I c) ", "", 1, "FETCAUSAC", 4, T::Codigo, false},
    {26, "15 I c)", "", "", 1, "FETCAUSAC_DESC", 100, T::Texto, true},
    {63, "15 I c)", "", "", 1, "FETTIPCAUSAC", 1, T::Digitos, false},
    {27, "15 II a)", "II a) ", "", 1, "FETCAUSAD", 4, T::Codigo, false},
    {28, "15 II a)", "", "", 1, "FETCAUSAD_DESC", 100, T::Texto, true},
    {64, "15 II a)", "", "", 1, "FETTIPCAUSAD", 1, T::Digitos, false},
    {59, "15 II b)", "II b) ", "", 1, "FETCAUSAE", 4, T::Codigo, false},
    {60, "15 II b)", "", "", 1, "FETCAUSAE_DESC", 100, T::Texto, true},
    {65, "15 II b)", "", "", 1, "FETTIPCAUSAE", 1, T::Digitos, false},
    {29, "16", "16. Básica : ", "Causa Básica", 1, "FETCAUSACOM", 4, T::Codigo, false},
    // ---- section 2: the mother (items 17-26)
    {30, "17", "17. Nombre                   : ", "Nombre(s)", 2, "MADNOMBRE", 30, T::Nombre,
     false},
    {43, "17", "", "Apellido Paterno", 2, "MADAPEPATER", 20, T::Nombre, false},
    {44, "17", "", "Apellido Materno", 2, "MADAPEMATER", 20, T::Nombre, false},
    {31, "18", "18. Edad                       :", "Edad", 2, "MADEDAD", 2, T::Digitos, false},
    {32, "19", "19. Estado Civil  :", "", 2, "MADEDO_CIV", 1, T::Digitos, false},
    {33, "20.1", "20.1 Calle y número       :", "", 2, "MADDOM_HAB", 50, T::Texto, false},
    {36, "20.2", "20.2 Localidad habitual  :", "", 2, "MADLOC_HAB", 4, T::Digitos, false},
    {35, "20.3", "20.3 Mpo/Del habitual   :", "", 2, "MADDMPO_HAB", 3, T::Digitos, false},
    {34, "20.4", "20.4 Entidad habitual    :", "", 2, "MADENT_HAB", 2, T::Digitos, false},
    {40, "21", "21. Escolaridad              :", "", 2, "MADESCOLAR", 1, T::Digitos, false},
    {41, "22", "22. Derechohabiencia    :", "", 2, "MADDERECHO", 1, T::Digitos, false},
    {72, "23", "23.   Afiliación                 :", "", 2, "MADAFILIAC", 18, T::Codigo, false},
    {37, "24", "24. Ocupación habitual  :", "", 2, "MADOCUPACI", 2, T::Digitos, false},
    {38, "25.1", "25.1 Nacidos vivos", "", 2, "MADNACVIVOS", 2, T::Digitos, false},
    {39, "25.2", "25.2 Nacidos muertos", "", 2, "MADNACMUERTOS", 2, T::Digitos, false},
    {47, "26", "26. Condición de la madre después del parto o aborto  :", "", 2, "MADCONDIC", 1,
     T::Digitos, false},
    // The mother's death-certificate folio: kept in MADCERDEF, as the current
    // window keeps it.
    {66, "26", "Folio Cert.Def. :", "", 2, "MADCERDEF", 9, T::Digitos, false},
    // ---- section 3: informant and certifier (items 27-31)
    {50, "27.1", "27.1 Nombre del informante    : ", "", 3, "CERNOMBINFOR", 40, T::Nombre, false},
    {51, "27.2", "27.2 Parentesco con fallecido :", "", 3, "DEFPARENTINFOR", 2, T::Digitos, false},
    {45, "28", "28. Certificada por                   :", "", 3, "CERCERTIFI", 1, T::Digitos,
     false},
    {46, "29", "29. Si es médico, Núm.Cédula :", "", 3, "CERCEDCERTIFI", 15, T::Digitos, false},
    {48, "30.1", "30.1 Nombre del Certificante   :", "", 3, "CERNOMBCERTIFI", 40, T::Nombre, false},
    {49, "30.2", "30.2 Dom. y Tel. Certificante   :", "", 3, "CERDOMCERTIFI", 60, T::Texto, false},
    {56, "31 day", "31. Fecha de certificación       :", "", 3, "CERDIA_DEF", 2, T::Digitos, false},
    {57, "31 month", "", "", 3, "CERMES_DEF", 2, T::Digitos, false},
    {58, "31 year", "", "", 3, "CERANO_DEF", 4, T::Digitos, false},
};

// The letters include Ñ. They form the base of the text, name and code key classes.
const QString kLetras = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");

// A description from one of the older catalogues (or CATDEREC, CatParentesco).
QString catalogo(const char *tabla, const char *clave, const QString &valor, QSqlError *err) {
    // A generic lookup by table and key column, with its result turned into a description. A
    // lookup error goes to err.
    return catalog::fnDescripcionCatalogo(
        catalog::lookup(QString::fromLatin1(tabla), QString::fromLatin1(clave), valor), {}, err);
}

// Keeps the first error of a series of look-ups.
struct Errores {
    // Receives the first error of the series; it may be null.
    QSqlError *destino;
    QSqlError ultimo;
    // Each lookup is given this scratch slot. guarda must follow each lookup, or a later error
    // would overwrite an earlier one in the slot.
    QSqlError *siguiente() { return &ultimo; }
    // Copies the slot into destino only when destino holds no error yet, then clears the slot. For
    // example, if lookups one and two both fail, destino keeps the first error.
    void guarda() {
        if (ultimo.isValid() && destino && !destino->isValid()) *destino = ultimo;
        ultimo = QSqlError();
    }
};

}  // namespace

const std::vector<CajaAnterior> &cajasAnteriores() {
    return kCajas;
}

// A linear search over the table. Unknown indices give nullptr, which claseTeclas and pistaTecla
// treat as a plain or hint-less box.
const CajaAnterior *cajaAnterior(int indice) {
    for (const CajaAnterior &c : kCajas)
        if (c.indice == indice) return &c;
    return nullptr;
}

// Indices come back in table (paper) order. Section -1 holds only the folio.
std::vector<int> cajasDeSeccion(int seccion) {
    std::vector<int> r;
    for (const CajaAnterior &c : kCajas)
        if (c.seccion == seccion) r.push_back(c.indice);
    return r;
}

QString captionSeccion(int seccion) {
    switch (seccion) {
    case 0: return QStringLiteral("DATOS DEL PRODUCTO DEL EMBARAZO");
    case 1: return QStringLiteral("CAUSAS DE LA MUERTE FETAL");
    case 2: return QStringLiteral(" DATOS DE LA MADRE ");
    case 3: return QStringLiteral("   CERTIFICANTE E INFORM.  ");
    default: return {};
    }
}

// ---------------------------------------------------------------- keys

ui::CharClass claseTeclas(int caja, const QString &textoCaja) {
    // A box missing from the table accepts digits only.
    const CajaAnterior *c = cajaAnterior(caja);
    if (!c) return ui::CharClass::digits();
    switch (c->teclas) {
    case T::Digitos: return ui::CharClass::digits();
    case T::Hora:
        // Hour boxes accept digits for HH. Once two characters are typed, the class is built from
        // ':' alone; for example, after "14" only ':' is allowed, then digits again.
        if (textoCaja.size() == 2) return ui::CharClass{QStringLiteral(":"), false, true};
        return ui::CharClass::digits();
    case T::Texto: return ui::CharClass{kLetras + QStringLiteral("1234567890.,#-/"), true, true};
    case T::Nombre: return ui::CharClass{kLetras + QStringLiteral("."), true, true};
    case T::Codigo: return ui::CharClass{kLetras + QStringLiteral("1234567890"), false, true};
    }
    return ui::CharClass::digits();
}

QString pistaTecla(int caja, const QString &textoCaja) {
    const CajaAnterior *c = cajaAnterior(caja);
    // Only hour boxes get a hint. Its wording follows the same two-character test as claseTeclas,
    // so the hint always matches the key refused.
    if (!c || c->teclas != T::Hora) return {};
    return textoCaja.size() == 2 ? QStringLiteral("En esta posición solo van :")
                                 : QStringLiteral("En esta posición solo van números");
}

// ---------------------------------------------------------------- a row and the boxes

ValoresCajas cajasDesdeFila(const QSqlRecord &fila) {
    ValoresCajas v;
    for (const CajaAnterior &c : kCajas) {
        const QVariant x = fila.value(c.columnName());
        // A Null column, or a column absent from the record (its value is an invalid variant),
        // becomes an empty string. Null and empty therefore look alike on screen.
        v.insert(c.indice, x.isNull() ? QString() : x.toString());
    }
    return v;
}

fetal_capture::ColumnasFetales columnasParaGrabar(const ValoresCajas &cajas) {
    fetal_capture::ColumnasFetales r;
    for (const CajaAnterior &c : kCajas) {
        // The folio is not saved with the other columns. All other values are trimmed, so an empty
        // or blank box gives an empty string.
        if (c.indice == kFolio) continue;
        r.append({c.columnName(), cajas.value(c.indice).trimmed()});
    }
    return r;
}

QStringList columnasFaltantes(QSqlDatabase db, QSqlError *err) {
    if (err) *err = QSqlError();
    QSqlQuery q(db);
    QStringList presentes;
    if (!db::execQuery(q, QStringLiteral("PRAGMA table_info(DEFFETAL)"), {}, err)) return {};
    while (q.next()) presentes << q.value(1).toString();
    QStringList faltan;
    for (const CajaAnterior &c : kCajas)
        if (!presentes.contains(c.columnName(), Qt::CaseInsensitive)) faltan << c.columnName();
    return faltan;
}

// ---------------------------------------------------------------- descriptions

const std::vector<int> &etiquetasDescripcion() {
    // Every label describeCaja can write. It includes the mapped labels and labels 52 and 55,
    // which box 1 also fills.
    static const std::vector<int> l = {16, 18, 19, 23, 24, 20, 21, 22, 27,  37, 39,
                                       41, 29, 77, 78, 79, 80, 81, 69, 52,  54, 55,
                                       42, 50, 49, 48, 64, 63, 46, 67, 100, 86};
    return l;
}

int etiquetaDeCaja(int caja) {
    static const QMap<int, int> m = {{1, 16},  {4, 18},  {5, 19},  {6, 23},  {7, 24},  {13, 20},
                                     {14, 21}, {15, 22}, {16, 27}, {17, 37}, {18, 39}, {19, 41},
                                     {20, 29}, {29, 69}, {61, 77}, {62, 78}, {63, 79}, {64, 80},
                                     {65, 81}, {32, 42}, {34, 50}, {35, 49}, {36, 48}, {37, 46},
                                     {40, 64}, {41, 63}, {45, 86}, {47, 67}, {51, 100}};
    // Boxes without a label give -1. Every box that calls etiqueta in describeCaja has an entry
    // here, so -1 is never used as a key.
    return m.value(caja, -1);
}

const std::vector<int> &cajasConDescripcion() {
    // The coded boxes, including the five cause codes that fill only the description panel.
    static const std::vector<int> l = {1,  4,  5,  6,  7,  13, 14, 15, 16, 17, 18, 19,
                                       20, 21, 61, 23, 62, 25, 63, 27, 64, 59, 65, 29,
                                       32, 34, 35, 36, 40, 41, 37, 47, 51, 45};
    return l;
}

// The texto callback reads the current contents of any box, so dependent descriptions use the
// boxes on screen. For example, box 35 with "039" is looked up as municipality 039 of the state
// typed in box 34. Each lookup writes to e.siguiente(), and etiqueta then calls guarda, so err
// receives the first error. Unlisted boxes return empty Descripciones.
Descripciones describeCaja(int caja, const std::function<QString(int)> &texto, QSqlError *err) {
    if (err) *err = QSqlError();
    Descripciones d;
    Errores e{err, {}};
    const QString t = texto(caja);
    auto etiqueta = [&](const QString &s) {
        e.guarda();
        d.etiquetas.insert(etiquetaDeCaja(caja), s);
    };
    switch (caja) {
    case 1: {
        const QString s = death_record::fnDescripcionSexo(t, e.siguiente());
        etiqueta(s);
        d.etiquetas.insert(52, s);  // the sex repeated on the causes tab
        // Label 55 receives the raw sex code itself, not its description.
        d.etiquetas.insert(55, t);
        break;
    }
    case 4: etiqueta(catalogo("CatCantProd", "IdCantProd", t, e.siguiente())); break;
    case 5: etiqueta(death_record::fnDescripcionSiNo(t, e.siguiente())); break;
    case 6: etiqueta(catalogo("CatTipoParto", "IDTipoParto", t, e.siguiente())); break;
    case 7: etiqueta(catalogo("CatDefFetal", "IDDefFet", t, e.siguiente())); break;
    case 13:
    case 34: etiqueta(catalog::fnDescripcionEstado(t, 0, e.siguiente())); break;
    case 14:
    case 35: etiqueta(catalog::fnDescripcionMunicipio(texto(caja - 1), t, 0, e.siguiente())); break;
    case 15:
    case 36:
        etiqueta(
            catalog::fnDescripcionLocalidad(texto(caja - 2), texto(caja - 1), t, 0, e.siguiente()));
        break;
    case 16: etiqueta(death_record::fnDescripcionSitio(t, e.siguiente())); break;
    case 17: etiqueta(catalogo("CatFetAtenMed", "IDFetAtenMed", t, e.siguiente())); break;
    case 18: etiqueta(catalogo("CatTipoAborto", "IDTipoAborto", t, e.siguiente())); break;
    case 19: etiqueta(catalogo("CatTipoParto", "IDTipoParto", t, e.siguiente())); break;
    case 20: etiqueta(catalogo("CatProcExp", "IDProcExp", t, e.siguiente())); break;
    case 21:
    case 23:
    case 25:
    case 27:
    case 59:
        // Cause codes fill only the description panel, with no label. guarda is therefore called
        // directly, because etiqueta is not used here.
        d.panel = death_record::fnDescripcionCIE10(t, e.siguiente());
        e.guarda();
        break;
    case 29: {
        // The basic cause shows its description both on its label and in the panel.
        const QString s = death_record::fnDescripcionCIE10(t, e.siguiente());
        etiqueta(s);
        d.panel = s;
        break;
    }
    case 61:
    case 62:
    case 63:
    case 64:
    case 65: etiqueta(catalogo("CatTipoCausaFet", "IDTipCausaFet", t, e.siguiente())); break;
    case 32: etiqueta(catalogo("CatEdoCivilFet", "IdEdoCivil", t, e.siguiente())); break;
    case 37: etiqueta(death_record::fnDescripcionOcupacion(t, e.siguiente())); break;
    case 40: etiqueta(catalogo("CatEscolarFet", "IdEscolaridad", t, e.siguiente())); break;
    case 41: etiqueta(catalogo("CATDEREC", "LlaveDer", t, e.siguiente())); break;
    case 45: etiqueta(catalogo("CatCertificaFet", "IdCertifica", t, e.siguiente())); break;
    case 47: etiqueta(catalogo("CatCondMadre", "IDCondMadre", t, e.siguiente())); break;
    case 51: etiqueta(catalogo("CatParentesco", "IdParent", t, e.siguiente())); break;
    default: break;
    }
    return d;
}

// Describes both location groups, residence of occurrence and the mother's, box by box in state,
// municipality, locality order. Each box uses its own error slot, and only the first error reaches
// err. Labels from the six boxes are merged; they are distinct, so none overwrites another.
Descripciones describeUbicacion(const std::function<QString(int)> &texto, QSqlError *err) {
    if (err) *err = QSqlError();
    Descripciones d;
    for (int caja : {13, 14, 15, 34, 35, 36}) {
        QSqlError e;
        const Descripciones una = describeCaja(caja, texto, &e);
        if (e.isValid() && err && !err->isValid()) *err = e;
        for (auto it = una.etiquetas.cbegin(); it != una.etiquetas.cend(); ++it)
            d.etiquetas.insert(it.key(), it.value());
    }
    return d;
}

}  // namespace duvo::earlier_fetal
