/*
 * Builds the descriptors that drive the generic catalogue windows over the cause and occupation
 * tables, each once on first call as a function-local static, with hooks that add labels,
 * captions, checks and cascading deletes to some of them. The detailed list's search dialog turns
 * its sixteen boxes into a parameterised WHERE clause, which the controller applies through
 * filtra. The ailments window carries CausasPadecimiento, an editor that lists, adds and removes
 * the PROGENF rows under the controller's current ailment. The free functions at the end open the
 * shared pickers, look up the chosen key's rowid and move the controller to that row.
 */
#include "catalog_admin/cause_lists.h"

#include "catalog_lookup/openers.h"
#include "catalog_admin/hooks.h"
#include "common/db/database.h"
#include "common/ui/ui.h"

#include <QSqlQuery>

namespace duvo::catalog_admin {

namespace {

// The thirteen buttons of the frame, each with its availability in the window.
QVector<ButtonDef> trece(Availability edit, Availability refrescar, Availability buscar,
                         Availability imprimir) {
    // The single edit setting governs all five editing buttons (Altas, Cambios, Grabar, Cancelar,
    // Bajas), so a window cannot offer some of them without the others.
    return {
        button(Command::Primero, "Primero", "Primero"),
        button(Command::Anterior, "Anterior", "Anterior"),
        button(Command::Siguiente, "Siguiente", "Siguiente"),
        button(Command::Ultimo, "Ultimo", "Último"),
        button(Command::Altas, "Altas", "Altas de registros", edit),
        button(Command::Cambios, "Cambios", "Cambios de Registros", edit),
        button(Command::Refrescar, "Re&frescar", "Refrescar", refrescar),
        button(Command::Grabar, "Grabar", "Grabar Movimiento", edit),
        button(Command::Cancelar, "Cance&lar", "Cancelar Movimiento", edit),
        button(Command::Buscar, "&Buscar", "Buscar", buscar),
        button(Command::Bajas, "Bajas", "Bajas de registros", edit),
        button(Command::Imprimir, "&Imprimir", "Imprimir", imprimir),
        button(Command::Cerrar, "Cerrar", "Cerrar"),
    };
}

// A list window's toolbar: the moves, Refrescar, Imprimir and Cerrar.
QVector<ButtonDef> lista(Availability refrescar) {
    // Editing and Buscar are hidden, and Imprimir is always available in a list window.
    return trece(Availability::Hidden, refrescar, Availability::Hidden, Availability::Yes);
}

BoxDef caja(const QString &label, int maxLength, KeySet keys, const QString &expr,
            const QString &column = {}, bool key = false) {
    // key defaults to false and column to empty, so only boxes that name a bare column or a key
    // set them.
    BoxDef b;
    b.label = label;
    b.maxLength = maxLength;
    b.keys = keys;
    b.expr = expr;
    b.column = column;
    b.key = key;
    return b;
}

}  // namespace

// ================================================================ detailed list

QString etiquetaSexo(const QString &code) {
    // Only the exact upper-case codes map to a label; anything else, including lower case or
    // empty, gives an empty label.
    if (code == QLatin1String("A")) return QStringLiteral("AMBOS");
    if (code == QLatin1String("M")) return QStringLiteral("MASCULINO");
    if (code == QLatin1String("F")) return QStringLiteral("FEMENINO");
    return {};
}

QString etiquetaUnidadEdad(const QString &code) {
    if (code == QLatin1String("A")) return QStringLiteral("AÑOS");
    if (code == QLatin1String("M")) return QStringLiteral("MESES");
    if (code == QLatin1String("D")) return QStringLiteral("DIAS");
    if (code == QLatin1String("H")) return QStringLiteral("HORAS");
    return {};
}

std::optional<RowId> idListaDet(const QSqlDatabase &db, const QString &causa, QSqlError *err) {
    // No stored row gives nullopt; callers inspect err separately to tell a failed read from a
    // missing cause.
    const QVariant v = db::scalar(db, QStringLiteral("SELECT rowid FROM LISTADET WHERE CAUSA = ?"),
                                  {causa}, err);
    if (!v.isValid()) return std::nullopt;
    // The second id is 0 because LISTADET is listed by a single id column.
    return RowId{v.toLongLong(), 0};
}

namespace {

class ListaDetHooks : public CatalogHooks {
public:
    QStringList labels(const CatalogController &c) const override {
        // Indexes 2, 4 and 6 are the positions of SEXO, CVE_EDI and CVE_EDF among the data boxes;
        // the three labels follow the order of infoLabels.
        return {etiquetaSexo(c.text(2)), etiquetaUnidadEdad(c.text(4)),
                etiquetaUnidadEdad(c.text(6))};
    }
};

}  // namespace

const CatalogDescriptor &catListaDetallada() {
    // An immediately invoked lambda builds the descriptor once; being static, the returned
    // reference stays valid for the program's life, which CatalogRows needs because it holds the
    // descriptor by reference.
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmCatListaDetallada");
        d.caption = QStringLiteral("Lista Detallada");
        d.tabCaption = QStringLiteral("Lista Detallada");
        d.widthTwips = 9600;
        d.heightTwips = 6600;
        d.divisor = 4;
        // Both at opening and on Refrescar the window reads LISTADET, the list
        // the rest of the program uses, with its sixteen columns.
        d.from = QStringLiteral("LISTADET");
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("CAUSA");
        d.dataBoxes = {
            caja(QStringLiteral("Clave :"), 4, KeySet::Code, QStringLiteral("CAUSA")),
            caja(QStringLiteral("Descripción :"), 250, KeySet::Any, QStringLiteral("DESCRIP")),
            caja(QStringLiteral("Sexo :"), 1, KeySet::Sexo, QStringLiteral("SEXO")),
            caja(QStringLiteral("Rango de Edad :  De :"), 3, KeySet::Digits,
                 QStringLiteral("EDAD_I")),
            caja(QStringLiteral("Clave Edad inicial"), 1, KeySet::UnidadEdad,
                 QStringLiteral("CVE_EDI")),
            caja(QStringLiteral("A :"), 3, KeySet::Digits, QStringLiteral("EDAD_F")),
            caja(QStringLiteral("Clave Edad Fianl"), 1, KeySet::UnidadEdad,
                 QStringLiteral("CVE_EDF")),
            caja(QStringLiteral("Agrupación para la Lista Mexicana"), 4, KeySet::Code,
                 QStringLiteral("LM_MORTA")),
            caja(QStringLiteral("Criterio para las Principales Causas :"), 4, KeySet::Code,
                 QStringLiteral("PRINMORTA"))};
        // The third field is left empty here, while the ailments window's checks fill it with a
        // bare column name.
        d.checks = {{QStringLiteral("Trivial"), QStringLiteral("TRIVI"), {}},
                    {QStringLiteral("Erradicada"), QStringLiteral("ERRAD"), {}},
                    {QStringLiteral("Notificación Obligatoria"), QStringLiteral("NOTOB"), {}},
                    {QStringLiteral("Notificación Inmediata"), QStringLiteral("NOTIN"), {}},
                    {QStringLiteral("No Defunción"), QStringLiteral("NODEF"), {}},
                    {QStringLiteral("Asterisco"), QStringLiteral("ASTER"), {}}};
        d.checkFrame = QStringLiteral("fraCausa");
        d.checkPrefix = QStringLiteral("chkTipo");
        // The editing buttons are shown but off, which leaves this window read-only; Refrescar,
        // Buscar and Imprimir can be pressed.
        d.buttons = trece(Availability::Off, Availability::Yes, Availability::Yes,
                          Availability::Yes);
        d.errorTitle = d.noMatchTitle = QStringLiteral("Catálogo de Lista Detallada");
        d.report = QStringLiteral("rptCatListaDet");
        d.hooks = std::make_shared<ListaDetHooks>();
        d.infoLabels = {QStringLiteral("lblSexo"), QStringLiteral("lblUnidadEdadInicial"),
                        QStringLiteral("lblUnidadEdadFinal")};
        d.refreshDropsFilter = true;
        d.dataColumns = 2;
        return d;
    }();
    return d;
}

