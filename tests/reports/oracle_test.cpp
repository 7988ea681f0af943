// The report run against an independent oracle: a seeded generator makes about
// 5,000 certificates over a small invented catalogue, and each expected table is
// computed from the same rows with plain loops (no SQL), then compared cell by
// cell with REPLISTADO and with the printed page text.

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSqlRecord>
#include <map>
#include <optional>
#include <random>
#include <set>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "reports/principal_causes.h"
#include "reports/report_run.h"
#include "reports_engine/report_service.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::reportes;

namespace {

// One catalogue row, inserted in field order into CatCIE10 (Clave, Nombre, capitulo, Nob, Nin,
// lgbd165); a nob of "T" is what the Notificaciones filter accepts, and gbd links the cause to
// kGbd's first column, with "" or "X99" matching no group there.
struct Cie {
    const char *clave, *nombre, *cap, *nob, *nin, *gbd;
};
// The invented catalogue: categories (three characters) and causes.
const Cie kCie[] = {
    {"A09", "DIARREA", "01", "T", "", "G01"},   {"A090", "DIARREA INFECCIOSA", "01", "T", "T", "G01"},
    {"A09X", "DIARREA NE", "01", "", "", "G01"}, {"A010", "TIFOIDEA", "01", "T", "", "G02"},
    {"A34X", "TETANOS OBSTETRICO", "01", "", "T", "G03"},
    {"B200", "VIH MICOBACTERIAS", "01", "T", "", "G04"}, {"B24X", "VIH NE", "01", "T", "", "G04"},
    {"C58X", "CORIOCARCINOMA", "02", "", "", "G05"},    {"D392", "TUMOR PLACENTA", "02", "", "", ""},
    {"I21", "INFARTO", "09", "", "", "G06"},           {"I219", "INFARTO NE", "09", "", "", "G06"},
    {"I210", "INFARTO ANTERIOR", "09", "", "", "G06"}, {"J18", "NEUMONIA", "10", "T", "", "G07"},
    {"J189", "NEUMONIA NE", "10", "T", "", "G07"},     {"J069", "IRA ALTA", "10", "", "", "G07"},
    {"J22X", "IRA BAJA", "10", "", "", "X99"},          {"O150", "ECLAMPSIA", "15", "T", "T", "G08"},
    {"O95X", "MUERTE OBSTETRICA", "15", "", "T", "G08"}, {"X590", "ACCIDENTE", "20", "", "", "G09"},
};
// Causes as keyed: catalogue codes, one unknown code and odd lengths.
const char *kCausas[] = {"A090", "A09X", "A010", "A34X", "B200", "B24X", "C58X", "D392", "I219", "I210",
                         "J189", "J069", "J22X", "O150", "O95X", "X590", "Z999", "A09", "J1891", "", "I219"};
// Each row holds a cause, a surveillance kind and a description; A090 sits under both EDA and VIG
// with different descriptions, so "TODAS" gives it two table rows that share the same counts.
const char *kVig[][3] = {{"A090", "EDA", "DIARREA INFECCIOSA"}, {"A09X", "EDA", "DIARREA NE"},
                         {"J189", "IRA", "NEUMONIA"},          {"J069", "IRA", "IRA ALTA"},
                         {"A090", "VIG", "DIARREA EN VIGILANCIA"}, {"O150", "VIG", "ECLAMPSIA"}};
// Each row holds a programme, a cause and a disease number; Z000 is never keyed as a cause, so
// disease 3 of programme 01 yields a row whose counts are all zero.
const char *kProgDet[][3] = {{"01", "A090", "1"}, {"01", "A09X", "1"}, {"01", "J189", "2"}, {"01", "Z000", "3"},
                             {"01", "A090", "1"},  // listed twice: counts once
                             {"02", "B200", "1"}, {"02", "B24X", "1"}, {"02", "O150", "2"}};
// Each row holds a programme, a disease number, a description and the CIE10 text that the report
// shows as that row's Clave.
const char *kProgDes[][4] = {{"01", "1", "DIARREAS", "A09"}, {"01", "2", "NEUMONIAS", "J18"},
                             {"02", "1", "VIH EN EMBARAZO", "B20-B24"}};
// Each row holds an lgbd165 code, a group, a name and a TOTALES flag; only flag "0" rows become
// table rows, so G04 maps to group 01 for counting but adds no row of its own.
const char *kGbd[][4] = {{"G01", "01", "INFECCIOSAS", "0"}, {"G02", "01", "INFECCIOSAS", "0"},
                         {"G03", "02", "MATERNAS", "0"},    {"G08", "02", "MATERNAS", "0"},
                         {"G06", "03", "CARDIOVASCULARES", "0"}, {"G07", "04", "RESPIRATORIAS", "0"},
                         {"G09", "05", "LESIONES", "0"},    {"G04", "01", "INFECCIOSAS", "1"}};

// One generated death, mirroring the DEFUNCIONES columns that SetUp inserts; extemp left empty is
// stored as a null.
struct Cert {
    QString ent, sexo, clv, fecha, causa, com;
    int edad = 0;
    std::optional<int> extemp;
};

// ---------------------------------------------------------------- the oracle

bool esCifras(const QString &s) {
    // Every character must be a digit; the empty-string check below makes "" fail even though the
    // loop accepts it.
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return !s.isEmpty();
}

// Filter of one combination, from the rules as written.
bool pasa(const Selecciones &s, const Combinacion &c, const Cert &x) {
    // For the national entity, any state code below 33 passes, and non-numeric codes count as 0:
    // "09" and "31" pass, while "33", "88" and "99" fail.
    if (c.nom[Entidad].trimmed() == QLatin1String("ESTADOS UNIDOS MEXICANOS")) {
        bool ok;
        int v = x.ent.toInt(&ok);
        if (!ok) v = 0;
        if (!(v < 33)) return false;
    } else if (x.ent != c.cve[Entidad]) {
        return false;
    }
    // With sex hidden (Maternas, programme 02), only women, code "2", are kept.
    if (s.sexoOculto && x.sexo != QLatin1String("2")) return false;
    // The sex key is compared by its first character, so "1  HOMBRE" matches "1".
    if (!c.cve[Sexo].isEmpty() && x.sexo != c.cve[Sexo].left(1)) return false;
    // Age-unit codes 0, 1, 2 and 4 all mean under one year; only code 3 carries an age in years in
    // edad.
    const bool menor = QStringList{"0", "1", "2", "4"}.contains(x.clv);
    const bool anios = x.clv == QLatin1String("3");
    // Without an age selection, only children under five are kept: under one year, or 1 to 4
    // years.
    if (!s.edadVisible) {
        if (!(menor || (anios && x.edad < 5))) return false;
    } else if (s.agrupacion == Agrupacion::Desagregada) {
        // For single years, 0–0 keeps only under-ones, 0–a adds years up to a, and d–a keeps only
        // years d..a; for example, 5–5 keeps just clv "3" with edad 5.
        if (s.edadDe == 0 && s.edadA == 0) {
            if (!menor) return false;
        } else if (s.edadDe == 0) {
            if (!(menor || (anios && x.edad <= s.edadA))) return false;
        } else if (!(anios && x.edad >= s.edadDe && x.edad <= s.edadA)) {
            return false;
        }
    }
    const QString g = c.cve[Edad];  // an age group's code piece: E<1, E1_4, E>100, E_S.I, E_N.E
    if (s.edadVisible && !g.isEmpty()) {
        // "E1_4" is read as mid(1) "1_4", split into 1 and 4, giving an inclusive range; "E>100"
        // is read from position 2, giving 100 or more, with 999 excluded as unknown.
        if (g == "E<1") {
            if (!menor) return false;
        } else if (g == "E_S.I") {
            if (!(x.clv == "9" || (anios && x.edad == 999))) return false;
        } else if (g == "E_N.E") {
            if (x.clv != "8") return false;
        } else if (g.startsWith("E>")) {
            if (!(anios && x.edad >= g.mid(2).toInt() && x.edad != 999)) return false;
        } else {
            const QStringList ab = g.mid(1).split('_');
            if (!(anios && x.edad >= ab[0].toInt() && x.edad <= ab[1].toInt())) return false;
        }
    }
    const QString causa = x.causa.trimmed();
    // Maternas keeps O causes, four fixed codes, category C58, and B20–B24 only when com is "1" to
    // "3"; com "4", "8" or empty drops a B200 death.
    if (s.reporte == QLatin1String("Maternas")) {
        const QString c3 = causa.left(3);
        const bool b = c3 >= QLatin1String("B20") && c3 <= QLatin1String("B24") && x.com >= QLatin1String("1") &&
                       x.com <= QLatin1String("3") && !x.com.isEmpty();
        if (!(causa.startsWith('O') || QStringList{"A34X", "D392", "F531", "M830"}.contains(causa) ||
              c3 == QLatin1String("C58") || b))
            return false;
    }
    // EDAS and IRAS compare the first three characters as strings, so "A09X" falls inside A00–A09
    // and "J22X" inside J00–J22.
    if (s.reporte == QLatin1String("EDAS") && !(causa.left(3) >= "A00" && causa.left(3) <= "A09")) return false;
    if (s.reporte == QLatin1String("IRAS") && !(causa.left(3) >= "J00" && causa.left(3) <= "J22")) return false;
    // The cause must exactly equal a catalogue key flagged Nob "T"; "A09" passes here but is
    // dropped later because it is not four characters long.
    if (s.notificacionesVisible) {
        bool ok = false;
        for (const Cie &k : kCie)
            if (causa == k.clave && (QString(k.nob) == "T")) ok = true;
        if (!ok) return false;
    }
    if (s.periodo == Periodo::Meses) {
        // fecha is dd/mm/yyyy; "99/99/9999" has digits in both fields but fails on the year, and
        // "31/02/2012" passes because the day is never checked.
        const QString a = x.fecha.mid(6, 4), m = x.fecha.mid(3, 2);
        if (!esCifras(a) || !esCifras(m) || a.size() != 4 || m.size() != 2) return false;
        if (a.toInt() != s.anio.toInt()) return false;
        // mesUno "02 FEBRERO" and mesDos "06 JUNIO" give months 2 to 6 inclusive.
        if (m.toInt() < s.mesUno.left(2).toInt() || m.toInt() > s.mesDos.left(2).toInt()) return false;
    }
    // Without extemporaneous deaths, only an explicit 0 is kept; both null and 1 are dropped.
    if (!s.extemporaneos && (!x.extemp || *x.extemp == 1)) return false;
    // Only four-character causes reach the table, so "", "A09" and "J1891" never count.
    return causa.size() == 4;
}

// The age classes as the rules list them, for one death.
std::set<QString> clases(const Selecciones &s, const Cert &x) {
    // A death can fall in at most one class, or none, as when clv is "5" or the age lies outside
    // the chosen years.
    std::set<QString> r;
    const bool menor = QStringList{"0", "1", "2", "4"}.contains(x.clv);
    const bool anios = x.clv == QLatin1String("3");
    // EDAS and IRAS use only EDAD0 to EDAD4, whatever grouping is selected.
    if (s.reporte == "EDAS" || s.reporte == "IRAS") {
        if (menor) r.insert("EDAD0");
        for (int y = 1; y <= 4; ++y)
            if (anios && x.edad == y) r.insert(QString("EDAD%1").arg(y));
        return r;
    }
    if (s.agrupacion == Agrupacion::Desagregada) {
        // EDAD0 exists only when the range starts at 0; years run from max(1, edadDe), so range
        // 5–5 gives only EDAD5.
        if (s.edadDe == 0 && menor) r.insert("EDAD0");
        for (int y = std::max(1, s.edadDe); y <= s.edadA; ++y)
            if (anios && x.edad == y) r.insert(QString("EDAD%1").arg(y));
        return r;
    }
    if (menor) r.insert("EDAD0");
    QList<std::pair<int, int>> rangos;
    // Grand groups end at EDAD65 for 65 and over; the five-year grouping runs 5_9 to 95_99 and
    // then EDAD100, so an age of 37 lands in EDAD35_39.
    if (s.agrupacion == Agrupacion::GrandesGrupos) {
        rangos = {{1, 4}, {5, 14}, {15, 24}, {25, 44}, {45, 64}};
        if (anios && x.edad >= 65 && x.edad != 999) r.insert("EDAD65");
    } else {
        rangos = {{1, 4}};
        for (int a = 5; a <= 95; a += 5) rangos.append({a, a + 4});
        if (anios && x.edad >= 100 && x.edad != 999) r.insert("EDAD100");
    }
    for (auto [a, b] : rangos)
        if (anios && x.edad >= a && x.edad <= b) r.insert(QString("EDAD%1_%2").arg(a).arg(b));
    // Both clv "9" and an age of 999 in years count as unknown; an age of 999 matches none of the
    // ranges above because each excludes it.
    if (x.clv == "9" || (anios && x.edad == 999)) r.insert("EDAD_SI");
    if (x.clv == "8") r.insert("EDAD_NE");
    return r;
}

using Fila = QStringList;  // cells as text, "<null>" for a null

// Null cells become the literal "<null>" so they compare as text against the expected rows.
QString nulo(const QVariant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

// Expected REPLISTADO of one combination.
QList<Fila> esperado(const Selecciones &s, const Combinacion &c, const QList<Cert> &certs,
                     const QStringList &columnasEdad) {
    // Pointers into certs, which must outlive the counting below.
    QList<const Cert *> sel;
    for (const Cert &x : certs)
        if (pasa(s, c, x)) sel.append(&x);
    // Each death's row code after the kind's preparation (nullopt: dropped).
    const QString v = s.subReporte.trimmed(), p = s.subReporte.left(2);
    // Maps a selected death to the row code its deaths are counted under, or nullopt when the
    // report kind drops it.
    auto codigo = [&](const Cert &x) -> std::optional<QString> {
        const QString k = x.causa;
        // A cause is kept when it is listed under the chosen kind, or under any kind when "TODAS"
        // is chosen.
        if (s.reporte == "Vigilancia Epidemiologica") {
            for (auto &r : kVig)
                if (k == r[0] && (v == "TODAS" || v == r[1])) return k;
            return std::nullopt;
        }
        // Picks the smallest disease number, compared as strings, among the programme's rows for
        // the cause, so the duplicated A090 row still yields "1".
        if (s.reporte == "Programas Prioritarios") {
            std::optional<QString> e;
            for (auto &r : kProgDet)
                if (p == r[0] && k == r[1] && (!e || QString(r[2]) < *e)) e = QString(r[2]);
            if (!e) return std::nullopt;
            // In programme 02, B20–B24 deaths also need com "1" to "3"; B200 with com "8" is
            // dropped.
            if (p == "02" && k.left(3) >= "B20" && k.left(3) <= "B24" && !(x.com >= "1" && x.com <= "3" && !x.com.isEmpty()))
                return std::nullopt;
            return e;
        }
        // The last matching catalogue row gives the lgbd165 code, then the smallest group among
        // kGbd rows with it; C58X (G05) or J22X (X99) yield "", a key no table row reads.
        if (s.reporte == "Grandes Grupos GBD") {
            QString g;
            for (const Cie &ci : kCie)
                if (k == ci.clave) g = ci.gbd;
            QString grupo;
            for (auto &r : kGbd)
                if (g == r[0] && (grupo.isEmpty() || QString(r[1]) < grupo)) grupo = r[1];
            return grupo;
        }
        return k;
    };
    // Deaths per row code and column; the "Totales" column counts every death kept by codigo.
    std::map<QString, std::map<QString, int>> cuentas;  // code -> column -> deaths
    for (const Cert *x : sel) {
        const auto k = codigo(*x);
        if (!k) continue;
        cuentas[*k]["Totales"]++;
        for (const QString &cl : clases(s, *x)) cuentas[*k][cl]++;
    }
    // Only single-year tables outside EDAS/IRAS show zero cells as nulls; see the cell loop below.
    const bool desagregada = s.agrupacion == Agrupacion::Desagregada && s.reporte != "EDAS" && s.reporte != "IRAS";
    // One expected row before its counts: the leading cells, the stored Clave, and the code whose
    // counts fill it.
    struct Base {
        QStringList previas;  // ORDEN (when any), Descrip
        QString clave;        // as stored (null: "<null>")
        QString cuenta;       // code the deaths match
    };
    QList<Base> bases;
    // Rows are unique (cause, description) pairs of the chosen kind, sorted by cause then
    // description, each with ORDEN "0".
    if (s.reporte == "Vigilancia Epidemiologica") {
        std::map<std::pair<QString, QString>, bool> vistos;
        QList<std::pair<QString, QString>> l;
        for (auto &r : kVig)
            if ((v == "TODAS" || v == r[1]) && !vistos[{r[0], r[2]}]) {
                vistos[{r[0], r[2]}] = true;
                l.append(std::pair<QString, QString>{r[0], r[2]});
            }
        std::sort(l.begin(), l.end());
        for (auto &[cl, d] : l) bases.append(Base{{"0", d}, cl, cl});
    } else if (s.reporte == "Programas Prioritarios") {
        // Every disease number of the programme gives a row, in string order; without a kProgDes
        // row it keeps "Descrip" and the number itself as Clave, and ORDEN is the number via
        // toInt.
        std::set<QString> enf;
        for (auto &r : kProgDet)
            if (p == r[0]) enf.insert(r[2]);
        for (const QString &e : enf) {
            QString d = "Descrip", cl = e;
            for (auto &r : kProgDes)
                if (p == r[0] && e == r[1]) {
                    d = r[2];
                    cl = r[3];
                }
            bases.append(Base{{QString::number(e.toInt()), d}, cl, e});
        }
    } else if (s.reporte == "Grandes Grupos GBD") {
        // Only TOTALES "0" rows count, deduplicated by (group, name), so G01 and G02 collapse into
        // the single row 01 INFECCIOSAS.
        std::set<std::pair<QString, QString>> g;
        for (auto &r : kGbd)
            if (QString(r[3]) == "0") g.insert({r[1], r[2]});
        for (auto &[cl, d] : g) bases.append(Base{{cl, d}, cl, cl});
    } else {
        // Each selected catalogue cause gets a row named from the catalogue, in code order; any
        // selected non-catalogue cause such as Z999 adds one leading row whose only leading cell
        // is "<null>".
        bool ajena = false;
        std::set<QString> causas;
        for (const Cert *x : sel) {
            bool en = false;
            for (const Cie &ci : kCie)
                if (x->causa == ci.clave) en = true;
            if (en) causas.insert(x->causa);
            else ajena = true;
        }
        // This row reads its counts under the key "<null>", which no death's code equals, so every
        // count cell shows zero.
        if (ajena) bases.append(Base{{"<null>"}, "<null>", "<null>"});
        for (const QString &k : causas)
            for (const Cie &ci : kCie)
                if (k == ci.clave) bases.append(Base{{ci.nombre}, k, k});
    }
    QList<Fila> r;
    for (const Base &b : bases) {
        Fila f = b.previas;
        f << b.clave;
        const auto it = cuentas.find(b.cuenta);
        // A code or column with no deaths counts as 0.
        auto n = [&](const QString &col) { return it == cuentas.end() ? 0 : (it->second.count(col) ? it->second.at(col) : 0); };
        f << QString::number(n("Totales"));
        for (const QString &col : columnasEdad)
            f << (desagregada && n(col) == 0 ? QStringLiteral("<null>") : QString::number(n(col)));
        r << f;
    }
    // Detallada tables without single years append one subtotal per three-character catalogue
    // category, after every cause row and in category order.
    if (s.reporte == "Lista Detallada" && !desagregada) {
        std::map<QString, QList<int>> sub;
        for (const Fila &f : r) {
            // For Detallada rows, f[0] is Descrip and f[1] is Clave, so columns 2 onward (Totales
            // and ages) are summed; A090 and A09X add into the A09 "DIARREA" row.
            const QString cat = f[1].left(3);
            bool esCat = false;
            for (const Cie &ci : kCie)
                if (cat == ci.clave && QString(ci.clave).size() == 3) esCat = true;
            // The null row and causes whose category is not a three-character catalogue key, such
            // as A010 (A01), get no subtotal.
            if (f[1] == "<null>" || !esCat) continue;
            QList<int> &acc = sub[cat];
            if (acc.isEmpty()) acc = QList<int>(f.size() - 2, 0);
            for (int i = 2; i < f.size(); ++i) acc[i - 2] += f[i].toInt();
        }
        for (auto &[cat, acc] : sub) {
            QString nombre;
            for (const Cie &ci : kCie)
                if (cat == ci.clave) nombre = ci.nombre;
            Fila f{nombre, cat};
            for (int a : acc) f << QString::number(a);
            r << f;
        }
    }
    return r;
}

// ---------------------------------------------------------------- fixture

class ReportOracle : public ::testing::Test {
protected:
    // Builds a fresh scratch database in the temporary home, applies the schema and loads the
    // catalogues before generating deaths.
    void SetUp() override {
        db_ = test::openScratch(home_.file("DUVO1209.mdb"), QLatin1String(db::kCnBD));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db_, &e)) << db::errorText(e).toStdString();
        // Every insert must succeed; a failure reports both the database error and the statement.
        auto exec = [&](const QString &sql, const QVariantList &v) {
            ASSERT_TRUE(db::exec(db_, sql, v, &e)) << db::errorText(e).toStdString() << sql.toStdString();
        };
        for (const Cie &c : kCie)
            exec("INSERT INTO CatCIE10 (Clave, Nombre, capitulo, Nob, Nin, lgbd165) VALUES (?,?,?,?,?,?)",
                 {c.clave, c.nombre, c.cap, c.nob, c.nin, c.gbd});
        for (auto &r : kVig) exec("INSERT INTO CatVig_Epi (Causas, Vigilancia, Descripcion) VALUES (?,?,?)", {r[0], r[1], r[2]});
        for (auto &r : kProgDet) exec("INSERT INTO PROGRAMADETALLE (Programa, CAUSAS, ENFERMEDAD) VALUES (?,?,?)", {r[0], r[1], r[2]});
        for (auto &r : kProgDes)
            exec("INSERT INTO PROGRAMADESGLOCE (Programa, ENFERMEDAD, DESCRIPCION, CIE10) VALUES (?,?,?,?)", {r[0], r[1], r[2], r[3]});
        for (auto &r : kGbd)
            exec("INSERT INTO GBDMORTA (lgbd165, GRUPOGBD, ENFERMEDAD, TOTALES) VALUES (?,?,?,?)", {r[0], r[1], r[2], r[3]});

        // The fixed seed makes the 5,000 deaths identical on every run, so failures reproduce.
        std::mt19937 gen(41);
        // Picks uniformly from the list, so repeated entries weight the draw: clv "3" comes up 5
        // times in 12.
        auto de = [&](const QStringList &l) { return l[std::uniform_int_distribution<int>(0, l.size() - 1)(gen)]; };
        // The dates mix in-period, out-of-period, other-year and placeholder dates, plus an
        // impossible day, to exercise the month filter.
        const QStringList fechas = {"15/02/2012", "01/03/2012", "99/03/2012", "99/99/9999", "88/88/8888",
                                    "31/02/2012", "30/06/2012", "01/07/2012", "10/01/2012", "20/05/2011",
                                    "05/04/2012", "12/12/2012"};
        // One transaction around all 5,000 inserts, committed at the end of SetUp.
        db::Transaction tx(db_);
        for (int i = 0; i < 5000; ++i) {
            Cert c;
            // State codes include 33, 88 and 99, which the national filter rejects.
            c.ent = de({"09", "09", "15", "15", "31", "33", "88", "99"});
            c.sexo = de({"1", "2", "2", "9"});
            c.clv = de({"3", "3", "3", "3", "3", "0", "1", "2", "4", "8", "9", "5"});
            // u gives an age of 999 with probability 1/21 and 0 with 1/21, small ages 1–6 with
            // 6/21, and otherwise 1–110.
            const int u = std::uniform_int_distribution<int>(0, 20)(gen);
            c.edad = u == 0 ? 999 : u == 1 ? 0 : u < 8 ? std::uniform_int_distribution<int>(1, 6)(gen)
                                                      : std::uniform_int_distribution<int>(1, 110)(gen);
            c.fecha = de(fechas);
            // kCausas holds I219 twice and an empty cause, so both are drawn more or less often
            // than the others.
            c.causa = de([] {
                QStringList l;
                for (const char *k : kCausas) l << k;
                return l;
            }());
            c.com = de({"", "1", "2", "3", "4", "8"});
            // x = 0 leaves extemp null (1 in 5), 1 sets it to 1, and 2–4 set it to 0.
            const int x = std::uniform_int_distribution<int>(0, 4)(gen);
            if (x > 0) c.extemp = x == 1 ? 1 : 0;
            certs_.append(c);
            // The folio "12" plus the 7-digit zero-padded index is distinct for each row; an empty
            // cause is stored as null on odd rows and as "" on even rows, and the oracle treats
            // both as "".
            exec("INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFFECH_DEF, DEFTIPFORM, DEFENT_HAB, DEFSEXO, "
                 "DEFCLV_EDA, DEFEDAD, DEFCAUSABAS, DEFCOM_EMB, DEFEXTEMPORANEO) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                 {"09", QString("12%1").arg(i, 7, 10, QChar('0')), c.fecha, "1", c.ent, c.sexo, c.clv, c.edad,
                  c.causa.isEmpty() && i % 2 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.causa),
                  c.com.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(c.com),
                  c.extemp ? QVariant(*c.extemp) : QVariant(QMetaType(QMetaType::Int))});
        }
        ASSERT_TRUE(tx.commit());
    }

    // Runs the selections and compares every filled REPLISTADO with the oracle,
    // and every printed report with its table.
    void compara(const Selecciones &s) {
        // Collects every report shown during the run, in order, for the page-text check.
        report::RecordingPresenter shown;
        CorridaReporte run(db_);
        QList<QList<Fila>> tablas;
        int llenas = 0;
        // Runs after each combination fills temp.REPLISTADO, before the next one replaces it, so
        // the table is compared while it still holds that combination.
        run.alLlenar = [&](const Combinacion &c) {
            QSqlQuery q(db_);
            ASSERT_TRUE(q.exec("SELECT * FROM temp.REPLISTADO ORDER BY rowid"));
            QStringList columnasEdad;
            const QSqlRecord rec = q.record();
            // The age columns, in table order, must equal clasesEdad(s); the oracle then fills
            // exactly these columns.
            for (int i = 0; i < rec.count(); ++i)
                if (rec.fieldName(i).startsWith("EDAD")) columnasEdad << rec.fieldName(i);
            QStringList nombresEsperados;
            for (const ClaseEdad &k : clasesEdad(s)) nombresEsperados << k.columna;
            EXPECT_EQ(columnasEdad, nombresEsperados);
            QList<Fila> real;
            while (q.next()) {
                Fila f;
                for (int i = 0; i < rec.count(); ++i) f << nulo(q.value(i));
                real << f;
            }
            const QList<Fila> esp = esperado(s, c, certs_, columnasEdad);
            ++llenas;
            // Row order matters: expected and actual rows are compared by position in rowid order.
            ASSERT_EQ(real.size(), esp.size()) << encabezados(s, c).ventana.toStdString();
            for (int i = 0; i < real.size(); ++i)
                EXPECT_EQ(real[i], esp[i]) << encabezados(s, c).ventana.toStdString() << " row " << i;
            tablas << real;
        };
        ASSERT_TRUE(run.ejecuta(s)) << ui_.lastMessage().toStdString();
        EXPECT_GT(llenas, 0);
        // Single-year tables with visible ages are checked only as tables, never as printed pages.
        if (s.agrupacion == Agrupacion::Desagregada && s.edadVisible) return;
        // Each filled table must have produced exactly one shown document, in the same order.
        ASSERT_EQ(shown.shown.size(), tablas.size());
        // The printed page text holds every row's numbers on one line.
        for (int t = 0; t < tablas.size(); ++t) {
            const report::Document &d = *shown.shown[t].document;
            QStringList lineas;
            for (int p = 0; p < d.pageCount(); ++p) lineas += d.pageText(p);
            // These kinds carry a leading ORDEN cell, which shifts the first count one column
            // right.
            const bool orden = s.reporte == "Vigilancia Epidemiologica" || s.reporte == "Programas Prioritarios" ||
                               s.reporte == "Grandes Grupos GBD";
            for (const Fila &f : tablas[t]) {
                const int desde = orden ? 3 : 2;  // after [ORDEN,] Descrip, Clave
                QStringList numeros;
                // Each count is formatted as the report formats integers, so the joined numbers
                // must end some printed line.
                for (int i = desde; i < f.size(); ++i) numeros << report::formatValue(f[i].toInt(), "int");
                const QString tira = numeros.join(" | ");
                bool hallado = false;
                for (const QString &l : lineas)
                    if (l.endsWith(tira)) hallado = true;
                EXPECT_TRUE(hallado) << tira.toStdString() << "\n" << lineas.join("\n").toStdString();
            }
        }
    }

    // Default selections: national total and Mexico City, both sexes, ages TOTAL, February to June
    // 2012 by residence.
    static Selecciones base(const QString &reporte, Agrupacion a) {
        Selecciones s;
        s.reporte = reporte;
        s.tipoLugar = "Residencia";
        s.entidades = {"36  ESTADOS UNIDOS MEXICANOS", "09  CIUDAD DE MEXICO"};
        s.jurisdicciones = {"TOTAL"};
        s.sexos = {"1  HOMBRE", "2  MUJER"};
        s.agrupacion = a;
        s.gruposEdad = {"TOTAL"};
        s.periodo = Periodo::Meses;
        s.anio = "2012";
        s.mesUno = "02 FEBRERO";
        s.mesDos = "06 JUNIO";
        return s;
    }

    test::TempHome home_;
    ui::ScriptedUi ui_;
    QSqlDatabase db_;
    QList<Cert> certs_;
};

