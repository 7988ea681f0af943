// The user store: password hashing, the login check and the administration
// operations on Usuarios.

#include <gtest/gtest.h>

#include "users_fixture.h"

#include "common/testing/scripted_ui.h"

using namespace duvo;
using duvo::test::UsersDb;
using users::LoginStatus;
using users::Result;

TEST(PasswordHash, VerifiesOnlyTheHashedPassword) {
    // The hash cost is a process-wide setting; the minimum keeps every hash in these tests quick,
    // and each test that raises it sets it back.
    users::setHashCost(users::HashCost::Minimum);
    const QString h = users::hashPassword(QStringLiteral("CLAVE.12"));
    ASSERT_TRUE(h.startsWith(QLatin1String("$argon2id$")));
    // Only the exact typed text verifies: a change of case, or an empty string, fails against the
    // same hash.
    EXPECT_TRUE(users::verifyPassword(QStringLiteral("CLAVE.12"), h));
    EXPECT_FALSE(users::verifyPassword(QStringLiteral("clave.12"), h));
    EXPECT_FALSE(users::verifyPassword(QStringLiteral(""), h));
    // Salted: the same password hashes differently each time.
    EXPECT_NE(users::hashPassword(QStringLiteral("CLAVE.12")), h);
    // A stored value that is not one of our hashes never matches, even when it
    // equals the typed text (an old plain or enciphered password).
    EXPECT_FALSE(users::verifyPassword(QStringLiteral("SECRETO"), QStringLiteral("SECRETO")));
    // Two null strings are also refused, so an empty stored password never admits an empty typed
    // one.
    EXPECT_FALSE(users::verifyPassword(QString(), QString()));
}

TEST(PasswordHash, InteractiveCostVerifies) {
    users::setHashCost(users::HashCost::Interactive);
    const QString h = users::hashPassword(QStringLiteral("ABC"));
    // The cost goes back to the minimum before the checks; verification still passes, so
    // verifyPassword works from the settings stored in the hash, not from the current cost.
    users::setHashCost(users::HashCost::Minimum);
    // The memory setting written into the encoded hash shows that the interactive cost, not the
    // minimum, was used.
    EXPECT_TRUE(h.contains(QLatin1String("m=65536")));
    EXPECT_TRUE(users::verifyPassword(QStringLiteral("ABC"), h));
}

// Logins are checked against stored hashes, with the name and password trimmed first; the second
// account shows that a password only counts for its own row.
TEST_F(UsersDb, LoginAdmitsTheRightPasswordOnly) {
    addUser(QStringLiteral("ANA"), QStringLiteral("CLAVE1"), 2, users::kTipoSupervisor,
            users::kDerechoConsultar, QStringLiteral("ANA LOPEZ"));
    addUser(QStringLiteral("BETO"), QStringLiteral("OTRA"), 3);

    // Each case is a typed name and password with the status fnValidaUsuario must give.
    struct Case {
        const char *name, *password;
        LoginStatus expected;
    } cases[] = {
        {"ANA", "CLAVE1", LoginStatus::Admitted},
        {"  ANA ", " CLAVE1  ", LoginStatus::Admitted},  // blanks around are dropped
        {"ANA", "CLAVE2", LoginStatus::Refused},
        {"ANA", "OTRA", LoginStatus::Refused},            // another user's password
        {"ANA", "", LoginStatus::Refused},
        {"NADIE", "CLAVE1", LoginStatus::Refused},
        {"", "", LoginStatus::Refused},
        {"A' OR '1'='1", "X", LoginStatus::Refused},      // a quote is only data
    };
    for (const Case &c : cases) {
        const users::LoginCheck r = users::fnValidaUsuario(db, QString::fromUtf8(c.name),
                                                           QString::fromUtf8(c.password));
        EXPECT_EQ(r.status, c.expected) << c.name << " / " << c.password;
        // A refused login carries no logged-in user, so callers cannot act on a half-filled
        // record.
        if (r.status != LoginStatus::Admitted) {
            EXPECT_FALSE(r.user.loggedIn());
        }
    }

    const users::LoginCheck ok =
        users::fnValidaUsuario(db, QStringLiteral("ANA"), QStringLiteral("CLAVE1"));
    EXPECT_EQ(ok.user.Nom_Usu, QStringLiteral("ANA"));
    EXPECT_EQ(ok.user.Descripcion, QStringLiteral("ANA LOPEZ"));
    // The codes come from addUser's constants: kTipoSupervisor is stored as "1" and
    // kDerechoConsultar as "2".
    EXPECT_EQ(ok.user.Tip_Usu, QStringLiteral("1"));
    EXPECT_EQ(ok.user.Der_usu, QStringLiteral("2"));
    // PerfilId is the third argument given to addUser.
    EXPECT_EQ(ok.user.PerfilId, 2);
    // Rights "2" make the user read-only.
    EXPECT_TRUE(ok.user.soloConsulta());
    // The current-user record keeps no trace of the password.
    for (const QString &f : {ok.user.Nom_Usu, ok.user.Descripcion, ok.user.Tip_Usu,
                             ok.user.Der_usu})
        EXPECT_FALSE(f.contains(QLatin1String("CLAVE1")));
}