// ================================================================ search dialog

const QVector<CajaBusqueda> &cajasBusqueda() {
    static const QVector<CajaBusqueda> cajas = [] {
        const QString sn = QStringLiteral("S ó N");
        const QString unidad = QStringLiteral("A ó M ó D ó H");
        // The order must match the clausulas table in filtroBuscaListDet, since box i's text feeds
        // clause i; Infecciosa can be searched even though the window shows no check for it.
        return QVector<CajaBusqueda>{
            {QStringLiteral("Causa :"), {}, 4, KeySet::Code},
            {QStringLiteral("Descripción"), {}, 250, KeySet::Any},
            {QStringLiteral("Sexo :"), QStringLiteral("A ó M ó F"), 1, KeySet::Sexo},
            {QStringLiteral("Edad Inicial :"), {}, 3, KeySet::Digits},
            {QStringLiteral("Clave Edad Inicial :"), unidad, 1, KeySet::UnidadEdad},
            {QStringLiteral("Edad Final"), {}, 3, KeySet::Digits},
            {QStringLiteral("Clave Edad Final :"), unidad, 1, KeySet::UnidadEdad},
            {QStringLiteral("Trivial S/N :"), sn, 1, KeySet::SiNo},
            {QStringLiteral("Erradicada S/N :"), sn, 1, KeySet::SiNo},
            {QStringLiteral("Notificación Obligatoria S/N :"), sn, 1, KeySet::SiNo},
            {QStringLiteral("Notificación Inmediata S/N :"), sn, 1, KeySet::SiNo},
            {QStringLiteral("No Defunción S/N :"), sn, 1, KeySet::SiNo},
            {QStringLiteral("Asterisco S/N :"), sn, 1, KeySet::SiNo},
            {QStringLiteral("Infecciosa S/N :"), sn, 1, KeySet::SiNo},
            {QStringLiteral("LM_MORTA:"), {}, 4, KeySet::Code},
            {QStringLiteral("PRINMORTA:"), {}, 4, KeySet::Code},
        };
    }();
    return cajas;
}

