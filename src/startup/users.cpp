/*
 * Keeps the user accounts of table Usuarios: hashing and checking passwords with libsodium's
 * pwhash, the login lookup, and creating, changing, moving and deleting users. Creating, updating
 * and deleting first pass rehusaCambioUsuarios, which lets the change through when nobody is
 * logged in and otherwise requires rehusaSoloConsulta to pass and the user to be a supervisor.
 * Updates, moves and deletions of one row run in a transaction of their own through changeRow,
 * which can refuse to take away the last supervisor of a profile. The hashing cost is a
 * process-wide setting read at each hash. dummyHash keeps one hash per cost so that an unknown
 * name takes about as long as a wrong password.
 */
#include "startup/users.h"

#include <sodium.h>

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>
#include <mutex>

#include "common/db/database.h"
#include "common/read_only.h"
#include "common/ui/ui.h"

namespace duvo::users {

namespace {

// The cost is process-wide and atomic, so it may be set from any thread. It is read anew at each
// hash, and stored hashes keep the limits written into their own strings.
std::atomic<HashCost> g_cost{HashCost::Interactive};

// Minimum takes libsodium's lowest limits; every other cost takes the interactive ones.
unsigned long long opsLimit() {
    return g_cost.load() == HashCost::Minimum ? crypto_pwhash_OPSLIMIT_MIN
                                              : crypto_pwhash_OPSLIMIT_INTERACTIVE;
}

size_t memLimit() {
    return g_cost.load() == HashCost::Minimum ? crypto_pwhash_MEMLIMIT_MIN
                                              : crypto_pwhash_MEMLIMIT_INTERACTIVE;
}

// The password's bytes, wiped when the holder goes away.
class SecretBytes {
public:
    // toUtf8 makes a byte array held here. Only these bytes are wiped, not the QString they came
    // from.
    explicit SecretBytes(const QString &s) : bytes_(s.toUtf8()) {}
    ~SecretBytes() {
        if (!bytes_.isEmpty()) sodium_memzero(bytes_.data(), static_cast<size_t>(bytes_.size()));
    }
    // Copying is forbidden, so each holder wipes only its own bytes.
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;
    const char *data() const { return bytes_.constData(); }
    // The size is returned as unsigned long long, the length type the pwhash calls take.
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

private:
    QByteArray bytes_;
};

// A hash that matches no typed password; verified when the name is unknown so
// that an unknown name costs the same time as a wrong password.
const QString &dummyHash() {
    // The mutex guards the two cached hashes, one per cost, each built on first use from 24 random
    // bytes turned into base64 text. If hashing fails the cache stays empty and is built again on
    // the next call.
    static std::mutex m;
    static QString interactive, minimum;
    std::lock_guard<std::mutex> lock(m);
    QString &h = g_cost.load() == HashCost::Minimum ? minimum : interactive;
    if (h.isEmpty()) {
        unsigned char random[24];
        randombytes_buf(random, sizeof random);
        h = hashPassword(QString::fromLatin1(QByteArray(reinterpret_cast<char *>(random),
                                                        sizeof random).toBase64()));
    }
    return h;
}

// Keeps at most width characters from the start.
QString cut(const QString &s, int width) { return s.left(width); }

// A stored type or rights value as the session takes it: one of the codes the
// user window writes (blanks at the ends aside), or empty, the least right,
// for anything else. A value is never cut to a code: "1x", "10" or "1  a" are
// no supervisor and no right to change data.
QString codigoExacto(const QVariant &stored, std::initializer_list<QString> codes) {
    // A null value reads as empty. Only spaces are stripped from the ends, not other blank
    // characters.
    QString t = stored.isNull() ? QString() : stored.toString();
    while (t.startsWith(QLatin1Char(' '))) t.remove(0, 1);
    while (t.endsWith(QLatin1Char(' '))) t.chop(1);
    for (const QString &c : codes)
        if (t == c) return t;
    return {};
}

QVariant textOrNull(const QString &s) {
    // Empty text is stored as a typed null QString rather than as an empty string.
    return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
}

void setError(QString *error, const QString &text) {
    if (error) *error = text;
}

// True when the row (name, profile) is a supervisor and no other row of that
// profile is one, so that removing its level or the row leaves the profile
// without anybody who may administer its users.
bool isLastSupervisor(QSqlDatabase db, const QString &name, int perfilId, bool *found,
                      QSqlError *e) {
    *found = false;
    // TRIM and COALESCE make a null or padded type compare as its code. No row gives an invalid
    // QVariant, which means not found.
    const QVariant tipo =
        db::scalar(db, QStringLiteral("SELECT TRIM(COALESCE(Tip_Usu, '')) FROM Usuarios "
                                      "WHERE Nom_Usu = ? AND PerfilId = ?"),
                   {name, perfilId}, e);
    // A database error leaves found false, so the caller looks at e first.
    if (e->isValid()) return false;
    if (!tipo.isValid()) return false;
    *found = true;
    if (tipo.toString() != kTipoSupervisor) return false;
    // Counts the other supervisors of the same profile. With supervisors A and B, the count for A
    // is 1, so A is not the last.
    const QVariant others = db::scalar(
        db, QStringLiteral("SELECT COUNT(*) FROM Usuarios WHERE PerfilId = ? AND Nom_Usu <> ? "
                           "AND TRIM(Tip_Usu) = ?"),
        {perfilId, name, kTipoSupervisor}, e);
    if (e->isValid()) return false;
    return others.toInt() == 0;
}

// Runs one statement on the row (name, profile) in a transaction of its own.
// With keepSupervisor the row is refused first when it is the last supervisor
// of its profile. A statement that touches no row means the user is not there.
Result changeRow(QSqlDatabase db, const QString &name, int perfilId, bool keepSupervisor,
                 const QString &sql, const QVariantList &values, QString *error) {
    // The supervisor check and the statement both run under t. Every early return leaves before
    // commit, so only a change that succeeds throughout reaches t.commit.
    db::Transaction t(db);
    if (!t.ok()) {
        setError(error, db::errorText(t.error()));
        return Result::DatabaseError;
    }
    QSqlError e;
    if (keepSupervisor) {
        bool found = false;
        const bool last = isLastSupervisor(db, name, perfilId, &found, &e);
        if (e.isValid()) {
            setError(error, db::errorText(e));
            return Result::DatabaseError;
        }
        // found is checked before last, so an unknown row is NotFound.
        if (!found) return Result::NotFound;
        if (last) return Result::LastSupervisor;
    }
    int rows = 0;
    if (!db::exec(db, sql, values, &e, &rows)) {
        setError(error, db::errorText(e));
        return Result::DatabaseError;
    }
    // A statement that changes no row, such as a name stored under another profile, is NotFound
    // and is not committed.
    if (rows == 0) return Result::NotFound;
    if (!t.commit(&e)) {
        setError(error, db::errorText(e));
        return Result::DatabaseError;
    }
    return Result::Ok;
}

// Checks a new password and its second typing.
Result checkNewPassword(const QString &password, const QString &confirmation) {
    // The password must pass validText at kClaveWidth, and the two typings are compared after
    // trimming, so blanks at the ends do not count.
    if (!validText(password, kClaveWidth)) return Result::InvalidPassword;
    if (password.trimmed() != confirmation.trimmed()) return Result::PasswordMismatch;
    return Result::Ok;
}

}  // namespace

void setHashCost(HashCost cost) { g_cost.store(cost); }
HashCost hashCost() { return g_cost.load(); }

bool initCrypto() {
    // sodium_init runs once, on the first call, and the static keeps its result; libsodium returns
    // 0 or 1 on success and -1 on failure.
    static const int rc = sodium_init();
    return rc >= 0;
}

// Any failure gives empty text, which the callers treat as "could not hash". The output is
// libsodium's string form, which carries its own salt and limits.
QString hashPassword(const QString &plain) {
    if (!initCrypto()) return {};
    SecretBytes pw(plain);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.data(), pw.size(), opsLimit(), memLimit()) != 0) return {};
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &plain, const QString &stored) {
    // An empty stored value never verifies, so a row without a password admits nobody.
    if (stored.isEmpty() || !initCrypto()) return false;
    const QByteArray h = stored.toLatin1();
    // Only libsodium's Argon2 forms are passwords of ours.
    if (!h.startsWith("$argon2")) return false;
    SecretBytes pw(plain);
    // The limits are read from the stored string, not from g_cost.
    return crypto_pwhash_str_verify(h.constData(), pw.data(), pw.size()) == 0;
}