// Rows are written straight into the table, bypassing createUser, to reach states the window never
// writes: a NULL password, a NULL profile, a plain-text password, and an over-long description
// with NULL type and rights.
TEST_F(UsersDb, RowsThatCannotBeAdmitted) {
    const QString h = users::hashPassword(QStringLiteral("CLAVE"));
    // The three bound values fill SINP's hash, then LARGA's hash and its 200-character
    // description, in placeholder order.
    ASSERT_TRUE(db::exec(db,
                         QStringLiteral("INSERT INTO Usuarios (Nom_Usu, Cla_Usu, Descrip, Tip_Usu, "
                                        "Der_usu, PerfilId) VALUES "
                                        "('NULA', NULL, NULL, '1', '1', 1), "
                                        "('SINP', ?, NULL, '1', '1', NULL), "
                                        "('PLANO', 'CLAVE', NULL, '1', '1', 1), "
                                        "('LARGA', ?, ?, NULL, NULL, 4)"),
                         {h, h, QString(200, QLatin1Char('D'))}));
    // A NULL stored password is refused even when the typed password is empty as well.
    EXPECT_EQ(users::fnValidaUsuario(db, QStringLiteral("NULA"), QString()).status,
              LoginStatus::Refused);
    // The right password does not admit a row whose PerfilId is NULL.
    EXPECT_EQ(users::fnValidaUsuario(db, QStringLiteral("SINP"), QStringLiteral("CLAVE")).status,
              LoginStatus::Refused);
    // A plain-text stored value equal to the typed text is refused, because it is not a hash.
    EXPECT_EQ(users::fnValidaUsuario(db, QStringLiteral("PLANO"), QStringLiteral("CLAVE")).status,
              LoginStatus::Refused);
    const users::LoginCheck r =
        users::fnValidaUsuario(db, QStringLiteral("LARGA"), QStringLiteral("CLAVE"));
    ASSERT_EQ(r.status, LoginStatus::Admitted);
    // The description is cut to 150 characters, so the 200 'D's come back as 150.
    EXPECT_EQ(r.user.Descripcion.size(), 150);
    // NULL type and rights do not refuse the login; they come back as empty strings, which the
    // next test shows give the least right.
    EXPECT_TRUE(r.user.Tip_Usu.isEmpty());
    EXPECT_TRUE(r.user.Der_usu.isEmpty());
    EXPECT_EQ(r.user.PerfilId, 4);
}

