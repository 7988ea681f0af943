// The login window, offscreen: its texts, keys, admission, refusal, the first
// user and Cancelar.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/testing/scripted_ui.h"
#include "modal_driver.h"
#include "startup/windows/login_window.h"
#include "users_fixture.h"

using namespace duvo;
using startup::frmInicio;

namespace {

// Types text key by key, letters beyond ASCII included.
void typeText(QWidget *box, const QString &text) {
    // Each character goes in as one key click. The key code is the upper-cased code point and the
    // event text is the character as typed, so "ñ" arrives as the code of "Ñ" with text "ñ". Any
    // upper-casing seen in the box is therefore the window's own work.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, static_cast<Qt::Key>(c.toUpper().unicode()),
                            QString(c), Qt::NoModifier);
}

// Fixture for windows built directly on the users database. Boxes the window raises are read back
// from sui. The failure delay is swapped for a counter, so refusals neither wait nor go unseen.
class LoginWindow : public duvo::test::UsersDb {
protected:
    void SetUp() override {
        UsersDb::SetUp();
        // The delay hook counts its calls. RightPasswordAdmits expects 0 and each wrong-password
        // round expects exactly 1.
        frmInicio::setFailureDelay([this] { ++delays; });
    }
    void TearDown() override {
        modal.stop();
        // The hook captures this fixture, so it is emptied before the fixture goes away and no
        // later test can call into it.
        frmInicio::setFailureDelay({});
        UsersDb::TearDown();
    }
    // Shows the window and makes it the active one, as the modal login is.
    void show(frmInicio &w) {
        w.show();
        // Key clicks reach the focused widget of the active window, so the window is activated and
        // awaited before focus goes to the name box.
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.txtUserName->setFocus();
    }
    void type(QWidget *box, const QString &text) { typeText(box, text); }

    ui::ScriptedUi sui;
    int delays = 0;
    duvo::test::ModalDriver modal;
};

}  // namespace

TEST_F(LoginWindow, Texts) {
    addUser(QStringLiteral("ANA"), QStringLiteral("X"), 1);
    frmInicio w(db);
    // Built with one user present, so the window opens in plain login mode.
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w.lblNombreCorto->text(), QStringLiteral("DUVO"));
    EXPECT_EQ(w.lblVersion->text(), QStringLiteral("Versión  3.1.6"));
    EXPECT_EQ(w.lblUsuario->text(), QStringLiteral("&Usuario :"));
    EXPECT_EQ(w.lblClave->text(), QStringLiteral("&Clave :"));
    EXPECT_EQ(w.cmdAccion[0]->text(), QStringLiteral("&Aceptar"));
    EXPECT_EQ(w.cmdAccion[1]->text(), QStringLiteral("&Cancelar"));
    EXPECT_TRUE(w.cmdAccion[0]->isDefault());
    // These limits drive the next test: the fifth name character and the eighth password character
    // are where focus moves on.
    EXPECT_EQ(w.txtUserName->maxLength(), 5);
    EXPECT_EQ(w.txtPassword->maxLength(), 8);
    EXPECT_EQ(w.txtPassword->echoMode(), QLineEdit::Password);
    // With users present the first-user fields stay hidden.
    EXPECT_FALSE(w.primerUsuario());
    EXPECT_TRUE(w.txtConfirma->isHidden());
    EXPECT_TRUE(w.lblPrimerUsuario->isHidden());
}

// Trace: "añ" gives "AÑ", 2 of 5, and focus stays. "bcd" brings the name to 5 and focus jumps to
// the password. Eight password letters fill it and focus leaves it.
TEST_F(LoginWindow, KeysAreUpperCasedAndAFullBoxMovesOn) {
    addUser(QStringLiteral("ANA"), QStringLiteral("X"), 1);
    frmInicio w(db);
    show(w);
    type(w.txtUserName, QStringLiteral("añ"));
    EXPECT_EQ(w.txtUserName->text(), QStringLiteral("AÑ"));
    EXPECT_TRUE(w.txtUserName->hasFocus());
    type(w.txtUserName, QStringLiteral("bcd"));
    EXPECT_EQ(w.txtUserName->text(), QStringLiteral("AÑBCD"));
    EXPECT_TRUE(w.txtPassword->hasFocus());
    type(w.txtPassword, QStringLiteral("abcdefgh"));
    EXPECT_EQ(w.txtPassword->text(), QStringLiteral("ABCDEFGH"));
    EXPECT_FALSE(w.txtPassword->hasFocus());

    // A blank in front keeps a five-character name from moving on.
    w.txtUserName->setFocus();
    w.txtUserName->clear();
    // The leading blank is kept in the text, not trimmed. The name is five characters long, yet
    // focus stays.
    type(w.txtUserName, QStringLiteral(" abcd"));
    EXPECT_EQ(w.txtUserName->text(), QStringLiteral(" ABCD"));
    EXPECT_TRUE(w.txtUserName->hasFocus());
}