TEST_F(ReportOracle, EveryKindAndGroupingMatchesTheOracleCellByCell) {
    // Each kind is run under grand groups and under five-year groups.
    for (Agrupacion a : {Agrupacion::GrandesGrupos, Agrupacion::Quinquenal}) {
        for (const char *k : {"Lista Detallada", "Notificaciones", "Maternas", "Grandes Grupos GBD"}) {
            SCOPED_TRACE(k);
            Selecciones s = base(k, a);
            // Notificaciones needs its filter visible, with the mandatory-notification choice
            // selected.
            if (QString(k) == "Notificaciones") {
                s.notificacionesVisible = true;
                s.notificaciones = {"Notificación Obligatoria"};
            }
            // Maternas, like programme 02 below, hides sex, so only women are counted.
            if (QString(k) == "Maternas") s.sexoOculto = true;
            compara(s);
        }
        for (const char *v : {"EDA", "TODAS"}) {
            SCOPED_TRACE(v);
            Selecciones s = base("Vigilancia Epidemiologica", a);
            s.subReporte = v;
            compara(s);
        }
        for (const char *p : {"01  SALUD INFANTIL", "02  SALUD MATERNA"}) {
            SCOPED_TRACE(p);
            Selecciones s = base("Programas Prioritarios", a);
            s.subReporte = p;
            if (QString(p).startsWith("02")) s.sexoOculto = true;
            compara(s);
        }
    }
    // EDAS and IRAS run without age choices over the whole period, including extemporaneous
    // deaths, so only their under-five filter and EDAD0–EDAD4 columns apply.
    for (const char *k : {"EDAS", "IRAS"}) {
        SCOPED_TRACE(k);
        Selecciones s = base(k, Agrupacion::GrandesGrupos);
        s.edadVisible = false;
        s.periodo = Periodo::Todo;
        s.extemporaneos = true;
        compara(s);
    }
}