const QString &allowedCharacters() {
    static const QString s = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ01234567890.");
    return s;
}

// Accepts trimmed text of 1 to maxLength characters from allowedCharacters, with inner spaces
// allowed. Lower-case letters fail: "ab" is refused while "AB.1" passes.
bool validText(const QString &text, int maxLength) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > maxLength) return false;
    for (const QChar c : t)
        if (c != QLatin1Char(' ') && !allowedCharacters().contains(c)) return false;
    return true;
}

LoginCheck fnValidaUsuario(QSqlDatabase db, const QString &name, const QString &password) {
    LoginCheck r;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT Nom_Usu, Cla_Usu, Descrip, Der_usu, Tip_Usu, PerfilId "
                                  "FROM Usuarios WHERE Nom_Usu = ?"))) {
        r.status = LoginStatus::Failed;
        r.error = db::errorText(q.lastError());
        return r;
    }
    // The typed name is trimmed. The password is trimmed too, here and when an account is made or
    // changed, so both sides hash the same text.
    q.addBindValue(name.trimmed());
    if (!q.exec()) {
        r.status = LoginStatus::Failed;
        r.error = db::errorText(q.lastError());
        return r;
    }
    if (!q.next()) {
        // The result is ignored; only the time spent matters.
        verifyPassword(password.trimmed(), dummyHash());
        r.status = LoginStatus::Refused;
        return r;
    }
    // Only the first row with that name is tried.
    if (!verifyPassword(password.trimmed(), q.value(1).toString())) {
        r.status = LoginStatus::Refused;
        return r;
    }
    bool ok = false;
    const QVariant perfil = q.value(5);
    // A null, non-numeric or out-of-range profile refuses the login even though the password
    // matched. Accepted profiles run from 0 to 32767.
    const int perfilId = perfil.isNull() ? -1 : perfil.toInt(&ok);
    if (!ok || perfilId < 0 || perfilId > 32767) {
        r.status = LoginStatus::Refused;
        return r;
    }
    r.status = LoginStatus::Admitted;
    // The name and description are cut to their column widths, and the type and rights keep only
    // exact codes.
    r.user.Nom_Usu = cut(q.value(0).toString().trimmed(), kNomUsuWidth);
    r.user.Tip_Usu = codigoExacto(q.value(4), {kTipoSupervisor, kTipoModular, kTipoProcedural});
    r.user.Der_usu = codigoExacto(q.value(3), {kDerechoActualizar, kDerechoConsultar});
    r.user.Descripcion = cut(q.value(2).toString(), kDescripWidth);
    r.user.PerfilId = perfilId;
    return r;
}

