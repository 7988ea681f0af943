// The send window as drawn: its boxes and frames after loading, the profile's
// defaults reaching the boxes, "En&viar" writing the archive, its keys, and
// the window free again after a failed send.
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
#include <QMessageBox>
#include <algorithm>
#include <QTest>

#include "catalog_lookup/template_picker.h"
#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/qt_ui.h"
#include "exchange/windows/send_log_window.h"
#include "exchange/windows/send_window.h"
#include "modal_driver.h"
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.cmdAceptar->hasFocus(); }, 5000)) << "w.cmdAceptar->hasFocus()";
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

// The send window's keys, each on a fresh window shown and active, from the
// control the row puts the focus on: Enter sends everything through the
// default "En&viar" (also right after a folder was chosen with its access
// key), each access key presses its button, Esc leaves from anywhere, and
// Enter in a place box that passes its check only moves on.
TEST_F(VentanaEnvio, EachKeyDoesWhatItsButtonDoes) {
    enum Hace { EnviaTodo, EnviaCausasExternas, EligeCarpeta, Sale, Avanza };
    enum Foco { EnEnviar, EnPerfil, EnCausas, EnUbicacion };
    const Qt::KeyboardModifiers alt = Qt::AltModifier, nada = Qt::NoModifier;
    const struct {
        const char *que;
        Foco foco;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> teclas;
        Hace hace;
    } casos[] = {
        {"Enter on opening", EnEnviar, {{Qt::Key_Return, nada}}, EnviaTodo},
        {"Space on Enviar", EnEnviar, {{Qt::Key_Space, nada}}, EnviaTodo},
        {"Alt+V", EnPerfil, {{Qt::Key_V, alt}}, EnviaTodo},
        {"Alt+C", EnPerfil, {{Qt::Key_C, alt}}, EnviaCausasExternas},
        {"Space on the external causes", EnCausas, {{Qt::Key_Space, nada}}, EnviaCausasExternas},
        {"Alt+U", EnEnviar, {{Qt::Key_U, alt}}, EligeCarpeta},
        {"Alt+U then Enter", EnEnviar, {{Qt::Key_U, alt}, {Qt::Key_Return, nada}}, EnviaTodo},
        {"a click on Cambiar ubicación then Enter", EnUbicacion, {{Qt::Key_Return, nada}}, EnviaTodo},
        {"Alt+S", EnPerfil, {{Qt::Key_S, alt}}, Sale},
        {"Esc in a place box", EnPerfil, {{Qt::Key_Escape, nada}}, Sale},
        {"Esc on Enviar", EnEnviar, {{Qt::Key_Escape, nada}}, Sale},
        {"Esc on the external causes", EnCausas, {{Qt::Key_Escape, nada}}, Sale},
        {"Enter in a place box", EnPerfil, {{Qt::Key_Return, nada}}, Avanza},
    };
    const QString destino = home.file(QStringLiteral("salida"));
    catalog::ScriptedPickerOpener picker;  // a blank box left opens no picker
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        QDir(destino).removeRecursively();
        QDir().mkpath(destino);
        u.clear();
        u.files.enqueue(destino);  // the folder "Cambiar ubicación" chooses
        frmEnvios w(QStringLiteral("X "));
        w.txtDatos[CajaCarpeta]->setText(home.path());
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.cmdAceptar->hasFocus(); }, 5000)) << "w.cmdAceptar->hasFocus()";  // where the opening puts it
        // "En&viar" is the one default button.
        for (QPushButton *b : w.findChildren<QPushButton *>())
            EXPECT_EQ(b->isDefault(), b == w.cmdAceptar) << b->text().toStdString();
        if (c.foco == EnUbicacion) {
            // The folder chosen with the mouse: the button keeps the focus.
            QTest::mouseClick(w.cmdUbicacion, Qt::LeftButton);
            QApplication::processEvents();
            ASSERT_TRUE(w.cmdUbicacion->hasFocus());
        }
        QWidget *foco = c.foco == EnEnviar      ? static_cast<QWidget *>(w.cmdAceptar)
                        : c.foco == EnCausas    ? static_cast<QWidget *>(w.Command1)
                        : c.foco == EnUbicacion ? static_cast<QWidget *>(w.cmdUbicacion)
                                                : w.txtDatos[CajaPerfil];
        if (c.hace == Avanza) w.txtDatos[CajaPerfil]->setText(QStringLiteral("0"));  // a profile that passes
        foco->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(foco->hasFocus());
        for (auto [k, m] : c.teclas) {
            QTest::keyClick(w.windowHandle(), k, m);
            QTest::qWait(k == Qt::Key_Return || k == Qt::Key_Escape ? 0 : 300);  // access keys click after a moment
        }
        QApplication::processEvents();
        const bool carpeta = std::any_of(u.calls.begin(), u.calls.end(),
                                         [](const ui::UiCall &k) { return k.kind == "chooseFolder"; });
        const bool eligio = c.hace == EligeCarpeta || c.teclas.size() > 1 || c.foco == EnUbicacion;
        EXPECT_EQ(carpeta, eligio);
        const bool enviado = u.lastMessage().startsWith(QStringLiteral("Se terminó la generación"));
        EXPECT_EQ(enviado, c.hace == EnviaTodo || c.hace == EnviaCausasExternas) << u.lastMessage().toStdString();
        if (enviado) {
            // A full send counts the fetal deaths too; the external causes only the deaths.
            EXPECT_EQ(u.lastMessage().contains(QStringLiteral("Total DEFUNCIONES FETALES")), c.hace == EnviaTodo);
            // Into the folder in the box: the one chosen when a key chose one.
            EXPECT_EQ(u.lastMessage().contains(QDir::toNativeSeparators(destino)), eligio);
            EXPECT_TRUE(w.isEnabled());
            EXPECT_EQ(u.status(), QStringLiteral("Listo.........."));
        }
        if (c.hace == EligeCarpeta) {
            EXPECT_EQ(w.txtDatos[CajaCarpeta]->text(), destino);
        }
        EXPECT_EQ(w.isVisible(), c.hace != Sale);
        EXPECT_TRUE(picker.opened.isEmpty());
        if (c.hace == Avanza) {
            EXPECT_TRUE(u.messages().isEmpty());
            QWidget *ahora = QApplication::focusWidget();
            EXPECT_NE(ahora, w.txtDatos[CajaPerfil]);
            EXPECT_TRUE(std::find(w.txtDatos.begin(), w.txtDatos.end(), ahora) != w.txtDatos.end())
                << (ahora ? ahora->objectName().toStdString() : "no focus");
        }
    }
}

