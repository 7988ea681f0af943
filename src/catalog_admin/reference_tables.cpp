/*
 * Builds the catalogue descriptors for four reference tables: population by age and sex,
 * registered live births, epidemiological weeks and age groups. Each descriptor carries a
 * CatalogHooks subclass that the shared catalogue frame calls to set boxes, check, bind values and
 * react to edits. Population and births each come in three cached variants, one per Nivel. The
 * variants differ in caption, in which key boxes stay closed and, for births, in which area column
 * must be non-empty. The week and age helpers sit outside the unnamed namespace, so their rules
 * can be used apart from the hooks. Every descriptor is a function-local static, built on the
 * first call and returned by reference.
 */
#include "catalog_admin/reference_tables.h"

#include "catalog_lookup/openers.h"
#include "catalog_admin/controller.h"
#include "catalog_admin/hooks.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"

#include <limits>

namespace duvo::catalog_admin {

namespace {

// The thirteen buttons; Buscar is never pressable in these windows.
QVector<ButtonDef> botones(Availability cancelar, Availability imprimir) {
    return {
        button(Command::Primero, "Primero", "Primero"),
        button(Command::Anterior, "Anterior", "Anterior"),
        button(Command::Siguiente, "Siguiente", "Siguiente"),
        button(Command::Ultimo, "Ultimo", "Último"),
        button(Command::Altas, "Altas", "Altas de registros"),
        button(Command::Cambios, "Cambios", "Cambios de Registros"),
        button(Command::Refrescar, "Re&frescar", "Refrescar"),
        button(Command::Grabar, "Grabar", "Grabar Movimiento"),
        button(Command::Cancelar, "Cance&lar", "Cancelar Movimiento", cancelar),
        button(Command::Buscar, "&Buscar", "Buscar", Availability::Off),
        button(Command::Bajas, "Bajas", "Bajas de registros"),
        button(Command::Imprimir, "&Imprimir", "Imprimir", imprimir),
        button(Command::Cerrar, "Cerrar", "Cerrar"),
    };
}

// Data boxes pass column true, so the box is tied to the column named by expr. Filter boxes pass
// false and keep only expr, leaving column empty. key is set only on the leading area, year, sex,
// week and age boxes.
BoxDef cajaTabla(const QString &label, int maxLength, KeySet keys, const QString &expr,
            bool column = true, bool key = false) {
    BoxDef b;
    b.label = label;
    b.maxLength = maxLength;
    b.keys = keys;
    b.expr = expr;
    if (column) b.column = expr;
    b.key = key;
    return b;
}

// The key boxes a level leaves closed: state 1 and 2, jurisdiction 0 and 2,
// municipality 0 and 1.
QList<int> cerradas(Nivel n) {
    switch (n) {
    case Nivel::Estado: return {1, 2};
    case Nivel::Jurisdiccion: return {0, 2};
    case Nivel::Municipio: return {0, 1};
    }
    // Reached only for a value outside the three levels: no box is closed.
    return {};
}

// Appended to the captions so the three variants of a window can be told apart.
QString sufijo(Nivel n) {
    switch (n) {
    case Nivel::Estado: return QStringLiteral(" (POR ESTADO)");
    case Nivel::Jurisdiccion: return QStringLiteral(" (POR JURISDICCION)");
    case Nivel::Municipio: return QStringLiteral(" (POR MUNICIPIO)");
    }
    return {};
}

// A count box's text as the whole number written: blank is 0; digits only.
std::optional<qint64> cuenta(const QString &text) {
    // Leading and trailing blanks are ignored: "  42 " gives 42.
    const QString t = text.trimmed();
    if (t.isEmpty()) return 0;
    // The test against '9' lets only ASCII 0–9 through, so a sign, a decimal point or another
    // script's digit makes the whole text invalid.
    for (const QChar c : t)
        if (!c.isDigit() || c.unicode() > '9') return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    // Parsing in 64 bits catches values past the 32-bit limit: "2147483648" is refused, and a text
    // too long for toLongLong fails through ok.
    if (!ok || v > std::numeric_limits<qint32>::max()) return std::nullopt;
    return v;
}

// A key text as written: blank is the empty text, never NULL (the key columns
// are NOT NULL).
QVariant textoClave(const QString &text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(t);
}

const QString kBuscando = QStringLiteral("Buscando...");

const QString kCuentaMala = QStringLiteral(
    "El valor debe ser un número entero menor o igual a 2147483647, verifique por favor....");

}  // namespace

// ================================================================ population

QString nombreSexo(const QString &code) {
    // Codes as read from the sex box; any other text, the blank included, yields an empty name.
    if (code == QLatin1String("0")) return QStringLiteral("AMBOS");
    if (code == QLatin1String("1")) return QStringLiteral("MASCULINO");
    if (code == QLatin1String("2")) return QStringLiteral("FEMENINO");
    return {};
}

// Checks each group with cuenta and sums in 64 bits, stopping at the first failure; bad receives
// that group's index and message the text to show. Two groups of 2000000000 each pass alone, but
// their sum of 4000000000 exceeds the limit, so index 1 is reported. An empty list gives 0.
std::optional<qint32> totalPoblacion(const QStringList &groups, int *bad, QString *message) {
    qint64 sum = 0;
    for (int i = 0; i < groups.size(); ++i) {
        const auto v = cuenta(groups.at(i));
        if (!v) {
            if (bad) *bad = i;
            if (message) *message = kCuentaMala;
            return std::nullopt;
        }
        sum += *v;
        // The total is checked after each addition, so the index reported is the group that pushed
        // it over.
        if (sum > std::numeric_limits<qint32>::max()) {
            if (bad) *bad = i;
            if (message)
                *message =
                    QStringLiteral("La Población Total excede 2147483647, verifique por favor....");
            return std::nullopt;
        }
    }
    return qint32(sum);
}

namespace {

// The group boxes follow the five key boxes: boxes 5 to 23 hold the nineteen age groups.
constexpr int kPrimerGrupo = 5;
constexpr int kGrupos = 19;
const QString kTituloPob = QStringLiteral("Catálogo de Población");

// Reads the nineteen group boxes in order; check() uses the resulting positions to find the box at
// fault.
QStringList grupos(const CatalogController &c) {
    QStringList out;
    for (int i = 0; i < kGrupos; ++i) out << c.text(kPrimerGrupo + i);
    return out;
}

class PoblacionHooks : public CatalogHooks {
public:
    explicit PoblacionHooks(Nivel n) : nivel_(n) {}