TEST_F(LoginWindow, RightPasswordAdmits) {
    addUser(QStringLiteral("ANA"), QStringLiteral("CLAVE1"), 2, users::kTipoSupervisor,
            users::kDerechoActualizar, QStringLiteral("ANA LOPEZ"));
    frmInicio w(db);
    show(w);
    type(w.txtUserName, QStringLiteral("ana"));
    w.txtPassword->setFocus();
    type(w.txtPassword, QStringLiteral("clave1"));
    QTest::keyClick(w.txtPassword, Qt::Key_Return);  // Enter presses Aceptar
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(sui.messages().isEmpty());
    // An admission never runs the failure delay.
    EXPECT_EQ(delays, 0);
    const CurrentUser &u = session().UsuarioActual;
    EXPECT_EQ(u.Nom_Usu, QStringLiteral("ANA"));
    EXPECT_EQ(u.Descripcion, QStringLiteral("ANA LOPEZ"));
    EXPECT_EQ(u.PerfilId, 2);
    // The password box is emptied once the user is admitted.
    EXPECT_TRUE(w.txtPassword->text().isEmpty());
}

TEST_F(LoginWindow, WrongPasswordIsRefusedAfterTheDelay) {
    addUser(QStringLiteral("ANA"), QStringLiteral("CLAVE1"), 2);
    // A known name with a wrong password and an unknown name go through the same steps. Both
    // rounds check the same box text and one delay.
    for (const char *name : {"ANA", "NADIE"}) {
        sui.clear();
        delays = 0;
        // A fresh window each round, so selection and focus come only from that round's refusal.
        frmInicio w(db);
        show(w);
        type(w.txtUserName, QString::fromUtf8(name));
        w.txtPassword->setFocus();
        type(w.txtPassword, QStringLiteral("CLAVE2"));
        // Aceptar is clicked with the mouse here, where RightPasswordAdmits used Enter.
        QTest::mouseClick(w.cmdAccion[0], Qt::LeftButton);
        EXPECT_NE(w.result(), QDialog::Accepted);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(delays, 1);
        ASSERT_NE(sui.lastBox(), nullptr);
        EXPECT_EQ(sui.lastBox()->text,
                  QStringLiteral("Usuario o Clave inválido, verifique por favor"));
        EXPECT_EQ(sui.lastBox()->title, QStringLiteral("Acceso - DUVO"));
        EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Critical);
        EXPECT_FALSE(session().UsuarioActual.loggedIn());
        // The name is selected, so typing replaces it; the password stays.
        EXPECT_TRUE(w.txtUserName->hasFocus());
        // "NADIE" fills all five places, so typing it moves focus to the password. The refusal
        // still brings focus back and selects the name.
        EXPECT_EQ(w.txtUserName->selectedText(), QString::fromUtf8(name));
        EXPECT_EQ(w.txtPassword->text(), QStringLiteral("CLAVE2"));
    }
}

TEST_F(LoginWindow, FailedLookupIsReportedAndAdmitsNobody) {
    addUser(QStringLiteral("ANA"), QStringLiteral("X"), 1);
    frmInicio w(db);
    // The table is dropped after construction, so the window starts in plain login mode and only
    // the lookup on Aceptar fails.
    ASSERT_TRUE(db::exec(db, QStringLiteral("DROP TABLE Usuarios")));
    w.txtUserName->setText(QStringLiteral("ANA"));
    w.txtPassword->setText(QStringLiteral("X"));
    // The window is never shown. setText and click() are enough to drive the login.
    w.cmdAccion[0]->click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_FALSE(session().UsuarioActual.loggedIn());
    ASSERT_NE(sui.lastBox(), nullptr);
    EXPECT_TRUE(sui.lastBox()->text.contains(QLatin1String("Usuarios")))
        << sui.lastMessage().toStdString();
    EXPECT_EQ(sui.lastBox()->title, QStringLiteral("Acceso - DUVO"));
}

