// The template catalogue picker: it reads the template, not the working
// database; its layout by target code; where a chosen key goes; the window
// opens in its key search box; an empty list is reported.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "catalog_lookup/lookups.h"
#include "catalog_lookup/windows/picker_dialog.h"
#include "param_fixture.h"

using namespace duvo;
using namespace duvo::catalog;

namespace {

class ParamPicker : public test::ParamHome {};

const SqlQuery kPerfiles{QStringLiteral("SELECT IdPerfil, Descrip FROM CatPerfil ORDER BY IdPerfil"),
                         {}};

}  // namespace

TEST_F(ParamPicker, ListsComeFromTheTemplateWhateverDatabaseIsOpen) {
    // A working database without any profile rows on the shared connection.
    db::closeCnBD();
    {
        QSqlDatabase other = test::openScratch(home.file(QStringLiteral("other.db")),
                                               QStringLiteral("other"),
                                               QStringLiteral("CREATE TABLE CatPerfil (IdPerfil "
                                                              "TEXT, Descrip TEXT);"));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QString e;
    ASSERT_TRUE(db::openCnBD(home.file(QStringLiteral("other.db")), &e));

    picker.answers.enqueue(PickerAnswer::at(2));
    const auto row = prSeleccionaCatalogoBase(4, kPerfiles);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->key, QStringLiteral("2"));
    EXPECT_EQ(row->text(QStringLiteral("Descrip")), QStringLiteral("JURISDICCIONAL"));
    EXPECT_EQ(picker.last()->windowName, QStringLiteral("frmSelCatParamIni"));
    EXPECT_EQ(picker.last()->frameCaption, QStringLiteral(" CLAVES "));
    EXPECT_TRUE(cnPlantilla().isOpen());  // stays open for the next list
    EXPECT_EQ(descripcionBase({QStringLiteral("SELECT Descrip FROM CatPerfil WHERE IdPerfil = ?"),
                               {QStringLiteral("4")}}),
              QStringLiteral("SERVICIO MÉDICO FORENSE"));
    EXPECT_EQ(descripcionBase({QStringLiteral("SELECT Descrip FROM CatPerfil WHERE IdPerfil = ?"),
                               {QStringLiteral("7")}}),
              cveInexistente());
}

TEST_F(ParamPicker, EmptyListsAndCancelsHandBackNothing) {
    EXPECT_FALSE(prSeleccionaCatalogoBase(
                     6, {QStringLiteral("SELECT MPO, DESCRIP FROM CATMPO WHERE EDO = ?"),
                         {QStringLiteral("05")}})
                     .has_value());
    EXPECT_EQ(ui.messages(),
              QStringList{QStringLiteral("No hay datos en el Catálogo, verifique por favor.....")});
    EXPECT_EQ(ui.lastBox()->title, QStringLiteral("Catálogos"));
    EXPECT_EQ(ui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_TRUE(picker.opened.isEmpty());
    EXPECT_FALSE(prSeleccionaCatalogoBase(4, kPerfiles).has_value());  // cancelled
    EXPECT_EQ(picker.opened.size(), 1);
}

TEST_F(ParamPicker, LayoutAndTargetsByCode) {
    // Window and grid width, then each column's width, in twips (grid 0: the
    // window's own): institutions (3) show key, name and abbreviation, health
    // units (5) long names.
    const struct {
        int code;
        int window, grid;
        std::vector<int> columns;
    } layouts[] = {
        {0, 7110, 0, {1300, 4750}},  {2, 7110, 0, {1300, 4750}},     {3, 7110, 0, {500, 2150, 500}},
        {4, 7110, 0, {1300, 4750}},  {5, 10500, 9650, {1800, 7000}}, {6, 7110, 0, {1300, 4750}},
        {34, 7110, 0, {1300, 4750}}, {35, 7110, 0, {1300, 4750}},
    };
    for (const auto &l : layouts) {
        const PickerSetup s = setupSelCatParamIni(l.code, kPerfiles);
        std::vector<int> widths;
        for (const auto &c : s.columns) {
            widths.push_back(c.widthTwips);
            EXPECT_TRUE(c.caption.isEmpty()) << "code " << l.code;  // the statement's own names
        }
        EXPECT_EQ(s.widthTwips, l.window) << "code " << l.code;
        EXPECT_EQ(s.gridWidthTwips, l.grid) << "code " << l.code;
        EXPECT_EQ(widths, l.columns) << "code " << l.code;
    }

    // Codes 30 to 36 fill the send window's boxes 0 to 6; the others the
    // start-parameter window's box of the same number.
    const struct {
        int code;
        const char *window;
        int index;
    } targets[] = {
        {0, "frmParamInicio", 0},   {4, "frmParamInicio", 4},   {6, "frmParamInicio", 6},
        {29, "frmParamInicio", 29}, {30, "frmEnvios", 0},       {34, "frmEnvios", 4},
        {36, "frmEnvios", 6},       {37, "frmParamInicio", 37},
    };
    for (const auto &t : targets) {
        const PickTarget got = targetSelCatParamIni(t.code);
        EXPECT_EQ(got.window, QString::fromLatin1(t.window)) << "code " << t.code;
        EXPECT_EQ(got.index, t.index) << "code " << t.code;
        EXPECT_EQ(got.column, 0) << "code " << t.code;
    }
}

TEST_F(ParamPicker, TheWindowOpensInTheKeySearchBox) {
    ASSERT_TRUE(reopenPlantilla());
    PickerDialog dlg(setupSelCatParamIni(4, kPerfiles));
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    ASSERT_TRUE(dlg.load());
    EXPECT_TRUE(dlg.txtDatos.value(0)->hasFocus());
    EXPECT_EQ(dlg.model()->rowCount(), 5);
    // Enter chooses the current row.
    QTest::keyClick(dlg.dbgSeleccion, Qt::Key_Down);
    QTest::keyClick(dlg.dbgSeleccion, Qt::Key_Return);
    ASSERT_TRUE(dlg.chosen().has_value());
    EXPECT_EQ(dlg.chosen()->key, QStringLiteral("1"));
}
