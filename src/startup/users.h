#pragma once
// The users of table Usuarios: checking a login, creating the first user,
// adding, changing and deleting users. Passwords are kept only as salted
// Argon2id hashes (libsodium crypto_pwhash_str); no plain password is stored,
// returned or kept in memory longer than the call that checks or hashes it.
// User names are not secrets and are stored as typed.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "common/session.h"

namespace duvo::users {

// Widths of the current-user fields (longer values are cut).
inline constexpr int kNomUsuWidth = 5;
inline constexpr int kClaveWidth = 8;
inline constexpr int kDescripWidth = 150;
inline constexpr int kDerUsuWidth = 10;
inline constexpr int kTipUsuWidth = 1;
// Width of the description box of the user window.
inline constexpr int kNombreWidth = 30;

// Codes of Tip_Usu and Der_usu.
inline const QString kTipoSupervisor = QStringLiteral("1");
inline const QString kTipoModular = QStringLiteral("2");
inline const QString kTipoProcedural = QStringLiteral("3");
inline const QString kDerechoActualizar = QStringLiteral("1");
inline const QString kDerechoConsultar = QStringLiteral("2");

// The title of the users' boxes.
inline const QString kTituloUsuarios = QStringLiteral("Usuarios");

// Cost of the password hash. Interactive is what the program uses; Minimum is
// for tests, where hashing many passwords at the interactive cost is slow.
// Verification reads the cost from the stored hash, so both kinds verify.
enum class HashCost { Interactive, Minimum };
void setHashCost(HashCost cost);
HashCost hashCost();

// Initialises libsodium (safe to call more than once). False when it cannot.
bool initCrypto();

// Salted Argon2id hash of a password in libsodium's text form; empty on failure.
QString hashPassword(const QString &plain);
// True when the plain text matches the stored hash. A value that is no hash of
// ours (empty, NULL, an old enciphered password) never matches.
bool verifyPassword(const QString &plain, const QString &stored);

// Characters a user name or password may hold besides the blank (the keys the
// user window admits).
const QString &allowedCharacters();
// True when the trimmed text is non-empty, at most maxLength long and holds only
// allowed characters and blanks.
bool validText(const QString &text, int maxLength);

// ---- login ----

enum class LoginStatus {
    Admitted,  // name and password match; the user is filled
    Refused,   // unknown name, wrong password, or a row that cannot be admitted
    Failed     // the look-up itself failed (no table, broken connection)
};

struct LoginCheck {
    LoginStatus status = LoginStatus::Refused;
    CurrentUser user;  // filled only when admitted
    QString error;     // "number - description" when failed
};

// Checks a typed name and password against Usuarios. Both are trimmed. Only the
// first row with that name (in storage order) is tried. A row whose PerfilId is
// NULL is never admitted. The user's type and rights are the stored codes the
// user window writes, blanks at the ends aside; any other stored value (NULL,
// empty, "1x", "10", "1  a") gives the empty code, the least right: no
// supervisor, read only. Fills nothing global.
LoginCheck fnValidaUsuario(QSqlDatabase db, const QString &name, const QString &password);

// The user window's rows: the users of one profile (bound as its one value) in
// name order, without their password hashes.
const QString &consultaUsuariosDelPerfil();

// True when the user is a supervisor (Tip_Usu "1"): only a supervisor manages
// users.
bool esSupervisor(const CurrentUser &u);

// The main window's items whose operations change data (compaction, catalogue
// update, package reception, pivot-table rebuild): disabled for a user with the
// read-only right. Each operation also refuses that user itself.
const QStringList &itemsQueCambianDatos();

// Number of rows of Usuarios; -1 when it cannot be read (error filled).
int countUsers(QSqlDatabase db, QString *error = nullptr);

// ---- administration ----

enum class Result {
    Ok,
    InvalidName,        // empty, too long or with characters the window does not admit
    InvalidPassword,    // empty, too long or with characters the window does not admit
    PasswordMismatch,   // the two typings differ
    DuplicateName,      // the name already exists
    NotFound,           // no row with that name in that profile
    SelfDelete,         // the logged-in user's own account
    LastSupervisor,     // the change or deletion would leave the profile without a supervisor
    SoloConsulta,       // the logged-in user has only the read-only right (refusal shown)
    NoSupervisor,       // the logged-in user is no supervisor (refusal shown)
    DatabaseError       // see the error text
};

struct NewUser {
    QString Nom_Usu;
    QString password;
    QString confirmation;
    QString Descrip;
    QString Tip_Usu;
    QString Der_usu;
    int PerfilId = 0;
};

// True, after the refusal (title "Usuarios"), when the logged-in user may not
// change users: one with the read-only right ("... no puede administrar los
// usuarios.") or one who is no supervisor ("Sólo un usuario Supervisor puede
// administrar los usuarios"). createUser, updateUser and deleteUser ask it
// first and then give SoloConsulta or NoSupervisor, changing nothing; the
// window asks it when a change starts. Nobody logged in (the first user of a
// new installation) is no refusal.
bool rehusaAdministrarUsuarios();

// Adds a user. The name is trimmed; a name already present in any profile is
// refused, since the login looks users up by name alone.
Result createUser(QSqlDatabase db, const NewUser &u, QString *error = nullptr);

struct UserChange {
    QString Nom_Usu;       // identifies the row together with PerfilId
    int PerfilId = 0;
    QString Descrip;
    QString Tip_Usu;
    QString Der_usu;
    QString newPassword;   // blank keeps the stored password
    QString confirmation;
};

// Moves a user from one profile to another (the first supervisor of a new
// installation takes the profile its first configuration chose). NotFound when
// no row has that name in the profile `from`.
Result cambiaPerfilUsuario(QSqlDatabase db, const QString &name, int from, int to,
                           QString *error = nullptr);

// Changes a user's description, type, rights and, when a new password is given,
// its password. The name is never changed. Taking the Supervisor level from the
// last supervisor of the profile is refused: nobody could administer its users.
Result updateUser(QSqlDatabase db, const UserChange &c, QString *error = nullptr);

// The message that explains a refused change (empty for Ok and for a database
// error, whose own text the caller shows).
QString resultText(Result r);

// Deletes the user with that name in that profile only. The logged-in user
// (currentName) cannot delete their own account, and the last supervisor of the
// profile is not deleted.
Result deleteUser(QSqlDatabase db, const QString &name, int perfilId, const QString &currentName,
                  QString *error = nullptr);

}  // namespace duvo::users
