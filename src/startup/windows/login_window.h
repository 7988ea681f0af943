#pragma once
// The login window frmInicio: admits one user of table Usuarios before the main
// window is shown. When the table has no user yet, it offers to create the
// first one (a supervisor with the right to change data), name and password
// typed twice. A refused login is answered after a short fixed delay.

#include <QDialog>
#include <QSqlDatabase>
#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace duvo::startup {

// The system's long title (beside the short name "DUVO").
const QString &tituloSistema();
// "Versión  " and the program's version.
QString textoVersion();

enum class LoginResult {
    Admitted,  // session().UsuarioActual holds the user
    Cancelled  // the operator chose Cancelar: the caller closes the shared
               // connection and ends the program
};

class frmInicio : public QDialog {
    Q_OBJECT
public:
    explicit frmInicio(QSqlDatabase db, QWidget *parent = nullptr);
    ~frmInicio() override;

    // Checks the two boxes against Usuarios; true fills session().UsuarioActual,
    // false leaves it untouched.
    bool fnValidaUsuario();

    // True while the window offers to create the first user.
    bool primerUsuario() const { return primerUsuario_; }

    // The wait before a refusal is answered. Tests replace it so they do not
    // wait; an empty function restores the default wait.
    static void setFailureDelay(std::function<void()> delay);

    // ---- controls, named as the form declares them ----
    QLabel *imgBanner = nullptr;
    QLabel *lblNombreCorto = nullptr;
    QLabel *lblTitulo = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblUsuario = nullptr;
    QLabel *lblClave = nullptr;
    QLabel *lblPrimerUsuario = nullptr;  // first-user explanation
    QLabel *lblConfirma = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLineEdit *txtConfirma = nullptr;  // second typing of the first user's password
    std::array<QPushButton *, 2> cmdAccion{};

private:
    void cmdAccion_Click(int index);
    void aceptarPrimerUsuario();
    void refuse(const QString &text);
    void waitAfterRefusal();

    QSqlDatabase db_;
    bool primerUsuario_ = false;
    QString lastError_;
};

// Shows the login window modally on the given connection and returns when a
// user was admitted or the operator cancelled.
LoginResult runLogin(QSqlDatabase db);

}  // namespace duvo::startup
