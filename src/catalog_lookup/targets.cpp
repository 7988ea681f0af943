/*
 * Turns each picker's request code into the control that receives the chosen row, one lazily built
 * hash table per picker, read through find(). The small builders fill the tables: box() for any
 * window's text box, cap() for the capture window's boxes, answer() for codes whose key the caller
 * keeps. The generic and ICD-10 pickers also map a range of codes by number; the others answer
 * only what their table lists. applyGrupoEdad() copies a chosen age-group row into a GrupoEdad.
 */
#include "catalog_lookup/targets.h"

#include <QHash>

namespace duvo::catalog {

namespace {

// Window class of every target built by cap().
const QString kCap = QStringLiteral("frmCapCerDef");

// The column defaults to 0, the chosen row's first value.
PickTarget box(const QString &window, const QString &control, int index, int column = 0) {
    return PickTarget{TargetKind::Box, window, control, index, column};
}
PickTarget cap(int index) { return box(kCap, QStringLiteral("txtdatos"), index); }
// No window and index -1: no control is written, and column 0 is what valueFor() reads unless a
// caller changes it.
PickTarget answer() { return PickTarget{TargetKind::Answer, QString(), QString(), -1, 0}; }

using Table = QHash<int, PickTarget>;

// Hands back a copy of the table's entry; a code that is not listed gives nothing.
std::optional<PickTarget> find(const Table &t, int code) {
    auto it = t.find(code);
    if (it == t.end()) return std::nullopt;
    return *it;
}

}  // namespace

std::optional<PickTarget> targetSelCat(int code) {
    // Built once, on the first call, as a function-local static.
    static const Table t = [] {
        Table m;
        // capture window: field rule's code -> box
        const QList<QPair<int, int>> capture{
            {4, 4},    {13, 13},  {14, 5},   {15, 112}, {16, 9},   {19, 19},  {20, 8},
            {21, 20},  {22, 116}, {24, 18},  {26, 22},  {28, 117}, {30, 33},  {32, 34},
            {34, 95},  {36, 96},  {38, 120}, {42, 110}, {44, 87},  {46, 88},  {48, 89},
            {50, 90},  {316, 84}, {317, 85}, {318, 86}};
        // For example, code 14 goes to capture box 5 and code 15 to box 112.
        for (const auto &p : capture) m.insert(p.first, cap(p.second));
        // duration units of the cause grid: 236, 240, ..., 280 -> boxes 36 .. 80
        for (int c = 236; c <= 280; c += 4) m.insert(c, cap(c - 200));
        // send window: it has no box 2, so code 52 writes nothing
        m.insert(54, box(QStringLiteral("frmEnvios"), QStringLiteral("txtDatos"), 3));
        m.insert(55, box(QStringLiteral("frmEnvios"), QStringLiteral("txtDatos"), 4));
        // case-list report window
        m.insert(58, box(QStringLiteral("frmRepDatProd"), QStringLiteral("txtDatos"), 1));
        m.insert(62, box(QStringLiteral("frmRepDatProd"), QStringLiteral("txtDatos"), 2));
        m.insert(66, box(QStringLiteral("frmRepDatProd"), QStringLiteral("txtDatos"), 3));
        // earlier fetal window
        const int fetal[] = {1, 4, 5, 6, 7, 16, 17, 18, 19, 20, 61,
                             62, 63, 64, 65, 32, 40, 41, 37, 47, 45, 51};
        // Code 200 + i goes to fetal[i], so code 210 writes box 61 of the fetal window; the bound
        // 22 is the array's length.
        for (int i = 0; i < 22; ++i)
            m.insert(200 + i, box(QStringLiteral("frmDefFetales"), QStringLiteral("txtDatos"), fetal[i]));
        m.insert(314, box(QStringLiteral("frmValidaTipoHojaCert"), QStringLiteral("txtdatos"), 0));
        // An age-group target: lblDatos(10) receives column 3 of the row, and applyGrupoEdad()
        // takes the rest.
        m.insert(800, PickTarget{TargetKind::AgeGroup, QStringLiteral("frmRepListaMX"),
                                 QStringLiteral("lblDatos"), 10, 3});
        // These report boxes receive column 1 of the row, not the key.
        m.insert(805, box(QStringLiteral("frmRepPrinCau"), QStringLiteral("txtDatos"), 1, 1));
        m.insert(810, box(QStringLiteral("frmRepListaDet"), QStringLiteral("txtDatos"), 1, 1));
        m.insert(815, box(QStringLiteral("frmRepListaMX"), QStringLiteral("txtDatos"), 1, 1));
        m.insert(900, PickTarget{TargetKind::AgeGroup, QStringLiteral("frmRepPrinCau"),
                                 QStringLiteral("lblDatos"), 10, 3});
        m.insert(999, box(QStringLiteral("frmCatGpoEdad"), QStringLiteral("txtDatos"), 0));
        m.insert(1000, answer());
        return m;
    }();
    // The table wins over the fallback below, so a listed code such as 14 keeps its mapped box (5)
    // instead of box 14.
    if (auto f = find(t, code)) return f;
    // Without this test, code 52 would fall into the range below and write capture box 52.
    if (code == 52) return std::nullopt;
    // Any other code names the capture window's box of that number (code 90:
    // box 90); a code that is no box of that window writes nothing.
    if (code >= 0 && code <= 120) return cap(code);
    // Codes below 0 or above 120 that the table lacks, such as 250 (not on the 236 + 4k steps),
    // write nothing.
    return std::nullopt;
}

// The state picker has no fallback: an unlisted code writes nothing. Most targets are box 0 of
// their window, and all take column 0.
std::optional<PickTarget> targetSelEstado(int code) {
    static const Table t = [] {
        Table m;
        const QString d = QStringLiteral("txtDatos");
        m.insert(1, box(QStringLiteral("frmCatJurisd"), d, 0));
        m.insert(2, box(QStringLiteral("frmCatMpos"), d, 0));
        m.insert(3, box(QStringLiteral("frmCatLocalidades"), d, 0));
        m.insert(4, box(QStringLiteral("frmCatOficialias"), d, 0));
        m.insert(10, box(QStringLiteral("frmRepPrinCau"), d, 0));
        m.insert(11, box(QStringLiteral("frmRepListaDet"), d, 0));
        m.insert(12, box(QStringLiteral("frmRepListaMX"), d, 0));
        m.insert(13, box(QStringLiteral("frmRepPorProg"), d, 0));
        m.insert(14, box(QStringLiteral("frmDefFetales"), d, 13));
        m.insert(15, cap(15));
        m.insert(17, box(QStringLiteral("frmRepEDAS_IRAS"), d, 0));
        // Code 20 (kLesion's state code) writes capture box 29, not box 20.
        m.insert(20, cap(29));
        m.insert(22, box(QStringLiteral("frmEnvios"), d, 0));
        m.insert(28, box(QStringLiteral("frmRepDatProd"), d, 0));
        m.insert(30, cap(25));
        m.insert(43, cap(106));
        m.insert(50, answer());
        return m;
    }();
    return find(t, code);
}

// Every jurisdiction target is box 1 of its window and receives column 1.
std::optional<PickTarget> targetSelJurisd(int code) {
    static const Table t = [] {
        Table m;
        const QString d = QStringLiteral("txtDatos");
        m.insert(1, box(QStringLiteral("frmCatMpos"), d, 1, 1));
        m.insert(5, box(QStringLiteral("frmRepListaMX"), d, 1, 1));
        m.insert(6, box(QStringLiteral("frmRepPorProg"), d, 1, 1));
        m.insert(7, box(QStringLiteral("frmRepEDAS_IRAS"), d, 1, 1));
        return m;
    }();
    return find(t, code);
}

std::optional<PickTarget> targetSelMpo(int code) {
    static const Table t = [] {
        Table m;
        const QString d = QStringLiteral("txtDatos");
        // A capture box that receives column 1 of the chosen row instead of column 0.
        auto c = [](int i) {
            PickTarget p = cap(i);
            p.column = 1;
            return p;
        };
        m.insert(1, box(QStringLiteral("frmCatLocalidades"), d, 1, 1));
        m.insert(2, box(QStringLiteral("frmCatOficialias"), d, 1, 1));
        m.insert(5, c(107));
        m.insert(6, box(QStringLiteral("frmRepPrinCau"), d, 2, 1));
        m.insert(7, box(QStringLiteral("frmRepListaDet"), d, 2, 1));
        m.insert(8, box(QStringLiteral("frmRepListaMX"), d, 2, 1));
        m.insert(9, box(QStringLiteral("frmRepPorProg"), d, 2, 1));
        m.insert(10, box(QStringLiteral("frmDefFetales"), d, 14, 1));
        m.insert(11, box(QStringLiteral("frmDefFetales"), d, 35, 1));
        m.insert(13, box(QStringLiteral("frmRepEDAS_IRAS"), d, 2, 1));
        m.insert(15, box(QStringLiteral("frmRepDatProd"), d, 4, 1));
        m.insert(16, c(16));
        m.insert(30, c(26));
        m.insert(32, c(30));
        // The caller takes the value itself, but valueFor() reads column 1.
        PickTarget a = answer();
        a.column = 1;
        m.insert(50, a);
        return m;
    }();
    return find(t, code);
}

std::optional<PickTarget> targetSelLoc(int code) {
    static const Table t = [] {
        Table m;
        const QString d = QStringLiteral("txtDatos");
        // Locality targets read column 2 of the row.
        auto c = [](int i) {
            PickTarget p = cap(i);
            p.column = 2;
            return p;
        };
        m.insert(2, c(108));
        m.insert(4, box(QStringLiteral("frmDefFetales"), d, 15, 2));
        m.insert(5, box(QStringLiteral("frmDefFetales"), d, 36, 2));
        m.insert(17, c(17));
        m.insert(20, c(31));
        m.insert(30, c(27));
        PickTarget a = answer();
        a.column = 2;
        m.insert(50, a);
        return m;
    }();
    return find(t, code);
}

std::optional<PickTarget> targetListaDet(int code) {
    // Checked before the range tests below.
    if (code == 1000) return answer();
    // Codes 200 to 205 index this array: code 204 writes fetal box 59.
    static const int fetal[] = {21, 23, 25, 27, 59, 29};
    if (code >= 200 && code <= 205)
        return box(QStringLiteral("frmDefFetales"), QStringLiteral("txtDatos"), fetal[code - 200]);
    // Codes 0 to 120 name the capture box of that number; 121 to 199, above 205 and negative codes
    // write nothing.
    if (code < 200 && code >= 0 && code <= 120) return cap(code);
    return std::nullopt;
}

// Columns are read by position: 0 unit, 1 lower bound, 2 upper bound, 3 description.
void applyGrupoEdad(const PickedRow &row, GrupoEdad &g) {
    // The unit is left-aligned into its one character.
    g.unidad = row.text(0).left(1).leftJustified(1, QLatin1Char(' '));
    bool ok = false;
    // toShort() fails on text that is not a number or lies outside -32768..32767 (for example
    // "40000"), leaving that bound unchanged.
    const int lo = row.text(1).trimmed().toShort(&ok);
    if (ok) g.inferior = lo;
    const int hi = row.text(2).trimmed().toShort(&ok);
    if (ok) g.superior = hi;
    // A Null description becomes the empty text, through PickedRow::text().
    g.descripcion = row.text(3);
}

}  // namespace duvo::catalog
