// The query generator's result window frmMuestraGenCons walked by keys, with
// the real boxes: no access key nor default button, its bar, Enter in the grid
// on a target refused (its box closed with Enter) and on a cancelled file
// choice, after which it is free and takes keys; Esc closes it.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "common/windows/qt_ui.h"
#include "search_fixture.h"
#include "search_queries/windows/gen_consultas_window.h"
#include "window_walk.h"

namespace duvo::search::test {
namespace {

class GenConsultasWalk : public SearchDb {
protected:
    void SetUp() override {
        SearchDb::SetUp();
        consultaExportada() = ConsultaExportada();
        for (const char *f : {"120000003", "120000001", "120000002"})
            insert({{"DEFFOLIO", f}, {"DEFSEXO", "1"}});
    }
    duvo::test::ScriptedFilesRealBoxes archivos;
    duvo::test::BoxesByEnter cajas;
};

}  // namespace

TEST_F(GenConsultasWalk, TheResultWindowByKeys) {
    frmGenConsultas w(db_);
    w.show();
    w.lstOrigen->setCurrentItem(w.lstOrigen->findItems("DEFFOLIO", Qt::MatchExactly).value(0));
    w.cmdSeleccion.at(0)->click();
    w.criterio->cboField->setCurrentText("DEFSEXO");
    w.criterio->cboValue->setCurrentText("1");
    bool vista = false;
    cajas.driver.next<frmMuestraGenCons>([&](frmMuestraGenCons &r) {
        vista = true;
        ASSERT_TRUE(duvo::test::activate(&r));
        EXPECT_EQ(duvo::test::accessKeys(&r), "");
        EXPECT_EQ(duvo::test::defaultButton(&r), "");
        QStringList barra;
        for (QAction *a : r.botones)
            if (!a->isSeparator() && a->isEnabled() && a->isVisible()) barra << a->text();
        EXPECT_EQ(barra.join(' '), "Primero Anterior Siguiente Último Guardar Cancelar");
        EXPECT_EQ(r.windowTitle(), "Muestra Consulta. Registro: 1 de 3");
        r.dbgSeleccion->setFocus();
        QTest::keyClick(r.windowHandle(), Qt::Key_Down);
        EXPECT_EQ(r.windowTitle(), "Muestra Consulta. Registro: 2 de 3");

        // Enter on a target refused: its box, and the window stays, free.
        archivos.files.enqueue(db_.databaseName());
        cajas.enterOn(1);
        QTest::keyClick(r.windowHandle(), Qt::Key_Return);
        EXPECT_TRUE(cajas.closed(1));
        EXPECT_EQ(cajas.texts.size(), 1);
        EXPECT_TRUE(r.isVisible());
        EXPECT_EQ(duvo::test::notFree(&r), "");

        // Enter with the file choice cancelled: no box, still open.
        archivos.files.enqueue(QString());
        r.dbgSeleccion->setFocus();
        QTest::keyClick(r.windowHandle(), Qt::Key_Return);
        EXPECT_EQ(cajas.texts.size(), 1);
        EXPECT_TRUE(r.isVisible());
        EXPECT_EQ(duvo::test::notFree(&r), "");
        QTest::keyClick(r.windowHandle(), Qt::Key_Up);
        EXPECT_EQ(r.windowTitle(), "Muestra Consulta. Registro: 1 de 3");

        QTest::keyClick(r.windowHandle(), Qt::Key_Escape);
    });
    w.cmdRunQuery->click();
    EXPECT_TRUE(vista);
    EXPECT_EQ(cajas.driver.waiting(), 0);
    EXPECT_FALSE(db::tempTableExists(db_, "GenConsul"));
    EXPECT_EQ(duvo::test::notFree(&w), "");
}

}  // namespace duvo::search::test
