// The reviewed reception without the reception around it: the comparison
// rules, the classification of the received records step by step, the
// withdrawals of a proposed replacement, and the completion (cancellations by
// profile pair, locks by profile, keep-coding, the copy of data, additions).
// The work tables are made here as the reception makes them: untyped columns
// in the connection's temp schema.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/db/review_groups.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "exchange/review.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::exchange;

namespace {

namespace cs = db::columnsets;
using CamposRevision = std::map<QString, QString>;
const QString kNulo = QStringLiteral("<null>");

// A death certificate whose short-rule columns are all present.
CamposRevision certRevision(const QString &folio, const QString &tipo, const CamposRevision &extra = {}) {
    CamposRevision c = {{"CEDOCAPT", "09"},         {"DEFFOLIO", folio},         {"DEFFECH_DEF", "15/03/2012"},
                {"DEFNIVCAPT_CRE", "2"},    {"DEFINSTCAPT_CRE", "01"},   {"DEFEDOCAPT_CRE", "09"},
                {"DEFJURCAPT_CRE", "03"},   {"DEFMPOCAPT_CRE", "010"},   {"DEFCLUESCAPT_CRE", "DFSSA000001"},
                {"DEFTIPFORM", tipo},       {"DEFUSU_CRE", "ana"},       {"DEFFEC_CRE", "01/04/2012"},
                {"DEFVEREPI", "0"},         {"DEFVERMAT", "0"},          {"DEFNOMBRE", "JUAN"},
                {"DEFMODIFICABE", "0"},     {"DEFMODIFICABF", "0"}};
    for (const auto &[k, v] : extra) c[k] = v;
    return c;
}

// A fetal certificate with its short-rule columns present.
CamposRevision fetalRevision(const QString &folio, const QString &tipo,
                             const CamposRevision &extra = {}) {
    CamposRevision c = {{"FETFOLIO", folio}, {"edo", "09"},     {"PRODANIO", "2012"},       {"idTipoHojaCertificado", tipo},
                {"USUAR_CRE", "ana"}, {"FETFEC_CRE", "01/04/2012"}, {"MADNOMBRE", "ROSA"}};
    for (const auto &[k, v] : extra) c[k] = v;
    return c;
}

class TablaRevision : public ::testing::Test {
protected:
    void SetUp() override {
        QString err;
        ASSERT_TRUE(db::ensureTemplate(&err)) << err.toStdString();
        const QString ruta = home.file(QStringLiteral("DUVO1209_01.mdb"));
        ASSERT_TRUE(QFile::copy(paths::plantillaPath(), ruta));
        QFile(ruta).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(db::openCnBD(ruta, &err)) << err.toStdString();
        trabajo(false);
    }
    void TearDown() override { db::closeCnBD(); }

    // The reception's work tables, empty.
    void trabajo(bool esFetal) {
        fetal_ = esFetal;
        eliminaTablasRevision(cn());
        for (const char *t : {"DEFUNCIONESORIG", "DEF_BC", "DEF_MANTENER_CIE_EXISTENTE"})
            sql(QStringLiteral("DROP TABLE IF EXISTS temp.") + QLatin1String(t));
        const QStringList &cols = esFetal ? cs::deffetal() : cs::defuncionesEscritas();
        QStringList q;
        for (const QString &c : cols) q << db::ident(c);
        sql(QStringLiteral("CREATE TABLE temp.DEFUNCIONESORIG (") + q.join(QStringLiteral(", ")) + ')');
        sql(QStringLiteral("CREATE INDEX temp.IX_DEFUNCIONESORIG_FOLIO ON DEFUNCIONESORIG (") +
            (esFetal ? QStringLiteral("FETFOLIO") : QStringLiteral("DEFFOLIO")) + ')');
        if (!esFetal) sql(QStringLiteral("CREATE TABLE temp.DEF_BC (DEFFOLIO)"));
    }

    QSqlDatabase cn() { return db::cnBD(); }
    void sql(const QString &s, const QVariantList &v = {}) {
        QSqlError e;
        ASSERT_TRUE(db::exec(cn(), s, v, &e)) << s.toStdString() << "\n" << e.text().toStdString();
    }
    void inserta(const QString &tabla, const CamposRevision &campos) {
        QStringList cols, marcas;
        QVariantList vals;
        for (const auto &[k, v] : campos) {
            cols << k;
            marcas << QStringLiteral("?");
            vals << (v == kNulo ? QVariant() : QVariant(v));
        }
        sql(QStringLiteral("INSERT INTO ") + tabla + " (" + cols.join(',') + ") VALUES (" + marcas.join(',') + ')',
            vals);
    }
    void guarda(const CamposRevision &c) { inserta(fetal_ ? QStringLiteral("main.DEFFETAL") : QStringLiteral("main.DEFUNCIONES"), c); }
    void recibido(const CamposRevision &c) { inserta(QStringLiteral("temp.DEFUNCIONESORIG"), c); }