// The type and the rights a login gives are the exact codes the user window
// writes, blanks at the ends aside; any other stored value, however close,
// gives the least right: no supervisor, read only.
TEST_F(UsersDb, OnlyTheExactCodesGiveTheirRights) {
    // A null QVariant of string type binds as SQL NULL, unlike the empty string in the case before
    // it.
    const QVariant nulo(QMetaType(QMetaType::QString));
    // Each case pairs a stored type and rights value with the supervisor flag and read-only flag
    // the login must give. For "1" with "1         x", only the rights are refused, so reading
    // does not stop at ten characters.
    const struct {
        QVariant tipo, derecho;
        bool supervisor, soloConsulta;
    } casos[] = {
        // Every code the window writes.
        {QStringLiteral("1"), QStringLiteral("1"), true, false},
        {QStringLiteral("1"), QStringLiteral("2"), true, true},
        {QStringLiteral("2"), QStringLiteral("1"), false, false},
        {QStringLiteral("3"), QStringLiteral("2"), false, true},
        // Blanks at the ends.
        {QStringLiteral(" 1 "), QStringLiteral("  1       "), true, false},
        {QStringLiteral("1    "), QStringLiteral(" 2"), true, true},
        // Near codes: never cut to their first characters.
        {QStringLiteral("1x"), QStringLiteral("1x"), false, true},
        {QStringLiteral("10"), QStringLiteral("10"), false, true},
        {QStringLiteral("1  a"), QStringLiteral("1  a"), false, true},
        {QStringLiteral("1"), QStringLiteral("1         x"), true, true},  // past the tenth place
        {QStringLiteral("01"), QStringLiteral("01"), false, true},
        {QStringLiteral("1\t"), QStringLiteral("1\t"), false, true},
        {QStringLiteral("a"), QStringLiteral("a"), false, true},
        {QStringLiteral("S"), QStringLiteral("s"), false, true},
        {QStringLiteral("4"), QStringLiteral("3"), false, true},
        // Nothing stored.
        {QString(QLatin1String("")), QString(QLatin1String("")), false, true},
        {QStringLiteral("   "), QStringLiteral("   "), false, true},
        {nulo, nulo, false, true},
    };
    // One hash serves every row, since only the type and rights differ from case to case.
    const QString h = users::hashPassword(QStringLiteral("CLAVE"));
    int n = 0;
    for (const auto &c : casos) {
        // Names run U0, U1, and so on, so each case inserts a fresh row and never hits a
        // duplicate.
        const QString nombre = QStringLiteral("U%1").arg(n++);
        SCOPED_TRACE(QStringLiteral("%1: type \"%2\", rights \"%3\"")
                         .arg(nombre, c.tipo.toString(), c.derecho.toString())
                         .toStdString());
        ASSERT_TRUE(db::exec(db,
                             QStringLiteral("INSERT INTO Usuarios (Nom_Usu, Cla_Usu, Tip_Usu, "
                                            "Der_usu, PerfilId) VALUES (?, ?, ?, ?, 1)"),
                             {nombre, h, c.tipo, c.derecho}));
        const users::LoginCheck r = users::fnValidaUsuario(db, nombre, QStringLiteral("CLAVE"));
        // Every row is admitted: an unknown code only lowers the rights and never refuses the
        // login.
        ASSERT_EQ(r.status, LoginStatus::Admitted);
        EXPECT_EQ(users::esSupervisor(r.user), c.supervisor);
        EXPECT_EQ(r.user.soloConsulta(), c.soloConsulta);
    }
}

// With the table gone, the query itself fails. That gives Failed, not Refused, with the database
// error in the result.
TEST_F(UsersDb, LoginWithoutTheTableFailsWithTheError) {
    ASSERT_TRUE(db::exec(db, QStringLiteral("DROP TABLE Usuarios")));
    const users::LoginCheck r =
        users::fnValidaUsuario(db, QStringLiteral("ANA"), QStringLiteral("X"));
    EXPECT_EQ(r.status, LoginStatus::Failed);
    // The error text holds a " - " separator between its parts.
    EXPECT_TRUE(r.error.contains(QLatin1String(" - "))) << r.error.toStdString();
    EXPECT_FALSE(r.user.loggedIn());
    // countUsers reports a query failure as -1, which cannot be a real count.
    EXPECT_EQ(users::countUsers(db), -1);
}