Filter filtroBuscaListDet(const QStringList &texts) {
    enum class Tipo { Prefijo, Desde, Hasta, Marca };
    struct Clausula {
        const char *column;
        Tipo tipo;
    };
    // The columns, by box; fixed texts of the program.
    static const Clausula clausulas[kCajasBusqueda] = {
        {"CAUSA", Tipo::Prefijo},   {"DESCRIP", Tipo::Prefijo}, {"SEXO", Tipo::Prefijo},
        {"EDAD_I", Tipo::Desde},    {"CVE_EDI", Tipo::Prefijo}, {"EDAD_F", Tipo::Hasta},
        {"CVE_EDF", Tipo::Prefijo}, {"TRIVI", Tipo::Marca},     {"ERRAD", Tipo::Marca},
        {"NOTOB", Tipo::Marca},     {"NOTIN", Tipo::Marca},     {"NODEF", Tipo::Marca},
        {"ASTER", Tipo::Marca},     {"INFEC", Tipo::Marca},     {"LM_MORTA", Tipo::Prefijo},
        {"PRINMORTA", Tipo::Prefijo}};
    Filter f;
    QStringList parts;
    for (int i = 0; i < kCajasBusqueda; ++i) {
        const CajaBusqueda &caja = cajasBusqueda().at(i);
        // The text is cut to the box's length before trimming: "  12345" in a 4-long box gives "
        // 12", then "12". A missing text, when fewer than sixteen are passed, reads as empty and
        // adds no clause.
        const QString t = texts.value(i).left(caja.maxLength).trimmed();
        if (t.isEmpty()) continue;
        const QString col = QString::fromLatin1(clausulas[i].column);
        switch (clausulas[i].tipo) {
        case Tipo::Prefijo:
            parts << col + QStringLiteral(" LIKE ? ESCAPE '\\'");
            // The clause names backslash as the LIKE escape character, which the pattern from
            // likePrefix has to agree with; the text is upper-cased first.
            f.values << likePrefix(t.toUpper(), false);
            break;
        case Tipo::Desde:
        case Tipo::Hasta: {
            // An age is digits only; anything else in the box asks for nothing.
            const QString digits = filterText(KeySet::Digits, t);
            // If the digit filter changes the text at all, for example by dropping a letter in
            // "12a", the box adds no condition instead of searching on the part that is left.
            if (digits.isEmpty() || digits.size() != t.size()) continue;
            // Desde bounds EDAD_I from below and Hasta bounds EDAD_F from above, so together the
            // two boxes ask for a range.
            parts << col + (clausulas[i].tipo == Tipo::Desde ? QStringLiteral(" >= ?")
                                                             : QStringLiteral(" <= ?"));
            f.values << digits.toInt();
            break;
        }
        case Tipo::Marca:
            // IFNULL counts a NULL flag as unset, and the comparison yields 1 or 0 to match the
            // bound value: "S" or "s" asks for set flags, any other text such as "N" or "X" for
            // unset ones.
            parts << QStringLiteral("(IFNULL(") + col + QStringLiteral(", 0) <> 0) = ?");
            f.values << (t.toUpper() == QLatin1String("S") ? 1 : 0);
            break;
        }
    }
    // With every box empty, both where and values are empty, which CatalogRows reads as no filter
    // at all.
    f.where = parts.join(QStringLiteral(" AND "));
    return f;
}

// ================================================================ tabulation lists

const CatalogDescriptor &listaUno() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmListaUno");
        d.caption = d.noMatchTitle = QStringLiteral("Catálogo de Lista Uno");
        d.tabCaption = QStringLiteral("LISTA UNO");
        d.widthTwips = 8700;
        d.heightTwips = 6000;
        d.divisor = 3;
        d.from = QStringLiteral("LISTAUNO");
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("LISTA1");
        d.dataBoxes = {caja(QStringLiteral("Clave :"), 3, KeySet::None, QStringLiteral("LISTA1")),
                       caja(QStringLiteral("Descripción :"), 250, KeySet::None,
                            QStringLiteral("DESCENFERM"))};
        d.filterBoxes = {
            caja(QStringLiteral("Clave :"), 3, KeySet::Text, QStringLiteral("LISTA1")),
            caja(QStringLiteral("Descripción :"), 250, KeySet::Text, QStringLiteral("DESCENFERM"))};
        // The grid and the data boxes have two entries each, in the same order, because columns
        // and captions come from the two lists.
        d.grid = {{QStringLiteral("LISTA1"), 1000}, {QStringLiteral("DESCENFERM"), 6580}};
        d.buttons = lista(Availability::Yes);
        d.errorTitle = QStringLiteral("Catalogo de Lista Uno");
        d.report = QStringLiteral("rptListaUno");
        return d;
    }();
    return d;
}