    ContextoRevision ctx(int receptor = 1, int remitente = 2) {
        ContextoRevision c;
        c.fetal = fetal_;
        c.perfilReceptor = receptor;
        c.perfilRemitente = remitente;
        c.estado = [this](const QString &t) { estados << t; };
        return c;
    }
    CuentasRevision construye() {
        CuentasRevision c;
        QSqlError e;
        EXPECT_TRUE(construyeRevision(cn(), ctx(), &c, &e)) << e.text().toStdString();
        return c;
    }
    bool completa(CuentasRevision *c, bool mantener = false, int receptor = 1, int remitente = 2,
                  QString *mensaje = nullptr) {
        QSqlError e;
        QString m;
        const bool ok = completaRevision(cn(), ctx(receptor, remitente), mantener, c, &e, &m);
        if (mensaje) *mensaje = m;
        else EXPECT_TRUE(ok) << e.text().toStdString() << m.toStdString();
        return ok;
    }
    void decide(const QString &folio, const QString &accion) {
        sql(QStringLiteral("UPDATE temp.DEFUNCIONES_REVISA SET accion = ? WHERE ") + folioCol() + QStringLiteral(" = ?"),
            {accion, folio});
    }
    QString folioCol() const { return fetal_ ? QStringLiteral("FETFOLIO") : QStringLiteral("DEFFOLIO"); }

    // The review rows of a folio: their set flags, "B", "N" and the action
    // ("-" for none, '' for the empty text); rows joined by " | ", empty when
    // the folio has none.
    QString fila(const QString &folio, bool conAccion = true) {
        QStringList cols = db::reviewgroups::banderas(fetal_);
        if (!fetal_) cols << QStringLiteral("registro_bloqueado");
        cols << QStringLiteral("nuevo");
        QSqlQuery q(cn());
        db::execQuery(q, QStringLiteral("SELECT ") + cols.join(',') + QStringLiteral(", accion FROM temp.DEFUNCIONES_REVISA WHERE ") +
                             folioCol() + QStringLiteral(" = ? ORDER BY rowid"),
                      {folio});
        QStringList filas;
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < cols.size(); ++i)
                if (!q.value(i).isNull()) f << q.value(i).toString();
            if (conAccion) {
                const QVariant a = q.value(cols.size());
                f << QStringLiteral("acc=") + (a.isNull() ? QStringLiteral("-")
                                                          : a.toString().isEmpty() ? QStringLiteral("''") : a.toString());
            }
            filas << f.join(' ');
        }
        return filas.join(QStringLiteral(" | "));
    }
    QString valor(const QString &folio, const QString &col, const QString &donde = {}) {
        const QVariant v = db::scalar(cn(), QStringLiteral("SELECT ") + col + QStringLiteral(" FROM ") +
                                                (fetal_ ? QStringLiteral("main.DEFFETAL") : QStringLiteral("main.DEFUNCIONES")) +
                                                QStringLiteral(" WHERE ") + folioCol() + QStringLiteral(" = ?") + donde +
                                                QStringLiteral(" ORDER BY rowid LIMIT 1"),
                                      {folio});
        return v.isNull() ? kNulo : v.toString();
    }
    qint64 n(const QString &s, const QVariantList &v = {}) { return db::scalar(cn(), s, v).toLongLong(); }
    // Every stored record, every column, with its storage class.
    QStringList volcado() {
        QSqlQuery q(cn());
        q.exec(QStringLiteral("SELECT rowid, * FROM main.DEFUNCIONES ORDER BY rowid"));
        QStringList r;
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < q.record().count(); ++i)
                f << (q.value(i).isNull() ? QStringLiteral("NULL") : QString::fromLatin1(q.value(i).typeName()) + ':' + q.value(i).toString());
            r << f.join('|');
        }
        return r;
    }

    test::TempHome home;
    bool fetal_ = false;
    QStringList estados;
};

// ------------------------------------------------------------ comparison rules

