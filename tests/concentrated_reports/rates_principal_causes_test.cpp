// Principal causes with rates, Mexican and GBD lists, on a seeded fixture of a
// few thousand deaths: about 26 principal-causes groups with sub-causes plus
// '998' and '999', about 20 GBD codes (those never ranked and '164'), causes
// outside the lists. Every row of the report tables equals rows worked out here
// by looping over the fixture; then the population by level, year and sex, its
// missing cases, and the rates the printed report shows.

#include <gtest/gtest.h>

#include <QMap>
#include <algorithm>
#include <random>

#include "conc_fixture.h"
#include "concentrated_reports/run.h"
#include "concentrated_reports/rates_principal_causes.h"
#include "reports_engine/report_service.h"

using namespace duvo;
using namespace duvo::concentrated_reports;

namespace {

// One death as written to the certificate and kept for recounting: the place code is used for both
// occurrence and residence, and `causa` may be empty.
struct MuerteTasas {
    QString entDef, delDef, causa, sexo;
};

// One row of a report table as the tests compare it; `numero` and `total` stay invalid QVariants
// on unnumbered or blank rows.
struct Fila {
    QVariant numero;
    QString desc, agrupa, principal;
    QVariant total;
    // Compares all five fields, so whole tables can be compared with one EXPECT_EQ; `tabla` and
    // `normaliza` bring both sides to int and long long values first.
    bool operator==(const Fila &o) const {
        return numero == o.numero && desc == o.desc && agrupa == o.agrupa &&
               principal == o.principal && total == o.total;
    }
};

// Lets gtest print each differing row in a failed table comparison.
std::ostream &operator<<(std::ostream &os, const Fila &f) {
    return os << "[" << f.numero.toString().toStdString() << "|" << f.desc.toStdString() << "|"
              << f.agrupa.toStdString() << "|" << f.principal.toStdString() << "|"
              << f.total.toString().toStdString() << "]";
}

// Fills a database with a cause catalogue, a GBD catalogue and 3000 drawn deaths, and keeps the
// same data in members so the expected tables can be computed by plain loops.
class PrinCausas : public prueba::ConcDb {
protected:
    void SetUp() override {
        ConcDb::SetUp();
        installGeneradoresConcentrados();
        // A fixed seed gives the same deaths on every run, but the expected tables are built from
        // `muertes_`, so no assertion depends on the particular draw.
        std::mt19937 gen(50);
        // All the inserts share one transaction, closed by the COMMIT at the end of SetUp.
        sql("BEGIN");
        // Groups 001..026: each has sub-causes 1..4 (codes of four characters)
        // and causes coded to the group itself. Groups 010 and 011 are tied.
        for (int g = 1; g <= 26; ++g) {
            // Zero-padded three-digit group code, e.g. g = 7 gives "007".
            const QString grupo = QStringLiteral("%1").arg(g, 3, 10, QLatin1Char('0'));
            // Group 003 gets a description containing an apostrophe, so quoting of descriptions is
            // exercised.
            if (g != 26)  // 026 has no catalogue row
                sql("INSERT INTO PRINCAU (principal, descrip, Desprinc) VALUES (?, ?, ?)",
                    {grupo, "G" + grupo, g == 3 ? "Grupo D'Alembert" : "Grupo " + grupo});
            // s = 0 is the cause coded to the group itself; s = 1..4 are sub-causes with their own
            // catalogue rows.
            for (int s = 0; s <= 4; ++s) {
                // Cause code: g = 7, s = 2 gives "A072".
                const QString causa = QStringLiteral("A%1%2").arg(g, 2, 10, QLatin1Char('0')).arg(s);
                // For g = 7, s = 0 maps to "007" and s = 2 maps to "0072"; a group is always the
                // first three characters.
                const QString prin = s == 0 ? grupo : grupo + QString::number(s);
                sql("INSERT INTO LISTADET (CAUSA, PRINMORTA) VALUES (?, ?)", {causa, prin});
                if (s > 0)
                    sql("INSERT INTO PRINCAU (principal, descrip, Desprinc) VALUES (?, ?, ?)",
                        {prin, prin, "Sub " + prin});
                // Mirrors LISTADET, so the expected tables never read the database.
                prinmorta_[causa] = prin;
                causas_ << causa;
            }
        }
        sql("INSERT INTO PRINCAU (principal, Desprinc) VALUES ('998', 'Mal definidas'), "
            "('999', 'Las demás causas')");
        sql("INSERT INTO LISTADET (CAUSA, PRINMORTA) VALUES ('R99X', '998'), ('R98X', '998'), "
            "('Z99X', '999')");
        prinmorta_["R99X"] = "998";
        prinmorta_["R98X"] = "998";
        prinmorta_["Z99X"] = "999";
        // Y99X gets no LISTADET row, so `prinmorta_.value(c, "999")` puts it in '999' when
        // weighting and counting.
        causas_ << "R99X" << "R98X" << "Z99X" << "Y99X";  // Y99X: in no list
        // GBD codes: the never-ranked ones, '164', ordinary ones (some of
        // them written with leading zeros).
        const QStringList gbd = {"008", "21", "37", "164", "2",  "3",  "10", "12", "15", "16",
                                 "17",  "18", "19", "20",  "22", "23", "24", "25", "26", "27"};
        // Codes are dealt round-robin: cause i gets gbd[i % 20]. There are 134 causes, and index 3
        // ("A013") gets '164'. Y99X, the last one, gets no CatCIE10 row and no `gbd_` entry.
        for (int i = 0; i < causas_.size(); ++i) {
            if (causas_[i] == "Y99X") continue;
            const QString c = gbd[i % gbd.size()];
            sql("INSERT INTO CatCIE10 (Clave, lgbd165) VALUES (?, ?)", {causas_[i], c});
            // toInt drops the leading zeros, so "008" is stored as 8 and matches the `nunca` list
            // in `esperadoGbd`.
            gbd_[causas_[i]] = c.toInt();
        }
        // LISTAGBD is keyed by the integer code, so "008" is written as 8.
        for (const QString &c : gbd)
            if (c != "16")  // 16 has no description
                sql("INSERT INTO LISTAGBD (ListaGBD, Enfermedad) VALUES (?, ?)",
                    {c.toInt(), "Enf " + QString::number(c.toInt())});
        // Deaths: group g drawn with weight 30 - g (ties between neighbours
        // come from chance and from the fixed pairs below).
        QList<double> pesos;
        for (const QString &c : causas_) {
            const QString p = prinmorta_.value(c, "999");
            // Example: "A072" maps to "0072", whose group "007" gives weight 30 - 7 = 23. A '998'
            // or '999' cause, and Y99X, gets 6. Group 026 gets 4.
            pesos << (p.startsWith("99") ? 6.0 : std::max(1.0, 30.0 - p.left(3).toInt()));
        }
        // Draws a cause index with probability proportional to its weight.
        std::discrete_distribution<int> elige(pesos.begin(), pesos.end());
        // Women are drawn twice as often as men, and sex "9" is included; "09" is the death's
        // state three times in four.
        const QStringList sexos = {"1", "2", "2", "9"};
        const QStringList ents = {"09", "09", "09", "15"};
        const QStringList mpos = {"002", "005", "010"};
        int folio = 0;
        // Writes one certificate with a nine-digit folio and a fixed age of 40 in unit "3", and
        // records the same death in `muertes_`.
        auto alta = [&](const MuerteTasas &m) {
            cert(QStringLiteral("%1").arg(++folio, 9, 10, QLatin1Char('0')),
                 {{"DEFENT_DEF", m.entDef},
                  {"DEFDEL_DEF", m.delDef},
                  {"DEFENT_HAB", m.entDef},
                  {"DEFDEL_HAB", m.delDef},
                  {"DEFCAUSABAS", m.causa},
                  {"DEFSEXO", m.sexo},
                  {"DEFCLV_EDA", "3"},
                  {"DEFEDAD", 40}});
            muertes_ << m;
        };
        for (int i = 0; i < 3000; ++i) {
            MuerteTasas m;
            m.entDef = ents[std::uniform_int_distribution<int>(0, 3)(gen)];
            m.delDef = mpos[std::uniform_int_distribution<int>(0, 2)(gen)];
            m.causa = causas_[elige(gen)];
            m.sexo = sexos[std::uniform_int_distribution<int>(0, 3)(gen)];
            alta(m);
        }
        // A death without a cause counts nowhere.
        alta(MuerteTasas{"09", "002", "", "1"});
        // The empty-cause certificate stays in the database, but it is not counted; `contadas`
        // would skip it anyway because of its empty cause.
        muertes_.removeLast();
        sql("COMMIT");
    }