// No user is added, so the empty table puts the window into first-user mode. The profile set in
// the session is stored with the new user, giving the 2 at the end of "JEFE/1/1/2".
TEST_F(LoginWindow, EmptyTableCreatesTheFirstSupervisor) {
    session().iPerfilAcceso = 2;
    frmInicio w(db);
    show(w);
    ASSERT_TRUE(w.primerUsuario());
    EXPECT_FALSE(w.txtConfirma->isHidden());
    EXPECT_EQ(w.lblPrimerUsuario->text(),
              QStringLiteral("No existen usuarios registrados. Capture el nombre y la clave del "
                             "primer usuario (Supervisor)."));

    // The two typings differ: refused, nothing stored.
    type(w.txtUserName, QStringLiteral("jefe"));
    w.txtPassword->setFocus();
    type(w.txtPassword, QStringLiteral("uno"));
    w.txtConfirma->setFocus();
    type(w.txtConfirma, QStringLiteral("dos"));
    w.cmdAccion[0]->click();
    EXPECT_EQ(sui.lastMessage(), QStringLiteral("Las claves no coinciden, verifique por favor"));
    EXPECT_EQ(users::countUsers(db), 0);
    EXPECT_NE(w.result(), QDialog::Accepted);

    // An empty password is refused too.
    w.txtPassword->clear();
    // With both boxes empty the typings agree, so the refusal comes from the password check
    // instead.
    w.txtConfirma->clear();
    w.cmdAccion[0]->click();
    EXPECT_EQ(sui.lastMessage(), users::resultText(users::Result::InvalidPassword));
    EXPECT_EQ(users::countUsers(db), 0);

    w.txtPassword->setText(QStringLiteral("UNO"));
    w.txtConfirma->setText(QStringLiteral("UNO"));
    w.cmdAccion[0]->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(users::countUsers(db), 1);
    EXPECT_EQ(db::scalar(db, QStringLiteral("SELECT Nom_Usu || '/' || Tip_Usu || '/' || Der_usu "
                                            "|| '/' || PerfilId FROM Usuarios"))
                  .toString(),
              QStringLiteral("JEFE/1/1/2"));
    // The typed password appears in none of the stored text.
    EXPECT_FALSE(allStoredText().contains(QLatin1String("UNO")));
    EXPECT_EQ(session().UsuarioActual.Nom_Usu, QStringLiteral("JEFE"));
    EXPECT_EQ(session().UsuarioActual.Tip_Usu, QStringLiteral("1"));
    EXPECT_FALSE(session().UsuarioActual.soloConsulta());

    // The next login asks only for name and password.
    frmInicio next(db);
    // Now one user exists, so a new window asks for no confirmation.
    EXPECT_FALSE(next.primerUsuario());
}

TEST_F(LoginWindow, CancelEndsTheLoginWithoutAnyQuestion) {
    addUser(QStringLiteral("ANA"), QStringLiteral("X"), 1);
    // The queued callback acts on the modal window that runLogin opens, and runLogin returns once
    // Cancelar closes it.
    modal.next<frmInicio>([](frmInicio &w) {
        w.txtUserName->setText(QStringLiteral("ANA"));
        w.cmdAccion[1]->click();
    });
    EXPECT_EQ(startup::runLogin(db), startup::LoginResult::Cancelled);
    // Not even a confirmation question was asked.
    EXPECT_TRUE(sui.calls.isEmpty());
    EXPECT_FALSE(session().UsuarioActual.loggedIn());

    // Esc is Cancelar as well.
    modal.next<frmInicio>([](frmInicio &w) { QTest::keyClick(&w, Qt::Key_Escape); });
    EXPECT_EQ(startup::runLogin(db), startup::LoginResult::Cancelled);
}