// One column differs between the stored and the received record: the flag the
// review sets, or none (the row leaves the review as without differences).
TEST_F(TablaRevision, ComparisonRules) {
    struct Caso {
        const char *col, *almacenado, *recibido, *bandera;
    };
    const Caso casos[] = {
        // full rule: Null reads as empty; text without regard to case
        {"CAUSA1", "<null>", "<null>", ""},
        {"CAUSA1", "<null>", "", ""},
        {"CAUSA1", "", "<null>", ""},
        {"CAUSA1", "A01X", "<null>", "CIE"},
        {"CAUSA1", "A01X", "", "CIE"},
        {"CAUSA1", "<null>", "A01X", "CIE"},
        {"CAUSA1", "", "A01X", "CIE"},
        {"CAUSA1", "a01x", "A01X", ""},
        {"DEFCAUSABAS", "A01X", "A02X", "CIE"},
        {"DEFDURANTE", "", "<null>", ""},
        {"DEFCOM_EMB", "1", "2", "MAT"},
        {"DEFNOMBRE", "juan", "JUAN", ""},  // a column declared without NOCASE
        {"DEFNOMBRE", "JUAN", "PEDRO", "ODD"},
        {"DESCAUSA1", "<null>", "TOS", "ODD"},
        {"DEFRECTIFICA", "1", "<null>", "ODD"},
        // numeric columns compare as numbers
        {"DEFPESOKG", "70", "70.0", ""},
        {"DEFEDAD", "70", "070", ""},
        {"DEFPESOKG", "70", "71", "ODD"},
        {"DEFTALLA_CM", "<null>", "50", "ODD"},
        {"DEFEXTEMPORANEO", "1", "<null>", "ODD"},
        // short rule: a received Null always differs, a stored Null never
        {"DEFUSU_CRE", "<null>", "<null>", "LC"},
        {"DEFUSU_CRE", "ana", "<null>", "LC"},
        {"DEFUSU_CRE", "<null>", "ana", ""},
        {"DEFUSU_CRE", "", "ana", "LC"},
        {"DEFUSU_CRE", "ana", "ANA", ""},
        {"DEFJURCAPT_CRE", "03", "04", "LC"},
        {"DEFVEREPI", "1", "<null>", "V"},
        {"DEFVEREPI", "<null>", "1", ""},
        // DEFVERMAT: the stored Null differs
        {"DEFVERMAT", "<null>", "1", "V"},
        {"DEFVERMAT", "<null>", "<null>", "V"},
        {"DEFVERMAT", "1", "<null>", ""},
        {"DEFVERMAT", "1", "0", "V"},
        // neither compared nor copied
        {"DEFAFIL_DH", "X", "Y", ""},
        {"DEFMODIFICABE", "0", "1", ""},
    };
    int i = 0;
    for (const Caso &c : casos) {
        const QString folio = QStringLiteral("%1").arg(++i, 9, 10, QLatin1Char('0'));
        guarda(certRevision(folio, "1", {{c.col, c.almacenado}}));
        recibido(certRevision(folio, "1", {{c.col, c.recibido}}));
    }
    const CuentasRevision cuentas = construye();
    i = 0;
    qint64 iguales = 0;
    for (const Caso &c : casos) {
        const QString folio = QStringLiteral("%1").arg(++i, 9, 10, QLatin1Char('0'));
        EXPECT_EQ(fila(folio, false), QString::fromLatin1(c.bandera))
            << c.col << " " << c.almacenado << " / " << c.recibido;
        if (!*c.bandera) ++iguales;
    }
    EXPECT_EQ(cuentas.recibidos, i);
    EXPECT_EQ(cuentas.sinDiferencias, iguales);
}

// Every column of the groups is a column of its table, and none is in two groups.
TEST(GruposRevision, ColumnsBelongToTheirTable) {
    for (bool f : {false, true}) {
        QStringList vistos;
        for (const auto &g : f ? db::reviewgroups::gruposFetales() : db::reviewgroups::gruposDefunciones())
            for (const auto &c : g.columnas) {
                EXPECT_TRUE((f ? cs::deffetal() : cs::defunciones()).contains(c.nombre)) << c.nombre.toStdString();
                EXPECT_FALSE(vistos.contains(c.nombre)) << c.nombre.toStdString();
                vistos << c.nombre;
            }
        for (const QString &c : f ? db::reviewgroups::fetCodificacion() : db::reviewgroups::defCodificacion())
            EXPECT_TRUE((f ? cs::deffetal() : cs::defunciones()).contains(c)) << c.toStdString();
    }
}

// ------------------------------------------------------------ the steps