TEST_F(UsersDb, NoColumnHoldsThePassword) {
    addUser(QStringLiteral("ANA"), QStringLiteral("PW.SECR"), 1);
    // The UserChange fields are name, profile, description, type, rights, new password and
    // confirmation; a new password here makes updateUser hash again.
    users::UserChange c{QStringLiteral("ANA"), 1, QStringLiteral("X"), users::kTipoModular,
                        users::kDerechoActualizar, QStringLiteral("NUEVA9"),
                        QStringLiteral("NUEVA9")};
    ASSERT_EQ(users::updateUser(db, c), Result::Ok);
    // Neither the password set by addUser nor the one set by updateUser may appear anywhere in the
    // stored text.
    const QString stored = allStoredText();
    EXPECT_FALSE(stored.contains(QLatin1String("PW.SECR")));
    EXPECT_FALSE(stored.contains(QLatin1String("NUEVA9")));
    EXPECT_TRUE(db::scalar(db, QStringLiteral("SELECT Cla_Usu FROM Usuarios"))
                    .toString()
                    .startsWith(QLatin1String("$argon2id$")));
}

// Each bad input is refused with its own Result, and the count check below shows that no refused
// create left a row.
TEST_F(UsersDb, CreateRefusesBadInputAndStoresNothing) {
    addUser(QStringLiteral("ANA"), QStringLiteral("X"), 1);
    // Each case is the typed name, password and confirmation, the profile, and the Result
    // expected.
    struct Case {
        const char *name, *password, *confirmation;
        int perfil;
        Result expected;
    } cases[] = {
        {"", "CLAVE", "CLAVE", 1, Result::InvalidName},
        {"   ", "CLAVE", "CLAVE", 1, Result::InvalidName},
        {"SEISSS", "CLAVE", "CLAVE", 1, Result::InvalidName},
        {"A,B", "CLAVE", "CLAVE", 1, Result::InvalidName},
        {"pepe", "CLAVE", "CLAVE", 1, Result::InvalidName},   // keys reach the box upper-cased
        {"PEPE", "", "", 1, Result::InvalidPassword},
        {"PEPE", "NUEVECAR9", "NUEVECAR9", 1, Result::InvalidPassword},
        {"PEPE", "CLA-VE", "CLA-VE", 1, Result::InvalidPassword},
        {"PEPE", "CLAVE", "CLAVF", 1, Result::PasswordMismatch},
        {"ANA", "CLAVE", "CLAVE", 1, Result::DuplicateName},
        {" ANA ", "CLAVE", "CLAVE", 3, Result::DuplicateName},  // in any profile
    };
    for (const Case &c : cases) {
        // The three empty members keep their defaults, so only the name, password, confirmation
        // and profile vary.
        users::NewUser u{QString::fromUtf8(c.name), QString::fromUtf8(c.password),
                         QString::fromUtf8(c.confirmation), {}, {}, {}, c.perfil};
        EXPECT_EQ(users::createUser(db, u), c.expected) << c.name << " / " << c.password;
    }
    // Only ANA, added by the fixture, is left: no refused case stored anything.
    EXPECT_EQ(users::countUsers(db), 1);
    // A name with a full stop and a blank inside is fine.
    users::NewUser ok{QStringLiteral(" J. P "), QStringLiteral("A B"), QStringLiteral("A B"),
                      {}, {}, {}, 1};
    // The name is trimmed to "J. P" before it is stored, so the login below uses the trimmed form.
    // The blank inside the password is kept.
    EXPECT_EQ(users::createUser(db, ok), Result::Ok);
    EXPECT_EQ(users::fnValidaUsuario(db, QStringLiteral("J. P"), QStringLiteral("A B")).status,
              LoginStatus::Admitted);
}