// A send that fails, on the real boxes: the window takes nothing while the
// send runs, its box comes up over the window freed again, under the arrow,
// and takes Enter; the status keeps no progress, and the window takes its
// keys again: Alt+S leaves.
TEST_F(VentanaEnvio, AFailedSendFreesTheWindowWhichTakesItsKeysAgain) {
    ScopedOverride<ui::Ui> cajasReales{ui::uiSlot(), &ui::qtUi()};
    const QString destino = home.file(QStringLiteral("salida"));
    const QString zip = QDir(destino).filePath(QStringLiteral("ENVIOCD1209_01_25032012_143005.ZIP"));
    const QString base =
        QDir(paths::datosDir()).filePath(QStringLiteral("ENVIOCD1209_01_25032012_143005.mdb"));
    const struct {
        const char *que;
        bool baseBloqueada;  // the package database cannot be kept either
        const char *mensaje;
    } casos[] = {
        {"the archive cannot be written", false, "Error al realizar el Envio, verifique por favor"},
        {"neither can the database be kept", true, "Error en el envio de información....."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        QDir(destino).removeRecursively();
        QDir(base).removeRecursively();
        QFile::remove(base);
        ASSERT_TRUE(QDir().mkpath(zip));  // the archive's name is taken by a folder
        if (c.baseBloqueada) {
            ASSERT_TRUE(QDir().mkpath(base));
            QFile f(QDir(base).filePath(QStringLiteral("x")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        frmEnvios w(QStringLiteral("X "));
        w.txtDatos[CajaCarpeta]->setText(destino);
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.cmdAceptar->hasFocus(); }, 5000)) << "w.cmdAceptar->hasFocus()";
        QStringList cajas, estados;
        bool libreAlAvisar = false, relojAlAvisar = true;
        int avances = 0, avancesLibre = 0;
        ui::qtUi().setStatusSink([&](const QString &t) {
            if (!t.endsWith(QLatin1Char('%'))) return;
            ++avances;
            if (w.isEnabled()) ++avancesLibre;
        });
        duvo::test::ModalDriver driver(std::chrono::seconds(20), std::chrono::seconds(5));
        driver.next<QMessageBox>([&](QMessageBox &box) {
            cajas << box.text();
            libreAlAvisar = w.isEnabled();
            relojAlAvisar = QApplication::overrideCursor() != nullptr;
            estados << ui::qtUi().status();
            QTest::keyClick(box.windowHandle(), Qt::Key_Return);
        });
        QTest::keyClick(w.windowHandle(), Qt::Key_Return);
        driver.stop();
        ui::qtUi().setStatusSink(nullptr);
        ASSERT_EQ(cajas.size(), 1);
        EXPECT_TRUE(cajas[0].startsWith(QString::fromUtf8(c.mensaje))) << cajas[0].toStdString();
        EXPECT_GT(avances, 0);
        EXPECT_EQ(avancesLibre, 0) << "the window takes nothing while the send runs";
        EXPECT_TRUE(libreAlAvisar) << "the box comes up over a free window";
        EXPECT_FALSE(relojAlAvisar) << "the box comes up under the arrow";
        EXPECT_EQ(estados, QStringList{QString()}) << "the progress stays under the box";
        EXPECT_EQ(ui::qtUi().status(), QString());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(w.isEnabled());
        EXPECT_TRUE(w.cmdSalir->isEnabled());
        EXPECT_EQ(QApplication::activeModalWidget(), &w);
        // Offscreen, a closed box gives the activation to no window; a window
        // manager gives it back to the box's parent, as here.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(w.windowHandle(), Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000)) << "!w.isVisible()";
    }
    QDir(base).removeRecursively();
}