TEST_F(TablaRevision, ClassificationByStep) {
    const CamposRevision bloqueoE = {{"DEFMODIFICABE", "1"}}, bloqueoF = {{"DEFMODIFICABF", "1"}};
    // 16: a green sheet against a stored original, nothing else differs
    guarda(certRevision("000000001", "1"));
    recibido(certRevision("000000001", "2"));
    // 17: ... and its creation stamps differ
    guarda(certRevision("000000002", "1"));
    recibido(certRevision("000000002", "2", {{"DEFUSU_CRE", "eva"}}));
    // a cause code differs: stays, copy of data
    guarda(certRevision("000000003", "1"));
    recibido(certRevision("000000003", "2", {{"CAUSA1", "A01X"}}));
    // the stored original is locked: stays with "B"
    guarda(certRevision("000000004", "1", bloqueoE));
    recibido(certRevision("000000004", "2"));
    // 15: locked, without differences
    guarda(certRevision("000000005", "1", bloqueoF));
    recibido(certRevision("000000005", "1"));
    // an original against a stored green sheet; green against green
    guarda(certRevision("000000006", "2"));
    recibido(certRevision("000000006", "1", {{"DEFNOMBRE", "PEDRO"}}));
    guarda(certRevision("000000007", "2"));
    recibido(certRevision("000000007", "2", {{"DEFNOMBRE", "PEDRO"}}));
    // stored as original and as green sheet: the green sheet ends with "S"
    guarda(certRevision("000000008", "1"));
    guarda(certRevision("000000008", "2", {{"DEFNOMBRE", "PEDRO"}}));
    recibido(certRevision("000000008", "2", {{"DEFNOMBRE", "PEDRO"}}));
    // new folio
    recibido(certRevision("000000009", "1"));
    // received twice: two rows, the folio's flags on both
    guarda(certRevision("000000010", "1"));
    recibido(certRevision("000000010", "1", {{"DEFNOMBRE", "PEDRO"}}));
    recibido(certRevision("000000010", "1", {{"DEFNOMBRE", "PEDRO"}, {"DEFINSTCAPT_CRE", "02"}}));

    const CuentasRevision c = construye();
    EXPECT_EQ(fila("000000001"), QString());
    EXPECT_EQ(fila("000000002"), QString());
    EXPECT_EQ(fila("000000003"), QStringLiteral("TH CIE acc=C"));
    EXPECT_EQ(fila("000000004"), QStringLiteral("TH B acc=C"));
    EXPECT_EQ(fila("000000005"), QString());
    EXPECT_EQ(fila("000000006"), QStringLiteral("TH ODD acc=S"));
    EXPECT_EQ(fila("000000007"), QStringLiteral("ODD acc=S"));
    EXPECT_EQ(fila("000000008"), QStringLiteral("TH ODD acc=S"));
    EXPECT_EQ(fila("000000009"), QStringLiteral("N acc=-"));
    EXPECT_EQ(fila("000000010"), QStringLiteral("LC ODD acc=S | LC ODD acc=S"));
    EXPECT_EQ(c.recibidos, 11);
    EXPECT_EQ(c.sinDiferencias, 3);
    EXPECT_EQ(filasSinAccion(cn(), false), 0);
    // The progress texts, first and last.
    EXPECT_EQ(estados.first(), QStringLiteral("Creando tabla de revisión..."));
    EXPECT_EQ(estados.last(), QStringLiteral("Buscando registros que tienen información vacía contra existente..."));
    EXPECT_TRUE(estados.contains(QStringLiteral("Estableciendo diferencias ODD4...")));
    // Nothing stored changed.
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES")), 10);

    // An empty package: an empty table and both counts 0.
    sql(QStringLiteral("DELETE FROM temp.DEFUNCIONESORIG"));
    const CuentasRevision vacio = construye();
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM temp.DEFUNCIONES_REVISA")), 0);
    EXPECT_EQ(vacio.recibidos, 0);
    EXPECT_EQ(vacio.sinDiferencias, 0);
}

// A proposed replacement (an original received for a stored green sheet) is
// withdrawn when the received record would empty, code "8", code a special
// health unit or turn off a surveillance flag; a copy of data never is.
TEST_F(TablaRevision, Withdrawals) {
    struct Caso {
        const char *col, *almacenado, *recibido;
        bool retirada;
    };
    const Caso casos[] = {
        {"CAUSA2", "A01X", "", true},
        {"CAUSA2", "A01X", "<null>", true},
        {"CAUSA2", "", "<null>", false},
        {"DEFCAUSABAS", "A01X", "", true},
        {"DEFTPO_EMB", "", "8", true},
        {"DEFTPO_EMB", "1", "8", true},
        {"DEFTPO_EMB", "<null>", "8", false},
        {"DEFTPO_EMB", "8", "8", false},
        {"DEFDOM_ACC", "CALLE 1", "", true},
        {"DEFCLUES", "DFSSA000001", "9999", true},
        {"DEFCLUES", "", "9997", true},
        {"DEFCLUES", "9998", "9999", false},
        {"DEFCLUES", "DFSSA000001", "", true},
        {"DEFVEREPI", "1", "0", true},
        {"DEFVEREPI", "1", "<null>", true},
        {"DEFVEREPI", "1", "1", false},
        {"DEFVERMAT", "1", "0", true},
        {"DEFOFICIAL", "12", "", true},
        {"DEFNOMBRE", "JUAN", "", false},  // other data may be emptied
    };
    int i = 0;
    for (const Caso &c : casos) {
        const QString folio = QStringLiteral("%1").arg(++i, 9, 10, QLatin1Char('0'));
        guarda(certRevision(folio, "2", {{c.col, c.almacenado}}));
        recibido(certRevision(folio, "1", {{c.col, c.recibido}}));
    }
    guarda(certRevision("000000100", "1", {{"CAUSA2", "A01X"}}));
    recibido(certRevision("000000100", "2", {{"CAUSA2", ""}}));
    construye();
    i = 0;
    for (const Caso &c : casos) {
        const QString folio = QStringLiteral("%1").arg(++i, 9, 10, QLatin1Char('0'));
        EXPECT_TRUE(fila(folio).endsWith(c.retirada ? QStringLiteral("acc=''") : QStringLiteral("acc=S")))
            << c.col << " " << c.almacenado << " / " << c.recibido << ": " << fila(folio).toStdString();
    }
    EXPECT_EQ(fila("000000100"), QStringLiteral("TH CIE acc=C"));
    // The withdrawn rows wait for the reviewer.
    EXPECT_EQ(filasSinAccion(cn(), false), 13);
}