// Empty new-password and confirmation fields keep the stored hash; both fields filled and equal
// replace it.
TEST_F(UsersDb, UpdateKeepsOrReplacesThePassword) {
    addUser(QStringLiteral("ANA"), QStringLiteral("VIEJA"), 1);
    auto login = [&](const char *pw) {
        return users::fnValidaUsuario(db, QStringLiteral("ANA"), QString::fromUtf8(pw)).status;
    };
    users::UserChange keep{QStringLiteral("ANA"), 1, QStringLiteral("ANA MARIA"),
                           users::kTipoProcedural, users::kDerechoConsultar, {}, {}};
    // Both password fields are empty, so the old hash stays while the description, type and rights
    // change.
    ASSERT_EQ(users::updateUser(db, keep), Result::Ok);
    EXPECT_EQ(login("VIEJA"), LoginStatus::Admitted);
    // The columns are concatenated: "ANA MARIA", then kTipoProcedural stored as "3", then
    // kDerechoConsultar stored as "2", giving "ANA MARIA32".
    EXPECT_EQ(db::scalar(db, QStringLiteral("SELECT Descrip || Tip_Usu || Der_usu FROM Usuarios"))
                  .toString(),
              QStringLiteral("ANA MARIA32"));

    users::UserChange mismatch = keep;
    mismatch.newPassword = QStringLiteral("NUEVA");
    mismatch.confirmation = QStringLiteral("NUEBA");
    EXPECT_EQ(users::updateUser(db, mismatch), Result::PasswordMismatch);
    // An empty new password with a filled confirmation is still a mismatch; only both fields empty
    // means the password is kept.
    mismatch.newPassword.clear();  // only the second typing filled
    EXPECT_EQ(users::updateUser(db, mismatch), Result::PasswordMismatch);
    // Neither refused update touched the stored hash.
    EXPECT_EQ(login("VIEJA"), LoginStatus::Admitted);

    users::UserChange change = keep;
    change.newPassword = change.confirmation = QStringLiteral("NUEVA");
    ASSERT_EQ(users::updateUser(db, change), Result::Ok);
    // After the change the old password is refused, so the hash was replaced, not added to.
    EXPECT_EQ(login("VIEJA"), LoginStatus::Refused);
    EXPECT_EQ(login("NUEVA"), LoginStatus::Admitted);

    // The row is named by name and profile.
    users::UserChange other = keep;
    // The same name under another profile names no row, so nothing is updated.
    other.PerfilId = 2;
    EXPECT_EQ(users::updateUser(db, other), Result::NotFound);
}

// The last argument of deleteUser is the logged-in user's name, compared after trimming and with
// case ignored.
TEST_F(UsersDb, DeleteIsLimitedToNameAndProfileAndNeverSelf) {
    addUser(QStringLiteral("ANA"), QStringLiteral("X"), 1);
    addUser(QStringLiteral("BETO"), QStringLiteral("X"), 1);
    addUser(QStringLiteral("CARLA"), QStringLiteral("X"), 2);

    // The name exists, but in another profile: nothing is deleted.
    EXPECT_EQ(users::deleteUser(db, QStringLiteral("CARLA"), 1, QStringLiteral("ANA")),
              Result::NotFound);
    // The logged-in user's own account, however typed.
    EXPECT_EQ(users::deleteUser(db, QStringLiteral(" ana "), 1, QStringLiteral("ANA  ")),
              Result::SelfDelete);
    // Neither refused delete removed a row.
    EXPECT_EQ(users::countUsers(db), 3);

    EXPECT_EQ(users::deleteUser(db, QStringLiteral("BETO"), 1, QStringLiteral("ANA")), Result::Ok);
    EXPECT_EQ(users::countUsers(db), 2);
    EXPECT_EQ(users::deleteUser(db, QStringLiteral("CARLA"), 2, QStringLiteral("ANA")), Result::Ok);
    // Only ANA remains once BETO (profile 1) and CARLA (profile 2) are each deleted under their
    // own profile.
    EXPECT_EQ(db::scalar(db, QStringLiteral("SELECT group_concat(Nom_Usu) FROM Usuarios"))
                  .toString(),
              QStringLiteral("ANA"));
}