    // Applied on opening; browsing() later applies it again to all of these boxes except box 0.
    void opened(CatalogController &c) const override {
        for (int b : cerradas(nivel_)) c.setBoxState(b, false, true);
    }
    bool added(CatalogController &c) const override {
        // Every row belongs to the configured state, whatever the level: the
        // window lists that state's rows only.
        c.setText(0, session().sEstadoActual);
        // While adding, the level's closed boxes are set with (false, false). The focus then goes
        // to the first of the five key boxes that is enabled, and the method returns true because
        // the focus has been placed here.
        for (int b : cerradas(nivel_)) c.setBoxState(b, false, false);
        for (int b = 0; b < 5; ++b)
            if (c.box(b).enabled) {
                c.requestFocus(b);
                break;
            }
        return true;
    }
    void browsing(CatalogController &c) const override {
        // The state box opens from now on; the level's other box stays closed.
        for (int b : cerradas(nivel_))
            if (b != 0) c.setBoxState(b, false, true);
    }
    bool check(CatalogController &c) const override {
        int bad = -1;
        QString message;
        // bad is a group index, so the focus goes to box 5 + bad, the group at fault.
        if (!totalPoblacion(grupos(c), &bad, &message)) {
            ui::ui().msgBox(message, ui::Icon::Critical, ui::Buttons::OK, kTituloPob);
            c.requestFocus(kPrimerGrupo + bad);
            return false;
        }
        return true;
    }
    QVariant bind(int box, const QString &text) const override {
        // Group counts bind as numbers, with a blank or invalid count as 0; the key boxes bind as
        // text, with a blank as the empty text.
        if (box >= kPrimerGrupo) return cuenta(text).value_or(0);
        return textoClave(text);
    }
    QList<QPair<QString, QVariant>> extraValues(const CatalogController &c) const override {
        // Total is never typed: it is computed from the group boxes whenever the extra values are
        // collected, and is 0 when any group is invalid.
        return {{QStringLiteral("Total"), totalPoblacion(grupos(c)).value_or(0)}};
    }
    // Every change shows "Buscando..."; a search by a filled filter box and the
    // sex's name clear it, the other changes leave it.
    void editing(CatalogController &, int) const override { ui::ui().setStatus(kBuscando); }
    void edited(CatalogController &c, int box, const QString &typed) const override {
        if (box == 4 || (c.descriptor().isFilterBox(box) && !typed.trimmed().isEmpty()))
            ui::ui().setStatus(QString());
    }
    QStringList labels(const CatalogController &c) const override {
        // While adding, no stored row is current, so the total label is blank. Otherwise the label
        // shows column 24 of the current row, which comes after the 24 box columns.
        const int row = c.mode() == Mode::Adding ? -1 : c.current();
        return {nombreSexo(c.text(4)), row >= 0 ? c.rows().text(row, 24) : QString()};
    }

private:
    Nivel nivel_;
};

CatalogDescriptor poblacionDe(Nivel n) {
    CatalogDescriptor d;
    d.formName = QStringLiteral("frmPoblacion");
    d.caption = QStringLiteral("Catálogo de Población por Edad y Sexo") + sufijo(n);
    d.tabCaption = QStringLiteral("POBLACIÓN");
    d.widthTwips = 11400;
    d.heightTwips = 6200;
    d.divisor = n == Nivel::Municipio ? 0 : 3;  // 0: the top-left corner
    d.from = QStringLiteral("POBLAC");
    d.fixedWhere = QStringLiteral("Edo = ?");
    // A function rather than a value, so the state is read from the session each time it is called
    // and not once when the static descriptor is built.
    d.fixedValues = [] { return QVariantList{session().sEstadoActual}; };
    d.idColumns = {QStringLiteral("rowid")};
    d.orderBy = QStringLiteral("Sexod, Edo, Jur, Mpo, Ano");
    const KeySet D = KeySet::Digits;
    d.dataBoxes = {cajaTabla(QStringLiteral("Estado :"), 2, D, QStringLiteral("Edo"), true, true),
                   cajaTabla(QStringLiteral("Jurisdicción :"), 2, D, QStringLiteral("Jur"), true, true),
                   cajaTabla(QStringLiteral("Del/Mpo :"), 3, D, QStringLiteral("Mpo"), true, true),
                   cajaTabla(QStringLiteral("Año :"), 4, D, QStringLiteral("Ano"), true, true),
                   cajaTabla(QStringLiteral("Sexo :"), 1, D, QStringLiteral("Sexod"), true, true)};
    // Captions of the nineteen age groups; the i-th one labels box 5 + i, bound to column G_i.
    static const char *const etiquetas[kGrupos] = {
        "< 1 año",      "1 - 4  años",  "5 - 9 años",   "10 - 14 años", "15- 19 años",
        "20 - 24 años", "25 - 29 años", "30 - 34 años", "35 - 39 años", "40 - 44 años",
        "45 - 49 años", "50 -54 años",  "55 - 59 años", "60 - 64 años", "65 - 69 años",
        "70 - 74 años", "75 - 79 años", "80 -84 años",  "85 y más años"};
    // Group boxes take up to twelve digits, are bound to G_0 through G_18 and are not keys.
    for (int i = 0; i < kGrupos; ++i)
        d.dataBoxes << cajaTabla(QString::fromUtf8(etiquetas[i]), 12, D, QStringLiteral("G_%1").arg(i));
    d.filterBoxes = {cajaTabla(QStringLiteral("Estado :"), 2, D, QStringLiteral("Edo"), false),
                     cajaTabla(QStringLiteral("Jurisdicción :"), 2, D, QStringLiteral("Jur"), false),
                     cajaTabla(QStringLiteral("Del/Mpo :"), 3, D, QStringLiteral("Mpo"), false),
                     cajaTabla(QStringLiteral("Año :"), 4, D, QStringLiteral("Ano"), false),
                     cajaTabla(QStringLiteral("Sexo :"), 1, D, QStringLiteral("Sexod"), false)};
    d.table = QStringLiteral("POBLAC");
    d.buttons = botones(Availability::Yes, Availability::Yes);
    d.errorTitle = d.noMatchTitle = d.blankTitle = d.duplicateTitle = kTituloPob;
    d.duplicateMessage =
        QStringLiteral("Ya existe la población de esa área, año y sexo, por favor verifique....");
    d.report = QStringLiteral("rptPobESEdo");
    d.reportByState = true;
    d.hooks = std::make_shared<PoblacionHooks>(n);
    d.extraExprs = {QStringLiteral("Total")};
    d.infoLabels = {QStringLiteral("lblNombreSexo"), QStringLiteral("lblPoblacionTotal")};
    d.infoCaptions = {QString(), QStringLiteral("Población Total")};
    d.keyNullIsEmpty = true;
    d.enterKey = CatalogDescriptor::EnterKey::NextWhileEditing;
    d.dataColumns = 4;
    return d;
}

}  // namespace

const CatalogDescriptor &poblacion(Nivel n) {
    // All three variants are built on the first call, since control passes the three declarations
    // in turn; later calls return the same objects.
    static const CatalogDescriptor e = poblacionDe(Nivel::Estado);
    static const CatalogDescriptor j = poblacionDe(Nivel::Jurisdiccion);
    static const CatalogDescriptor m = poblacionDe(Nivel::Municipio);
    return n == Nivel::Estado ? e : n == Nivel::Jurisdiccion ? j : m;
}

// ================================================================ live births

namespace {

const QString kTituloNac = QStringLiteral("Catálogo de Nacidos Vivos Registrados");

// The area column a level lists by (0 state, 1 jurisdiction, 2 municipality).
int columnaNivel(Nivel n) {
    // This is also the index of that area's key box, since boxes 0–2 are state, jurisdiction and
    // municipality.
    return n == Nivel::Estado ? 0 : n == Nivel::Jurisdiccion ? 1 : 2;
}

class NacVivosHooks : public CatalogHooks {
public:
    explicit NacVivosHooks(Nivel n) : nivel_(n) {}

