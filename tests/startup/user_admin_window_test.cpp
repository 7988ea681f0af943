// The user window, offscreen: who may open it, its texts, browsing, Altas,
// Cambios and Bajas.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "common/testing/scripted_ui.h"
#include "startup/windows/user_admin_window.h"
#include "users_fixture.h"

using namespace duvo;
using startup::frmAdminUser;

namespace {

// Fixture data: ANA (supervisor with the update right), CARLA (modular with the consult right) and
// BETO (defaults) are in profile 1, and DORA is in profile 2. ANA is logged in, so browsing shows
// three rows in name order: ANA, BETO, CARLA. DORA stays out of the window but still counts for
// name clashes and deletes.
class UserWindow : public duvo::test::UsersDb {
protected:
    void SetUp() override {
        UsersDb::SetUp();
        addUser(QStringLiteral("ANA"), QStringLiteral("CLAVEA"), 1, users::kTipoSupervisor,
                users::kDerechoActualizar, QStringLiteral("ANA LOPEZ"));
        addUser(QStringLiteral("CARLA"), QStringLiteral("CLAVEC"), 1, users::kTipoModular,
                users::kDerechoConsultar, QStringLiteral("CARLA RUIZ"));
        addUser(QStringLiteral("BETO"), QStringLiteral("CLAVEB"), 1);
        addUser(QStringLiteral("DORA"), QStringLiteral("CLAVED"), 2);
        // Logging in sets both the current user and the profile to browse, so a test that logs in
        // as someone else also changes the profile.
        logIn(QStringLiteral("ANA"), QStringLiteral("CLAVEA"));
    }
    void TearDown() override {
        delete w.data();
        UsersDb::TearDown();
    }
    // ASSERT_EQ inside this void helper returns only from the helper; a failed login is recorded,
    // but the calling test keeps running.
    void logIn(const QString &name, const QString &pw) {
        const users::LoginCheck r = users::fnValidaUsuario(db, name, pw);
        ASSERT_EQ(r.status, users::LoginStatus::Admitted);
        session().UsuarioActual = r.user;
        session().iPerfilAcceso = r.user.PerfilId;
    }
    void open() {
        w = startup::prAbreUsuarios();
        // A null window prints the last message the scripted UI received, usually the refusal that
        // stopped the window from opening.
        ASSERT_NE(w.data(), nullptr) << sui.lastMessage().toStdString();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Calls the toolbar slot directly instead of through the QAction, so the button's enabled
    // state plays no part in reaching it.
    void click(int button) { w->tbrDatos_ButtonClick(button); }
    QString shown() const { return w->txtDatos[0]->text(); }
    // Lists every user of every profile as name:profile, sorted by name and joined by
    // group_concat, for example "ANA:1,BETO:1,CARLA:1,DORA:2".
    QString names() {
        return db::scalar(db, QStringLiteral("SELECT group_concat(Nom_Usu || ':' || PerfilId) "
                                             "FROM (SELECT * FROM Usuarios ORDER BY Nom_Usu)"))
            .toString();
    }
    // Only the login status is returned, which is enough to check which password is stored.
    users::LoginStatus login(const char *name, const char *pw) {
        return users::fnValidaUsuario(db, QString::fromUtf8(name), QString::fromUtf8(pw)).status;
    }

    // Tests read shown messages, box titles, icons and beeps from sui, and queue its answers to
    // questions before the click that asks them.
    ui::ScriptedUi sui;
    QPointer<frmAdminUser> w;
};

}  // namespace

TEST_F(UserWindow, OnlySupervisorsOpenIt) {
    logIn(QStringLiteral("CARLA"), QStringLiteral("CLAVEC"));
    // CARLA is modular, so opening is refused with a message and no window is returned.
    EXPECT_EQ(startup::prAbreUsuarios(), nullptr);
    EXPECT_EQ(sui.lastMessage(),
              QStringLiteral("Sólo un usuario Supervisor puede administrar los usuarios"));
    EXPECT_EQ(sui.lastBox()->title, QStringLiteral("Usuarios"));
    // The window must not be left behind as a hidden top-level widget after the refusal.
    for (QWidget *t : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<frmAdminUser *>(t), nullptr);
}

TEST_F(UserWindow, TextsAndTheFirstRow) {
    open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Accesos Autorizados"));
    EXPECT_EQ(w->SSTab1->tabText(0), QStringLiteral("USUARIOS"));
    QStringList labels;
    for (QLabel *l : w->lblDatos) labels << l->text();
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("Usuario :"), QStringLiteral("Clave :"),
                           QStringLiteral("Nombre :"), QStringLiteral("Restricciones : ")}));
    QStringList tips;
    // Tooltips are read for indices 1 to 13 in toolbar order; index 0 of botones is not checked.
    for (int i = 1; i <= 13; ++i) tips << w->botones[i]->toolTip();
    EXPECT_EQ(tips, (QStringList{QStringLiteral("Primero"), QStringLiteral("Anterior"),
                                 QStringLiteral("Siguiente"), QStringLiteral("Último"),
                                 QStringLiteral("Altas de registros"),
                                 QStringLiteral("Cambios de Registros"),
                                 QStringLiteral("Refrescar"), QStringLiteral("Grabar Movimiento"),
                                 QStringLiteral("Cancelar Movimiento"), QStringLiteral("Buscar"),
                                 QStringLiteral("Bajas de registros"), QStringLiteral("Imprimir"),
                                 QStringLiteral("Cerrar")}));
    EXPECT_EQ(w->optAdminUser[0]->text(), QStringLiteral("Supervisor"));
    EXPECT_EQ(w->chkAdminUser[1]->text(), QStringLiteral("Consultar"));
    // The limits are name 5, password 8 and description 30 characters.
    EXPECT_EQ(w->txtDatos[0]->maxLength(), 5);
    EXPECT_EQ(w->txtDatos[1]->maxLength(), 8);
    EXPECT_EQ(w->txtDatos[2]->maxLength(), 30);
    EXPECT_EQ(w->txtDatos[1]->echoMode(), QLineEdit::Password);

    // Browsing the users of the current profile in name order; the frame is shut.
    EXPECT_FALSE(w->fraUser->isEnabled());
    EXPECT_EQ(w->rsUsuarios.RecordCount(), 3);
    EXPECT_EQ(shown(), QStringLiteral("ANA"));
    EXPECT_EQ(w->txtDatos[2]->text(), QStringLiteral("ANA LOPEZ"));
    EXPECT_TRUE(w->optAdminUser[0]->isChecked());
    EXPECT_TRUE(w->chkAdminUser[0]->isChecked());
    // No password is read or shown.
    EXPECT_TRUE(w->txtDatos[1]->text().isEmpty());
    // The password column is not even in the recordset, not just hidden from the box.
    EXPECT_FALSE(w->rsUsuarios.hasField(QStringLiteral("Cla_Usu")));
}

