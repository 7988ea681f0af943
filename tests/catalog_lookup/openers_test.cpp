// Openers, their lists and empty-catalogue messages, the target tables and the
// hand-off to a caller's field, with the scripted opener in place of the window.
#include "catalog_fixture.h"

#include "catalog_lookup/loaded_windows.h"
#include "catalog_lookup/openers.h"
#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "catalog_lookup/targets.h"
#include "common/db/recordset.h"

#include <QLineEdit>
#include <QWidget>

using namespace duvo;
using namespace duvo::catalog;
using duvo::test::CatalogTest;

namespace {
QStringList keys(const PickerSetup &s) {
    QStringList out;
    for (const PickedRow &r : ScriptedPickerOpener::rowsOf(s)) out << r.key;
    return out;
}
}  // namespace

class OpenerTest : public CatalogTest {
protected:
    ScriptedPickerOpener pickers_;
};

TEST_F(OpenerTest, StatePickerListsByMode) {
    // mode 0 lists 88 and hides 36 (unlike the look-up's mode 0)
    EXPECT_TRUE(keys(setupEstados(0)).contains("88"));
    EXPECT_FALSE(keys(setupEstados(0)).contains("36"));
    EXPECT_EQ(keys(setupEstados(2)), QStringList({"00", "01", "02", "03", "09", "15", "30", "32"}));
    EXPECT_FALSE(keys(setupEstados(1)).contains("88"));
    EXPECT_TRUE(keys(setupEstados(1)).contains("99"));
    const QStringList m3 = keys(setupEstados(3));
    for (const char *k : {"33", "34", "35", "36", "88"}) EXPECT_FALSE(m3.contains(k)) << k;
}

TEST_F(OpenerTest, MunicipalityPickerStates) {
    // mode 2 with an empty state finds nothing: the empty-catalogue message, no picker
    EXPECT_FALSE(prSeleccionaMunicipios("", 2).has_value());
    EXPECT_TRUE(pickers_.opened.isEmpty());
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.lastBox()->text, "El Catalogo de Municipios esta vacio, por favor verifique.....");
    EXPECT_EQ(ui_.lastBox()->title, "Selección de Municipios");
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
    // mode 0 with an empty state: every state's municipalities but 777 and 888
    const auto all = ScriptedPickerOpener::rowsOf(setupMunicipios("  ", 0));
    QStringList got;
    for (const auto &r : all) got << r.text(0) + "/" + r.key;
    EXPECT_EQ(got, QStringList({"01/001", "01/002", "01/003", "01/999", "02/001"}));
    EXPECT_EQ(keys(setupMunicipios("01", 2)), QStringList({"001", "002", "003"}));
}

TEST_F(OpenerTest, JurisdictionAndLocalityLists) {
    EXPECT_EQ(keys(setupJurisdicciones("   ")).size(), 6);  // blanks: every jurisdiction
    EXPECT_EQ(keys(setupJurisdicciones("02")), QStringList({"01"}));
    EXPECT_EQ(keys(setupLocalidades("01", "001", 2)), QStringList({"0001", "0002", "0003", "0004"}));
    EXPECT_EQ(keys(setupLocalidades("01", "001", 0)).size(), 6);
    // quotes in the codes are values only
    EXPECT_TRUE(keys(setupLocalidades("01' OR '1'='1", "001", 0)).isEmpty());
}

TEST_F(OpenerTest, ChosenRowGoesToTheCallersFieldAndCancelWritesNothing) {
    QLineEdit field;  // the caller's residence-state box
    field.setText("7");
    auto pick = [&](int code) {
        if (auto row = prSeleccionaEstados(0)) {
            auto t = targetSelEstado(code);
            ASSERT_TRUE(t.has_value());
            if (t->is("frmCapCerDef", 15)) field.setText(valueFor(*row, *t));
        }
    };
    pickers_.answers << PickerAnswer::cancel();
    pick(15);
    EXPECT_EQ(field.text(), "7");
    pickers_.answers << PickerAnswer::byKey("09");
    pick(15);
    EXPECT_EQ(field.text(), "09");
    // closing without an answer (the close box) changes nothing either
    pick(15);
    EXPECT_EQ(field.text(), "09");
    EXPECT_EQ(pickers_.opened.size(), 3);
    EXPECT_EQ(pickers_.last()->windowName, "frmSelCatEstados");
}

TEST_F(OpenerTest, AnswerCodesHandBackTheKeyOnlyWhenChosen) {
    // the fetal window's code 50 / 1000: the key comes back in the result
    pickers_.answers << PickerAnswer::byKey("0003");
    auto row = prSeleccionaLocalidades("01", "001", 0);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->key, "0003");
    EXPECT_EQ(targetSelLoc(50)->kind, TargetKind::Answer);
    EXPECT_EQ(valueFor(*row, *targetSelLoc(50)), "0003");
    pickers_.answers << PickerAnswer::cancel();
    EXPECT_FALSE(prSeleccionaLocalidades("01", "001", 0).has_value());
}