// States and sexes only (each a column matched to one value): the run scans
// once for all its combinations; a state without deaths and a sex code nobody
// has stay out.
TEST_F(ReportOracle, ManyCombinationsFromOneGroupedPassMatchTheOracle) {
    for (const char *k : {"Lista Detallada", "Programas Prioritarios", "Grandes Grupos GBD"}) {
        SCOPED_TRACE(k);
        Selecciones s = base(k, Agrupacion::Quinquenal);
        // State 07 has no generated deaths and sex 3 is never drawn, so those combinations must
        // not appear as filled tables.
        s.entidades = {"09  CIUDAD DE MEXICO", "15  MEXICO", "31  YUCATAN", "07  CHIAPAS"};
        s.sexos = {"1  HOMBRE", "2  MUJER", "9  NO ESPECIFICADO", "3  OTRO"};
        if (QString(k) == "Programas Prioritarios") s.subReporte = "02  SALUD MATERNA";
        compara(s);
    }
}

TEST_F(ReportOracle, AgeGroupsAsCombinationsAndSingleYearsMatchTheOracle) {
    // Age groups given as combinations exercise the E<1, E1_4, E>100, E_S.I and E_N.E branches of
    // the filter.
    Selecciones s = base("Lista Detallada", Agrupacion::Quinquenal);
    s.entidades = {"36  ESTADOS UNIDOS MEXICANOS"};
    s.sexos = {"TOTAL"};
    s.gruposEdad = {"Menores de 1 Año", "1 - 4 Años", "100 y Más Años", "Se Ignora", "No Especificada"};
    compara(s);
    // Single-year ranges 0–3, 0–0 and 5–5 cover each Desagregada branch, over the whole period.
    for (auto [d, a] : {std::pair{0, 3}, std::pair{0, 0}, std::pair{5, 5}}) {
        Selecciones t = base("Lista Detallada", Agrupacion::Desagregada);
        t.edadDe = d;
        t.edadA = a;
        t.periodo = Periodo::Todo;
        compara(t);
    }
}

