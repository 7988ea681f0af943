/*
 * Builds and runs the login dialog. The constructor lays out the boxes and counts the rows of
 * Usuarios; when there are none, it shows the confirmation row so that Aceptar creates the first
 * supervisor instead of checking a login. cmdAccion_Click sends Aceptar either to
 * aceptarPrimerUsuario or to fnValidaUsuario, which asks users::fnValidaUsuario and copies an
 * admitted user into session(). A plain refusal waits in waitAfterRefusal before refuse shows its
 * message. lastError_ carries a look-up failure from fnValidaUsuario back to the caller, so a
 * failed look-up is reported as such and not as a wrong password.
 */
#include "startup/windows/login_window.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "common/paths.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "common/windows/key_entry_box.h"
#include "startup/users.h"

namespace duvo::startup {

namespace {

const QString kTituloAcceso = QStringLiteral("Acceso - DUVO");
// Pause before a refused login is answered, in milliseconds.
constexpr int kFailureDelayMs = 1000;

// Function-local static holding the replacement wait, shared by every frmInicio; an empty function
// means the timed wait runs.
std::function<void()> &failureDelay() {
    static std::function<void()> f;
    return f;
}

// Sunken horizontal rule that separates the header, the fields and the buttons.
QFrame *etchedLine(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

}  // namespace

const QString &tituloSistema() {
    static const QString t =
        QStringLiteral("Sistema de Captura de Certificados de Defunción y Muerte Fetal");
    return t;
}

QString textoVersion() {
    QString v = QCoreApplication::applicationVersion();
    // When no application version is set, a built-in version text is shown instead.
    if (v.isEmpty()) v = QStringLiteral("3.1.6");
    return QStringLiteral("Versión  ") + v;
}

frmInicio::frmInicio(QSqlDatabase db, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), db_(db) {
    setObjectName(QStringLiteral("frmInicio"));
    setModal(true);
    setWindowTitle(QStringLiteral("DUVO"));

    imgBanner = new QLabel(this);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    // A missing or unreadable banner file gives a null pixmap; the label is then hidden so no
    // empty band remains.
    const QPixmap banner(paths::recursosDir() + QStringLiteral("/Banner.jpg"));
    if (banner.isNull())
        imgBanner->hide();
    else
        imgBanner->setPixmap(banner);

    lblNombreCorto = new QLabel(QStringLiteral("DUVO"), this);
    QFont big = lblNombreCorto->font();
    big.setPointSize(28);
    big.setBold(true);
    lblNombreCorto->setFont(big);
    lblTitulo = new QLabel(tituloSistema(), this);
    lblTitulo->setWordWrap(true);
    lblVersion = new QLabel(textoVersion(), this);
    lblVersion->setFrameShape(QFrame::NoFrame);

    lblUsuario = new QLabel(QStringLiteral("&Usuario :"), this);
    // Every box: letters upper-cased, on to the next box once full, its text
    // selected on entry.
    ui::KeyEntryOptions keys;
    keys.chars = ui::CharClass::anyPrintable(true);
    keys.autoAdvance = true;

    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtUserName->setMaxLength(users::kNomUsuWidth);
    ui::KeyEntry::install(txtUserName, keys);
    lblUsuario->setBuddy(txtUserName);

    lblClave = new QLabel(QStringLiteral("&Clave :"), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(users::kClaveWidth);
    ui::KeyEntry::install(txtPassword, keys);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblClave->setBuddy(txtPassword);

    lblConfirma = new QLabel(QStringLiteral("C&onfirmar clave :"), this);
    txtConfirma = new QLineEdit(this);
    txtConfirma->setObjectName(QStringLiteral("txtConfirma"));
    txtConfirma->setMaxLength(users::kClaveWidth);
    ui::KeyEntry::install(txtConfirma, keys);
    txtConfirma->setEchoMode(QLineEdit::Password);
    lblConfirma->setBuddy(txtConfirma);

    lblPrimerUsuario = new QLabel(
        QStringLiteral("No existen usuarios registrados. Capture el nombre y la clave del "
                       "primer usuario (Supervisor)."),
        this);
    lblPrimerUsuario->setWordWrap(true);

    cmdAccion[0] = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAccion[1] = new QPushButton(QStringLiteral("&Cancelar"), this);
    // Aceptar is the default button, so Enter pressed in a box presses it; Cancelar never becomes
    // the default while it has the focus.
    cmdAccion[0]->setDefault(true);
    cmdAccion[0]->setAutoDefault(true);
    cmdAccion[1]->setAutoDefault(false);
    for (int i = 0; i < 2; ++i)
        connect(cmdAccion[i], &QPushButton::clicked, this, [this, i] { cmdAccion_Click(i); });

    auto *head = new QHBoxLayout;
    head->addWidget(lblNombreCorto);
    head->addWidget(lblTitulo, 1);

    auto *fields = new QGridLayout;
    fields->addWidget(lblUsuario, 0, 0);
    fields->addWidget(txtUserName, 0, 1);
    fields->addWidget(lblClave, 1, 0);
    fields->addWidget(txtPassword, 1, 1);
    fields->addWidget(lblConfirma, 2, 0);
    fields->addWidget(txtConfirma, 2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAccion[0]);
    buttons->addWidget(cmdAccion[1]);

    auto *main = new QVBoxLayout(this);
    main->addWidget(imgBanner);
    main->addLayout(head);
    main->addWidget(lblVersion);
    main->addWidget(etchedLine(this));
    main->addWidget(lblPrimerUsuario);
    main->addLayout(fields);
    main->addWidget(etchedLine(this));
    main->addLayout(buttons);
    // The window is fixed to its layout's size, so it follows the first-user rows being shown or
    // hidden and cannot be resized by the operator.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtUserName, txtPassword);
    setTabOrder(txtPassword, txtConfirma);
    setTabOrder(txtConfirma, cmdAccion[0]);
    setTabOrder(cmdAccion[0], cmdAccion[1]);

    // With no user at all the window offers to create the first one.
    primerUsuario_ = users::countUsers(db_) == 0;
    // countUsers returns -1 on a read error, which is not 0; the window then asks for an ordinary
    // login, and that check reports the failure.
    lblPrimerUsuario->setVisible(primerUsuario_);
    lblConfirma->setVisible(primerUsuario_);
    txtConfirma->setVisible(primerUsuario_);

    adjustSize();
    // The window is centred on the available area of the primary screen; with no screen it keeps
    // its default position.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    txtUserName->setFocus();
}

frmInicio::~frmInicio() = default;

void frmInicio::setFailureDelay(std::function<void()> delay) {
    failureDelay() = std::move(delay);
}

bool frmInicio::fnValidaUsuario() {
    // Cleared first, so an error from an earlier attempt is never reported after a plain refusal.
    lastError_.clear();
    const users::LoginCheck r =
        users::fnValidaUsuario(db_, txtUserName->text(), txtPassword->text());
    if (r.status == users::LoginStatus::Failed) lastError_ = r.error;
    if (r.status != users::LoginStatus::Admitted) return false;
    // Only an admitted check writes the session; a refusal or a failure leaves any earlier user in
    // place.
    session().UsuarioActual = r.user;
    return true;
}

void frmInicio::cmdAccion_Click(int index) {
    // Cancelar clears both password boxes before closing, so no typed password stays in the
    // widgets.
    if (index == 1) {
        txtPassword->clear();
        txtConfirma->clear();
        reject();
        return;
    }
    if (primerUsuario_) {
        aceptarPrimerUsuario();
        return;
    }
    // On admission the password box is cleared and the name is kept.
    if (fnValidaUsuario()) {
        txtPassword->clear();
        accept();
        return;
    }
    // A non-empty error means the look-up itself failed and the typed values were never judged, so
    // it is shown at once, without the refusal delay.
    if (!lastError_.isEmpty()) {
        ui::ui().msgBox(lastError_, ui::Icon::Critical, ui::Buttons::OK, kTituloAcceso);
        txtUserName->setFocus();
        txtUserName->selectAll();
        return;
    }
    // The wait comes before the message, so every wrong name or password costs at least the delay.
    waitAfterRefusal();
    refuse(QStringLiteral("Usuario o Clave inválido, verifique por favor"));
}

void frmInicio::aceptarPrimerUsuario() {
    users::NewUser u;
    u.Nom_Usu = txtUserName->text();
    u.password = txtPassword->text();
    u.confirmation = txtConfirma->text();
    // The first user is always a supervisor with the update right, placed in the access profile
    // held by the session.
    u.Tip_Usu = users::kTipoSupervisor;
    u.Der_usu = users::kDerechoActualizar;
    u.PerfilId = session().iPerfilAcceso;
    QString error;
    const users::Result r = users::createUser(db_, u, &error);
    switch (r) {
    case users::Result::Ok: break;
    // An invalid password sends the focus back to the password box, and a mismatch clears only the
    // second typing; in both cases the name is kept.
    case users::Result::InvalidPassword:
        ui::ui().msgBox(users::resultText(r), ui::Icon::Critical, ui::Buttons::OK, kTituloAcceso);
        txtPassword->setFocus();
        return;
    case users::Result::PasswordMismatch:
        ui::ui().msgBox(users::resultText(r), ui::Icon::Critical, ui::Buttons::OK, kTituloAcceso);
        txtConfirma->clear();
        txtConfirma->setFocus();
        return;
    case users::Result::DatabaseError:
        ui::ui().msgBox(error, ui::Icon::Critical, ui::Buttons::OK, kTituloAcceso);
        return;
    // Other refusals, such as an invalid or duplicate name, go through refuse, which puts the
    // focus back on the name box.
    default: refuse(users::resultText(r)); return;
    }
    // The new supervisor is admitted through the ordinary check.
    if (fnValidaUsuario()) {
        // Set only on this path, after the first user was created and then admitted in this same
        // run.
        session().bInstalacionNueva = true;
        txtPassword->clear();
        txtConfirma->clear();
        accept();
        return;
    }
    // Creation succeeded but the ordinary check refused or failed. The window stays open and the
    // message is shown without the refusal delay.
    ui::ui().msgBox(lastError_.isEmpty()
                        ? QStringLiteral("Usuario o Clave inválido, verifique por favor")
                        : lastError_,
                    ui::Icon::Critical, ui::Buttons::OK, kTituloAcceso);
}

void frmInicio::refuse(const QString &text) {
    ui::ui().msgBox(text, ui::Icon::Critical, ui::Buttons::OK, kTituloAcceso);
    txtUserName->setFocus();
    txtUserName->selectAll();
}

void frmInicio::waitAfterRefusal() {
    // A replacement set through setFailureDelay runs instead of the timed wait.
    if (failureDelay()) {
        failureDelay()();
        return;
    }
    // A fixed pause that keeps the window painted but takes no input.
    setEnabled(false);
    // A local event loop that quits on a single-shot timer keeps repaints and timers running while
    // keystrokes and clicks are held back; the disabled window also looks inactive for that time.
    QEventLoop loop;
    QTimer::singleShot(kFailureDelayMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    setEnabled(true);
}

LoginResult runLogin(QSqlDatabase db) {
    // The dialog lives on the stack for its modal run. exec() gives Accepted only through
    // accept(), which is called only after an admission.
    frmInicio w(db);
    return w.exec() == QDialog::Accepted ? LoginResult::Admitted : LoginResult::Cancelled;
}

}  // namespace duvo::startup