TEST_F(OpenerTest, GenericPickerEmptyListAndStatusPanel) {
    ui_.setStatus("Clave Inexistente");
    auto r = prSeleccionaCatalogo(4, {"Select IdSexo, Descrip From CatSexo Where IdSexo = ?", {"7"}});
    EXPECT_FALSE(r.has_value());
    EXPECT_TRUE(pickers_.opened.isEmpty());
    EXPECT_EQ(ui_.lastMessage(), "No hay datos en el Catálogo, verifique por favor.....");
    EXPECT_EQ(ui_.lastBox()->title, "Catálogos");
    EXPECT_EQ(ui_.status(), "");  // emptied either way
    ui_.setStatus("Clave Inexistente");
    pickers_.answers << PickerAnswer::byKey("2");
    r = prSeleccionaCatalogo(4, {"Select IdSexo, Descrip From CatSexo Order by IdSexo", {}});
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->key, "2");
    EXPECT_EQ(ui_.status(), "");
    EXPECT_EQ(pickers_.last()->requestCode, 4);
    EXPECT_EQ(pickers_.last()->frameCaption, " CLAVES ");
}

TEST_F(OpenerTest, GenericPickerLayoutByRequestCode) {
    const SqlQuery q{"Select LLAVEOCU, Descrip From CATOCUHA", {}};
    // Window and grid width (0: the window's own), then each column's width, in
    // twips: occupation (20) and nationality (14) are wide, jurisdiction and
    // municipality (42) have three columns, the rest keep the design. The rows
    // alternate so that each opening is seen to start from the design, whatever
    // the one before set.
    const struct {
        int code;
        int window, grid;
        std::vector<int> columns;
    } layouts[] = {
        {20, 10200, 9650, {1300, 8500}}, {4, 7110, 0, {1300, 4750}},
        {14, 10200, 9650, {1300, 8500}}, {42, 7110, 0, {700, 4000, 700}},
        {13, 7110, 0, {1300, 4750}},     {15, 7110, 0, {1300, 4750}},
        {21, 7110, 0, {1300, 4750}},     {41, 7110, 0, {1300, 4750}},
        {43, 7110, 0, {1300, 4750}},
    };
    for (const auto &l : layouts) {
        const PickerSetup s = setupCatalogo(l.code, q);
        std::vector<int> widths;
        for (const auto &c : s.columns) widths.push_back(c.widthTwips);
        EXPECT_EQ(s.widthTwips, l.window) << "code " << l.code;
        EXPECT_EQ(s.gridWidthTwips, l.grid) << "code " << l.code;
        EXPECT_EQ(widths, l.columns) << "code " << l.code;
    }
}

TEST_F(OpenerTest, AgeGroupCodesFillTheGroup) {
    pickers_.answers << PickerAnswer::at(0) << PickerAnswer::at(2);
    const SqlQuery q{"Select * from CATGPOEDAD Order by CVEEDAD, EDADINICIAL, EDADFINAL", {}};
    GrupoEdad g;
    auto row = prSeleccionaCatalogo(800, q);
    ASSERT_TRUE(row.has_value());
    const auto t = targetSelCat(800);
    ASSERT_EQ(t->kind, TargetKind::AgeGroup);
    EXPECT_TRUE(t->is("frmRepListaMX", 10));
    EXPECT_EQ(valueFor(*row, *t), "DE 15 A 24 AÑOS");  // the label's caption
    applyGrupoEdad(*row, g);
    EXPECT_EQ(g.unidad, "3");
    EXPECT_EQ(g.inferior, 15);
    EXPECT_EQ(g.superior, 24);
    EXPECT_EQ(g.descripcion, "DE 15 A 24 AÑOS");
    // a bound that is no number leaves that bound as it was
    row = prSeleccionaCatalogo(900, q);
    ASSERT_TRUE(row.has_value());
    applyGrupoEdad(*row, g);
    EXPECT_EQ(g.inferior, 15);
    EXPECT_EQ(g.superior, 44);
    EXPECT_EQ(g.descripcion, "MAL CAPTURADO");
}