TEST_F(TablaRevision, FetalVariant) {
    trabajo(true);
    guarda(fetalRevision("100000001", "1"));
    recibido(fetalRevision("100000001", "1"));  // identical
    guarda(fetalRevision("100000002", "1"));
    // green sheet, capturing state differs
    recibido(fetalRevision("100000002", "2", {{"edo", "15"}}));
    guarda(fetalRevision("100000003", "1"));
    recibido(fetalRevision("100000003", "2",
                           {{"FETCAUSA", "P95X"}, {"USUAR_CRE", "eva"}, {"edo", "15"}}));
    guarda(fetalRevision("100000004", "2", {{"FETCAUSAB", "P01X"}}));
    recibido(fetalRevision("100000004", "1", {{"FETCAUSAB", ""}}));
    guarda(fetalRevision("100000005", "2"));
    recibido(fetalRevision("100000005", "1", {{"MADNOMBRE", ""}}));
    guarda(fetalRevision("100000006", "1"));
    recibido(fetalRevision("100000006", "1", {{"USUAR_CRE", "<null>"}}));
    recibido(fetalRevision("100000007", "1"));
    const CuentasRevision c = construye();
    EXPECT_EQ(fila("100000001"), QString());
    EXPECT_EQ(fila("100000002"), QString());
    EXPECT_EQ(fila("100000003"), QStringLiteral("TH LC CIE acc=C"));
    EXPECT_EQ(fila("100000004"), QStringLiteral("TH CIE acc=''"));
    EXPECT_EQ(fila("100000005"), QStringLiteral("TH ODD acc=S"));
    EXPECT_EQ(fila("100000006"), QStringLiteral("LC acc=S"));
    EXPECT_EQ(fila("100000007"), QStringLiteral("N acc=-"));
    EXPECT_EQ(c.recibidos, 7);
    EXPECT_EQ(c.sinDiferencias, 2);

    // Applied: the copy of data, the replacement and the new folio; no
    // cancellations nor locks in a fetal reception.
    decide("100000004", "S");
    CuentasRevision cc = c;
    ASSERT_TRUE(completa(&cc));
    EXPECT_EQ(cc.s, 3);
    EXPECT_EQ(cc.c, 1);
    EXPECT_EQ(cc.n, 1);
    EXPECT_EQ(cc.cancelados, 0);
    EXPECT_EQ(cc.bloqueados, 0);
    EXPECT_EQ(valor("100000003", "FETCAUSA"), QStringLiteral("P95X"));
    // The copy keeps the stored sheet type and creation data.
    EXPECT_EQ(valor("100000003", "idTipoHojaCertificado"), QStringLiteral("1"));
    EXPECT_EQ(valor("100000003", "USUAR_CRE"), QStringLiteral("ana"));
    EXPECT_EQ(valor("100000003", "edo"), QStringLiteral("09"));
    EXPECT_EQ(valor("100000004", "FETCAUSAB"), QString());
    EXPECT_EQ(valor("100000005", "MADNOMBRE"), QString());
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFFETAL")), 7);
    EXPECT_FALSE(estados.contains(QStringLiteral("Contabilizando descartados por bloqueo...")));
}

// ------------------------------------------------------------ completion

// Cancellations: never of a folio the package carries; the lock flags that keep
// a stored record depend on the pair of profiles (a Null flag is not "0").
TEST_F(TablaRevision, CancellationsByProfilePair) {
    struct Caso {
        int receptor, remitente;
        QStringList quedan;
    };
    const Caso casos[] = {
        {0, 0, {"000000005"}},
        {0, 1, {"000000003", "000000004", "000000005"}},
        {0, 2, {"000000002", "000000003", "000000004", "000000005"}},
        {0, -1, {"000000002", "000000003", "000000004", "000000005"}},
        {1, 1, {"000000002", "000000003", "000000004", "000000005"}},
        {1, -1, {"000000002", "000000003", "000000004", "000000005"}},
        {2, 2, {"000000002", "000000003", "000000004", "000000005"}},
    };
    for (const Caso &c : casos) {
        trabajo(false);
        sql(QStringLiteral("DELETE FROM main.DEFUNCIONES"));
        guarda(certRevision("000000001", "1"));
        guarda(certRevision("000000002", "1", {{"DEFMODIFICABE", "1"}}));
        guarda(certRevision("000000003", "1", {{"DEFMODIFICABF", "1"}}));
        guarda(certRevision("000000004", "1", {{"DEFMODIFICABE", "<null>"}, {"DEFMODIFICABF", "<null>"}}));
        guarda(certRevision("000000005", "1"));
        recibido(certRevision("000000005", "1"));
        for (const char *f : {"000000001", "000000001", "000000002", "000000003", "000000004", "000000005", "000000009"})
            sql(QStringLiteral("INSERT INTO temp.DEF_BC VALUES (?)"), {QString::fromLatin1(f)});
        CuentasRevision cuentas = construye();
        ASSERT_TRUE(completa(&cuentas, false, c.receptor, c.remitente));
        QStringList quedan;
        QSqlQuery q(cn());
        q.exec(QStringLiteral("SELECT DEFFOLIO FROM main.DEFUNCIONES ORDER BY 1"));
        while (q.next()) quedan << q.value(0).toString();
        EXPECT_EQ(quedan, c.quedan) << c.receptor << "/" << c.remitente;
        EXPECT_EQ(cuentas.cancelados, 6) << c.receptor << "/" << c.remitente;
        EXPECT_FALSE(db::scalar(cn(), QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name = "
                                                     "'DEFUNCIONES_REVISA'"))
                         .toBool());
    }
}