    // The deaths of the choices (sex and place; all ages).
    QList<MuerteTasas> contadas(const Elecciones &e) const {
        QList<MuerteTasas> r;
        for (const MuerteTasas &m : muertes_) {
            // Compares the stored place codes with `e.S()` and, at municipality level only, with
            // `e.M()`; an empty `e.sexo` keeps both sexes.
            if (m.causa.isEmpty() || m.entDef != e.S()) continue;
            if (e.nivel == NivelLugar::Municipio && m.delDef != e.M()) continue;
            if (!e.sexo.isEmpty() && m.sexo != e.sexo) continue;
            r << m;
        }
        return r;
    }

    // Expected descriptions follow the catalogue built in SetUp. 026 has no PRINCAU row, so the
    // report shows "CVE INEXISTENTE"; four-character codes are sub-causes.
    QString desc(const QString &codigo) const {
        if (codigo == "998") return "Mal definidas";
        if (codigo == "999") return "Las demás causas";
        if (codigo == "026") return "CVE INEXISTENTE";
        if (codigo == "003") return "Grupo D'Alembert";
        if (codigo.size() == 4) return "Sub " + codigo;
        return "Grupo " + codigo;
    }

    // The Mexican-list table worked out from the rows.
    QList<Fila> esperadoMx(const Elecciones &e) const {
        QMap<QString, qint64> grupos;
        QMap<QString, QMap<QString, qint64>> subs;
        for (const MuerteTasas &m : contadas(e)) {
            const QString p = prinmorta_.value(m.causa, "999");
            grupos[p.left(3)] += 1;
            subs[p.left(3)][p] += 1;
        }
        QList<QPair<QString, qint64>> orden(grupos.keyValueBegin(), grupos.keyValueEnd());
        std::stable_sort(orden.begin(), orden.end(),
                         [](auto &a, auto &b) { return a.second > b.second; });
        // Keeps the 22 largest groups; groups beyond them are added to "Las demás causas" through
        // O.
        if (orden.size() > 22) orden = orden.mid(0, 22);
        bool con998 = false;
        for (auto &g : orden) con998 |= g.first == "998";
        // When '998' is not ranked, the last entry is dropped, skipping back past '999' if it is
        // last. For example, 22 entries with '999' last lose entry 21.
        if (!con998) {
            int i = int(orden.size()) - 1;
            if (orden[i].first == "999") --i;
            orden.removeAt(i);
        }
        // The first row is the grand total, filled in at the end.
        QList<Fila> r{{QVariant(), "Total", "", "", QVariant()}};
        qint64 T = 0, F = 0, E = 0;
        QSet<QString> dentro;
        int n = 0;
        // '998' and '999' get no numbered row; their counts go to F and E. Every other ranked
        // group gets the next number and adds to T.
        for (auto &[g, t] : orden) {
            dentro << g;
            if (g == "998") {
                F = t;
                continue;
            }
            if (g == "999") {
                E = t;
                continue;
            }
            T += t;
            r << Fila{++n, desc(g), g, g, t};
            // Sub-causes by deaths (ties by code); the group's own code is passed
            // over; three that do not reach 30% with more rows after: none.
            QList<QPair<QString, qint64>> s(subs[g].keyValueBegin(), subs[g].keyValueEnd());
            // The QMap order plus a stable sort puts equal counts in code order.
            std::stable_sort(s.begin(), s.end(), [](auto &a, auto &b) { return a.second > b.second; });
            QList<Fila> tomadas;
            qint64 suma = 0;
            // The size check comes before skipping the group's own code, so a remaining own-code
            // entry also counts as a further row. Example: with t = 100 and subs 20 and 15, the
            // loop keeps two rows and stops at 3500 >= 3000.
            for (auto &[c, v] : s) {
                if (tomadas.size() == 3) {
                    tomadas.clear();
                    break;
                }
                if (c == g) continue;
                // Sub-cause rows are indented with five spaces and end in a space; AGRUPA is the
                // group and PRINCIPAL is the sub-code.
                tomadas << Fila{QVariant(), "     " + desc(c) + " ", g, c, v};
                suma += v;
                if (suma * 100 >= 30 * t) break;
            }
            r += tomadas;
        }
        // Deaths of groups dropped from the ranking go into "Las demás causas" together with
        // '999'.
        qint64 O = 0;
        for (auto it = grupos.cbegin(); it != grupos.cend(); ++it)
            if (!dentro.contains(it.key())) O += it.value();
        const Fila blanco{QVariant(), "", "", "", QVariant()};
        r << blanco << blanco << Fila{QVariant(), desc("998"), "998", "998", F} << blanco << blanco
          << Fila{QVariant(), desc("999"), "999", "999", O + E};
        // Every group is either in `dentro` or in O, so the total equals the number of counted
        // deaths, which the test also checks directly.
        r[0].total = O + T + F + E;
        return r;
    }