TEST(TargetTables, CodesNameTheirFields) {
    struct T {
        std::optional<PickTarget> got;
        const char *window;
        int index, column;
    };
    const T cases[] = {
        {targetSelCat(240), "frmCapCerDef", 40, 0},  // duration unit of the cause grid
        {targetSelCat(90), "frmCapCerDef", 90, 0},   // no row of its own: box 90
        {targetSelCat(14), "frmCapCerDef", 5, 0},
        {targetSelCat(42), "frmCapCerDef", 110, 0},
        {targetSelCat(50), "frmCapCerDef", 90, 0},
        {targetSelCat(205), "frmDefFetales", 16, 0},
        {targetSelCat(221), "frmDefFetales", 51, 0},
        {targetSelCat(805), "frmRepPrinCau", 1, 1},
        {targetSelCat(810), "frmRepListaDet", 1, 1},
        {targetSelCat(314), "frmValidaTipoHojaCert", 0, 0},
        {targetSelCat(999), "frmCatGpoEdad", 0, 0},
        {targetSelEstado(20), "frmCapCerDef", 29, 0},
        {targetSelEstado(43), "frmCapCerDef", 106, 0},
        {targetSelJurisd(5), "frmRepListaMX", 1, 1},
        {targetSelMpo(5), "frmCapCerDef", 107, 1},
        {targetSelMpo(30), "frmCapCerDef", 26, 1},
        {targetSelLoc(2), "frmCapCerDef", 108, 2},
        {targetSelLoc(20), "frmCapCerDef", 31, 2},
        {targetListaDet(203), "frmDefFetales", 27, 0},
    };
    for (const T &c : cases) {
        ASSERT_TRUE(c.got.has_value()) << c.window << " " << c.index;
        EXPECT_EQ(c.got->window, c.window);
        EXPECT_EQ(c.got->index, c.index);
        EXPECT_EQ(c.got->column, c.column) << c.window << " " << c.index;
    }
    // codes a table does not list write nothing
    EXPECT_FALSE(targetSelEstado(100).has_value());
    EXPECT_FALSE(targetSelCat(52).has_value());  // the send window has no box 2
    EXPECT_FALSE(targetSelCat(5000).has_value());
    EXPECT_FALSE(targetListaDet(300).has_value());
    EXPECT_EQ(targetSelCat(1000)->kind, TargetKind::Answer);
    EXPECT_EQ(targetListaDet(1000)->kind, TargetKind::Answer);
    EXPECT_EQ(targetSelEstado(50)->kind, TargetKind::Answer);
}

TEST_F(OpenerTest, IcdPickerLists) {
    // the three fetal cause positions give the same list, not sorted by code
    const auto s1 = setupListaDet({1000, true, "1"}, false);
    ASSERT_TRUE(s1.has_value());
    EXPECT_EQ(keys(*s1), QStringList({"P95X", "P000"}));  // 4 characters, fetal, not out of use
    EXPECT_EQ(keys(*setupListaDet({1000, true, "2"}, false)), keys(*s1));
    EXPECT_EQ(keys(*setupListaDet({1000, true, "3"}, false)), keys(*s1));
    // another position has no list: nothing is shown
    EXPECT_FALSE(setupListaDet({1000, true, "4"}, false).has_value());
    EXPECT_FALSE(prSeleccionaListaDet({1000, true, "0"}).has_value());
    EXPECT_TRUE(pickers_.opened.isEmpty());
    // other codes: the four-character codes, or all while the catalogue window is loaded
    EXPECT_EQ(keys(*setupListaDet({200, true, ""}, false)),
              QStringList({"A000", "A150", "P000", "P001", "P95X", "R05X"}));
    EXPECT_EQ(keys(*setupListaDet({0, false, ""}, true)).size(), 8);
    QWidget catalogWindow;
    catalogWindow.setObjectName("frmCatListaDetallada");
    pickers_.answers << PickerAnswer::at(0);
    auto row = prSeleccionaListaDet({0, false, ""});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->key, "A000");
    EXPECT_EQ(ScriptedPickerOpener::rowsOf(*pickers_.last()).size(), 8);
}

TEST_F(OpenerTest, LoadedWindowTestRespectsCase) {
    EXPECT_FALSE(fnFormaCargada("frmCatListaDetallada"));
    {
        QWidget w;
        w.setObjectName("frmCatListaDetallada");
        EXPECT_TRUE(fnFormaCargada("frmCatListaDetallada"));
        EXPECT_FALSE(fnFormaCargada("FRMCATLISTADETALLADA"));
        QWidget child(&w);
        child.setObjectName("frmHijo");
        EXPECT_FALSE(fnFormaCargada("frmHijo"));  // a control, not a window
    }
    EXPECT_FALSE(fnFormaCargada("frmCatListaDetallada"));
}

TEST_F(OpenerTest, BrowseModesFindRowsBeforeTheCurrentOne) {
    db::Recordset rs;
    ASSERT_TRUE(rs.open(db_, "SELECT CAUSA, DESCRIP FROM ENFERMED ORDER BY CAUSA"));
    rs.MoveLast();
    pickers_.answers << PickerAnswer::byKey("001");
    auto row = prSeleccionaPadecimientos();
    ASSERT_TRUE(row.has_value());
    EXPECT_TRUE(locatePadecimiento(rs, row->key));
    EXPECT_EQ(rs.text("DESCRIP"), "COLERA");
    // the detailed-list catalogue is located by CAUSA
    db::Recordset ld;
    ASSERT_TRUE(ld.open(db_, "SELECT CAUSA, DESCRIP FROM LISTADET ORDER BY CAUSA"));
    ld.MoveLast();
    EXPECT_TRUE(locateListaDet(ld, "C01"));
    EXPECT_EQ(ld.AbsolutePosition(), 2);
    EXPECT_FALSE(locateListaDet(ld, "Z99"));
    EXPECT_TRUE(ld.isEOF());
}

TEST_F(OpenerTest, DatabaseErrorsReachTheCaller) {
    exec("DROP TABLE LISTADET");
    QSqlError err;
    EXPECT_FALSE(prSeleccionaCausasListaDet(&err).has_value());
    EXPECT_TRUE(err.isValid());
    EXPECT_TRUE(pickers_.opened.isEmpty());
}