// Principal causes and cause lists: for every list, each combination's volumes
// and total against plain loops over the same certificates.
TEST_F(ReportOracle, PrincipalCausesAndListsMatchTheOracle) {
    // List codes per cause: principal causes, Mexican list, OPS/OMS list.
    const char *listas[][4] = {
        {"A090", "0011", "01A", "3"}, {"A09X", "0012", "01B", "3"}, {"A010", "001", "010", "4"},
        {"A34X", "0021", "0201", ""}, {"B200", "0031", "E01", "5"}, {"B24X", "003", "E01", "5"},
        {"C58X", "997", "", "99"},    {"D392", "998", "030", nullptr}, {"I219", "0041", "040", "6"},
        {"I210", "0042", "040", "6"}, {"J189", "0051", "0501", "7"}, {"J069", "999", "0502", "7"},
        {"J22X", "0061", "050", "8"}, {"O150", "104A", "060", "9"},   {"O95X", "1041", "060", "99"},
        {"X590", nullptr, "070", "10"}};
    // Expected list codes per cause, keyed by cause; prin, mx and ops mirror the three UPDATEd
    // columns.
    QHash<QString, QVariant> prin, mx, ops, gbd;
    // A null pointer stands for a null list code; "" stays an empty non-null string.
    auto v = [](const char *t) { return t ? QVariant(QString(t)) : QVariant(QMetaType(QMetaType::QString)); };
    for (auto &l : listas) {
        ASSERT_TRUE(db::exec(db_, "UPDATE CatCIE10 SET prinmorta = ?, lm_morta = ?, lOMSBeck = ? WHERE Clave = ?",
                             {v(l[1]), v(l[2]), v(l[3]), l[0]}));
        // The comma operator runs all three assignments.
        prin[l[0]] = v(l[1]), mx[l[0]] = v(l[2]), ops[l[0]] = v(l[3]);
    }
    for (const Cie &c : kCie) gbd[c.clave] = QString(c.gbd);
    // LLave copies lgbd165, and only G04 is marked as not principal.
    ASSERT_TRUE(db::exec(db_, "UPDATE GBDMORTA SET LLave = lgbd165, princi = CASE WHEN lgbd165 = 'G04' THEN 'N' "
                              "ELSE 'S' END"));
    ASSERT_TRUE(db::exec(db_, "INSERT INTO LISTAMX (GRUPO, DESCRIP_GRUPO) VALUES ('01','A'), ('010','B'), "
                              "('020','C'), ('030','D'), ('040','E'), ('050','F'), ('E01','G'), ('070','H'), ('080','I')"));
    ASSERT_TRUE(db::exec(db_, "INSERT INTO Lista_becker (lbecker, Descrip, princ) VALUES (3,'a',1), (4,'b',1), "
                              "(5,'c',0), (6,'d',1), (7,'e',1), (8,'f',1), (9,'g',1), (10,'h',1), (99,'i',0)"));

    // The selected deaths of a combination, each as its cause.
    auto causas = [&](const Selecciones &s, const Combinacion &c) {
        // Deaths selected by the same filter as the tables, each reduced to its raw cause.
        QStringList r;
        for (const Cert &x : certs_)
            if (pasa(s, c, x)) r << x.causa;
        return r;
    };
    // Rewritten code: catalogue rows give the list code, the others keep (inner)
    // or lose (left) the cause.
    auto codigo = [&](const QHash<QString, QVariant> &m, const QString &causa, bool interna) -> QVariant {
        // Non-catalogue causes keep their raw text for the inner join, or become null for the left
        // join; catalogue causes give their trimmed list code, or null when that code is null
        // (X590 in the principal list).
        auto it = m.constFind(causa);
        const bool enCatalogo = std::any_of(std::begin(kCie), std::end(kCie),
                                            [&](const Cie &c) { return causa == c.clave; });
        if (!enCatalogo) return interna ? QVariant(causa) : QVariant();
        return it == m.constEnd() || it->isNull() ? QVariant() : QVariant(it->toString().trimmed());
    };
    auto leeTabla = [&](const QString &sql) {
        QList<QStringList> r;
        QSqlQuery q(db_);
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) r << QStringList{q.value(0).toString(), q.value(1).toString()};
        return r;
    };
    int comprobadas = 0;
    // Unregisters both generators when the test ends, since they capture this test's locals by
    // reference.
    struct Quita {  // the generators below see this test's locals
        ~Quita() {
            registraGenerador("Lista", {});
            registraGenerador("20 Principales Causas de Defunción", {});
        }
    } quita;

    // Lists: every group with deaths and its volume, in list order.
    registraGenerador("Lista", [&](QSqlDatabase db, const Selecciones &s, const Combinacion &c) {
        // Each generator fills its list table for the current combination, checks its totals, then
        // clears the tables and counts the check.
        ListaCausas l;
        EXPECT_TRUE(listaCausas(s.subReporte, &l));
        qint64 total = 0;
        QString error;
        EXPECT_TRUE(llenaLista(db, l, &total, &error)) << error.toStdString();
        const QStringList sel = causas(s, c);
        EXPECT_EQ(total, sel.size());
        QList<QStringList> esperado;
        if (l == ListaCausas::Mexicana) {
            QStringList codigos;
            for (const QString &k : sel) codigos << codigo(mx, k, true).toString();
            // The remainder counts empty but non-null codes: an empty cause, which keeps "" under
            // the inner join, and C58X, whose Mexican code is "".
            int resto = 0;
            for (const QString &k : codigos) resto += k.isEmpty() && !k.isNull();
            // A group's volume uses four-character codes under its first three characters if any
            // exist, else three-character codes under its first two, else exact matches; for
            // "050", J189 (0501) and J069 (0502) count and J22X (050) does not.
            for (const char *g : {"01", "010", "020", "030", "040", "050", "070", "080", "E01"}) {
                const QString grupo = g;
                int exacto = 0, tres = 0, cuatro = 0;
                bool hayTres = false, hayCuatro = false;
                for (const QString &k : codigos) {
                    exacto += k == grupo;
                    if (k.size() == 3 && k.left(2) == grupo) hayTres = true, ++tres;
                    if (k.size() == 4 && k.left(3) == grupo) hayCuatro = true, ++cuatro;
                }
                const int vol = hayCuatro ? cuatro : hayTres ? tres : exacto;
                if (vol) esperado << QStringList{grupo, QString::number(vol)};
            }
            // The remainder row is always appended last, even when its count is 0.
            esperado << QStringList{"", QString::number(resto)};
        } else {
            const auto &m = l == ListaCausas::GBD ? gbd : ops;
            const QStringList grupos = l == ListaCausas::GBD
                                           ? QStringList{"G01", "G02", "G03", "G04", "G06", "G07", "G08", "G09"}
                                           : QStringList{"3", "4", "5", "6", "7", "8", "9", "10", "99"};
            // GBD and OPS groups count exact code matches only, in list order, and groups with no
            // deaths are omitted.
            for (const QString &g : grupos) {
                int vol = 0;
                for (const QString &k : sel) vol += codigo(m, k, false).toString() == g;
                if (vol) esperado << QStringList{g, QString::number(vol)};
            }
        }
        EXPECT_EQ(leeTabla("SELECT Clave, VOLUMEN FROM temp.REPLISTACORTA ORDER BY rowid"), esperado)
            << encabezados(s, c).ventana.toStdString();
        borraTablasCausas(db);
        ++comprobadas;
        return true;
    });
    // Principal causes: ranked groups, fixed rows and the remainder's volume.
    registraGenerador("20 Principales Causas de Defunción",
                      [&](QSqlDatabase db, const Selecciones &s, const Combinacion &c) {
        ListaCausas l;
        EXPECT_TRUE(listaCausas(s.subReporte, &l));
        qint64 total = 0;
        QString error;
        // n = 3 ranked groups, plus any groups tied with the third.
        const int n = 3;
        EXPECT_TRUE(llenaPrincipales(db, l, n, &total, &error)) << error.toStdString();
        const QStringList sel = causas(s, c);
        EXPECT_EQ(total, sel.size());
        std::map<QString, int> grupos;
        std::map<QString, int> fijos;
        // Mexican codes 997, 998 and 999 are fixed rows; the others rank by their first three
        // characters, so 0011 and 0012 both count as 001.
        for (const QString &k : sel) {
            if (l == ListaCausas::Mexicana) {
                const QString cod = codigo(prin, k, true).toString();
                if (codigo(prin, k, true).isNull()) continue;
                if (cod == "997" || cod == "998" || cod == "999") ++fijos[cod];
                if (cod != "997" && cod != "998" && cod != "999") ++grupos[cod.left(3)];
            } else {
                const QVariant cod = codigo(l == ListaCausas::GBD ? gbd : ops, k, false);
                if (cod.isNull()) continue;
                const QString g = cod.toString();
                // Fixed rows are "164" for GBD and "99" for OPS; the rankable groups exclude G04
                // and G05, and 5 and 99 respectively.
                const bool fijo = l == ListaCausas::GBD ? g == "164" : g == "99";
                const bool rankeable = l == ListaCausas::GBD ? (g.startsWith("G0") && g != "G04" && g != "G05")
                                                             : QStringList{"3", "4", "6", "7", "8", "9", "10"}.contains(g);
                if (fijo) ++fijos[g];
                else if (rankeable) ++grupos[g];
            }
        }
        QList<std::pair<QString, int>> orden(grupos.begin(), grupos.end());
        // Ordering key after the count: the code, or its leading number (GBD:
        // 0 for these codes, so equal counts tie on both keys) or its number.
        auto clave = [&](const QString &g) -> QVariant {
            if (l == ListaCausas::Mexicana) return g;
            if (l == ListaCausas::OPS) return g.toInt();
            int i = 0;
            while (i < g.size() && g[i].isDigit()) ++i;
            return g.left(i).toInt();
        };
        // Higher counts come first; on equal counts the smaller key wins, and rows tied on both
        // keys keep their map order because the sort is stable.
        auto antes = [&](const std::pair<QString, int> &a, const std::pair<QString, int> &b) {
            if (a.second != b.second) return a.second > b.second;
            if (clave(a.first) != clave(b.first)) return QVariant::compare(clave(a.first), clave(b.first)) < 0;
            return false;
        };
        std::stable_sort(orden.begin(), orden.end(), antes);
        QList<QStringList> esperado;
        int suma = 0;
        // Every group tied with the n-th on both keys enters too.
        for (int i = 0; i < orden.size() && (i < n || (!antes(orden[n - 1], orden[i]))); ++i) {
            esperado << QStringList{orden[i].first, QString::number(orden[i].second)};
            suma += orden[i].second;
        }
        // Fixed rows other than 999 are reported apart, so "Las demás causas" gets the total minus
        // the ranked groups and those fixed rows.
        for (const auto &[k, c] : fijos)
            if (k != "999") suma += c;
        EXPECT_EQ(leeTabla("SELECT Principal, Volumen FROM temp.REPPRINCAU WHERE trim(Numero) <> '' ORDER BY rowid"),
                  esperado);
        // Mexican 997 and 998 each have a fixed row whose volume is checked separately; a row that
        // is absent reads as 0.
        if (l == ListaCausas::Mexicana) {
            for (const char *k : {"997", "998"})
                EXPECT_EQ(db::scalar(db, "SELECT Volumen FROM temp.REPPRINCAU WHERE Principal = ?", {k}).toInt(),
                          fijos[k]);
        }
        EXPECT_EQ(db::scalar(db, "SELECT Volumen FROM temp.REPPRINCAU WHERE Descrip = 'Las demás causas'").toInt(),
                  sel.size() - suma);
        borraTablasCausas(db);
        ++comprobadas;
        return true;
    });
    // Six runs, one per report and list, each going through the registered generators.
    for (const char *k : {"Lista", "20 Principales Causas de Defunción"})
        for (const char *l : {"Lista Mexicana", "Lista GBD", "Lista OPS/OMS"}) {
            SCOPED_TRACE(std::string(k) + " " + l);
            Selecciones s = base(k, Agrupacion::GrandesGrupos);
            s.subReporte = l;
            CorridaReporte run(db_);
            ASSERT_TRUE(run.ejecuta(s)) << ui_.lastMessage().toStdString();
        }
    // Each run fills at least one combination, and the national and Mexico City pair gives more
    // than one per run.
    EXPECT_GT(comprobadas, 6);
}