// Locked rows: the receiving level's lock flag on the stored records, out of
// the review, counted; profile 2 locks nothing. A row the reviewer unlocked is
// applied like any other.
TEST_F(TablaRevision, LockedRowsByProfile) {
    for (int perfil : {0, 1, 2}) {
        trabajo(false);
        sql(QStringLiteral("DELETE FROM main.DEFUNCIONES"));
        guarda(certRevision("000000001", "1", {{"DEFMODIFICABE", "1"}}));
        guarda(certRevision("000000002", "1", {{"DEFMODIFICABF", "1"}}));
        guarda(certRevision("000000003", "1", {{"DEFMODIFICABF", "1"}}));
        for (const char *f : {"000000001", "000000002", "000000003"})
            recibido(certRevision(QString::fromLatin1(f), "1", {{"DEFNOMBRE", "PEDRO"}}));
        CuentasRevision c = construye();
        EXPECT_EQ(fila("000000001"), QStringLiteral("ODD B acc=S"));
        sql(QStringLiteral("UPDATE temp.DEFUNCIONES_REVISA SET registro_bloqueado = NULL WHERE DEFFOLIO = '000000003'"));
        ASSERT_TRUE(completa(&c, false, perfil, 2));
        EXPECT_EQ(c.bloqueados, 2) << perfil;
        EXPECT_EQ(c.s, 1) << perfil;
        const QString be1 = valor("000000001", "DEFMODIFICABE"), bf1 = valor("000000001", "DEFMODIFICABF");
        const QString be2 = valor("000000002", "DEFMODIFICABE"), bf2 = valor("000000002", "DEFMODIFICABF");
        EXPECT_EQ(QStringList({be1, bf1, be2, bf2}).join(','),
                  perfil == 0 ? QStringLiteral("1,1,0,1") : perfil == 1 ? QStringLiteral("1,0,1,1")
                                                                        : QStringLiteral("1,0,0,1"))
            << perfil;
        EXPECT_EQ(valor("000000001", "DEFNOMBRE"), QStringLiteral("JUAN"));
        EXPECT_EQ(valor("000000002", "DEFNOMBRE"), QStringLiteral("JUAN"));
        EXPECT_EQ(valor("000000003", "DEFNOMBRE"), QStringLiteral("PEDRO"));
        EXPECT_EQ(estados.contains(QStringLiteral("Estableciendo bloqueo federal...")), perfil == 0);
        estados.clear();
    }
}

// Keep-coding: with it on, the stored coding of a folio under "S" or "C"
// survives when its basic cause was present; the rest follows the action.
TEST_F(TablaRevision, KeepCoding) {
    struct Caso {
        const char *accion;
        bool mantener;
        const char *basica;  // stored basic cause
        const char *causa1, *descausa1, *verepi, *nombre;
    };
    const Caso casos[] = {
        {"S", false, "A01X", "B02X", "NUEVA", "0", "PEDRO"},
        {"S", true, "A01X", "A01X", "VIEJA", "1", "PEDRO"},
        {"S", true, "", "B02X", "NUEVA", "0", "PEDRO"},
        {"C", false, "A01X", "B02X", "NUEVA", "0", "PEDRO"},
        {"C", true, "A01X", "A01X", "VIEJA", "1", "PEDRO"},
        {"C", true, "<null>", "B02X", "NUEVA", "0", "PEDRO"},
    };
    for (const Caso &c : casos) {
        trabajo(false);
        sql(QStringLiteral("DELETE FROM main.DEFUNCIONES"));
        guarda(certRevision("000000001", "1", {{"CAUSA1", "A01X"}, {"DESCAUSA1", "VIEJA"}, {"DEFCAUSABAS", c.basica}, {"DEFVEREPI", "1"}}));
        recibido(certRevision("000000001", "1", {{"CAUSA1", "B02X"}, {"DESCAUSA1", "NUEVA"}, {"DEFCAUSABAS", "B02X"},
                                        {"DEFVEREPI", "0"}, {"DEFNOMBRE", "PEDRO"}}));
        CuentasRevision cuentas = construye();
        decide("000000001", QString::fromLatin1(c.accion));
        ASSERT_TRUE(completa(&cuentas, c.mantener));
        const std::string caso = std::string(c.accion) + (c.mantener ? " on " : " off ") + c.basica;
        EXPECT_EQ(valor("000000001", "CAUSA1"), QString::fromLatin1(c.causa1)) << caso;
        EXPECT_EQ(valor("000000001", "DESCAUSA1"), QString::fromLatin1(c.descausa1)) << caso;
        EXPECT_EQ(valor("000000001", "DEFVEREPI"), QString::fromLatin1(c.verepi)) << caso;
        EXPECT_EQ(valor("000000001", "DEFNOMBRE"), QString::fromLatin1(c.nombre)) << caso;
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES")), 1) << caso;
    }
}

