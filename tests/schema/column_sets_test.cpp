/*
 * Ties the column lists in db::columnsets to the tables that applySchema creates, and to each
 * other. It checks the stored order of the certificate tables, checks that the death-certificate
 * groups partition the full column list, and checks that the fetal comparison list leaves out the
 * key, stamp and state columns. The lists are QStringList values compared for equality, so both
 * order and content count.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <QSqlQuery>

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "test_support.h"

using namespace duvo;
namespace cols = duvo::db::columnsets;

TEST(ColumnSets, StoredOrderOfTheCertificateTablesIsTheNamedOrder) {
    test::TempHome home;
    {
        QSqlDatabase d = test::openScratch(home.file("c.db"), "c");
        QSqlError e;
        ASSERT_TRUE(db::applySchema(d, &e));
        // Stored columns (what writers name), then every column with the derived.
        EXPECT_EQ(db::columns(d, "DEFUNCIONES"), cols::defuncionesEscritas());
        QSqlQuery q(d);
        ASSERT_TRUE(q.exec("SELECT name FROM pragma_table_xinfo('DEFUNCIONES')"));
        QStringList todas;
        while (q.next()) todas << q.value(0).toString();
        EXPECT_EQ(todas, cols::defunciones() + QStringList{"DEFFECH_DEF_ISO"});
        EXPECT_EQ(db::columns(d, "DEFFETAL"), cols::deffetal());
    }
    // Called after the inner block has ended, so no QSqlDatabase or QSqlQuery on connection "c" is
    // still alive when it is closed.
    db::closeConnection("c");
}

TEST(ColumnSets, DeathGroupsCoverEveryColumnOnceInStoredOrder) {
    const QStringList joined = cols::defIdentificacion() + cols::defDatos() +
                               cols::defDatosHojaOriginal() + cols::defCreacion() +
                               cols::defModificacion() + QStringList{cols::defTipoHoja()} +
                               cols::defMarcas() + cols::defNoComparadas();
    // Because the joined groups equal defunciones(), they follow the stored order and together
    // neither leave out nor add a column.
    EXPECT_EQ(joined, cols::defunciones());
    // The key columns are never copied as data.
    for (const QString &k : cols::defuncionesLlave()) {
        // DEFFECH_DEF and DEFTIPFORM are the only key columns the check lets into defDatos.
        if (k == "DEFFECH_DEF" || k == "DEFTIPFORM") continue;
        EXPECT_FALSE(cols::defDatos().contains(k)) << k.toStdString();
    }
    // defDatos holds all 48 cause columns, so copying the data group also copies the causes.
    EXPECT_EQ(cols::defCausas().size(), 48);
    for (const QString &c : cols::defCausas()) EXPECT_TRUE(cols::defDatos().contains(c));
}

TEST(ColumnSets, FetalComparedColumnsLeaveOutKeyStampsAndState) {
    EXPECT_EQ(cols::deffetal().size(), 96);
    EXPECT_EQ(cols::deffetal().first(), "FETFOLIO");
    // This is six fewer than the 96 stored columns, matching the six names checked as absent
    // below.
    EXPECT_EQ(cols::fetComparadas().size(), 90);
    for (const char *c : {"FETFOLIO", "USUAR_CRE", "FETFEC_CRE", "USUAR_MOD", "FETFEC_MOD", "edo"})
        EXPECT_FALSE(cols::fetComparadas().contains(c)) << c;
    EXPECT_TRUE(cols::fetComparadas().contains("idTipoHojaCertificado"));
    EXPECT_TRUE(cols::fetComparadas().contains("PRODTIPPART"));
}