TEST_F(UserWindow, MovesBeepAtTheEnds) {
    open();
    // On the first row, Anterior beeps once and stays on ANA.
    click(frmAdminUser::Anterior);
    EXPECT_EQ(sui.beeps, 1);
    EXPECT_EQ(shown(), QStringLiteral("ANA"));
    click(frmAdminUser::Siguiente);
    EXPECT_EQ(shown(), QStringLiteral("BETO"));
    // CARLA, the last of the three, has only the consult right, so the second check box is the one
    // set.
    click(frmAdminUser::Ultimo);
    EXPECT_EQ(shown(), QStringLiteral("CARLA"));
    EXPECT_TRUE(w->chkAdminUser[1]->isChecked());
    EXPECT_FALSE(w->chkAdminUser[0]->isChecked());
    // Siguiente past the last row beeps a second time and keeps CARLA.
    click(frmAdminUser::Siguiente);
    EXPECT_EQ(sui.beeps, 2);
    EXPECT_EQ(shown(), QStringLiteral("CARLA"));
    click(frmAdminUser::Primero);
    EXPECT_EQ(shown(), QStringLiteral("ANA"));
}

TEST_F(UserWindow, AltasStoresAHashedUserOfTheProfile) {
    open();
    click(frmAdminUser::Altas);
    EXPECT_TRUE(w->fraUser->isEnabled());
    EXPECT_TRUE(w->txtDatos[0]->text().isEmpty());
    EXPECT_FALSE(w->botones[frmAdminUser::Bajas]->isEnabled());
    EXPECT_TRUE(w->botones[frmAdminUser::Grabar]->isEnabled());

    // Lower case reaches the box upper-cased; a comma, a hyphen and Enter beep.
    w->txtDatos[0]->setFocus();
    // Lower-case j is taken and upper-cased. The comma, the hyphen and the Return below each beep,
    // giving 3 beeps.
    QTest::keyClicks(w->txtDatos[0], QStringLiteral("j,-"));
    QTest::keyClick(w->txtDatos[0], Qt::Key_Return);
    EXPECT_EQ(sui.beeps, 3);
    // The period is accepted, so the box reads "JO.E".
    QTest::keyClicks(w->txtDatos[0], QStringLiteral("o.e"));
    EXPECT_EQ(w->txtDatos[0]->text(), QStringLiteral("JO.E"));
    w->txtDatos[1]->setText(QStringLiteral("SECRETO"));
    w->txtConfirma->setText(QStringLiteral("SECRETA"));
    w->txtDatos[2]->setText(QStringLiteral("JOSE PEREZ"));
    // Checking consult sets the hidden right field to "2".
    w->chkAdminUser[1]->click();  // read only
    EXPECT_EQ(w->txtDatos[5]->text(), QStringLiteral("2"));

    // With SECRETO against SECRETA, Grabar is refused. The window keeps editing and the row count
    // stays at 3.
    click(frmAdminUser::Grabar);
    EXPECT_EQ(sui.lastMessage(), QStringLiteral("Las claves no coinciden, verifique por favor"));
    EXPECT_EQ(sui.lastBox()->title, QStringLiteral("Usuarios"));
    EXPECT_TRUE(w->editando());
    EXPECT_EQ(w->rsUsuarios.RecordCount(), 3);

    w->txtConfirma->setText(QStringLiteral("SECRETO"));
    click(frmAdminUser::Grabar);
    EXPECT_FALSE(w->editando());
    EXPECT_FALSE(w->fraUser->isEnabled());
    EXPECT_EQ(w->rsUsuarios.RecordCount(), 4);
    EXPECT_EQ(shown(), QStringLiteral("JO.E"));  // the user saved
    EXPECT_TRUE(w->txtDatos[1]->text().isEmpty());
    // Description, type, right and profile are joined; profile 1 comes from the session, not from
    // any typed field.
    EXPECT_EQ(db::scalar(db,
                         QStringLiteral("SELECT Descrip || '/' || Tip_Usu || '/' || Der_usu "
                                        "|| '/' || PerfilId FROM Usuarios WHERE Nom_Usu = ?"),
                         {QStringLiteral("JO.E")})
                  .toString(),
              QStringLiteral("JOSE PEREZ/2/2/1"));
    // The typed password appears in no column of any row, yet the login below admits it, so the
    // stored value is something fnValidaUsuario can check it against.
    EXPECT_FALSE(allStoredText().contains(QLatin1String("SECRETO")));
    EXPECT_EQ(login("JO.E", "SECRETO"), users::LoginStatus::Admitted);

    // A new user whose name sorts first is the one shown too.
    click(frmAdminUser::Altas);
    // ABEL sorts before ANA; after the save, the window must move to the new row, not to the first
    // or the previous one.
    w->txtDatos[0]->setText(QStringLiteral("ABEL"));
    w->txtDatos[1]->setText(QStringLiteral("X"));
    w->txtConfirma->setText(QStringLiteral("X"));
    click(frmAdminUser::Grabar);
    EXPECT_EQ(shown(), QStringLiteral("ABEL"));
    EXPECT_EQ(w->rsUsuarios.RecordCount(), 5);

    // A name already present is refused.
    click(frmAdminUser::Altas);
    // DORA belongs to profile 2, yet the name is refused in profile 1, so names clash across
    // profiles.
    w->txtDatos[0]->setText(QStringLiteral("DORA"));
    w->txtDatos[1]->setText(QStringLiteral("X"));
    w->txtConfirma->setText(QStringLiteral("X"));
    click(frmAdminUser::Grabar);
    EXPECT_EQ(sui.lastMessage(), QStringLiteral("El usuario ya existe, verifique por favor"));
    // Cancelar after the refusal returns to browsing on the last shown row, ABEL, with nothing
    // added.
    click(frmAdminUser::Cancelar);
    EXPECT_FALSE(w->editando());
    EXPECT_EQ(shown(), QStringLiteral("ABEL"));
    EXPECT_EQ(w->rsUsuarios.RecordCount(), 5);
}