    QList<Fila> esperadoGbd(const Elecciones &e) const {
        // Codes that never get a ranked row; their deaths still count in D and so end in "Demás
        // Causas".
        static const QList<int> nunca = {8,   21,  37,  38,  49,  53,  59,  78,  98, 104,
                                         111, 115, 120, 124, 131, 143, 148, 158, 163};
        // D counts every death chosen, including causes with no GBD code (Y99X); only coded causes
        // enter `grupos`.
        QMap<int, qint64> grupos;
        qint64 D = 0;
        for (const MuerteTasas &m : contadas(e)) {
            ++D;
            if (gbd_.contains(m.causa)) grupos[gbd_[m.causa]] += 1;
        }
        QList<QPair<int, qint64>> orden;
        for (auto it = grupos.cbegin(); it != grupos.cend(); ++it)
            if (!nunca.contains(it.key())) orden << qMakePair(it.key(), it.value());
        std::stable_sort(orden.begin(), orden.end(),
                         [](auto &a, auto &b) { return a.second > b.second; });
        // Keeps the 16 largest, ties broken by the lower code. Then '164' is removed if present,
        // otherwise the last entry, leaving at most 15 numbered rows.
        if (orden.size() > 16) orden = orden.mid(0, 16);
        const auto mal = std::find_if(orden.begin(), orden.end(), [](auto &g) { return g.first == 164; });
        if (mal != orden.end())
            orden.erase(mal);
        else
            orden.removeLast();
        QList<Fila> r;
        qint64 suma = 0;
        int j = 0;
        for (auto &[g, t] : orden) {
            suma += t;
            // Code 16 has no LISTAGBD row; PRINCIPAL is empty throughout the GBD table.
            r << Fila{++j, g == 16 ? "CVE INEXISTENTE" : "Enf " + QString::number(g),
                      QString::number(g), "", t};
        }
        // Adding '164' makes "Demás Causas" everything else: never-ranked codes, codes beyond the
        // cut, the dropped one and uncoded causes. The column therefore sums to D.
        suma += grupos.value(164);
        r << Fila{QVariant(), "Mal Definidas (MD)", "164", "", grupos.value(164)}
          << Fila{QVariant(), "Demás Causas (DC)", "000", "", D - suma};
        return r;
    }

