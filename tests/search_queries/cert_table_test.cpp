// The certificate table: its rows read page by page in folio order, the
// derived columns, the descriptions of coded cells and the toolbar's moves.
#include <gtest/gtest.h>

#include "search_fixture.h"
#include "search_queries/cert_table.h"

namespace duvo::search::test {
namespace {

class CertTableTest : public SearchDb {};

TEST_F(CertTableTest, RowsComeInFolioOrderAcrossPages) {
    QSqlError e;
    db::Transaction t(db_);
    // Inserted in reverse, so that the folio order is not the stored order.
    for (int i = 600; i >= 1; --i)
        insert({{"DEFFOLIO", QString("12%1").arg(i, 7, 10, QChar('0'))}});
    ASSERT_TRUE(t.commit(&e));
    CertTableModel m;
    ASSERT_TRUE(m.abre(db_));
    EXPECT_EQ(m.rowCount(), 600);
    EXPECT_EQ(m.columnCount(), 32);
    for (int row : {0, 255, 256, 599, 300, 1})
        EXPECT_EQ(m.texto(row, 0), QString("12%1").arg(row + 1, 7, 10, QChar('0'))) << row;
    EXPECT_EQ(m.texto(600, 0), "");
    EXPECT_EQ(m.headerData(3, Qt::Horizontal).toString(), "Día Nac.");
    EXPECT_EQ(m.headerData(31, Qt::Horizontal).toString(), "Lugar Acc.");
}

TEST_F(CertTableTest, DerivedColumnsAndDescriptions) {
    QSqlError e;
    ASSERT_TRUE(db::execScript(db_,
                               "INSERT INTO CatSexo (IdSexo, Descrip) VALUES ('1','HOMBRE');"
                               "INSERT INTO LISTADET (CAUSA, DESCRIP) VALUES ('A090','DIARREA');",
                               &e))
        << db::errorText(e).toStdString();
    insert({{"DEFFOLIO", "120000001"},
            {"DEFFECH_NAC", "07/11/1950"},
            {"DEFFECH_DEF", "05/03/2012"},
            {"DEFSEXO", "1"},
            {"DEFCAUSABAS", "A090"}});
    insert({{"DEFFOLIO", "120000002"}, {"DEFFECH_NAC", "99/13/9999"}, {"DEFSEXO", "7"}});
    CertTableModel m;
    ASSERT_TRUE(m.abre(db_));
    const struct {
        int row, column;
        const char *text, *description;
    } cases[] = {
        {0, 3, "07", ""},          {0, 4, "11", "NOVIEMBRE"}, {0, 5, "1950", ""},
        {0, 20, "5", ""},          {0, 22, "2012", ""},       {0, 6, "1", "HOMBRE"},
        {0, 25, "A09", "DIARREA"}, {0, 26, "0", "DIARREA"},   {1, 6, "7", "CLAVE INEXISTENTE"},
        {1, 4, "13", ""},  // not a month
        {0, 0, "120000001", ""},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(QString("row %1 column %2").arg(k.row).arg(k.column).toStdString());
        EXPECT_EQ(m.texto(k.row, k.column), QString::fromUtf8(k.text));
        EXPECT_EQ(BuscaDescripcion(m, k.row, k.column), QString::fromUtf8(k.description));
    }
}

TEST(CertTableMoves, ToolbarMovesBeepAtTheEnds) {
    const struct {
        int button, current, rows, to;
        bool beep;
    } cases[] = {
        {1, 5, 10, 0, false}, {1, -1, 0, -1, true},  // first; none in an empty set
        {2, 5, 10, 4, false}, {2, 0, 10, 0, true},   // previous; on the first
        {3, 5, 10, 6, false}, {3, 9, 10, 9, true},   // next; on the last
        {4, 2, 10, 9, false}, {4, -1, 0, -1, true},  // last; none in an empty set
    };
    for (const auto &k : cases) {
        const Movimiento m = mueveTabla(k.button, k.current, k.rows);
        EXPECT_EQ(m.fila, k.to) << k.button << " from " << k.current;
        EXPECT_EQ(m.beep, k.beep) << k.button << " from " << k.current;
    }
}

}  // namespace
}  // namespace duvo::search::test