// The copy of data ("C"): received Null keeps, received empty text replaces,
// stamps never copied, the certification/registry group and the sheet type
// only from an original over a copy sheet, exact comparison, every stored
// record of the folio updated from the differences with the first one, and
// a value holding quotes and SQL stored as it came.
TEST_F(TablaRevision, CopyOfData) {
    const QString raro = QStringLiteral("O'Brien'); DROP TABLE DEFUNCIONES;--");
    // an original received for a stored copy sheet
    guarda(certRevision("000000001", "2", {{"DEFAPEPATER", "PEREZ"}, {"DEFAPEMATER", "LOPEZ"}, {"DEFOFICIAL", "01"},
                                   {"DEFSEXO", "1"}}));
    recibido(certRevision("000000001", "1", {{"DEFAPEPATER", "<null>"}, {"DEFAPEMATER", ""}, {"DEFOFICIAL", "02"},
                                     {"DEFUSU_CRE", "eva"}, {"DEFSEXO", "2"}, {"DEFNOMBRE", raro}}));
    // a copy sheet received for a stored original
    guarda(certRevision("000000002", "1", {{"DEFOFICIAL", "01"}, {"DEFNOMBRE", "juan"}}));
    recibido(certRevision("000000002", "2", {{"DEFOFICIAL", "02"}, {"CAUSA1", "A01X"}}));
    // stored twice: both records take what differs from the first
    guarda(certRevision("000000003", "1", {{"DEFSEXO", "1"}}));
    guarda(certRevision("000000003", "1", {{"DEFSEXO", "2"}, {"DEFINSTCAPT_CRE", "02"}}));
    recibido(certRevision("000000003", "2", {{"DEFSEXO", "1"}, {"DEFNOMBRE", "PEDRO"}}));
    // nothing to copy: the stored record stays as it is
    guarda(certRevision("000000004", "2"));
    recibido(certRevision("000000004", "2", {{"DEFUSU_CRE", "eva"}}));
    CuentasRevision c = construye();
    for (const char *f : {"000000001", "000000002", "000000003", "000000004"}) decide(QString::fromLatin1(f), "C");
    const QStringList antes4 = [&] {
        QStringList r;
        for (const QString &l : volcado())
            if (l.contains(QStringLiteral("QString:000000004|"))) r << l;
        return r;
    }();
    ASSERT_TRUE(completa(&c));
    EXPECT_EQ(c.c, 4);
    EXPECT_EQ(valor("000000001", "DEFAPEPATER"), QStringLiteral("PEREZ"));
    EXPECT_EQ(valor("000000001", "DEFAPEMATER"), QString());
    EXPECT_EQ(valor("000000001", "DEFOFICIAL"), QStringLiteral("02"));
    EXPECT_EQ(valor("000000001", "DEFTIPFORM"), QStringLiteral("1"));
    EXPECT_EQ(valor("000000001", "DEFUSU_CRE"), QStringLiteral("ana"));
    EXPECT_EQ(valor("000000001", "DEFSEXO"), QStringLiteral("2"));
    EXPECT_EQ(valor("000000001", "DEFNOMBRE"), raro);
    EXPECT_EQ(valor("000000002", "DEFOFICIAL"), QStringLiteral("01"));
    EXPECT_EQ(valor("000000002", "DEFTIPFORM"), QStringLiteral("1"));
    EXPECT_EQ(valor("000000002", "CAUSA1"), QStringLiteral("A01X"));
    EXPECT_EQ(valor("000000002", "DEFNOMBRE"), QStringLiteral("JUAN"));  // letter case copied
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES WHERE DEFFOLIO = '000000003' AND DEFNOMBRE = 'PEDRO'")), 2);
    EXPECT_EQ(valor("000000003", "DEFSEXO", QStringLiteral(" AND DEFINSTCAPT_CRE = '02'")), QStringLiteral("2"));
    QStringList despues4;
    for (const QString &l : volcado())
        if (l.contains(QStringLiteral("QString:000000004|"))) despues4 << l;
    EXPECT_EQ(despues4, antes4);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES")), 5);
}