    // Reads a report table into rows. Without PRINCIPAL the total is column 3 instead of 4.
    QList<Fila> tabla(const QString &sql, bool conPrincipal) {
        QSqlQuery q(db_);
        EXPECT_TRUE(q.exec(sql)) << db::errorText(q.lastError()).toStdString();
        QList<Fila> r;
        while (q.next()) {
            Fila f{q.value(0), q.value(1).toString(), q.value(2).toString(),
                   conPrincipal ? q.value(3).toString() : QString(), q.value(conPrincipal ? 4 : 3)};
            // SQL NULL becomes an invalid QVariant, like the expected rows; other values become
            // int or long long, so driver types do not affect the comparison.
            f.numero = f.numero.isNull() ? QVariant() : QVariant(f.numero.toInt());
            f.total = f.total.isNull() ? QVariant() : QVariant(f.total.toLongLong());
            r << f;
        }
        return r;
    }

    // Every cause code in insertion order; the index drives both the weights and the GBD
    // assignment.
    QStringList causas_;
    QMap<QString, QString> prinmorta_;
    QMap<QString, int> gbd_;
    // Every certificate written with a non-empty cause.
    QList<MuerteTasas> muertes_;
};

// Three choices: the whole state with both sexes, the same state for women only, and municipality
// "10" for men only.
QList<Elecciones> variantes() {
    QList<Elecciones> l;
    Elecciones e;
    e.estado = "9";
    e.anio = "2012";
    l << e;  // whole state, both sexes
    e.sexo = "2";
    l << e;
    e.nivel = NivelLugar::Municipio;
    e.municipio = "10";
    e.sexo = "1";
    l << e;  // a few hundred deaths: fewer groups, '998' often outside
    return l;
}

// Brings expected totals to long long to match `tabla`; invalid and null totals stay as they are.
void normaliza(QList<Fila> &l) {
    for (Fila &f : l)
        if (f.total.isValid() && !f.total.isNull()) f.total = f.total.toLongLong();
}

TEST_F(PrinCausas, MexicanListTableEqualsTheRankingOfTheFixtureRows) {
    // Records each report shown during the test, with its request parameters.
    report::RecordingPresenter rec;
    int n = 0;
    for (const Elecciones &e : variantes()) {
        SCOPED_TRACE(++n);
        ContextoReporte ctx(db_, e);
        // Each run rebuilds temp.PRINCAU_AGRUPA, and the query below reads it.
        ASSERT_EQ(prGeneraPrinCausas(ctx), FinReporte::Listo) << db::errorText(ctx.error).toStdString();
        QList<Fila> esperado = esperadoMx(e);
        normaliza(esperado);
        const QList<Fila> hay = tabla(
            "SELECT Numero, DESCRIPCION, AGRUPA, PRINCIPAL, TOTAL FROM temp.PRINCAU_AGRUPA ORDER BY Orden",
            true);
        EXPECT_EQ(hay, esperado);
        // The grand total is every death counted.
        EXPECT_EQ(hay.value(0).total.toLongLong(), contadas(e).size());
        int numerados = 0;
        for (const Fila &f : hay) numerados += f.numero.isNull() ? 0 : 1;
        // At most 21 numbered rows remain, because 22 are ranked and one of them is dropped when
        // '998' is not among them.
        EXPECT_LE(numerados, 21);
        // The TotalGral parameter of the last report shown must also equal the number of counted
        // deaths.
        EXPECT_EQ(rec.shown.last().request.params.value("TotalGral").toLongLong(), contadas(e).size());
    }
    // One report is shown per choice.
    EXPECT_EQ(rec.shown.size(), 3);
    EXPECT_EQ(ui_.status(), "Listo.........");
}

TEST_F(PrinCausas, GbdListTableEqualsTheRankingOfTheFixtureRows) {
    report::RecordingPresenter rec;
    int n = 0;
    for (const Elecciones &e : variantes()) {
        SCOPED_TRACE(++n);
        ContextoReporte ctx(db_, e);
        // Each run rebuilds temp.PRINCAU_AGRUPA_GBD.
        ASSERT_EQ(prGeneraPrinCausasGBD(ctx), FinReporte::Listo) << db::errorText(ctx.error).toStdString();
        QList<Fila> esperado = esperadoGbd(e);
        normaliza(esperado);
        const QList<Fila> hay = tabla(
            "SELECT Numero, DESCRIPCION, AGRUPA, TOTAL FROM temp.PRINCAU_AGRUPA_GBD ORDER BY Orden", false);
        EXPECT_EQ(hay, esperado);
        qint64 suma = 0;
        for (const Fila &f : hay) {
            suma += f.total.toLongLong();
            // 8 and 21 are in the never-ranked list, so they must not appear as a row of their
            // own.
            EXPECT_NE(f.agrupa, "8");
            EXPECT_NE(f.agrupa, "21");
        }
        // Every counted death lands in exactly one row, including "Demás Causas".
        EXPECT_EQ(suma, contadas(e).size());
        // At most 15 numbered rows plus the MD and DC rows.
        EXPECT_LE(hay.size(), 17);
    }
    EXPECT_EQ(ui_.status(), "Listo.....");
}

// Rates, population by level, year and sex, and the missing cases.
TEST_F(PrinCausas, PopulationByPlaceYearAndSexAndTheRatesPrinted) {
    // The 2012 state rows exist for both sexes ("0") and for men ("1"), with no row for women. The
    // 2011 row, jurisdiction 01 and the municipality rows test the matching, and municipality 002
    // has a total of 0.
    sql("INSERT INTO POBLAC (Edo, Jur, Mpo, Ano, Sexod, Total, G_0, G_1, G_2, G_3, G_NE) VALUES "
        "('09', '', '', '2012', '0', 700000, 10, 20, 30, 40, 5), "
        "('09', '', '', '2011', '0', 1, 1, 1, 1, 1, 1), "
        "('09', '', '', '2012', '1', 300000, 1, 2, 3, 4, 0), "
        "('09', '01', '', '2012', '0', 5000, 0, 0, 0, 0, 0), "
        "('09', '', '010', '2012', '0', 7, 0, 0, 0, 0, 0), "
        "('09', '', '010', '2012', '1', 3, 0, 0, 0, 0, 0), "
        "('09', '', '002', '2012', '0', 0, 0, 0, 0, 0, 0)");
    Elecciones e;
    e.estado = "09";
    e.anio = "2012";
    ContextoReporte ctx(db_, e);
    struct Caso {
        const char *nombre;
        NivelLugar nivel;
        const char *jur, *mpo, *sexo, *anio;
        GrupoEdadReporte grupo;
        // Expected population; -1 means `poblacionLugar` must return no value.
        qint64 poblacion;  // -1: missing
    };
    const Caso casos[] = {
        {"state", NivelLugar::Estado, "", "", "", "2012", GrupoEdadReporte::General, 700000},
        {"state men", NivelLugar::Estado, "", "", "1", "2012", GrupoEdadReporte::General, 300000},
        {"state women: no row", NivelLugar::Estado, "", "", "2", "2012", GrupoEdadReporte::General, -1},
        {"not specified", NivelLugar::Estado, "", "", "9", "2012", GrupoEdadReporte::General, -1},
        {"other year", NivelLugar::Estado, "", "", "", "2013", GrupoEdadReporte::General, -1},
        {"school", NivelLugar::Estado, "", "", "", "2012", GrupoEdadReporte::Escolar, 70},
        {"infant", NivelLugar::Estado, "", "", "", "2012", GrupoEdadReporte::Infantil, 10},
        {"jurisdiction", NivelLugar::Jurisdiccion, "1", "", "", "2012", GrupoEdadReporte::General, 5000},
        {"jurisdiction 02", NivelLugar::Jurisdiccion, "2", "", "", "2012", GrupoEdadReporte::General, -1},
        {"municipality", NivelLugar::Municipio, "", "10", "", "2012", GrupoEdadReporte::General, 7},
        {"zero row", NivelLugar::Municipio, "", "2", "", "2012", GrupoEdadReporte::General, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Elecciones x = e;
        x.nivel = c.nivel;
        x.jurisdiccion = c.jur;
        x.municipio = c.mpo;
        x.sexo = c.sexo;
        x.anio = c.anio;
        x.grupoEdad = c.grupo;
        // A row with total 0 is returned as 0, not as missing ("zero row"), while a missing row,
        // year or sex gives an empty optional.
        const auto p = poblacionLugar(ctx, x, x.sexo);
        if (c.poblacion < 0)
            EXPECT_FALSE(p.has_value());
        else
            EXPECT_EQ(p.value_or(-1), c.poblacion);
    }
    // "O&tro": whole groups of the table are served, a cut group is missing.
    struct Otro {
        const char *unidad;
        int de, a;
        qint64 poblacion;
    };
    // Ranges that match whole age groups of the table get a value; ranges that cut a group (2–4,
    // 5–12) or use another unit ("1") get none.
    for (const Otro &o : {Otro{"3", 0, 4, 30}, Otro{"3", 5, 14, 70}, Otro{"3", 0, 0, 10},
                          Otro{"3", 2, 4, -1}, Otro{"3", 5, 12, -1}, Otro{"1", 0, 6, -1}}) {
        SCOPED_TRACE(QString("%1 %2-%3").arg(o.unidad).arg(o.de).arg(o.a).toStdString());
        Elecciones x = e;
        x.grupoEdad = GrupoEdadReporte::Otro;
        x.grupoOtro = {o.unidad, o.de, o.a, "OTRO"};
        const auto p = poblacionLugar(ctx, x, x.sexo);
        if (o.poblacion < 0)
            EXPECT_FALSE(p.has_value());
        else
            EXPECT_EQ(p.value_or(-1), o.poblacion);
    }

    // The printed rates: 3 deaths in municipality 010 of 7 inhabitants, 1 man
    // of group 001 among 3 men.
    db_.exec("DELETE FROM DEFUNCIONES");
    // Municipality 010 has 7 inhabitants and 3 men. Two deaths are A011, group 001, one man and
    // one woman; one is R99X, a man.
    cert("900000001", {{"DEFENT_DEF", "09"}, {"DEFDEL_DEF", "010"}, {"DEFCAUSABAS", "A011"}, {"DEFSEXO", "1"}});
    cert("900000002", {{"DEFENT_DEF", "09"}, {"DEFDEL_DEF", "010"}, {"DEFCAUSABAS", "A011"}, {"DEFSEXO", "2"}});
    cert("900000003", {{"DEFENT_DEF", "09"}, {"DEFDEL_DEF", "010"}, {"DEFCAUSABAS", "R99X"}, {"DEFSEXO", "1"}});
    report::RecordingPresenter rec;
    Elecciones m = e;
    m.nivel = NivelLugar::Municipio;
    m.municipio = "010";
    EXPECT_EQ(ejecutaReporte("frmRepPrinCau", m, db_), FinReporte::Listo);
    ASSERT_EQ(rec.shown.size(), 1);
    QString texto = rec.shown[0].document->allText();
    // 3 / 7 × 100000 = 42857.14 for the total; either number format is accepted.
    EXPECT_TRUE(texto.contains("42,857.14") || texto.contains("42857.14")) << texto.toStdString();
    // Group 001 has 2 deaths: 2 / 7 × 100000 = 28571.43.
    EXPECT_TRUE(texto.contains("28,571.43") || texto.contains("28571.43"));
    // An empty SinPoblacion means a population was found.
    EXPECT_EQ(rec.shown[0].request.params.value("SinPoblacion").toString(), "");
    m.sexo = "1";
    EXPECT_EQ(ejecutaReporte("frmRepPrinCau", m, db_), FinReporte::Listo);
    texto = rec.shown.last().document->allText();
    // One man of group 001 among 3 men: 1 / 3 × 100000 = 33333.33.
    EXPECT_TRUE(texto.contains("33,333.33") || texto.contains("33333.33")) << texto.toStdString();
    // Women have no population row: counts, no rate, and the heading says so.
    m.sexo = "2";
    m.reporte = 1;  // the GBD list gets the same population
    EXPECT_EQ(ejecutaReporte("frmRepPrinCau", m, db_), FinReporte::Listo);
    // Report 1 sends the same form to the GBD list report.
    EXPECT_EQ(rec.shown.last().request.name, "rptPrinCausas_GBD");
    EXPECT_EQ(rec.shown.last().request.params.value("SinPoblacion").toString(),
              "Sin población registrada: ESTADO 09 MUNICIPIO 010, año 2012, sexo Mujeres, grupo "
              "de edad General");
    texto = rec.shown.last().document->allText();
    // Without a population no rate is printed.
    EXPECT_FALSE(texto.contains("33,333.33") || texto.contains("33333.33"));
    // A population row of 0 stops the Mexican list with its message.
    m.reporte = 0;
    m.sexo.clear();
    m.municipio = "002";
    // Municipality 002 has a population row of 0, and one death is added there so the run reaches
    // the rate step.
    cert("900000004", {{"DEFENT_DEF", "09"}, {"DEFDEL_DEF", "002"}, {"DEFCAUSABAS", "A011"}, {"DEFSEXO", "1"}});
    ui_.clear();
    EXPECT_EQ(ejecutaReporte("frmRepPrinCau", m, db_), FinReporte::Detenido);
    // No report was shown by the stopped run; the count is still the earlier three.
    EXPECT_EQ(rec.shown.size(), 3);
    EXPECT_TRUE(ui_.lastMessage().startsWith("No hay registros")) << ui_.lastMessage().toStdString();
    EXPECT_EQ(ui_.lastBox()->title, "Principales Causas");
    // Nothing of a run stays.
    EXPECT_EQ(db::scalar(db_, "SELECT count(*) FROM sqlite_temp_master WHERE name LIKE 'PRINCAU%' "
                              "OR name = 'TOTALESxCAUSA'").toInt(), 0);
}

TEST_F(PrinCausas, EmptyPlaceBoxesAndNoDeathsStopWithTheirMessages) {
    Elecciones e;
    e.anio = "2012";
    e.nivel = NivelLugar::Jurisdiccion;
    ContextoReporte ctx(db_, e);
    // Jurisdiction level with no jurisdiction code stops before any query, with a single message.
    EXPECT_EQ(prGeneraPrinCausas(ctx), FinReporte::Detenido);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0],
              "La clave de Jurisdicción no puede ir sin datos, verifique por favor.....");
    ui_.clear();
    Elecciones v;
    // No certificate has state 77, so both lists must stop with the same message.
    v.estado = "77";
    v.anio = "2012";
    for (int lista : {0, 1}) {
        v.reporte = lista;
        EXPECT_EQ(ejecutaReporte("frmRepPrinCau", v, db_), FinReporte::Detenido);
    }
    ASSERT_EQ(ui_.messages().size(), 2);
    for (const QString &m : ui_.messages())
        EXPECT_EQ(m, "No hay registros que cumplan las condiciones señaladas, verifique por favor....");
    EXPECT_EQ(ui_.lastBox()->title, "Principales Causas");
}

}  // namespace