TEST_F(UserWindow, CambiosKeepsTheNameAndSetsANewPasswordOnlyWhenTyped) {
    open();
    click(frmAdminUser::Siguiente);  // BETO
    click(frmAdminUser::Cambios);
    // In Cambios the name is read-only and the focus starts in the password box, which is blank.
    EXPECT_TRUE(w->txtDatos[0]->isReadOnly());
    EXPECT_TRUE(w->txtDatos[1]->hasFocus());
    EXPECT_TRUE(w->txtDatos[1]->text().isEmpty());
    w->txtDatos[2]->setText(QStringLiteral("ALBERTO"));
    click(frmAdminUser::Grabar);
    EXPECT_EQ(shown(), QStringLiteral("BETO"));
    EXPECT_EQ(w->txtDatos[2]->text(), QStringLiteral("ALBERTO"));
    EXPECT_FALSE(w->txtDatos[0]->isReadOnly());
    // A blank password on save keeps the old hash, so CLAVEB still works.
    EXPECT_EQ(login("BETO", "CLAVEB"), users::LoginStatus::Admitted);  // blank kept it

    click(frmAdminUser::Cambios);
    w->txtDatos[1]->setText(QStringLiteral("NUEVA"));
    w->txtConfirma->setText(QStringLiteral("NUEVA"));
    click(frmAdminUser::Grabar);
    // Once a new password is typed and confirmed, the old one is refused.
    EXPECT_EQ(login("BETO", "CLAVEB"), users::LoginStatus::Refused);
    EXPECT_EQ(login("BETO", "NUEVA"), users::LoginStatus::Admitted);
}