const CatalogDescriptor &listaMX() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmListaMX");
        d.caption = d.noMatchTitle = QStringLiteral("Catálogo de Lista Mexicana");
        d.tabCaption = QStringLiteral("LISTA MEXICANA");
        d.widthTwips = 10200;
        d.heightTwips = 6800;
        d.divisor = 4;
        d.from = QStringLiteral("LISTAMX");
        d.idColumns = {QStringLiteral("rowid")};
        // The ids are read in chapter, then group order, which fixes the order of movement through
        // the list.
        d.orderBy = QStringLiteral("CAPITULO, GRUPO");
        d.dataBoxes = {
            caja(QStringLiteral("Capitulo :"), 3, KeySet::None, QStringLiteral("CAPITULO")),
            caja(QStringLiteral("Grupo :"), 4, KeySet::None, QStringLiteral("GRUPO")),
            caja(QStringLiteral("Descripción :"), 250, KeySet::None,
                 QStringLiteral("DESCRIP_GRUPO")),
            caja(QStringLiteral("Causas :"), 250, KeySet::None, QStringLiteral("CAUSAS"))};
        // The chapter is matched as typed, blanks included.
        BoxDef capitulo =
            caja(QStringLiteral("Capitulo :"), 3, KeySet::Code, QStringLiteral("CAPITULO"));
        capitulo.untrimmed = true;
        d.filterBoxes = {
            capitulo, caja(QStringLiteral("Grupo :"), 4, KeySet::Any, QStringLiteral("GRUPO")),
            caja(QStringLiteral("Descripción"), 250, KeySet::TextComma,
                 QStringLiteral("DESCRIP_GRUPO")),
            caja(QStringLiteral("Causas :"), 250, KeySet::TextComma, QStringLiteral("CAUSAS"))};
        // Four captions for the four data boxes, kept in step as in the other lists.
        d.grid = {{QStringLiteral("CAPITULO"), 900},
                  {QStringLiteral("GRUPO"), 800},
                  {QStringLiteral("DESCRIPCIÓN"), 3950},
                  {QStringLiteral("CAUSAS"), 3800}};
        // Re&frescar is shown but cannot be pressed.
        d.buttons = lista(Availability::Off);
        d.errorTitle = QStringLiteral("Catalogo de Lista Mexicana");
        d.report = QStringLiteral("rptCatListaMX");
        d.blankWhenEmptyOnly = true;
        d.dataColumns = 2;
        return d;
    }();
    return d;
}

const CatalogDescriptor &princCausas() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmPrincCausas");
        d.caption = d.noMatchTitle = d.errorTitle =
            QStringLiteral("Catálogo de Principales Causas");
        d.tabCaption = QStringLiteral("PRINCIPALES CAUSAS");
        d.widthTwips = 10500;
        d.heightTwips = 6800;
        d.divisor = 5;
        d.from = QStringLiteral("PRINCAU");
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("principal");
        d.dataBoxes = {
            caja(QStringLiteral("Clave :"), 4, KeySet::None, QStringLiteral("principal")),
            caja(QStringLiteral("Descrición :"), 250, KeySet::None, QStringLiteral("descrip")),
            caja(QStringLiteral("Causas :"), 250, KeySet::None, QStringLiteral("cie10"))};
        // The key is matched as typed; the description and the causes filter on
        // the columns the window reads.
        BoxDef clave = caja(QStringLiteral("Clave :"), 4, KeySet::Code, QStringLiteral("principal"));
        clave.untrimmed = true;
        d.filterBoxes = {
            clave, caja(QStringLiteral("Descrición :"), 250, KeySet::Any, QStringLiteral("descrip")),
            caja(QStringLiteral("Causas :"), 250, KeySet::CodeComma, QStringLiteral("cie10"))};
        d.grid = {{QStringLiteral("Clave"), 600},
                  {QStringLiteral("Descripción"), 5650},
                  {QStringLiteral("Causas"), 3180}};
        d.buttons = lista(Availability::Yes);
        d.report = QStringLiteral("rptCatPrinCausas");
        return d;
    }();
    return d;
}