int countUsers(QSqlDatabase db, QString *error) {
    QSqlError e;
    // COUNT always returns one row, so an invalid value means a database error and the function
    // returns -1.
    const QVariant v = db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM Usuarios"), {}, &e);
    if (!v.isValid()) {
        setError(error, db::errorText(e));
        return -1;
    }
    return v.toInt();
}

namespace {

// The refusal of a change of users, shown; Ok when the change may go on.
Result rehusaCambioUsuarios() {
    // The checks run in order: nobody logged in passes, then the read-only refusal, then the
    // supervisor check, which beeps and shows its message here.
    const CurrentUser &u = session().UsuarioActual;
    // Nobody logged in: the first user of a new installation.
    if (!u.loggedIn()) return Result::Ok;
    if (rehusaSoloConsulta(QStringLiteral("administrar los usuarios"), kTituloUsuarios))
        return Result::SoloConsulta;
    if (!esSupervisor(u)) {
        ui::ui().beep();
        ui::ui().msgBox(resultText(Result::NoSupervisor), ui::Icon::Exclamation, ui::Buttons::OK,
                        kTituloUsuarios);
        return Result::NoSupervisor;
    }
    return Result::Ok;
}

}  // namespace

// True when a change of users would be refused, with the same messages as the changes themselves.
bool rehusaAdministrarUsuarios() { return rehusaCambioUsuarios() != Result::Ok; }