TEST_F(UserWindow, TheOnlySupervisorCannotStepDown) {
    open();
    ASSERT_EQ(shown(), QStringLiteral("ANA"));
    click(frmAdminUser::Cambios);
    w->optAdminUser[1]->click();  // Modular
    // The hidden type field follows the radio button as soon as it is clicked.
    EXPECT_EQ(w->txtDatos[4]->text(), users::kTipoModular);
    click(frmAdminUser::Grabar);
    EXPECT_EQ(sui.lastMessage(), QStringLiteral("Debe quedar al menos un usuario Supervisor en "
                                                "el perfil, verifique por favor"));
    EXPECT_EQ(sui.lastBox()->title, QStringLiteral("Usuarios"));
    EXPECT_TRUE(w->editando());  // the typed values stay for a correction
    // The refusal writes nothing, so ANA is still supervisor in the database.
    EXPECT_EQ(db::scalar(db, QStringLiteral("SELECT Tip_Usu FROM Usuarios WHERE Nom_Usu = 'ANA'"))
                  .toString(),
              users::kTipoSupervisor);
    click(frmAdminUser::Cancelar);
    EXPECT_FALSE(w->editando());
}

TEST_F(UserWindow, BajasAsksRefusesSelfAndDeletesOneUserOfTheProfile) {
    open();
    // The logged-in user's own account.
    sui.answers.enqueue(ui::Answer::Yes);
    click(frmAdminUser::Bajas);
    ASSERT_EQ(sui.messages().size(), 2);
    EXPECT_EQ(sui.calls[0].text, QStringLiteral("¿Desea borrar el registro Actual?"));
    EXPECT_EQ(sui.calls[0].title, QStringLiteral("Atención"));
    EXPECT_EQ(sui.calls[0].icon, ui::Icon::Question);
    EXPECT_EQ(sui.lastMessage(),
              QStringLiteral("No puede eliminar la cuenta porque se encuentra en uso"));
    // The refusal uses the DUVO title and an exclamation icon, unlike the Usuarios title of the
    // save refusals.
    EXPECT_EQ(sui.lastBox()->title, QStringLiteral("DUVO"));
    EXPECT_EQ(sui.lastBox()->icon, ui::Icon::Exclamation);

    // No keeps everything as it was.
    click(frmAdminUser::Siguiente);  // BETO
    // Answering No leaves BETO shown and every row, in both profiles, in place.
    sui.answers.enqueue(ui::Answer::No);
    click(frmAdminUser::Bajas);
    EXPECT_EQ(shown(), QStringLiteral("BETO"));
    EXPECT_EQ(names(), QStringLiteral("ANA:1,BETO:1,CARLA:1,DORA:2"));

    // Yes deletes only BETO. DORA in profile 2 is untouched, and the window falls back to ANA with
    // two rows.
    sui.answers.enqueue(ui::Answer::Yes);
    click(frmAdminUser::Bajas);
    EXPECT_EQ(names(), QStringLiteral("ANA:1,CARLA:1,DORA:2"));
    EXPECT_EQ(shown(), QStringLiteral("ANA"));
    EXPECT_EQ(w->rsUsuarios.RecordCount(), 2);
}

