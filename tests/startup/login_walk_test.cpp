// The login window walked by keys alone, opened modal by runLogin with the
// real message boxes: its access keys and default button, what each way
// through it answers, and after every refusal (its box closed with Enter) the
// window free, with the focus where the user goes on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "common/windows/qt_ui.h"
#include "modal_driver.h"
#include "startup/windows/login_window.h"
#include "users_fixture.h"
#include "window_walk.h"

namespace duvo::startup {
namespace {

using duvo::test::pressAccessKey;

class LoginWalk : public duvo::test::UsersDb {
public:
    void SetUp() override {
        UsersDb::SetUp();
        frmInicio::setFailureDelay([] {});
    }
    void TearDown() override {
        frmInicio::setFailureDelay({});
        session().UsuarioActual = CurrentUser();
        UsersDb::TearDown();
    }
    // The login's box closed with Enter: the window free, the focus in `foco`.
    void afterBox(frmInicio &w, QLineEdit *foco) {
        ASSERT_TRUE(cajas.closed(1));
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(duvo::test::notFree(&w), "");
        EXPECT_TRUE(foco->hasFocus()) << foco->objectName().toStdString();
    }
    static void keys(frmInicio &w, const char *text) { duvo::test::typeKeys(&w, text); }
    static void key(frmInicio &w, Qt::Key k) { QTest::keyClick(w.windowHandle(), k); }

    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    duvo::test::BoxesByEnter cajas;
    QStringList &boxes = cajas.texts;
    duvo::test::ModalDriver &driver = cajas.driver;
};

}  // namespace

TEST_F(LoginWalk, EachWayThroughTheLoginByKeys) {
    addUser(QStringLiteral("ANA"), QStringLiteral("CLAVE1"), 0);
    const struct {
        const char *what;
        std::function<void(LoginWalk &, frmInicio &)> teclas;
        LoginResult result;
        int boxes;
    } casos[] = {
        {"name, Tab, password, Enter",
         [](LoginWalk &, frmInicio &w) {
             keys(w, "ana");
             key(w, Qt::Key_Tab);
             keys(w, "clave1");
             key(w, Qt::Key_Return);
         },
         LoginResult::Admitted, 0},
        {"Alt+U and Alt+C take to the boxes, Alt+A accepts",
         [](LoginWalk &, frmInicio &w) {
             pressAccessKey(&w, 'C');
             EXPECT_TRUE(w.txtPassword->hasFocus());
             keys(w, "clave1");
             pressAccessKey(&w, 'U');
             EXPECT_TRUE(w.txtUserName->hasFocus());
             keys(w, "ana");
             pressAccessKey(&w, 'A');
         },
         LoginResult::Admitted, 0},
        {"a wrong password, its box, then typing over the selected name",
         [](LoginWalk &t, frmInicio &w) {
             keys(w, "ana");
             key(w, Qt::Key_Tab);
             keys(w, "otra");
             key(w, Qt::Key_Return);
             t.afterBox(w, w.txtUserName);
             EXPECT_EQ(w.txtUserName->selectedText(), "ANA");
             keys(w, "ana");
             EXPECT_EQ(w.txtUserName->text(), "ANA");
             w.txtPassword->setFocus();
             w.txtPassword->clear();
             keys(w, "clave1");
             key(w, Qt::Key_Return);
         },
         LoginResult::Admitted, 1},
        {"Esc", [](LoginWalk &, frmInicio &w) { key(w, Qt::Key_Escape); }, LoginResult::Cancelled, 0},
        {"Space on the focused Cancelar", [](LoginWalk &, frmInicio &w) {
             w.cmdAccion[1]->setFocus();
             key(w, Qt::Key_Space);
         },
         LoginResult::Cancelled, 0},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.what);
        session().UsuarioActual = CurrentUser();
        boxes.clear();
        cajas.enterOn(k.boxes);
        driver.next<frmInicio>([this, &k](frmInicio &w) {
            ASSERT_TRUE(duvo::test::activate(&w));
            EXPECT_EQ(duvo::test::accessKeys(&w), "A:&Aceptar C:&Clave :|&Cancelar U:&Usuario :");
            EXPECT_EQ(duvo::test::defaultButton(&w), "&Aceptar");
            EXPECT_TRUE(w.txtUserName->hasFocus());
            k.teclas(*this, w);
        });
        EXPECT_EQ(runLogin(db), k.result);
        EXPECT_EQ(int(boxes.size()), k.boxes) << boxes.join('|').toStdString();
        EXPECT_EQ(session().UsuarioActual.loggedIn(), k.result == LoginResult::Admitted);
        EXPECT_EQ(driver.waiting(), 0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The first supervisor: the confirmation box is there with its own access
// key; two typings that differ are refused with a box (Enter) that leaves the
// confirmation empty and focused, and the window takes the right one.
TEST_F(LoginWalk, TheFirstSupervisorByKeys) {
    session().iPerfilAcceso = 2;
    cajas.enterOn(1);
    driver.next<frmInicio>([this](frmInicio &w) {
        ASSERT_TRUE(duvo::test::activate(&w));
        EXPECT_EQ(duvo::test::accessKeys(&w),
                  "A:&Aceptar C:&Clave :|&Cancelar O:C&onfirmar clave : U:&Usuario :");
        keys(w, "jefe");
        key(w, Qt::Key_Tab);
        keys(w, "uno");
        key(w, Qt::Key_Tab);
        keys(w, "dos");
        key(w, Qt::Key_Return);
        afterBox(w, w.txtConfirma);
        EXPECT_EQ(boxes.value(0), "Las claves no coinciden, verifique por favor");
        EXPECT_EQ(w.txtConfirma->text(), "");
        keys(w, "uno");
        key(w, Qt::Key_Return);
    });
    EXPECT_EQ(runLogin(db), LoginResult::Admitted);
    EXPECT_EQ(users::countUsers(db), 1);
    EXPECT_EQ(session().UsuarioActual.Nom_Usu, "JEFE");
}

}  // namespace duvo::startup