// The steps run in order: permission, name, password, hashing, then the duplicate check and the
// insert in one transaction.
Result createUser(QSqlDatabase db, const NewUser &u, QString *error) {
    if (const Result r = rehusaCambioUsuarios(); r != Result::Ok) return r;
    const QString name = u.Nom_Usu.trimmed();
    if (!validText(name, kNomUsuWidth)) return Result::InvalidName;
    if (const Result pr = checkNewPassword(u.password, u.confirmation); pr != Result::Ok) return pr;

    const QString hash = hashPassword(u.password.trimmed());
    if (hash.isEmpty()) {
        setError(error, QStringLiteral("No se pudo cifrar la clave"));
        return Result::DatabaseError;
    }
    db::Transaction t(db);
    if (!t.ok()) {
        setError(error, db::errorText(t.error()));
        return Result::DatabaseError;
    }
    QSqlError e;
    // COLLATE NOCASE makes a name that differs only in letter case count as taken, in any profile.
    const QVariant n = db::scalar(
        db, QStringLiteral("SELECT COUNT(*) FROM Usuarios WHERE Nom_Usu = ? COLLATE NOCASE"),
        {name}, &e);
    if (!n.isValid()) {
        setError(error, db::errorText(e));
        return Result::DatabaseError;
    }
    if (n.toInt() > 0) return Result::DuplicateName;
    if (!db::exec(db,
                  QStringLiteral("INSERT INTO Usuarios (Nom_Usu, Cla_Usu, Descrip, Tip_Usu, "
                                 "Der_usu, PerfilId) VALUES (?, ?, ?, ?, ?, ?)"),
                  {name, hash, textOrNull(u.Descrip), textOrNull(u.Tip_Usu),
                   textOrNull(u.Der_usu), u.PerfilId},
                  &e)) {
        setError(error, db::errorText(e));
        // A unique violation raised by the insert itself is also reported as DuplicateName.
        return db::isUniqueViolation(e) ? Result::DuplicateName : Result::DatabaseError;
    }
    if (!t.commit(&e)) {
        setError(error, db::errorText(e));
        return Result::DatabaseError;
    }
    return Result::Ok;
}

Result updateUser(QSqlDatabase db, const UserChange &c, QString *error) {
    if (const Result r = rehusaCambioUsuarios(); r != Result::Ok) return r;
    // A blank new password keeps the stored hash. A confirmation typed without a new password
    // counts as a mismatch.
    const bool newPassword = !c.newPassword.trimmed().isEmpty();
    if (newPassword) {
        if (const Result pr = checkNewPassword(c.newPassword, c.confirmation); pr != Result::Ok)
            return pr;
    } else if (!c.confirmation.trimmed().isEmpty()) {
        return Result::PasswordMismatch;
    }
    QString sql = QStringLiteral("UPDATE Usuarios SET Descrip = ?, Tip_Usu = ?, Der_usu = ?");
    QVariantList values{textOrNull(c.Descrip), textOrNull(c.Tip_Usu), textOrNull(c.Der_usu)};
    if (newPassword) {
        const QString hash = hashPassword(c.newPassword.trimmed());
        if (hash.isEmpty()) {
            setError(error, QStringLiteral("No se pudo cifrar la clave"));
            return Result::DatabaseError;
        }
        sql += QStringLiteral(", Cla_Usu = ?");
        values << hash;
    }
    sql += QStringLiteral(" WHERE Nom_Usu = ? AND PerfilId = ?");
    // The values follow the placeholders' order: the three fields, the hash when present, then the
    // name and the profile.
    values << c.Nom_Usu.trimmed() << c.PerfilId;
    // The last-supervisor check runs only when the new type is not supervisor, so the last
    // supervisor of a profile cannot be changed to another type.
    return changeRow(db, c.Nom_Usu.trimmed(), c.PerfilId, c.Tip_Usu.trimmed() != kTipoSupervisor,
                     sql, values, error);
}