// New folios, "S" and "A": each received record inserted once; a folio held
// twice replaced by both its received records; "A" beside the stored record.
TEST_F(TablaRevision, NewReplacementAndAddition) {
    recibido(certRevision("000000001", "1"));
    recibido(certRevision("000000001", "1", {{"DEFINSTCAPT_CRE", "02"}}));
    guarda(certRevision("000000002", "2", {{"DEFNOMBRE", "VIEJO"}}));
    recibido(certRevision("000000002", "1", {{"DEFINSTCAPT_CRE", "05"}}));
    recibido(certRevision("000000002", "1", {{"DEFINSTCAPT_CRE", "06"}}));
    guarda(certRevision("000000003", "1"));
    recibido(certRevision("000000003", "2", {{"CAUSA1", "A01X"}}));
    const QString raro = QStringLiteral("'; DELETE FROM DEFUNCIONES; --");
    guarda(certRevision("000000004", "2"));
    recibido(certRevision("000000004", "1", {{"DEFNOMBRE", raro}}));
    CuentasRevision c = construye();
    decide("000000003", "A");
    EXPECT_TRUE(foliosAdicionRepetida(cn(), false).isEmpty());
    ASSERT_TRUE(completa(&c));
    EXPECT_EQ(c.n, 2);
    EXPECT_EQ(c.s, 3);
    EXPECT_EQ(c.a, 1);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES WHERE DEFFOLIO = '000000001'")), 2);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES WHERE DEFFOLIO = '000000002'")), 2);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES WHERE DEFNOMBRE = 'VIEJO'")), 0);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES WHERE DEFFOLIO = '000000003'")), 2);
    EXPECT_EQ(valor("000000003", "CAUSA1", QStringLiteral(" AND DEFTIPFORM = '1'")), kNulo);
    EXPECT_EQ(valor("000000004", "DEFNOMBRE"), raro);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES")), 7);
}

// An "A" on a folio whose received records already went in, as new or as a
// replacement ("S" on another of its rows), adds nothing more: each received
// record is stored once.
TEST_F(TablaRevision, AdditionOnAFolioAlreadyInsertedAddsNothingMore) {
    recibido(certRevision("000000001", "1"));
    recibido(certRevision("000000001", "1", {{"DEFINSTCAPT_CRE", "02"}}));
    guarda(certRevision("000000002", "2", {{"DEFNOMBRE", "VIEJO"}}));
    recibido(certRevision("000000002", "1", {{"DEFINSTCAPT_CRE", "05"}}));
    recibido(certRevision("000000002", "1", {{"DEFINSTCAPT_CRE", "06"}}));
    CuentasRevision c = construye();
    ASSERT_EQ(fila("000000001", false), QStringLiteral("N | N"));
    decide("000000001", "A");
    decide("000000002", "S");
    sql(QStringLiteral("UPDATE temp.DEFUNCIONES_REVISA SET accion = 'A' WHERE rowid = (SELECT max(rowid) FROM "
                       "temp.DEFUNCIONES_REVISA WHERE DEFFOLIO = '000000002')"));
    EXPECT_TRUE(foliosAdicionRepetida(cn(), false).isEmpty());
    ASSERT_TRUE(completa(&c));
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES WHERE DEFFOLIO = '000000001'")), 2);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES WHERE DEFFOLIO = '000000002'")), 2);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM main.DEFUNCIONES")), 4);
}

// An "A" that repeats a stored key is refused, its folios named, before
// anything is written: the cancellations are not applied either.
TEST_F(TablaRevision, AdditionThatRepeatsAKeyIsRefused) {
    guarda(certRevision("000000001", "1"));
    recibido(certRevision("000000001", "1", {{"DEFNOMBRE", "PEDRO"}}));
    guarda(certRevision("000000002", "1"));
    recibido(certRevision("000000002", "1", {{"DEFNOMBRE", "PEDRO"}}));
    guarda(certRevision("000000007", "1"));
    sql(QStringLiteral("INSERT INTO temp.DEF_BC VALUES ('000000007')"));
    CuentasRevision c = construye();
    decide("000000002", "A");
    decide("000000001", "A");
    const QStringList antes = volcado();
    QString mensaje;
    EXPECT_FALSE(completa(&c, false, 1, 2, &mensaje));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("000000001, 000000002"))) << mensaje.toStdString();
    EXPECT_EQ(volcado(), antes);

    // Fetal: the folio is the key, so an "A" always repeats it.
    trabajo(true);
    guarda(fetalRevision("100000001", "1"));
    recibido(fetalRevision("100000001", "2", {{"FETCAUSA", "P95X"}}));
    c = construye();
    decide("100000001", "A");
    EXPECT_FALSE(completa(&c, false, 1, 2, &mensaje));
    EXPECT_TRUE(mensaje.contains(QStringLiteral("100000001"))) << mensaje.toStdString();
    EXPECT_EQ(valor("100000001", "FETCAUSA"), kNulo);
}

}  // namespace