const CatalogDescriptor &ocupHabitual() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmOcupHabitual");
        d.caption = d.noMatchTitle = d.errorTitle =
            QStringLiteral("Catálogo de Ocupación Habitual");
        d.tabCaption = QStringLiteral("OCUPACIÓN HABITUAL");
        d.widthTwips = 8025;
        d.heightTwips = 5460;
        d.divisor = 3;
        d.from = QStringLiteral("CATOCUHA");
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("LLAVEOCU");
        d.dataBoxes = {
            caja(QStringLiteral("Clave :"), 2, KeySet::Digits, QStringLiteral("LLAVEOCU")),
            caja(QStringLiteral("Descripción :"), 48, KeySet::TextDotComma,
                 QStringLiteral("Descrip"))};
        d.filterBoxes = {
            caja(QStringLiteral("Clave :"), 2, KeySet::Digits, QStringLiteral("LLAVEOCU")),
            caja(QStringLiteral("Descripción :"), 48, KeySet::TextDotComma,
                 QStringLiteral("Descrip"))};
        d.grid = {{QStringLiteral("Clave"), 700}, {QStringLiteral("Descripción"), 6250}};
        // A toolbar of its own: seven buttons, all available.
        d.buttons = {button(Command::Primero, "Primero", "Primero"),
                     button(Command::Anterior, "Anterior", "Anterior"),
                     button(Command::Siguiente, "Siguiente", "Siguiente"),
                     button(Command::Ultimo, "Ultimo", "Último"),
                     button(Command::Refrescar, "Re&frescar", "Refrescar"),
                     button(Command::Imprimir, "&Imprimir", "Imprimir"),
                     button(Command::Cerrar, "Cerrar", "Cerrar")};
        d.report = QStringLiteral("rptCatOcuHabitual");
        return d;
    }();
    return d;
}

// ================================================================ GBD list

QString captionGBD(int position, int count) {
    // Positions start at 1, so a position of 0 gives an empty caption. Example: position 3 of 120
    // gives "Lista GBD.  Registro: 3 de 120".
    if (position < 1) return {};
    return QStringLiteral("Lista GBD.  Registro: %1 de %2").arg(position).arg(count);
}

namespace {

class GBDHooks : public CatalogHooks {
public:
    QString caption(const CatalogController &c) const override {
        // current() counts from 0, hence the +1; a current() of -1 becomes position 0 and so an
        // empty caption.
        return captionGBD(c.current() + 1, c.rows().count());
    }
};

}  // namespace

const CatalogDescriptor &catGBD() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmCatGBD");
        d.caption = QStringLiteral("Catálogo Lista GBD");
        d.tabCaption = QStringLiteral("Lista GBD");
        d.widthTwips = 12000;
        d.heightTwips = 6500;
        d.divisor = 0;
        d.from = QStringLiteral("LISTAGBD");
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("LISTAGBD");
        const struct {
            const char *caption, *column;
            int twips;
        } columnas[] = {{"Clave GBD", "LISTAGBD", 870},
                        {"Variable", "VAR", 900},
                        {"Grupo", "GRUPO", 555},
                        {"Totales", "TOTALES", 705},
                        {"Categoría", "CATEGORIA", 1500},
                        {"Sub Categoría", "SUBCATEGOR", 4005},
                        {"Descripción Sub Categoría", "DESCRISUBC", 3495},
                        {"Enfermedad", "ENFERMEDAD", 4995},
                        {"CIE 10", "CIE_10", 6000}};
        // Each column goes into both the data boxes and the grid, so the model's nine columns and
        // their nine captions line up.
        for (const auto &c : columnas) {
            d.dataBoxes << caja(QString::fromUtf8(c.caption), 250, KeySet::None,
                                QString::fromLatin1(c.column));
            d.grid << GridColumn{QString::fromUtf8(c.caption), c.twips};
        }
        d.gridOnly = true;
        // All four settable groups are hidden, leaving the moves and Cerrar.
        d.buttons = trece(Availability::Hidden, Availability::Hidden, Availability::Hidden,
                          Availability::Hidden);
        d.errorTitle = d.noMatchTitle = QStringLiteral("Lista GBD");
        d.movesAlwaysEnabled = true;
        d.hooks = std::make_shared<GBDHooks>();
        return d;
    }();
    return d;
}

// ================================================================ ailments

namespace {

const QString kTituloPad = QStringLiteral("Catálogo de Padecimientos");
const QString kSinPrograma =
    QStringLiteral("El Programa Prioritario no existe, por favor verifique....");

class PadecimientosHooks : public CatalogHooks {
public:
    bool check(CatalogController &c) const override {
        // The frame's own checks run first; the programme lookup happens only if they pass.
        if (!c.frameCheck()) return false;
        // The programme must be a stored one: the ailment picker joins on it.
        QSqlError err;
        // Box 2 is PROG_SUS among the data boxes; its text is trimmed before it is matched.
        const QVariant found =
            db::scalar(c.rows().db(), QStringLiteral("SELECT 1 FROM PROGRAMA WHERE PROG_SUS = ?"),
                       {c.text(2).trimmed()}, &err);
        // A failed read is reported as an error, kept apart from a programme that is not found.
        if (err.isValid()) {
            c.showError(err);
            return false;
        }
        if (!found.isValid()) {
            // Focus goes back to the programme box so the value can be corrected.
            ui::ui().msgBox(kSinPrograma, ui::Icon::Critical, ui::Buttons::OK, kTituloPad);
            c.requestFocus(2);
            return false;
        }
        return true;
    }
    // The first key value is matched against PROGENF.PROGRAMA, the same column in which
    // CausasPadecimiento stores the ailment's CAUSA.
    bool deleteAlso(const CatalogController &, QSqlDatabase &db, const QStringList &key,
                    QSqlError *err) const override {
        // The ailment's causes go first, in the same transaction.
        return db::exec(db, QStringLiteral("DELETE FROM PROGENF WHERE PROGRAMA = ?"),
                        {key.value(0)}, err);
    }
    QStringList labels(const CatalogController &c) const override {
        // While adding there is no stored row, so the label is blank. Column 3 is
        // PROGRAMA.DESCRIP, the extra expression read right after the three data boxes.
        const int row = c.mode() == Mode::Adding ? -1 : c.current();
        return {row >= 0 ? c.rows().text(row, 3) : QString()};
    }
};

}  // namespace