// The supervisor rule is counted per profile: OTRO, a supervisor of profile 2, does not keep
// JEFE's demotion or deletion from being refused.
TEST_F(UsersDb, TheLastSupervisorOfAProfileIsKept) {
    addUser(QStringLiteral("JEFE"), QStringLiteral("X"), 1, users::kTipoSupervisor);
    addUser(QStringLiteral("ANA"), QStringLiteral("X"), 1);
    addUser(QStringLiteral("OTRO"), QStringLiteral("X"), 2, users::kTipoSupervisor);
    // The stored type code of the named user, used to show that a refused update left the row as
    // it was.
    auto tipoDe = [&](const char *name) {
        return db::scalar(db, QStringLiteral("SELECT Tip_Usu FROM Usuarios WHERE Nom_Usu = ?"),
                          {QString::fromLatin1(name)})
            .toString();
    };

    // The only supervisor of profile 1 may not lose the level, nor be deleted;
    // a supervisor of another profile does not count.
    users::UserChange demote{QStringLiteral("JEFE"), 1, QStringLiteral("JEFE"),
                             users::kTipoModular, users::kDerechoActualizar, {}, {}};
    EXPECT_EQ(users::updateUser(db, demote), Result::LastSupervisor);
    // The refused demotion left JEFE's type unchanged.
    EXPECT_EQ(tipoDe("JEFE"), users::kTipoSupervisor);
    EXPECT_EQ(users::deleteUser(db, QStringLiteral("JEFE"), 1, QStringLiteral("OTRO")),
              Result::LastSupervisor);
    EXPECT_EQ(users::countUsers(db), 3);
    // LastSupervisor has a message to show the operator.
    EXPECT_FALSE(users::resultText(Result::LastSupervisor).isEmpty());

    // Other changes of the last supervisor pass.
    users::UserChange keep = demote;
    // Keeping the supervisor type while changing only the description passes, because no
    // supervisor is lost.
    keep.Tip_Usu = users::kTipoSupervisor;
    keep.Descrip = QStringLiteral("JEFE NUEVO");
    EXPECT_EQ(users::updateUser(db, keep), Result::Ok);

    // With a second supervisor the first may step down, and then the second is the last.
    users::UserChange promote{QStringLiteral("ANA"), 1, QString(), users::kTipoSupervisor,
                              users::kDerechoActualizar, {}, {}};
    // Promoting ANA makes two supervisors in profile 1, so the same demotion refused above now
    // passes.
    ASSERT_EQ(users::updateUser(db, promote), Result::Ok);
    EXPECT_EQ(users::updateUser(db, demote), Result::Ok);
    EXPECT_EQ(tipoDe("JEFE"), users::kTipoModular);
    // With JEFE demoted, ANA is the last supervisor of profile 1 and cannot be deleted.
    EXPECT_EQ(users::deleteUser(db, QStringLiteral("ANA"), 1, QStringLiteral("OTRO")),
              Result::LastSupervisor);
    // JEFE, no longer a supervisor, can be deleted by ANA.
    EXPECT_EQ(users::deleteUser(db, QStringLiteral("JEFE"), 1, QStringLiteral("ANA")), Result::Ok);
}