const QString &consultaUsuariosDelPerfil() {
    static const QString sql =
        QStringLiteral("SELECT Nom_Usu, Descrip, Tip_Usu, Der_usu, PerfilId FROM Usuarios "
                       "WHERE PerfilId = ? ORDER BY Nom_Usu");
    return sql;
}

const QStringList &itemsQueCambianDatos() {
    static const QStringList items{QStringLiteral("mnuHerra(1)"), QStringLiteral("mnuHerra(2)"),
                                   QStringLiteral("mnuHerra(5)"), QStringLiteral("mnuRpt(14)")};
    return items;
}

bool esSupervisor(const CurrentUser &u) {
    // Requires a logged-in user whose type, once trimmed, is the supervisor code.
    return u.loggedIn() && u.Tip_Usu.trimmed() == kTipoSupervisor;
}

Result cambiaPerfilUsuario(QSqlDatabase db, const QString &name, int from, int to,
                           QString *error) {
    // Moves the row from profile from to profile to. keepSupervisor is false, so even the last
    // supervisor of from may move.
    return changeRow(db, name.trimmed(), from, false,
                     QStringLiteral("UPDATE Usuarios SET PerfilId = ? WHERE Nom_Usu = ? AND "
                                    "PerfilId = ?"),
                     {to, name.trimmed(), from}, error);
}

QString resultText(Result r) {
    switch (r) {
    case Result::InvalidName:
        return QStringLiteral("El usuario debe tener de 1 a 5 letras, dígitos o puntos, "
                              "verifique por favor");
    case Result::InvalidPassword:
        return QStringLiteral("La clave debe tener de 1 a 8 letras, dígitos o puntos, "
                              "verifique por favor");
    case Result::PasswordMismatch:
        return QStringLiteral("Las claves no coinciden, verifique por favor");
    case Result::DuplicateName:
        return QStringLiteral("El usuario ya existe, verifique por favor");
    case Result::NotFound:
        return QStringLiteral("El usuario no existe, verifique por favor");
    case Result::SelfDelete:
        return QStringLiteral("No puede eliminar la cuenta porque se encuentra en uso");
    case Result::LastSupervisor:
        return QStringLiteral("Debe quedar al menos un usuario Supervisor en el perfil, "
                              "verifique por favor");
    case Result::SoloConsulta: return textoSoloConsulta(QStringLiteral("administrar los usuarios"));
    case Result::NoSupervisor:
        return QStringLiteral("Sólo un usuario Supervisor puede administrar los usuarios");
    case Result::Ok:
    // Ok and DatabaseError have no fixed text and give empty; database errors carry their own text
    // through error.
    case Result::DatabaseError:
        break;
    }
    return {};
}

Result deleteUser(QSqlDatabase db, const QString &name, int perfilId, const QString &currentName,
                  QString *error) {
    if (const Result r = rehusaCambioUsuarios(); r != Result::Ok) return r;
    // The names are compared after trimming and without regard to letter case, so users cannot
    // delete their own account by changing the case of its letters.
    if (name.trimmed().compare(currentName.trimmed(), Qt::CaseInsensitive) == 0)
        return Result::SelfDelete;
    // Deletion keeps the last-supervisor check, so the last supervisor of a profile is never
    // removed.
    return changeRow(db, name.trimmed(), perfilId, true,
                     QStringLiteral("DELETE FROM Usuarios WHERE Nom_Usu = ? AND PerfilId = ?"),
                     {name.trimmed(), perfilId}, error);
}

}  // namespace duvo::users