const CatalogDescriptor &padecimientos() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmPadecimientos");
        d.caption = kTituloPad;
        d.tabCaption = QStringLiteral("PADECIMIENTOS");
        d.widthTwips = 10500;
        d.heightTwips = 7600;
        d.divisor = 3;
        // The LEFT JOIN keeps ailments whose programme is not in PROGRAMA; their programme
        // description reads as NULL and shows blank.
        d.from = QStringLiteral(
            "ENFERMED LEFT JOIN PROGRAMA ON ENFERMED.PROG_SUS = PROGRAMA.PROG_SUS");
        // The id is qualified with ENFERMED because both joined tables have a rowid.
        d.idColumns = {QStringLiteral("ENFERMED.rowid")};
        d.orderBy = QStringLiteral("ENFERMED.CAUSA");
        // Each box pairs an expression qualified for the joined read with the bare ENFERMED
        // column; only the first box, CAUSA, is flagged as the key.
        d.dataBoxes = {caja(QStringLiteral("Clave :"), 4, KeySet::Digits,
                            QStringLiteral("ENFERMED.CAUSA"), QStringLiteral("CAUSA"), true),
                       caja(QStringLiteral("Descripción :"), 250, KeySet::TextHyphen,
                            QStringLiteral("ENFERMED.DESCRIP"), QStringLiteral("DESCRIP")),
                       caja(QStringLiteral("Programa Prioritario :"), 2, KeySet::Digits,
                            QStringLiteral("ENFERMED.PROG_SUS"), QStringLiteral("PROG_SUS"))};
        // Enter starts no second line in the key or the description.
        d.dataBoxes[0].enterSwallowed = d.dataBoxes[1].enterSwallowed = true;
        d.extraExprs = {QStringLiteral("PROGRAMA.DESCRIP")};
        d.checks = {{QStringLiteral("Notificación Inmediata"), QStringLiteral("ENFERMED.NOTIN"),
                     QStringLiteral("NOTIN")},
                    {QStringLiteral("Hacer estudio epidemiológico"),
                     QStringLiteral("ENFERMED.ESTUDIOEPI"), QStringLiteral("ESTUDIOEPI")}};
        d.checkFrame = QStringLiteral("fraChkDatos");
        d.checkPrefix = QStringLiteral("chkDatos");
        BoxDef notin = caja(QStringLiteral("Notificación Inmediata (S/N) :"), 1, KeySet::SiNo,
                            QStringLiteral("ENFERMED.NOTIN"));
        BoxDef estudio = caja(QStringLiteral("Hacer estudio epidemiológico (S/N) :"), 250,
                              KeySet::SiNo, QStringLiteral("ENFERMED.ESTUDIOEPI"));
        notin.flag = estudio.flag = true;
        notin.noAdvance = estudio.noAdvance = true;
        d.filterBoxes = {caja(QStringLiteral("Clave    :"), 4, KeySet::Digits,
                              QStringLiteral("ENFERMED.CAUSA")),
                         caja(QStringLiteral("Descripción :"), 250, KeySet::TextHyphen,
                              QStringLiteral("ENFERMED.DESCRIP")),
                         notin, estudio};
        d.table = QStringLiteral("ENFERMED");
        // Buscar is shown but off; editing, Refrescar and Imprimir can be pressed.
        d.buttons = trece(Availability::Yes, Availability::Yes, Availability::Off,
                          Availability::Yes);
        d.errorTitle = d.noMatchTitle = d.blankTitle = d.duplicateTitle = kTituloPad;
        d.duplicateMessage = QStringLiteral("Este Padecimiento ya existe, por favor verifique....");
        d.report = QStringLiteral("rptCatPadecimientos");
        d.hooks = std::make_shared<PadecimientosHooks>();
        d.infoLabels = {QStringLiteral("lblPrograma")};
        return d;
    }();
    return d;
}

