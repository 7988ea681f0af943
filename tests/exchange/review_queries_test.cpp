// The questions asked of the review work tables: which "A" decisions would
// repeat a stored key, how many rows still lack an action, and the exact
// differences of one folio.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "exchange/review.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::exchange;

namespace {

class Revisa : public ::testing::Test {
protected:
    void SetUp() override {
        cn = test::openScratch(home.file(QStringLiteral("w.db")), QStringLiteral("revisa_q"));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(cn, &e)) << e.text().toStdString();
        // The WHERE 0 clause copies the stored table's columns with no rows, so received records
        // take the same layout as main.DEFUNCIONES.
        run("CREATE TEMP TABLE DEFUNCIONESORIG AS SELECT * FROM main.DEFUNCIONES WHERE 0");
        // Only the columns the review queries read are declared; DEFFOLIO can later be renamed to
        // FETFOLIO to test the fetal variant.
        run("CREATE TEMP TABLE DEFUNCIONES_REVISA (DEFFOLIO TEXT, todos TEXT, tipo_de_hoja TEXT, "
            "lugar_de_captura TEXT, codigos_de_la_cie TEXT, banderas_de_vigilancia TEXT, maternas_ap_22 TEXT, "
            "otro_dato_diferente TEXT, registro_bloqueado TEXT, nuevo TEXT, accion TEXT)");
    }
    void TearDown() override {
        // Resetting the fixture's handle before closing by name leaves no live copy of the
        // connection, which Qt needs before it can remove a named connection without warning that
        // it is still in use.
        cn = QSqlDatabase();
        db::closeConnection(QStringLiteral("revisa_q"));
    }
    // A failed ASSERT here ends only this helper, not the calling test, so callers keep running
    // after a failed statement.
    void run(const char *sql, const QVariantList &v = {}) {
        QSqlError e;
        ASSERT_TRUE(db::exec(cn, QString::fromUtf8(sql), v, &e)) << sql << ": " << e.text().toStdString();
    }
    // A death record with its key; `tabla` main.DEFUNCIONES or DEFUNCIONESORIG.
    void cert(const char *tabla, const QString &folio, const QString &hoja, const QString &clues = QStringLiteral("X1"),
              const QString &columna = {}, const QVariant &valor = {}) {
        // These ten columns are the record key that the addition check compares; every certificate
        // gets them all.
        QString cols = QStringLiteral("CEDOCAPT, DEFFOLIO, DEFFECH_DEF, DEFNIVCAPT_CRE, DEFINSTCAPT_CRE, "
                                      "DEFEDOCAPT_CRE, DEFJURCAPT_CRE, DEFMPOCAPT_CRE, DEFCLUESCAPT_CRE, DEFTIPFORM");
        // Every value is fixed except the folio, the health unit and the sheet type, so two calls
        // with the same three arguments yield equal keys.
        QVariantList v{"09", folio, "15/03/2012", "3", "01", "09", "03", "010", clues, hoja};
        // An optional eleventh column lets a case set one extra field; an invalid QVariant is
        // bound as NULL.
        if (!columna.isEmpty()) {
            cols += QStringLiteral(", ") + columna;
            v << valor;
        }
        QSqlError e;
        // The placeholder list is built from the value count: eleven values give "?,?,...,?" with
        // eleven marks once the trailing comma is chopped.
        ASSERT_TRUE(db::exec(cn,
                             QStringLiteral("INSERT INTO ") + QLatin1String(tabla) + " (" + cols + ") VALUES (" +
                                 QStringLiteral("?,").repeated(v.size()).chopped(1) + ')',
                             v, &e))
            << e.text().toStdString();
    }
    test::TempHome home;
    QSqlDatabase cn;
};

TEST_F(Revisa, AddingRepeatsAStoredKeyOnlyWhenAllTenColumnsAgree) {
    cert("main.DEFUNCIONES", "000000001", "1");
    cert("main.DEFUNCIONES", "000000002", "1");
    cert("main.DEFUNCIONES", "000000003", "1");
    // Folio 1 differs only in DEFTIPFORM, folio 2 matches on all ten columns, and folio 3 differs
    // only in the case of the health unit.
    cert("DEFUNCIONESORIG", "000000001", "2");                  // another sheet type: may stand beside
    cert("DEFUNCIONESORIG", "000000002", "1");                  // same key: refused
    cert("DEFUNCIONESORIG", "000000003", "1", QStringLiteral("x1"));  // the key ignores letter case
    for (const char *f : {"000000001", "000000002", "000000003"})
        run("INSERT INTO DEFUNCIONES_REVISA (DEFFOLIO, accion) VALUES (?, 'A')", {QString::fromLatin1(f)});
    // Folio 1 is missing, so its different sheet type is enough to keep the key apart, and folio 3
    // is present, so the case of the health unit is ignored.
    EXPECT_EQ(foliosAdicionRepetida(cn, false), (QStringList{"000000002", "000000003"}));
    // Only rows whose action is "A" are checked, so switching folio 2 to "S" removes it.
    run("UPDATE DEFUNCIONES_REVISA SET accion = 'S' WHERE DEFFOLIO = '000000002'");
    EXPECT_EQ(foliosAdicionRepetida(cn, false), QStringList{"000000003"});
    // A row flagged as locked is left out even when its action is still "A".
    run("UPDATE DEFUNCIONES_REVISA SET registro_bloqueado = 'B' WHERE DEFFOLIO = '000000003'");
    EXPECT_TRUE(foliosAdicionRepetida(cn, false).isEmpty());
}