    void opened(CatalogController &c) const override {
        for (int b : cerradas(nivel_)) c.setBoxState(b, false, true);
    }
    bool check(CatalogController &c) const override {
        // A row without the level's area would be listed at no window of it.
        const int k = columnaNivel(nivel_);
        // Checked only when adding. A row being changed was listed under this level's fixedWhere,
        // so its area column was already non-empty.
        if (c.mode() == Mode::Adding && c.text(k).trimmed().isEmpty()) {
            ui::ui().msgBox(kBlank, ui::Icon::Critical, ui::Buttons::OK, kTituloNac);
            c.requestFocus(k);
            return false;
        }
        // Boxes 4–6 are the men, women and unspecified counts; each must pass cuenta, with a blank
        // counting as 0.
        for (int b = 4; b <= 6; ++b)
            if (!cuenta(c.text(b))) {
                ui::ui().msgBox(kCuentaMala, ui::Icon::Critical, ui::Buttons::OK, kTituloNac);
                c.requestFocus(b);
                return false;
            }
        return true;
    }
    QVariant bind(int box, const QString &text) const override {
        if (box >= 4) return cuenta(text).value_or(0);
        return textoClave(text);
    }
    // Every change shows "Buscando...", which nothing here clears.
    void editing(CatalogController &, int) const override { ui::ui().setStatus(kBuscando); }

private:
    Nivel nivel_;
};

CatalogDescriptor nacVivosDe(Nivel n) {
    CatalogDescriptor d;
    d.formName = QStringLiteral("frmNacVivosReg");
    d.caption = kTituloNac + sufijo(n);
    d.tabCaption = QStringLiteral("NACIDOS VIVOS REGISTRADOS");
    d.widthTwips = 6000;
    d.heightTwips = 3800;
    d.from = QStringLiteral("NVR36");
    // Each level lists only rows whose own area column is filled: the jurisdiction window leaves
    // out rows whose Jur is empty.
    d.fixedWhere = n == Nivel::Estado         ? QStringLiteral("Edo <> ''")
                   : n == Nivel::Jurisdiccion ? QStringLiteral("Jur <> ''")
                                              : QStringLiteral("Mpo <> ''");
    d.idColumns = {QStringLiteral("rowid")};
    d.orderBy = QStringLiteral("Edo, Jur, Mpo, Ano");
    const KeySet D = KeySet::Digits;
    d.dataBoxes = {
        cajaTabla(QStringLiteral("Estado :"), 2, D, QStringLiteral("Edo"), true, true),
        cajaTabla(QStringLiteral("Jurisdicción :"), 2, D, QStringLiteral("Jur"), true, true),
        cajaTabla(QStringLiteral("Del/Mpo :"), 3, D, QStringLiteral("Mpo"), true, true),
        cajaTabla(QStringLiteral("Año :"), 4, D, QStringLiteral("Ano"), true, true),
        cajaTabla(QStringLiteral("Hombres :"), 12, D, QStringLiteral("Hombres")),
        cajaTabla(QStringLiteral("Mujeres :"), 12, D, QStringLiteral("Mujeres")),
        cajaTabla(QStringLiteral("No especificado :"), 12, D, QStringLiteral("NoEspecificado"))};
    d.table = QStringLiteral("NVR36");
    d.buttons = botones(Availability::Yes, Availability::Hidden);
    d.errorTitle = d.noMatchTitle = d.blankTitle = d.duplicateTitle = kTituloNac;
    d.duplicateMessage =
        QStringLiteral("Ya existen los nacidos vivos de esa área y año, por favor verifique....");
    d.hooks = std::make_shared<NacVivosHooks>(n);
    d.keyNullIsEmpty = true;
    d.enterKey = CatalogDescriptor::EnterKey::NextAlways;
    return d;
}

}  // namespace

const CatalogDescriptor &nacVivos(Nivel n) {
    static const CatalogDescriptor e = nacVivosDe(Nivel::Estado);
    static const CatalogDescriptor j = nacVivosDe(Nivel::Jurisdiccion);
    static const CatalogDescriptor m = nacVivosDe(Nivel::Municipio);
    return n == Nivel::Estado ? e : n == Nivel::Jurisdiccion ? j : m;
}

// ================================================================ weeks

SemanaEpid semanaEpidemiologica(const QDate &date) {
    // An invalid date gives a default-constructed SemanaEpid.
    if (!date.isValid()) return {};
    // The Wednesday of the date's Sunday-to-Saturday week decides its year.
    const QDate domingo = date.addDays(-(date.dayOfWeek() % 7));
    // dayOfWeek runs from Monday 1 to Sunday 7, so % 7 turned Sunday into 0, and domingo is the
    // date itself or the Sunday before it.
    const QDate miercoles = domingo.addDays(3);
    // Week n holds the Wednesdays on days 7n−6 to 7n of the year: days 1–7 give week 1 and days
    // 8–14 give week 2. A Tuesday 31 December followed by a Wednesday 1 January is counted through
    // that Wednesday, so it belongs to week 1 of the new year.
    return {miercoles.year(), (miercoles.dayOfYear() - 1) / 7 + 1};
}

QString textoFecha(const QDate &date) {
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QDate fechaDeTexto(const QString &text) {
    // A text of any other length gives an invalid QDate without being parsed.
    if (text.size() != 10) return {};
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

// Checks the year, the month and the day in that order and returns the first message, so
// "31/13/1800" reports the year. Each part must be all ASCII digits at its full width. The year
// must lie in 1901–2065 and the day must lie within its month, so "29/02/2021" fails on the day.
std::optional<QString> errorFechaSemana(const QString &text) {
    auto parte = [&](int from, int len) -> std::optional<int> {
        const QString p = text.mid(from, len);
        if (p.size() != len) return std::nullopt;
        for (const QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        return p.toInt();
    };
    const auto ano = parte(6, 4);
    if (!ano || *ano < 1901 || *ano > 2065)
        return QStringLiteral("Año incorrecto, por favor verifique");
    const auto mes = parte(3, 2);
    if (!mes || *mes < 1 || *mes > 12) return QStringLiteral("Mes incorrecto, por favor verifique");
    const auto dia = parte(0, 2);
    // The slashes are checked together with the day, so "01-02-2020" gets the day message.
    if (!dia || *dia < 1 || *dia > QDate(*ano, *mes, 1).daysInMonth() ||
        text.at(2) != QLatin1Char('/') || text.at(5) != QLatin1Char('/'))
        return QStringLiteral("Dia incorrecto, por favor verifique");
    return std::nullopt;
}

namespace {

const QString kTituloSem = QStringLiteral("Catálogo de Semanas Epidemiológicas");
const QString kSemanasTitulo = QStringLiteral("Semanas Epidemilógicas");
const QString kErrorDatos = QStringLiteral("Error en los datos, verifique por favor....");
const QString kOtraSemana =
    QStringLiteral("La Fecha Final no corresponde a la misma semana, verifique por favor....");
const QString kMenor =
    QStringLiteral("La Fecha Final no puede ser menor a la Inicial, verifique por favor....");
const QString kOtroAno =
    QStringLiteral("La Fecha Inicial pertenece a otro año epidemiológico, verifique por favor....");

// Indices of the data boxes: year, week, start date and end date.
enum : int { kAno = 0, kSemana = 1, kIni = 2, kTer = 3 };

// What is wrong with an end date for a start date (nothing when it passes):
// it may not come before the start nor after the start's Saturday.
std::optional<QString> errorFechaFinal(const QDate &ini, const QDate &fin) {
    if (fin < ini) return kMenor;
    // dayOfWeek % 7 + 1 renumbers the days from Sunday 1 to Saturday 7, so the days left until
    // Saturday are 7 minus that number: a Wednesday (4) allows 3 more days and a Saturday none.
    const int diasRestantes = 7 - (ini.dayOfWeek() % 7 + 1);  // Sunday 1 .. Saturday 7
    if (fin > ini.addDays(diasRestantes)) return kOtraSemana;
    return std::nullopt;
}

class SemanasHooks : public CatalogHooks {
public:
    bool added(CatalogController &c) const override {
        c.setText(kAno, session().sAnoActual);
        return false;  // the frame gives the year box the focus
    }
    bool changing(CatalogController &c) const override {
        // A change begins at the start date, from which the week is derived.
        c.requestFocus(kIni);
        return true;
    }
    bool mayPickDate(CatalogController &c, int box) const override {
        if (box == kTer && c.text(kIni).trimmed().isEmpty()) {
            ui::ui().msgBox(
                QStringLiteral("LA fecha inicial no puede ir sin datos, verifique por favor...."),
                ui::Icon::Information, ui::Buttons::OK, QStringLiteral("Semanas"));
            return false;
        }
        // Only the two date boxes open the picker, and the end box also needs a start date first.
        return box == kIni || box == kTer;
    }
    void dateChosen(CatalogController &c, int box, const QDate &date) const override {
        if (box == kIni) {
            const SemanaEpid s = semanaEpidemiologica(date);
            // A start date whose Wednesday falls in another year than the year box is refused, and
            // nothing is written.
            if (QString::number(s.ano) != c.text(kAno).trimmed()) {
                ui::ui().msgBox(kOtroAno, ui::Icon::Critical, ui::Buttons::OK, kSemanasTitulo);
                return;
            }
            c.setText(kIni, textoFecha(date));
            // The week is zero-padded to two digits: 5 becomes "05".
            c.setText(kSemana, QStringLiteral("%1").arg(s.semana, 2, 10, QLatin1Char('0')));
            // An end date that no longer fits the week is dropped.
            const QDate fin = fechaDeTexto(c.text(kTer));
            if (fin.isValid() && errorFechaFinal(date, fin)) c.setText(kTer, QString());
        } else if (box == kTer) {
            const QDate ini = fechaDeTexto(c.text(kIni));
            // Without a valid start date nothing is written; mayPickDate already refuses the end
            // box while the start is blank.
            if (!ini.isValid()) return;
            c.setText(kTer, textoFecha(date));
            if (const auto e = errorFechaFinal(ini, date)) {
                ui::ui().msgBox(*e, ui::Icon::Critical, ui::Buttons::OK, kSemanasTitulo);
                // Only an end date before the start is cleared. An end date past the week's
                // Saturday stays shown, and check() then refuses it.
                if (*e == kMenor) c.setText(kTer, QString());
            }
        }
    }
    bool check(CatalogController &c) const override {
        // The first blank box among the four stops the check and takes the focus.
        for (int b = kAno; b <= kTer; ++b)
            if (c.text(b).trimmed().isEmpty()) {
                ui::ui().msgBox(kBlank, ui::Icon::Critical, ui::Buttons::OK, kTituloSem);
                c.requestFocus(b);
                return false;
            }
        // Both dates again: the week and the year come from the start date.
        const QDate ini = fechaDeTexto(c.text(kIni));
        const QDate fin = fechaDeTexto(c.text(kTer));
        const SemanaEpid s = semanaEpidemiologica(ini);
        // Recomputes everything from the texts, so a week that no longer matches the start date,
        // an invalid date or a wrong year all fail here.
        if (!ini.isValid() || !fin.isValid() || errorFechaFinal(ini, fin) ||
            QString::number(s.ano) != c.text(kAno).trimmed() ||
            c.text(kSemana).trimmed().toInt() != s.semana) {
            ui::ui().msgBox(kErrorDatos, ui::Icon::Information, ui::Buttons::OK,
                            QStringLiteral("Semanas Epidemiológicas"));
            return false;
        }
        // The duplicate lookup runs only when adding or changing.
        if (c.mode() == Mode::Browsing) return true;
        // No other row with the year and week; a change leaves its own row out.
        QString sql = QStringLiteral("SELECT 1 FROM SEMANAS WHERE Ano = ? AND Semana = ?");
        QVariantList values{c.text(kAno).trimmed(), c.text(kSemana).trimmed()};
        const int row = c.editedRow();
        if (c.mode() == Mode::Changing && row >= 0) {
            sql += QStringLiteral(" AND rowid <> ?");
            // The first id column, rowid, keeps the row being changed from counting as its own
            // duplicate.
            values << c.rows().idAt(row).a;
        }
        QSqlError err;
        QVariant found;
        {
            // The hourglass while the week is looked up; the boxes come with the arrow.
            ui::Hourglass busy;
            found = db::scalar(c.rows().db(), sql + QStringLiteral(" LIMIT 1"), values, &err);
        }
        // A database error is shown and blocks the save, as a duplicate does.
        if (err.isValid()) {
            c.showError(err);
            return false;
        }
        if (found.isValid()) {
            ui::ui().msgBox(c.descriptor().duplicateMessage, ui::Icon::Critical, ui::Buttons::OK,
                            c.descriptor().duplicateTitle);
            // The focus goes to the year if that box is enabled, otherwise to the start date,
            // since the week and both dates are always locked.
            c.requestFocus(c.box(kAno).enabled ? kAno : kIni);
            return false;
        }
        return true;
    }
    bool mayLeave(CatalogController &c, int box) const override {
        // Only boxes 2, 3, 6 and 7 are checked as dates, and only when they are non-empty; a
        // failing text shows its message and makes the method return false.
        const bool fecha = box == kIni || box == kTer || box == 6 || box == 7;
        if (!fecha || c.text(box).trimmed().isEmpty()) return true;
        if (const auto e = errorFechaSemana(c.text(box).trimmed())) {
            ui::ui().msgBox(*e, ui::Icon::Critical, ui::Buttons::OK, QStringLiteral("Atención"));
            return false;
        }
        return true;
    }
};

}  // namespace

const CatalogDescriptor &semanasEpid() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmSemanasEpid");
        d.caption = kTituloSem;
        d.tabCaption = QStringLiteral("SEMANAS EPIDEMIOLÓGICAS");
        d.widthTwips = 7200;
        d.heightTwips = 6400;
        d.from = QStringLiteral("SEMANAS");
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("Ano, Semana");
        d.dataBoxes = {
            cajaTabla(QStringLiteral("Año :"), 4, KeySet::Digits, QStringLiteral("Ano"), true, true),
            cajaTabla(QStringLiteral("Semana :"), 2, KeySet::Digits, QStringLiteral("Semana"), true,
                 true),
            cajaTabla(QStringLiteral("Inicio :"), 10, KeySet::Date, QStringLiteral("FecIni")),
            cajaTabla(QStringLiteral("Término :"), 10, KeySet::Date, QStringLiteral("FecTer"))};
        // The week and both dates are always locked: the dates are filled through the date buttons
        // set below, and the week is filled from the start date.
        d.dataBoxes[1].alwaysLocked = d.dataBoxes[2].alwaysLocked = d.dataBoxes[3].alwaysLocked =
            true;
        d.dataBoxes[2].dateButton = QStringLiteral("cmdFMA");
        d.dataBoxes[3].dateButton = QStringLiteral("cmdFecTer");
        d.filterBoxes = {
            cajaTabla(QStringLiteral("Año :"), 4, KeySet::Digits, QStringLiteral("Ano"), false),
            cajaTabla(QStringLiteral("Semana :"), 2, KeySet::Digits, QStringLiteral("Semana"), false),
            cajaTabla(QStringLiteral("Inicio :"), 10, KeySet::Date, QStringLiteral("FecIni"), false),
            cajaTabla(QStringLiteral("Término :"), 10, KeySet::Date, QStringLiteral("FecTer"), false)};
        d.grid = {{QStringLiteral("Año"), 1000},
                  {QStringLiteral("Semana"), 1000},
                  {QStringLiteral("Inicio"), 1750},
                  {QStringLiteral("Término"), 1750}};
        d.table = QStringLiteral("SEMANAS");
        d.buttons = botones(Availability::Yes, Availability::Hidden);
        d.errorTitle = d.noMatchTitle = d.blankTitle = kTituloSem;
        d.duplicateTitle = QStringLiteral("Catálogo de Semanas Epimediólogicas");
        d.duplicateMessage = QStringLiteral("Esta Semana ya existe, por favor verifique....");
        d.hooks = std::make_shared<SemanasHooks>();
        d.updateKeys = true;
        return d;
    }();
    return d;
}

// ================================================================ age groups

int valorNumerico(const QString &text) {
    // Reads the leading ASCII digits and stops at the first other character: "12A" gives 12, while
    // "" and "A1" give 0. It also stops once the value passes 1000000, so a long text cannot
    // overflow int.
    int v = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        v = v * 10 + (c.unicode() - '0');
        if (v > 1000000) break;
    }
    return v;
}

// Units 0, 1, 2, 3 and 9 carry the hours, days, months, years and unspecified messages, and unit 9
// accepts only 999. A unit not in the table passes any value: unit 2 with 12 fails, but unit 5
// with 12 passes.
std::optional<QString> errorLimiteEdad(int unit, int value) {
    struct Limite {
        int unit, low, high;
        const char *message;
    };
    static const Limite limites[] = {
        {0, 0, 23, "Valor incorrecto para clave de edad en HORAS, verifique....."},
        {1, 1, 29, "Valor incorrecto para clave de edad en DIAS, verifique....."},
        {2, 1, 11, "Valor incorrecto para clave de edad en MESES, verifique....."},
        {3, 1, 120, "Valor incorrecto para clave de edad en AÑOS, verifique....."},
        {9, 999, 999, "Valor incorrecto para clave de edad  NO ESPECIFICADA, verifique....."},
    };
    for (const Limite &l : limites)
        if (l.unit == unit)
            return value < l.low || value > l.high ? std::optional(QString::fromUtf8(l.message))
                                                   : std::nullopt;
    return std::nullopt;
}

namespace {

const QString kTituloGpo = QStringLiteral("Catálogo de Grupos de Edad");
const QString kInexistente = QStringLiteral("CVE INEXISTENTE");

QString descripcionUnidad(const QSqlDatabase &db, const QString &code) {
    // A blank code returns empty text without a query, while a code with no row returns
    // kInexistente, so callers can tell the two cases apart.
    if (code.trimmed().isEmpty()) return {};
    const QVariant v = db::scalar(
        db, QStringLiteral("SELECT Descrip FROM CatTipoEdad WHERE IdTipoEdad = ?"), {code});
    return v.isValid() ? v.toString() : kInexistente;
}

class GpoEdadHooks : public CatalogHooks {
public:
    bool added(CatalogController &c) const override {
        // New groups are always in years: the unit is set to "3" and box 0 is set with (false,
        // true) before the focus moves to the initial age.
        c.setText(0, QStringLiteral("3"));
        c.setBoxState(0, false, true);
        c.requestFocus(1);
        return true;
    }
    bool mayChange(CatalogController &c) const override {
        // The comparison is untrimmed, so only the exact text "3" allows the change.
        if (c.text(0) == QLatin1String("3")) return true;
        ui::ui().msgBox(
            QStringLiteral("No puede modificar los grupos que la clave no sea igual a AÑOS"),
            ui::Icon::Information, ui::Buttons::OK, kTituloGpo);
        return false;
    }
    bool mayDelete(CatalogController &c) const override {
        if (c.text(0) == QLatin1String("3")) return true;
        ui::ui().msgBox(
            QStringLiteral("No puede Borrar los grupos que la clave de edad no sea igual a AÑOS"),
            ui::Icon::Information, ui::Buttons::OK, kTituloGpo);
        return false;
    }
    bool check(CatalogController &c) const override {
        for (int b = 0; b < 4; ++b)
            if (c.text(b).trimmed().isEmpty()) return c.frameCheck();  // its blank message
        // The limits and the order of the ages, as when the boxes are left.
        for (int b : {1, 2})
            if (!limites(c, b)) return false;
        return c.frameCheck();
    }
    QVariant bind(int box, const QString &text) const override {
        // Ages bind as integers through valorNumerico; every other box binds as trimmed text.
        if (box == 1 || box == 2) return valorNumerico(text.trimmed());
        return text.trimmed();
    }
    bool mayLeave(CatalogController &c, int box) const override {
        if (box == 0) {
            // Box 0 can be left only with a known unit. Otherwise the status line shows the
            // message and the unit list opens. The method returns false even when a unit is
            // picked, so leaving the box again re-checks the chosen code.
            const QString desc = descripcionUnidad(c.rows().db(), c.text(0));
            if (!c.text(0).isEmpty() && !desc.isEmpty() && desc != kInexistente) return true;
            ui::ui().setStatus(QStringLiteral("Cve. Inexistente"));
            QSqlError err;
            const auto row = catalog::prSeleccionaCatalogo(
                999, {QStringLiteral("Select * From CatTipoEdad Order by IdTipoEdad"), {}}, &err);
            if (err.isValid())
                c.showError(err);
            else if (row)
                c.setText(0, row->text(0));
            return false;
        }
        if (box == 1 || box == 2) return limites(c, box);
        return true;
    }
    bool escape(CatalogController &c, int box) const override {
        // Returning false leaves Escape to the frame when nothing is being edited or the box is
        // locked. Otherwise the key is taken here, whether or not the user confirms the cancel.
        if (!c.bEdicion() || c.box(box).locked) return false;
        if (ui::ui().ask(QStringLiteral("Esta usted en modo de Alta o Edición de un registro.") +
                             QStringLiteral("\r\r¿Desea cancelar esta operación?"),
                         kTituloGpo))
            c.run(Command::Cancelar);
        return true;
    }
    QStringList labels(const CatalogController &c) const override {
        return {descripcionUnidad(c.rows().db(), c.text(0))};
    }

private:
    static bool limites(CatalogController &c, int box) {
        const int v = valorNumerico(c.text(box).trimmed());
        // The order of the ages is checked first: a start of 5 and an end of 3 reports the order
        // before any unit limit.
        if (box == 2 && v < valorNumerico(c.text(1).trimmed())) {
            ui::ui().msgBox(QStringLiteral("El valor de la Edad Inicial no puede ser mayor al "
                                           "Final, verifique....."),
                            ui::Icon::Information, ui::Buttons::OK, kTituloGpo);
            c.requestFocus(box);
            return false;
        }
        // The unit is read from box 0 through valorNumerico, so a blank unit reads as 0 and is
        // held to the hours limits.
        if (const auto e = errorLimiteEdad(valorNumerico(c.text(0)), v)) {
            ui::ui().msgBox(*e, ui::Icon::Information, ui::Buttons::OK, kTituloGpo);
            c.requestFocus(box);
            return false;
        }
        return true;
    }
};

}  // namespace

const CatalogDescriptor &catGpoEdad() {
    static const CatalogDescriptor d = [] {
        CatalogDescriptor d;
        d.formName = QStringLiteral("frmCatGpoEdad");
        d.caption = kTituloGpo;
        d.tabCaption = QStringLiteral("GRUPOS DE EDAD");
        d.widthTwips = 9800;
        d.heightTwips = 5800;
        d.from = QStringLiteral("CATGPOEDAD");
        d.idColumns = {QStringLiteral("rowid")};
        d.orderBy = QStringLiteral("CveEdad, EdadInicial, EdadFinal");
        d.dataBoxes = {cajaTabla(QStringLiteral("Clave Edad :"), 1, KeySet::Digits,
                            QStringLiteral("CveEdad"), true, true),
                       cajaTabla(QStringLiteral("Edad Inicial :"), 3, KeySet::Digits,
                            QStringLiteral("EdadInicial"), true, true),
                       cajaTabla(QStringLiteral("Edad Final :"), 3, KeySet::Digits,
                            QStringLiteral("EdadFinal"), true, true),
                       cajaTabla(QStringLiteral("Descripción :"), 25, KeySet::TextHyphen,
                            QStringLiteral("Descripcion"))};
        // The ages are numbers; a typed prefix matches their decimal digits.
        d.filterBoxes = {cajaTabla(QStringLiteral("Clave Edad:"), 1, KeySet::Digits,
                              QStringLiteral("CveEdad"), false),
                         cajaTabla(QStringLiteral("Edad Inicial :"), 3, KeySet::Digits,
                              QStringLiteral("CAST(EdadInicial AS TEXT)"), false),
                         cajaTabla(QStringLiteral("Edad Final :"), 3, KeySet::Digits,
                              QStringLiteral("CAST(EdadFinal AS TEXT)"), false),
                         cajaTabla(QStringLiteral("Descripción :"), 25, KeySet::TextHyphen,
                              QStringLiteral("Descripcion"), false)};
        d.grid = {{QStringLiteral("Clave Edad"), 1200},
                  {QStringLiteral("Edad Inicial"), 1200},
                  {QStringLiteral("Edad Final"), 1200},
                  {QStringLiteral("Descripción"), 5800}};
        d.table = QStringLiteral("CATGPOEDAD");
        d.buttons = botones(Availability::Hidden, Availability::Hidden);
        d.errorTitle = d.noMatchTitle = d.blankTitle = d.duplicateTitle = kTituloGpo;
        d.duplicateMessage =
            QStringLiteral("Este Grupo de Edad ya existe, por favor verifique....");
        d.hooks = std::make_shared<GpoEdadHooks>();
        d.infoLabels = {QStringLiteral("lblDescripcionEdad")};
        return d;
    }();
    return d;
}

}  // namespace duvo::catalog_admin