// ---------------------------------------------------------------- cause editor

bool CausasPadecimiento::causas(const QSqlDatabase &db, const QString &ailment,
                                QVector<CausaPadecimiento> *out, QSqlError *err) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The LEFT JOIN keeps causes missing from LISTADET; their NULL description becomes an empty
    // string through toString.
    if (!db::execQuery(q,
                       QStringLiteral(
                           "SELECT PROGENF.ENFERM, LISTADET.DESCRIP FROM PROGENF "
                           "LEFT JOIN LISTADET ON PROGENF.ENFERM = LISTADET.CAUSA "
                           "WHERE PROGENF.PROGRAMA = ? ORDER BY PROGENF.ENFERM"),
                       {ailment}, err))
        return false;
    // out is cleared only after the query has run, so a failed read leaves it as it was.
    out->clear();
    while (q.next()) out->append({q.value(0).toString(), q.value(1).toString()});
    return true;
}

QString CausasPadecimiento::ailmentKey() const {
    // There is no key while adding or with no current row, and every action treats that as nothing
    // to act on.
    if (c_.mode() == Mode::Adding || c_.current() < 0) return {};
    return c_.rows().text(c_.current(), 0);
}

void CausasPadecimiento::carga(const QString &ailment) {
    // An empty key reads nothing and keeps the list already loaded.
    if (ailment.isEmpty()) return;
    QSqlError err;
    QVector<CausaPadecimiento> rows;
    bool leidas = false;
    {
        // The hourglass is scoped to the read, so it is gone before any error box shows.
        ui::Hourglass busy;
        leidas = causas(c_.rows().db(), ailment, &rows, &err);
    }
    if (!leidas) {
        c_.showError(err);
        return;
    }
    // The state changes only on success; a failed read keeps the previous ailment and its rows.
    ailment_ = ailment;
    rows_ = rows;
}

void CausasPadecimiento::vacia() {
    rows_.clear();
    ailment_.clear();
}

void CausasPadecimiento::setTexto(const QString &text) {
    // Ignored unless an addition is open; the text keeps code characters only, cut to four, the
    // length of a CAUSA key.
    if (open_) text_ = filterText(KeySet::Code, text).left(4);
}

void CausasPadecimiento::cierra() {
    open_ = false;
    text_.clear();
}

void CausasPadecimiento::cmdAccion(int index, int gridRow) {
    // Focus is requested only by the branches that set it back to true.
    focus_ = false;
    switch (index) {
    case 0:  // A&diciona: only under a stored ailment
        // Refused while an addition is already open or when the controller refuses edits.
        if (open_ || c_.refuseReadOnly()) return;
        if (ailmentKey().isEmpty()) {
            ui::ui().beep();
            return;
        }
        open_ = true;
        text_.clear();
        focus_ = true;
        return;
    case 1: {  // &Quitar
        if (open_ || c_.refuseReadOnly()) return;
        const QString ailment = ailmentKey();
        // gridRow must fall within the loaded rows; if it does not, or there is no stored ailment,
        // the call only beeps.
        if (ailment.isEmpty() || gridRow < 0 || gridRow >= rows_.size()) {
            ui::ui().beep();
            return;
        }
        const QString causa = rows_.at(gridRow).causa;
        if (!ui::ui().ask(QStringLiteral("¿Desea borrar el registro Actual - ") + causa +
                              QStringLiteral("?"),
                          QStringLiteral("Atención")))
            return;
        QSqlError err;
        if (!db::exec(c_.rows().db(),
                      QStringLiteral("DELETE FROM PROGENF WHERE PROGRAMA = ? AND ENFERM = ?"),
                      {ailment, causa}, &err)) {
            c_.showError(err);
            return;
        }
        // The list is read again from the database rather than trimmed locally.
        carga(ailment);
        return;
    }
    case 2:  // &Muestra: nothing
        return;
    case 3: {  // &Grabar
        if (!open_ || c_.refuseReadOnly()) return;
        // The validation shows its own messages and sets focus, so a refusal needs nothing more
        // here.
        if (!fnValidaCausaPadecimiento()) return;
        const QString ailment = ailmentKey();
        QSqlError err;
        if (!db::exec(c_.rows().db(),
                      QStringLiteral("INSERT INTO PROGENF (PROGRAMA, ENFERM) VALUES (?, ?)"),
                      {ailment, text_.trimmed()}, &err)) {
            // The validation's duplicate check normally catches this case; a unique violation from
            // the insert gets the same message.
            if (db::isUniqueViolation(err))
                ui::ui().msgBox(QStringLiteral("Esta Causa ya existe, por favor verifique...."),
                                ui::Icon::Critical, ui::Buttons::OK, kTituloPad);
            else
                c_.showError(err);
            // The addition stays open, with focus back on it, so the cause can be corrected and
            // saved again.
            focus_ = true;
            return;
        }
        // The addition is closed before the reload, so the refreshed list shows with no open
        // entry.
        cierra();
        carga(ailment);
        return;
    }
    case 4:  // &Cancelar
        cierra();
        return;
    default: return;
    }
}