// A grand-group table, a five-year Detallada and an EDAS report written as PDF
// files (left in the build's output folder to look at) and read back.
TEST_F(ReportOracle, PrintedReportsWriteAsPdf) {
    // Reading the PDF back needs pdftotext; without it the test is skipped rather than failed.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    // The output folder comes from the build definition and is created if missing.
    const QString salida = QStringLiteral(DUVO_REPORT_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(salida));
    struct Caso {
        const char *reporte;
        Agrupacion agrupacion;
        const char *archivo;
        const char *titulo;
    };
    const Caso casos[] = {{"Maternas", Agrupacion::GrandesGrupos, "grandes_grupos_maternas.pdf", "MATERNAS"},
                          {"Lista Detallada", Agrupacion::Quinquenal, "quinquenal_detallada.pdf", "LISTA DETALLADA"},
                          {"EDAS", Agrupacion::GrandesGrupos, "edas.pdf", "EDAS"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.reporte);
        report::RecordingPresenter shown;
        Selecciones s = base(c.reporte, c.agrupacion);
        // One national, all-sexes combination per case, so each run shows exactly one document.
        s.entidades = {"36  ESTADOS UNIDOS MEXICANOS"};
        s.sexos = {"TOTAL"};
        s.sexoOculto = QString(c.reporte) == "Maternas";
        // EDAS runs without age choices, like the EDAS run in the first test.
        s.edadVisible = QString(c.reporte) != "EDAS";
        CorridaReporte run(db_);
        ASSERT_TRUE(run.ejecuta(s)) << ui_.lastMessage().toStdString();
        ASSERT_EQ(shown.shown.size(), 1);
        const QString pdf = salida + "/" + c.archivo;
        QString err;
        ASSERT_TRUE(shown.shown[0].document->writePdf(pdf, &err)) << err.toStdString();
        QProcess text;
        // "-layout" keeps each printed line together, and "-" sends the text to standard output.
        text.start("pdftotext", {"-layout", pdf, "-"});
        // Waits up to 30 seconds for pdftotext to finish before the output is read.
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        // The title, place, period and page footer must each survive into the PDF text.
        EXPECT_TRUE(out.contains(c.titulo)) << out.toStdString();
        EXPECT_TRUE(out.contains("POR RESIDENCIA - ESTADOS UNIDOS MEXICANOS")) << out.toStdString();
        EXPECT_TRUE(out.contains("INFORMACIÓN DE FEBRERO A JUNIO DE 2012")) << out.toStdString();
        EXPECT_TRUE(out.contains("Página 1 de")) << out.toStdString();
    }
}

}  // namespace