// Creating, changing and deleting users is a logged-in supervisor's with the
// updating right alone, in the core itself: anyone else is refused with the
// reason shown, and nothing changes. Nobody logged in is the first user of a
// new installation.
TEST_F(UsersDb, OnlyASupervisorWhoMayUpdateChangesUsers) {
    addUser(QStringLiteral("JEFE"), QStringLiteral("X"), 1, users::kTipoSupervisor);
    addUser(QStringLiteral("ANA"), QStringLiteral("X"), 1);
    const QString noSupervisor = QStringLiteral("Sólo un usuario Supervisor puede administrar los usuarios");
    const QString soloConsulta =
        QStringLiteral("El usuario actual sólo tiene permiso de consulta; no puede administrar los usuarios.");
    // A read-only modular user gets SoloConsulta, not NoSupervisor, so the read-only check decides
    // first. An empty type is treated as not a supervisor.
    const struct {
        const char *caso;
        const char *tipo, *derecho;
        Result esperado;
        QString mensaje;
    } casos[] = {
        {"a supervisor who may update", "1", "1", Result::Ok, {}},
        {"a modular user", "2", "1", Result::NoSupervisor, noSupervisor},
        {"a procedural user", "3", "1", Result::NoSupervisor, noSupervisor},
        {"no user type", "", "1", Result::NoSupervisor, noSupervisor},
        {"a read-only supervisor", "1", "2", Result::SoloConsulta, soloConsulta},
        {"a read-only modular user", "2", "2", Result::SoloConsulta, soloConsulta},
    };
    // ScriptedUi collects the messages the operations show, so each refusal's text can be
    // compared.
    ui::ScriptedUi ui;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // The session's current user is changed in place for each case; only its type and rights
        // vary.
        CurrentUser &u = session().UsuarioActual;
        u.Nom_Usu = QStringLiteral("JEFE");
        u.PerfilId = 1;
        u.Tip_Usu = QString::fromLatin1(c.tipo);
        u.Der_usu = QString::fromLatin1(c.derecho);
        // Messages are cleared so each case sees only its own.
        ui.clear();
        users::NewUser nuevo{QStringLiteral("EVA"), QStringLiteral("X"), QStringLiteral("X"), {},
                             users::kTipoModular, users::kDerechoActualizar, 1};
        users::UserChange cambio{QStringLiteral("ANA"), 1, QStringLiteral("ANA"), users::kTipoSupervisor,
                                 users::kDerechoActualizar, {}, {}};
        // Create, update and delete each check the current user first and give the same result. In
        // the allowed case, EVA is created and then deleted again.
        EXPECT_EQ(users::createUser(db, nuevo), c.esperado);
        EXPECT_EQ(users::updateUser(db, cambio), c.esperado);
        EXPECT_EQ(users::deleteUser(db, QStringLiteral("EVA"), 1, u.Nom_Usu), c.esperado);
        // rehusaAdministrarUsuarios refuses exactly when the three operations did.
        EXPECT_EQ(users::rehusaAdministrarUsuarios(), c.esperado != Result::Ok);
        if (c.esperado == Result::Ok) {
            EXPECT_TRUE(ui.messages().isEmpty());
            // ANA is set back to modular so the table check below holds and the next case starts
            // from the same rows.
            users::UserChange vuelta = cambio;
            vuelta.Tip_Usu = users::kTipoModular;
            ASSERT_EQ(users::updateUser(db, vuelta), Result::Ok);
        } else {
            // Four messages with the same reason: one from each of the three operations and one
            // from rehusaAdministrarUsuarios.
            EXPECT_EQ(ui.messages(), QStringList(4, c.mensaje));
            EXPECT_EQ(users::resultText(c.esperado), c.mensaje);
        }
        // After every case the table holds only ANA as type 2 and JEFE as type 1: no EVA and no
        // lasting promotion.
        EXPECT_EQ(db::scalar(db, QStringLiteral("SELECT group_concat(u, ' ') FROM (SELECT Nom_Usu || "
                                                "Tip_Usu AS u FROM Usuarios ORDER BY Nom_Usu)"))
                      .toString(),
                  QStringLiteral("ANA2 JEFE1"));
    }
    // Nobody logged in: the first user of a new installation.
    session().UsuarioActual = CurrentUser();
    ui.clear();
    users::NewUser primero{QStringLiteral("EVA"), QStringLiteral("X"), QStringLiteral("X"), {},
                           users::kTipoSupervisor, users::kDerechoActualizar, 1};
    // With nobody logged in the check is skipped, so the first user of a new installation can be
    // created, and no message is shown.
    EXPECT_EQ(users::createUser(db, primero), Result::Ok);
    EXPECT_TRUE(ui.messages().isEmpty());
}
