// The user window walked as its supervisor does, with the real message boxes:
// which toolbar buttons are usable in each state and where the focus goes; no
// access key and no default button (Enter in a box is the box's own); and
// each refusal or failure of a save or a delete, its box closed with Enter,
// leaving the window in its state, the typed values kept, free and taking keys.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "common/windows/qt_ui.h"
#include "startup/windows/user_admin_window.h"
#include "users_fixture.h"
#include "window_walk.h"

namespace duvo::startup {
namespace {

class UserWalk : public duvo::test::UsersDb {
public:
    using UsersDb::db;

    void SetUp() override {
        UsersDb::SetUp();
        addUser(QStringLiteral("ANA"), QStringLiteral("CLAVEA"), 1, users::kTipoSupervisor,
                users::kDerechoActualizar, QStringLiteral("ANA LOPEZ"));
        addUser(QStringLiteral("BETO"), QStringLiteral("CLAVEB"), 1);
        const users::LoginCheck r = users::fnValidaUsuario(db, "ANA", "CLAVEA");
        ASSERT_EQ(r.status, users::LoginStatus::Admitted);
        session().UsuarioActual = r.user;
        session().iPerfilAcceso = 1;
    }
    void TearDown() override {
        delete w.data();
        session().UsuarioActual = CurrentUser();
        UsersDb::TearDown();
    }
    void open() {
        w = prAbreUsuarios();
        ASSERT_NE(w.data(), nullptr);
        ASSERT_TRUE(duvo::test::activate(w));
    }
    // A toolbar button pressed by the mouse, as the user does.
    void press(int boton) {
        QTest::mouseClick(w->tbrDatos->widgetForAction(w->botones[boton]), Qt::LeftButton);
    }
    QString toolbar() const { return duvo::test::enabledActions(w->tbrDatos).join(' '); }
    int rows() { return db::scalar(db, QStringLiteral("SELECT count(*) FROM Usuarios")).toInt(); }

