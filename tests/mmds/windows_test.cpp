// The MMDS windows as a user meets them: the menu's opener on a working
// database, "&Nuevo" proposing the next number, the builder writing the file
// and the list showing the new row; the builder's boxes.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "common/paths.h"
#include "common/windows/qt_ui.h"
#include "formats/dbase.h"
#include "mmds/windows/package_builder_window.h"
#include "mmds/windows/package_list_window.h"
#include "mmds/reception.h"
#include "mmds_fixture.h"
#include "modal_driver.h"

using namespace duvo;
using namespace duvo::mmds;

namespace {

class MmdsWindows : public test::MmdsFixture {
protected:
    void SetUp() override {
        MmdsFixture::SetUp();
        installMmdsWindows();
        db::Transaction t(db_);
        for (int i = 1; i <= 60; ++i) cert(QStringLiteral("12%1").arg(i, 7, 10, QLatin1Char('0')));
        ASSERT_TRUE(t.commit());
    }
    void TearDown() override {
        driver_.stop();
        abreGeneradorMMDS() = nullptr;
        recepcionMMDS() = nullptr;
        abreRevisionMMDS() = nullptr;
    }
    test::ModalDriver driver_;
};

}  // namespace

TEST_F(MmdsWindows, NuevoBuildsTheFirstPackageAndTheListShowsIt) {
    ASSERT_EQ(paths::mmdsDir(), carpeta_);
    QDir(carpeta_).removeRecursively();
    QString titulo, consecutivo, caption;
    bool abierto = false;
    driver_.next<frmVisorMMDS>([&](frmVisorMMDS &w) {
        abierto = true;
        titulo = w.windowTitle();
        EXPECT_TRUE(w.optFiltro.value(0)->isChecked());
        EXPECT_EQ(w.dbgSeleccion->rowCount(), 0);
        EXPECT_TRUE(w.btnAccion.value(1)->isEnabled()) << "the reception of results is installed";
        w.optFiltro.value(2)->click();
        driver_.next<frmVisorMMDSNuevo>([&](frmVisorMMDSNuevo &n) {
            consecutivo = n.Label1.value(5)->text();
            EXPECT_EQ(n.Text1.value(0)->text(), QStringLiteral("100"));
            EXPECT_TRUE(n.Check1.value(0)->isChecked());
            EXPECT_FALSE(n.Check1.value(0)->isEnabled());
            n.Text1.value(0)->setText(QStringLiteral("50"));
            n.Text1.value(1)->setText(QStringLiteral("120000001"));
            n.btnAccion.value(4)->click();
        });
        w.btnAccion.value(0)->click();
        EXPECT_TRUE(w.optFiltro.value(0)->isChecked());
        ASSERT_EQ(w.dbgSeleccion->rowCount(), 1);
        EXPECT_EQ(w.dbgSeleccion->item(0, 2)->text(), QStringLiteral("No"));
        EXPECT_EQ(w.dbgSeleccion->item(0, 5)->text(), QStringLiteral("50"));
        caption = w.windowTitle();
        w.btnAccion.value(3)->click();
    });
    prAbreCodificacionMMDS();
    ASSERT_TRUE(abierto);
    EXPECT_EQ(titulo, QStringLiteral("Paquetes de codificación DUVO - MMDS"));
    EXPECT_EQ(consecutivo, QStringLiteral("0001"));
    EXPECT_EQ(caption, QStringLiteral("Muestra Consulta. Registro: 1 de 1"));
    const QString ruta = QDir(carpeta_).filePath(QStringLiteral("MMDS0001.dbf"));
    EXPECT_EQ(ui_.messages().last(), QStringLiteral("El archivo fué creado en: ") + ruta);
    formats::DbfTable t;
    QString err;
    ASSERT_TRUE(formats::readDbf(ruta, &t, &err)) << err.toStdString();
    EXPECT_EQ(t.fields.size(), 43);
    EXPECT_EQ(t.records.size(), 50);
    EXPECT_EQ(filasPaquetes(), 1);
}

TEST_F(MmdsWindows, BuilderBoxesNormaliseWhenLeft) {
    frmVisorMMDSNuevo n(QStringLiteral("0002"), db_, carpeta_);
    n.show();
    n.Text1.value(0)->setText(QStringLiteral("501"));
    EXPECT_FALSE(n.Text1_Validate(0));
    EXPECT_EQ(n.Text1.value(0)->text(), QString());
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Information);
    EXPECT_TRUE(ui_.lastBox()->text.contains(QStringLiteral("un máximo de 500")));
    n.Text1.value(0)->setText(QStringLiteral("0500"));
    EXPECT_TRUE(n.Text1_Validate(0));
    EXPECT_EQ(n.Text1.value(0)->text(), QStringLiteral("500"));
    n.Text1.value(1)->setText(QStringLiteral("45"));
    EXPECT_TRUE(n.Text1_Validate(1));
    EXPECT_EQ(n.Text1.value(1)->text(), QStringLiteral("000000045"));
    n.Text1.value(1)->setText(QStringLiteral("0"));
    n.Text1_Validate(1);
    n.btnAccion.value(4)->click();
    EXPECT_TRUE(ui_.lastBox()->text.startsWith(QStringLiteral("Es necesario especificar")));
    EXPECT_TRUE(n.isVisible());
    EXPECT_TRUE(archivos().isEmpty());
}

// "Resetear lista" deletes the list and the package files for good: its
// question, a real box, takes Enter as No and nothing goes.
TEST_F(MmdsWindows, TheResetQuestionTakesEnterAsNo) {
    ScopedOverride<ui::Ui> cajasReales{ui::uiSlot(), &ui::qtUi()};
    paquete(QStringLiteral("0001"));
    QFile f(QDir(carpeta_).filePath(QStringLiteral("MMDS0001.dbf")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QString pregunta;
    int filas = -1;
    driver_.next<frmVisorMMDS>([&](frmVisorMMDS &w) {
        driver_.next<QMessageBox>([&](QMessageBox &caja) {
            pregunta = caja.text();
            QTest::keyClick(caja.windowHandle(), Qt::Key_Return);
        });
        w.btnAccion.value(2)->click();
        filas = w.dbgSeleccion->rowCount();
        w.btnAccion.value(3)->click();
    });
    prAbreCodificacionMMDS();
    EXPECT_EQ(pregunta, preguntaReseteo(carpeta_));
    EXPECT_EQ(filas, 1);
    EXPECT_EQ(filasPaquetes(), 1);
    EXPECT_TRUE(f.exists());
}
