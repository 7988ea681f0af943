/*
 * Builds a scratch database for each fetal capture test from the schema and then the catalogue
 * fixture script, and overwrites the shared session with a fixed year, capture place and user.
 * ctx() reads that session through ContextoFetal::deSesion, and fila and cuenta query the open
 * database, so all three depend on SetUp having run. formaCompleta gives tests one fully keyed
 * certificate to save, reload and compare.
 */
#pragma once
// A working database for the fetal capture tests: the real schema, a few test
// rows in the fetal catalogues, a session with a capture place and a user, and
// a certificate that passes the whole-certificate check.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "fetal_capture/field_model.h"
#include "fetal_capture/record_store.h"
#include "test_support.h"

namespace duvo::fetal_capture::test {

// Converts a QString to std::string so failure messages can stream it.
inline std::string s(const QString &t) { return t.toStdString(); }

// A certificate that passes every question of the whole-certificate check
// with the fixture catalogues, keyed on 10 March 2025.
inline FormaFetal formaCompleta(const QString &folio = QStringLiteral("250000123")) {
    FormaFetal f = FormaFetal::vacia(QDate(2025, 3, 10), QTime(9, 30));
    // Texts are decoded as UTF-8 so accented names such as MARÍA and NIÑOS HÉROES keep their
    // letters; lists store the entry's key, not its position in the list.
    auto t = [&](const char *c, const char *v) { f.texto[QString::fromLatin1(c)] = QString::fromUtf8(v); };
    auto l = [&](const char *c, int v) { f.lista[QString::fromLatin1(c)] = v; };
    f.texto[QStringLiteral("txtFolio")] = folio;
    l("cbo_1", 2);
    t("txt_2", "30");
    t("txt_3", "1500");
    l("cbo_4", 1);
    l("cbo_5_1", 1);
    t("txt_5_2", "05");
    l("cbo_6", 1);
    l("cbo_7", 2);
    l("cbo_7_1", 1);
    // The two dates and the hour go in their own fields because the text and list maps do not hold
    // them.
    f.fecha8 = QDate(2025, 3, 5);
    f.hora8 = QTime(8, 5);
    t("txt_9_5", "09");
    t("txt_9_4", "015");
    t("txt_9_3", "0001");
    t("txt_9_2", "CENTRO");
    t("txt_9_1", "CALLE 5 DE MAYO 10");
    l("cbo_10", 1);
    t("txt_10_1", "HOSPITAL DE PRUEBA");
    t("txt_10_2", "DFSSA001234");
    l("cbo_11", 1);
    l("cbo_12", 8);
    l("cbo_13", 1);
    l("cbo_14_1", 2);
    l("cbo_14_2", 88);
    t("txt_15_a", "ASFIXIA");
    l("cbo_15_a", 1);
    t("txt_15_CIE_a", "P95X");
    t("txt_16", "P95X");
    t("txt_17n", "MARÍA");
    t("txt_17p", "O'BRIEN");
    t("txt_17m", "LÓPEZ");
    t("txt_18", "LOPM900101MDFPRR09");
    l("cbo_19", 1);
    l("cbo_20", 2);
    t("txt_21", "34");
    l("cbo_22", 1);
    t("txt_23_5", "09");
    t("txt_23_4", "015");
    t("txt_23_3", "0001");
    t("txt_23_2", "ROMA");
    t("txt_23_1", "JALAPA 20");
    l("cbo_24", 2);
    l("cbo_25", 1);
    l("cbo_25_1", 2);
    l("cbo_26", 2);
    t("txt_26_1", "12345678901");
    t("txt_27_1", "1");
    t("txt_27_2", "0");
    l("cbo_28", 1);
    t("txt_28_1", "0000000000");
    t("txt_29n", "JUAN");
    t("txt_29p", "PÉREZ");
    t("txt_29m", "GÓMEZ");
    l("cbo_30", 1);
    l("cbo_31", 1);
    t("txt_32", "1234567");
    t("txt_33n", "ANA");
    t("txt_33p", "RUIZ");
    t("txt_33m", "DÍAZ");
    t("txt_34_5", "09");
    t("txt_34_4", "015");
    t("txt_34_3", "0001");
    t("txt_34_2", "DOCTORES");
    t("txt_34_1", "NIÑOS HÉROES 3");
    t("txt_35", "5555555555");
    l("cbo_36", 1);
    f.fecha37 = QDate(2025, 3, 6);
    return f;
}

class FetalDb : public ::testing::Test {
public:
    void SetUp() override {
        // The file lives in this fixture's own temporary home, so a new file is opened for each
        // test.
        db = duvo::test::openScratch(home.file(QStringLiteral("DUVO2509_01.mdb")), QLatin1String(db::kCnBD));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db, &e)) << s(db::errorText(e));
        // The catalogue rows are inserted only after the schema has made their tables; a failed
        // step stops the test with the database's error text.
        ASSERT_TRUE(db::execScript(db, duvo::test::fixtureText(QStringLiteral("fetal_capture_catalogs.sql")), &e))
            << s(db::errorText(e));
        // The session is shared state, and only these fields are reset here, so each test starts
        // from the same year, place and user.
        Session &ss = session();
        ss.sAnoActual = QStringLiteral("2025");
        ss.sEstadoActual = QStringLiteral("05");
        ss.sJurActual = QStringLiteral("03");
        ss.iPerfilAcceso = 2;
        ss.sLugarCaptura = QStringLiteral("01");
        ss.sMpoCaptura = QStringLiteral("");
        ss.sCluesCaptura = QStringLiteral("CLSSA000001");
        ss.UsuarioActual.Nom_Usu = QStringLiteral("ana");
        ss.UsuarioActual.Der_usu = QStringLiteral("1");
        ss.UsuarioActual.PerfilId = 2;
    }

    // The session's context at a fixed moment.
    static ContextoFetal ctx(const QDateTime &ahora = QDateTime(QDate(2025, 3, 10), QTime(9, 15, 7))) {
        // The clock is pinned at 10 March 2025 09:15:07, so anything the code derives from the
        // current moment repeats from run to run.
        ContextoFetal c = ContextoFetal::deSesion();
        c.ahora = ahora;
        return c;
    }

    QSqlRecord fila(const QString &folio) {
        QSqlRecord r;
        QSqlError e;
        // The check also passes when the open fails with no database error, as for an unknown
        // folio; the caller then gets the record as the call left it.
        EXPECT_TRUE(fnAbreRegistroFetal(db, folio, &r, &e) || !e.isValid()) << s(db::errorText(e));
        return r;
    }

    // Returns the first value of the query as an int.
    int cuenta(const QString &sql) { return db::scalar(db, sql).toInt(); }

    // Members are destroyed in reverse order, so db is destroyed before home.
    duvo::test::TempHome home;
    ui::ScriptedUi scripted;
    QSqlDatabase db;
};

}  // namespace duvo::fetal_capture::test