    ScopedOverride<ui::Ui> realBoxes_{ui::uiSlot(), &ui::qtUi()};
    duvo::test::BoxesByEnter cajas;
    QPointer<frmAdminUser> w;
};

constexpr const char *kHojeandoUsuarios =
    "Primero Anterior Siguiente Último Altas Cambios Refrescar Buscar Bajas Imprimir Cerrar";
constexpr const char *kEditandoUsuario = "Grabar Cancelar Cerrar";

}  // namespace

// Browsing, an empty profile, adding and changing: the usable toolbar buttons,
// whether the frame takes keys and where the focus is; no access key and no
// default button anywhere, so Enter and Esc in a box do nothing to the window.
TEST_F(UserWalk, TheToolbarAndTheFocusInEveryState) {
    open();
    const auto estado = [this](const char *what, const char *botones, bool marco,
                               QWidget *foco) {
        SCOPED_TRACE(what);
        EXPECT_EQ(toolbar(), botones);
        EXPECT_EQ(w->fraUser->isEnabled(), marco);
        EXPECT_EQ(duvo::test::accessKeys(w), "");
        EXPECT_EQ(duvo::test::defaultButton(w), "");
        if (foco) { EXPECT_TRUE(foco->hasFocus()) << foco->objectName().toStdString(); }
        EXPECT_EQ(duvo::test::notFree(w), "");
    };
    estado("browsing", kHojeandoUsuarios, false, nullptr);

    press(frmAdminUser::Altas);
    estado("adding", kEditandoUsuario, true, w->txtDatos[0]);
    duvo::test::typeKeys(w, "eva");
    QTest::keyClick(w->windowHandle(), Qt::Key_Tab);
    EXPECT_TRUE(w->txtDatos[1]->hasFocus());
    QTest::keyClick(w->windowHandle(), Qt::Key_Escape);
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    EXPECT_TRUE(w->editando()) << "Esc and Enter leave the new user as typed";
    EXPECT_EQ(w->txtDatos[0]->text(), "EVA");
    press(frmAdminUser::Cancelar);
    estado("browsing after Cancelar", kHojeandoUsuarios, false, nullptr);
    EXPECT_EQ(w->txtDatos[0]->text(), "ANA");

    press(frmAdminUser::Siguiente);
    press(frmAdminUser::Cambios);
    estado("changing", kEditandoUsuario, true, w->txtDatos[1]);
    EXPECT_TRUE(w->txtDatos[0]->isReadOnly());
    EXPECT_EQ(w->txtDatos[0]->text(), "BETO");
    press(frmAdminUser::Cancelar);
    EXPECT_FALSE(w->txtDatos[0]->isReadOnly());

    delete w.data();
    session().iPerfilAcceso = 4;
    open();
    estado("an empty profile", "Altas Cambios Refrescar Buscar Bajas Imprimir Cerrar", false,
           nullptr);
}

// Each refusal and failure of Grabar and Bajas with its real box, closed with
// Enter: the box's text, whether the window still edits, nothing stored, and
// the window free with the focus where it was, taking the next key.
TEST_F(UserWalk, EveryRefusalAndFailureTakesEnterAndLeavesTheWindowFree) {
    open();
    struct Caso {
        const char *what;
        std::function<void(UserWalk &)> prepara;  // from browsing on ANA
        int boton;
        int cajas;  // Enter on each: a question is answered Sí
        QString texto;  // the last box
        bool editando;
        QLineEdit *foco;
    };
    const Caso casos[] = {
        {"passwords that differ",
         [](UserWalk &t) {
             t.press(frmAdminUser::Altas);
             duvo::test::typeKeys(t.w, "eva");
             t.w->txtDatos[1]->setText("UNO");
             t.w->txtConfirma->setText("DOS");
             t.w->txtDatos[2]->setFocus();
         },
         frmAdminUser::Grabar, 1, "Las claves no coinciden, verifique por favor", true,
         w->txtDatos[2]},
        {"a name already there",
         [](UserWalk &t) {
             t.press(frmAdminUser::Altas);
             duvo::test::typeKeys(t.w, "beto");
             t.w->txtDatos[1]->setText("UNO");
             t.w->txtConfirma->setText("UNO");
         },
         frmAdminUser::Grabar, 1, "El usuario ya existe, verifique por favor", true,
         w->txtDatos[0]},
        {"the only supervisor stepping down",
         [](UserWalk &t) {
             t.press(frmAdminUser::Cambios);
             t.w->optAdminUser[1]->click();
             t.w->txtDatos[1]->setFocus();
         },
         frmAdminUser::Grabar, 1,
         "Debe quedar al menos un usuario Supervisor en el perfil, verifique por favor", true,
         w->txtDatos[1]},
        {"a new user the database refuses",
         [](UserWalk &t) {
             ASSERT_TRUE(db::exec(t.db, "CREATE TRIGGER sin_altas BEFORE INSERT ON Usuarios "
                                        "BEGIN SELECT RAISE(ABORT, 'sin altas'); END"));
             t.press(frmAdminUser::Altas);
             duvo::test::typeKeys(t.w, "eva");
             t.w->txtDatos[1]->setText("UNO");
             t.w->txtConfirma->setText("UNO");
         },
         frmAdminUser::Grabar, 1, "sin altas", true, w->txtDatos[0]},
        {"deleting oneself",
         [](UserWalk &) {}, frmAdminUser::Bajas, 2,
         "No puede eliminar la cuenta porque se encuentra en uso", false, nullptr},
        {"a delete the database refuses",
         [](UserWalk &t) {
             ASSERT_TRUE(db::exec(t.db, "CREATE TRIGGER sin_bajas BEFORE DELETE ON Usuarios "
                                        "BEGIN SELECT RAISE(ABORT, 'sin bajas'); END"));
             t.press(frmAdminUser::Siguiente);
         },
         frmAdminUser::Bajas, 2, "sin bajas", false, nullptr},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.what);
        k.prepara(*this);
        cajas.texts.clear();
        cajas.enterOn(k.cajas);
        press(k.boton);
        ASSERT_TRUE(cajas.closed(k.cajas)) << cajas.texts.join('|').toStdString();
        EXPECT_TRUE(cajas.texts.value(k.cajas - 1).contains(k.texto))
            << cajas.texts.join('|').toStdString();
        EXPECT_EQ(w->editando(), k.editando);
        EXPECT_EQ(toolbar(), k.editando ? kEditandoUsuario : kHojeandoUsuarios);
        EXPECT_EQ(rows(), 2);
        EXPECT_EQ(duvo::test::notFree(w), "");
        if (k.foco) {
            EXPECT_TRUE(k.foco->hasFocus()) << k.foco->objectName().toStdString();
            k.foco->end(false);  // a box entered again may select its text
            const QString antes = k.foco->text();
            QTest::keyClick(w->windowHandle(), Qt::Key_X);
            EXPECT_EQ(k.foco->text(), antes + "X");
            press(frmAdminUser::Cancelar);
        } else {
            press(frmAdminUser::Siguiente);
            EXPECT_EQ(w->txtDatos[0]->text(), "BETO") << "the toolbar takes the next click";
        }
        db::exec(db, "DROP TRIGGER IF EXISTS sin_altas");
        db::exec(db, "DROP TRIGGER IF EXISTS sin_bajas");
        press(frmAdminUser::Primero);
        ASSERT_EQ(w->txtDatos[0]->text(), "ANA");
    }

    // Saved: no box, the new user shown, the window browsing and free.
    cajas.texts.clear();
    press(frmAdminUser::Altas);
    duvo::test::typeKeys(w, "eva");
    w->txtDatos[1]->setText("UNO");
    w->txtConfirma->setText("UNO");
    press(frmAdminUser::Grabar);
    EXPECT_TRUE(cajas.texts.isEmpty()) << cajas.texts.join('|').toStdString();
    EXPECT_EQ(w->txtDatos[0]->text(), "EVA");
    EXPECT_EQ(toolbar(), kHojeandoUsuarios);
    EXPECT_EQ(rows(), 3);
    EXPECT_EQ(duvo::test::notFree(w), "");
}

}  // namespace duvo::startup