TEST_F(UserWindow, AnEmptyProfileOpensEmptyAndAltasAddsItsFirstUser) {
    // No fixture user has profile 4, so the window opens with no rows.
    session().iPerfilAcceso = 4;
    open();
    EXPECT_EQ(w->rsUsuarios.RecordCount(), 0);
    // The four move buttons occupy the index range from Primero to Ultimo, and all of them are
    // disabled.
    for (int i = frmAdminUser::Primero; i <= frmAdminUser::Ultimo; ++i)
        EXPECT_FALSE(w->botones[i]->isEnabled()) << i;
    // With no current row, Cambios and Bajas each just beep, giving 2 beeps and no message or
    // question.
    click(frmAdminUser::Cambios);
    click(frmAdminUser::Bajas);
    EXPECT_EQ(sui.beeps, 2);
    EXPECT_TRUE(sui.messages().isEmpty());

    click(frmAdminUser::Altas);
    w->txtDatos[0]->setText(QStringLiteral("EVA"));
    w->txtDatos[1]->setText(QStringLiteral("E1"));
    w->txtConfirma->setText(QStringLiteral("E1"));
    click(frmAdminUser::Grabar);
    EXPECT_EQ(shown(), QStringLiteral("EVA"));
    EXPECT_TRUE(w->botones[frmAdminUser::Primero]->isEnabled());
    // The new user takes profile 4 from the session's iPerfilAcceso.
    EXPECT_EQ(db::scalar(db, QStringLiteral("SELECT PerfilId FROM Usuarios WHERE Nom_Usu = 'EVA'"))
                  .toInt(),
              4);
}

TEST_F(UserWindow, OpensAsAChildWindowAndCerrarClosesIt) {
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    // Given the MDI area as parent, the window opens as its only subwindow.
    QPointer<frmAdminUser> child = startup::prAbreUsuarios(&area);
    ASSERT_NE(child.data(), nullptr);
    ASSERT_EQ(area.subWindowList().size(), 1);
    QPointer<QMdiSubWindow> sub = area.subWindowList().first();
    child->tbrDatos_ButtonClick(frmAdminUser::Cerrar);
    // Cerrar does not delete the window at once; flushing DeferredDelete events is what makes both
    // guarded pointers become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(child.isNull());
}