bool CausasPadecimiento::fnValidaCausaPadecimiento() {
    const QString causa = text_.trimmed();
    const QString ailment = ailmentKey();
    auto refuse = [&](const QString &message) {
        ui::ui().msgBox(message, ui::Icon::Critical, ui::Buttons::OK, kTituloPad);
        focus_ = true;
        return false;
    };
    // An empty cause is refused before any lookup.
    if (causa.isEmpty()) return refuse(kBlank);
    if (ailment.isEmpty()) {
        ui::ui().beep();
        return false;
    }
    // The hourglass while the cause is looked up; the boxes come with the arrow.
    QSqlError err;
    bool existe = false;
    {
        ui::Hourglass busy;
        // Only whether the cause exists matters; the id found is discarded.
        existe = idListaDet(c_.rows().db(), causa, &err).has_value();
    }
    // A missing cause and a failed lookup both give no id; err tells the two apart.
    if (!existe) {
        if (err.isValid()) {
            c_.showError(err);
            return false;
        }
        return refuse(QStringLiteral(
            "Esta Causa no existe en la Lista Detallada, por favor verifique...."));
    }
    QVariant dup;
    {
        ui::Hourglass busy;
        dup = db::scalar(c_.rows().db(),
                         QStringLiteral("SELECT 1 FROM PROGENF WHERE PROGRAMA = ? AND ENFERM = ?"),
                         {ailment, causa}, &err);
    }
    // A failed duplicate check is reported as an error rather than taken as no duplicate.
    if (err.isValid()) {
        c_.showError(err);
        return false;
    }
    if (dup.isValid()) return refuse(QStringLiteral("Esta Causa ya existe, por favor verifique...."));
    return true;
}

void CausasPadecimiento::eligeCausa() {
    if (!open_) return;
    QSqlError err;
    const auto row = catalog::prSeleccionaCausasListaDet(&err);
    if (err.isValid()) {
        c_.showError(err);
        return;
    }
    // The picked cause's first column is cut to four characters; cancelling the picker leaves the
    // text as it was.
    if (row) text_ = row->text(0).left(4);
}

}  // namespace duvo::catalog_admin

namespace duvo::catalog_admin {

namespace {

void noEncontrado(const CatalogController &c) {
    ui::ui().msgBox(kNoMatch, ui::Icon::Information, ui::Buttons::OK,
                    c.descriptor().noMatchTitle);
}

}  // namespace

void buscaEnTablaListaDet(CatalogController &c) {
    if (c.isClosed()) return;
    QSqlError err;
    catalog::ListaDetRequest r;
    r.bSeleccionListaDet = false;
    const auto row = catalog::prSeleccionaListaDet(r, &err);
    if (err.isValid()) {
        c.showError(err);
        return;
    }
    if (!row) return;
    // The picked key is trimmed before its rowid is looked up.
    const auto id = idListaDet(c.rows().db(), row->key.trimmed(), &err);
    if (err.isValid()) {
        c.showError(err);
        return;
    }
    // A cause missing from LISTADET and a goTo that fails both end in the same no-match message.
    if (!id || !c.goTo(*id)) noEncontrado(c);
}

bool buscaListDet(CatalogController &c, const QStringList &texts) {
    // The status is set before the filter and cleared after it whether it succeeds or not.
    ui::ui().setStatus(QStringLiteral("Buscando, espere por favor....."));
    const bool ok = c.filtra(filtroBuscaListDet(texts));
    ui::ui().setStatus(QString());
    return ok;
}

void refrescaListaDet(CatalogController &c) {
    ui::ui().setStatus(QStringLiteral("Actualizando, espere por favor......"));
    c.run(Command::Refrescar);
    ui::ui().setStatus(QString());
}

void tablaPadecimientos(CatalogController &c) {
    // Works only while browsing, so an add or change in progress is never left by a jump.
    if (c.isClosed() || c.mode() != Mode::Browsing) return;
    QSqlError err;
    // The picker lists the ailments the window shows under its filter.
    const auto row = catalog::prSeleccionaPadecimientos({c.filter().where, c.filter().values}, &err);
    if (err.isValid()) {
        c.showError(err);
        return;
    }
    if (!row) return;
    // The picker's first column is the CAUSA looked up; the rowid found becomes a single-id RowId
    // for goTo.
    const QVariant v = db::scalar(c.rows().db(),
                                  QStringLiteral("SELECT rowid FROM ENFERMED WHERE CAUSA = ?"),
                                  {row->text(0)}, &err);
    if (err.isValid()) {
        c.showError(err);
        return;
    }
    if (!v.isValid() || !c.goTo(RowId{v.toLongLong(), 0})) noEncontrado(c);
}

}  // namespace duvo::catalog_admin