TEST_F(Revisa, RowsLackingAnActionAreThoseNeitherNewNorLocked) {
    struct Fila {
        const char *nuevo, *bloqueado, *accion;
        bool falta;
    };
    // Four rows lack an action: a NULL or empty action counts as none, and an empty-text nuevo or
    // lock flag does not excuse a row, while "N", "B" or a real action does.
    const Fila filas[] = {
        {nullptr, nullptr, nullptr, true}, {nullptr, nullptr, "", true},  {nullptr, "", "", true},
        {nullptr, nullptr, "S", false},    {"N", nullptr, nullptr, false}, {nullptr, "B", nullptr, false},
        {"", nullptr, "", true},
    };
    qint64 esperadas = 0;
    for (const Fila &f : filas) {
        const auto v = [](const char *s) { return s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
        run("INSERT INTO DEFUNCIONES_REVISA (DEFFOLIO, nuevo, registro_bloqueado, accion) VALUES ('1', ?, ?, ?)",
            {v(f.nuevo), v(f.bloqueado), v(f.accion)});
        // The bool adds 0 or 1, giving 4 for the rows above.
        esperadas += f.falta;
    }
    EXPECT_EQ(filasSinAccion(cn, false), esperadas);
    // The fetal variant has no lock column and counts the locked row too.
    run("ALTER TABLE DEFUNCIONES_REVISA RENAME COLUMN DEFFOLIO TO FETFOLIO");
    EXPECT_EQ(filasSinAccion(cn, true), esperadas + 1);
}

TEST_F(Revisa, DifferencesAreExact) {
    struct Caso {
        const char *columna;
        QVariant existente, recibido;
        bool difiere;
    };
    const Caso casos[] = {
        {"DEFNOMBRE", QVariant(), QString(""), true},           // NULL against empty text
        {"DEFNOMBRE", QVariant(), QVariant(), false},           // two NULLs
        {"DEFNOMBRE", QString("ANA"), QString("Ana"), true},    // letter case counts
        {"DEFNOMBRE", QString("ANA"), QString("ANA"), false},
        {"DEFEDAD", 70, 70.0, false},                           // numbers as numbers
        {"DEFEDAD", 70, 71, true},
        {"DEFUSU_CRE", QString("A"), QString("B"), true},       // creation stamps are compared
        {"DEFUSU_MOD", QString("A"), QString("B"), false},      // modification stamps are not
        {"DEFMODIFICABF", QString("0"), QString("1"), false},   // nor the locks
    };
    int n = 0;
    for (const Caso &c : casos) {
        // The counter becomes a nine-digit folio, for example 3 gives "000000003", so each case
        // gets its own folio.
        const QString folio = QStringLiteral("%1").arg(++n, 9, 10, QLatin1Char('0'));
        cert("main.DEFUNCIONES", folio, "1", QStringLiteral("X1"), QLatin1String(c.columna), c.existente);
        cert("DEFUNCIONESORIG", folio, "1", QStringLiteral("X1"), QLatin1String(c.columna), c.recibido);
        // hay comes back true for these folios, which are present, and false for the unknown folio
        // checked at the end.
        bool hay = false;
        const QList<Diferencia> d = diferenciasFolio(cn, false, folio, &hay);
        EXPECT_TRUE(hay);
        EXPECT_EQ(d.size(), c.difiere ? 1 : 0) << c.columna << " case " << n;
        if (c.difiere && d.size() == 1) {
            EXPECT_EQ(d[0].columna, QLatin1String(c.columna));
            // A stored NULL must reach the caller as NULL, not as empty text.
            EXPECT_EQ(d[0].existente.isNull(), c.existente.isNull());
        }
    }
    bool hay = true;
    EXPECT_TRUE(diferenciasFolio(cn, false, QStringLiteral("999999999"), &hay).isEmpty());
    EXPECT_FALSE(hay);
}

TEST_F(Revisa, TheFirstStoredRecordOfAFolioIsCompared) {
    // The folio is stored twice; the sheet-1 record, inserted first, holds DEFSEXO "1", so only
    // that record is compared and exactly one difference shows "1".
    cert("main.DEFUNCIONES", "000000001", "1", QStringLiteral("X1"), QStringLiteral("DEFSEXO"), QString("1"));
    cert("main.DEFUNCIONES", "000000001", "2", QStringLiteral("X1"), QStringLiteral("DEFSEXO"), QString("2"));
    cert("DEFUNCIONESORIG", "000000001", "1", QStringLiteral("X1"), QStringLiteral("DEFSEXO"), QString("2"));
    const QList<Diferencia> d = diferenciasFolio(cn, false, QStringLiteral("000000001"));
    ASSERT_EQ(d.size(), 1);
    EXPECT_EQ(d[0].columna, QStringLiteral("DEFSEXO"));
    EXPECT_EQ(d[0].existente.toString(), QStringLiteral("1"));
}

TEST_F(Revisa, ComparedColumnsFollowTheStoredOrder) {
    for (bool fetal : {false, true}) {
        const QStringList todas = fetal ? db::columnsets::deffetal() : db::columnsets::defunciones();
        int anterior = -1;
        for (const QString &c : columnasDiferencias(fetal)) {
            // indexOf must rise strictly, which also rejects duplicates and any column missing
            // from the set, since -1 is never greater than the previous index.
            const int i = todas.indexOf(c);
            EXPECT_GT(i, anterior) << c.toStdString();
            anterior = i;
        }
    }
    EXPECT_EQ(columnasDiferencias(false).size(), 136);
}

}  // namespace
