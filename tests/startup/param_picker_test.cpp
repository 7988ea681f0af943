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
    const PickerSetup inst = setupSelCatParamIni(3, kPerfiles);
    ASSERT_EQ(inst.columns.size(), 3);
    EXPECT_EQ(inst.columns[0].widthTwips, 500);
    EXPECT_EQ(inst.columns[1].widthTwips, 2150);
    const PickerSetup clues = setupSelCatParamIni(5, kPerfiles);
    EXPECT_EQ(clues.widthTwips, 10500);
    EXPECT_EQ(clues.gridWidthTwips, 9650);
    EXPECT_EQ(clues.columns[0].widthTwips, 1800);
    EXPECT_EQ(clues.columns[1].widthTwips, 7000);
    for (int code : {0, 34}) {
        const PickerSetup s = setupSelCatParamIni(code, kPerfiles);
        EXPECT_EQ(s.widthTwips, 7110);
        EXPECT_EQ(s.columns[0].widthTwips, 1300);
        EXPECT_EQ(s.columns[1].widthTwips, 4750);
        EXPECT_TRUE(s.columns[1].caption.isEmpty());  // the statement's own column name
    }

    const PickTarget envios = targetSelCatParamIni(34);
    EXPECT_EQ(envios.window, QStringLiteral("frmEnvios"));
    EXPECT_EQ(envios.index, 4);
    const PickTarget param = targetSelCatParamIni(4);
    EXPECT_EQ(param.window, QStringLiteral("frmParamInicio"));
    EXPECT_EQ(param.index, 4);
    EXPECT_EQ(param.column, 0);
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
