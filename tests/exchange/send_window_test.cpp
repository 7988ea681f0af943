// The send window as drawn: its boxes and frames after loading, the profile's
// defaults reaching the boxes, and "En&viar" writing the archive.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTableWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QApplication>
#include <QTest>

#include "catalog_lookup/template_picker.h"
#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "exchange/windows/send_log_window.h"
#include "exchange/windows/send_window.h"
#include "test_support.h"
#include "working_db.h"

using namespace duvo;
using namespace duvo::exchange;

namespace {

class VentanaEnvio : public ::testing::Test {
protected:
    void SetUp() override {
        pruebas::abreBaseDeTrabajo(0);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(db::exec(db::cnBD(),
                             QStringLiteral("INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFFECH_DEF) "
                                            "VALUES ('09', '000000001', '01/02/2012')")));
    }
    void TearDown() override {
        catalog::cierraPlantilla();
        db::closeCnBD();
    }
    duvo::test::TempHome home;
    ui::ScriptedUi u;
    duvo::test::FixedClock reloj{QDateTime(QDate(2012, 3, 25), QTime(14, 30, 5))};
};

}  // namespace

TEST_F(VentanaEnvio, OpensWithItsDefaultsAndSends) {
    frmEnvios w(QStringLiteral("CIUDAD DE MÉXICO "));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Envío (Generar)"));
    EXPECT_EQ(w.SSTab1->tabText(0), QStringLiteral("CIUDAD DE MÉXICO "));
    EXPECT_EQ(w.txtDatos[CajaEstado]->text(), QStringLiteral("09"));
    EXPECT_FALSE(w.txtDatos[CajaEstado]->isEnabled());
    // The state's name stands beside its code.
    ASSERT_TRUE(w.lblDatos.contains(CajaEstado));
    EXPECT_EQ(w.lblDatos[CajaEstado]->text(), QStringLiteral("CIUDAD DE MÉXICO"));
    EXPECT_EQ(w.mskDatos[0]->displayText(), QStringLiteral("01/01/2012"));
    EXPECT_EQ(w.mskDatos[1]->displayText(), QStringLiteral("31/12/2012"));
    EXPECT_EQ(w.txtDatos[CajaCarpeta]->text(), QDir::toNativeSeparators(paths::datosDir()));
    EXPECT_EQ(w.txtDatos[CajaClues]->maxLength(), 11);
    EXPECT_TRUE(w.fraDatos->isEnabled());

    // The profile written by the operator fills its fields.
    w.txtDatos[CajaPerfil]->setText(QStringLiteral("0"));
    EXPECT_EQ(w.txtDatos[CajaEntidad]->text(), QStringLiteral("36"));
    EXPECT_FALSE(w.txtDatos[CajaEntidad]->isEnabled());
    EXPECT_EQ(w.lblDatos[CajaPerfil]->text(), QStringLiteral("NACIONAL"));
    w.txtDatos[CajaPerfil]->setText(QString());

    const QString destino = home.file(QStringLiteral("salida"));
    QDir().mkpath(destino);
    w.txtDatos[CajaCarpeta]->setText(destino);
    // While the closing message is up, the status no longer reads the progress.
    QString estadoAlCerrar;
    u.onShow = [&](const ui::UiCall &c) {
        if (c.text.startsWith(QStringLiteral("Se terminó la generación"))) estadoAlCerrar = u.status();
    };
    w.cmdAceptar->click();
    EXPECT_EQ(estadoAlCerrar, QStringLiteral("Listo.........."));
    EXPECT_TRUE(QFileInfo::exists(
        QDir(destino).filePath(QStringLiteral("ENVIOCD1209_01_25032012_143005.ZIP"))))
        << u.lastMessage().toStdString();
    EXPECT_TRUE(u.lastMessage().contains(QStringLiteral("Total DEFUNCIONES = 1")));
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(VentanaEnvio, TypingAndLeavingAField) {
    catalog::ScriptedPickerOpener picker;
    session().iPerfilAcceso = 1;
    frmEnvios w(QStringLiteral("X "));
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The opening puts the focus on "Enviar".
    QTRY_VERIFY(w.cmdAceptar->hasFocus());
    QLineEdit *perfil = w.txtDatos[CajaPerfil];
    perfil->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(perfil->hasFocus());
    // A letter is refused; a profile the user may not choose is refused on
    // leaving and the picker of the profiles 2 to 4 opens.
    QTest::keyClicks(perfil, QStringLiteral("a"));
    EXPECT_EQ(perfil->text(), QString());
    picker.answers.enqueue(catalog::PickerAnswer::byKey(QStringLiteral("3")));
    QTest::keyClicks(perfil, QStringLiteral("0"));  // full: moves on, the check runs
    QCoreApplication::processEvents();
    ASSERT_EQ(picker.opened.size(), 1);
    EXPECT_EQ(perfil->text(), QStringLiteral("3"));
    EXPECT_TRUE(perfil->hasFocus());
    EXPECT_EQ(w.txtDatos[CajaJurisdiccion]->text(), QStringLiteral("88"));
    EXPECT_TRUE(w.txtDatos[CajaClues]->isEnabled());
    // Left again, it passes.
    QTest::keyClick(perfil, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(perfil->hasFocus());
    EXPECT_EQ(picker.opened.size(), 1);
}

// The folder is chosen with "Cambiar ubicación" only: Backspace, Delete and
// typing leave it whole, it looks like a box that takes no keys, and Enter in
// it still moves on.
TEST_F(VentanaEnvio, TheFolderBoxTakesNoKeyAndLooksSo) {
    frmEnvios w(QStringLiteral("X "));
    w.show();
    QApplication::setActiveWindow(&w);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTRY_VERIFY(w.cmdAceptar->hasFocus());  // where the opening puts it
    QLineEdit *carpeta = w.txtDatos[CajaCarpeta];
    const QString antes = carpeta->text();
    ASSERT_FALSE(antes.isEmpty());
    EXPECT_TRUE(carpeta->isReadOnly());
    EXPECT_NE(carpeta->palette().color(QPalette::Base),
              w.txtDatos[CajaPerfil]->palette().color(QPalette::Base));
    carpeta->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(carpeta->hasFocus());
    carpeta->end(false);
    for (const Qt::Key k : {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_A})
        QTest::keyClick(carpeta, k);
    carpeta->home(false);
    QTest::keyClick(carpeta, Qt::Key_Delete);
    QTest::keyClick(carpeta, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(carpeta->text(), antes);
    QTest::keyClick(carpeta, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(carpeta->hasFocus());
}

TEST_F(VentanaEnvio, HealthUnitUsersSendTheirOwnAreaOnly) {
    session().iPerfilAcceso = 3;
    frmEnvios w(QStringLiteral("X "));
    EXPECT_FALSE(w.fraDatos->isEnabled());
}

TEST_F(VentanaEnvio, TheLogBrowserSaysWhenThereIsNothingAndWalksItsRows) {
    {
        frmBitaEnvio w(QStringLiteral("JALISCO - 2012"));
        EXPECT_EQ(u.lastMessage(), QStringLiteral("No existen registros en la Bitacora de Envio"));
        const int antes = u.beeps;
        w.tbrDatos_ButtonClick(1);
        w.tbrDatos_ButtonClick(4);
        EXPECT_EQ(u.beeps, antes + 2);
    }
    ASSERT_TRUE(db::exec(db::cnBD(),
                         QStringLiteral("INSERT INTO BITENVIO (NOMB_ARCH, FECHA_CREA) VALUES "
                                        "('A', '2012-03-25'), ('B', '2012-03-26')")));
    frmBitaEnvio w(QStringLiteral("JALISCO - 2012"));
    EXPECT_EQ(w.SSTab1->tabText(0), QStringLiteral("BITACORA DE ENVIOS - JALISCO "));
    EXPECT_EQ(w.dbgDatos->item(0, 1)->text(), QStringLiteral("25/03/12"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Envios.  Registro: 1 de 2"));
    const int antes = u.beeps;
    w.tbrDatos_ButtonClick(2);  // before the first: beep, stays
    EXPECT_EQ(u.beeps, antes + 1);
    EXPECT_EQ(w.filaActual(), 0);
    w.tbrDatos_ButtonClick(3);
    w.tbrDatos_ButtonClick(3);  // past the last: beep, stays
    EXPECT_EQ(u.beeps, antes + 2);
    EXPECT_EQ(w.filaActual(), 1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Envios.  Registro: 2 de 2"));
}
