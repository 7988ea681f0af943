#pragma once
// The user window frmAdminUser, "Accesos Autorizados": browses, adds, changes
// and deletes the users of the current profile. It never shows a password:
// adding a user takes the password typed twice, changing a user sets a new one
// (typed twice) or, left blank, keeps the stored one. Only supervisors open it.

#include <QSqlDatabase>
#include <QWidget>
#include <array>

#include "common/db/recordset.h"

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QRadioButton;
class QTabWidget;
class QToolBar;

namespace duvo::startup {

class frmAdminUser : public QWidget {
    Q_OBJECT
public:
    // Toolbar buttons by index.
    enum Boton {
        Primero = 1,
        Anterior,
        Siguiente,
        Ultimo,
        Altas,
        Cambios,
        Refrescar,
        Grabar,
        Cancelar,
        Buscar,
        Bajas,
        Imprimir,
        Cerrar
    };

    explicit frmAdminUser(QSqlDatabase db, QWidget *parent = nullptr);

    // Opens the users of a profile, ordered by name, and stands on the first.
    bool abrir(int perfilId, QString *error);

    // A click on toolbar button `index` (1..13).
    void tbrDatos_ButtonClick(int index);

    bool editando() const { return editando_; }
    bool agregando() const { return agregando_; }

    // ---- controls, named as the form declares them ----
    QToolBar *tbrDatos = nullptr;
    std::array<QAction *, 14> botones{};  // 1..13 used
    QTabWidget *SSTab1 = nullptr;
    QGroupBox *fraUser = nullptr;
    std::array<QLineEdit *, 6> txtDatos{};
    std::array<QLabel *, 4> lblDatos{};
    QLineEdit *txtConfirma = nullptr;  // second typing of a new password
    QLabel *lblConfirma = nullptr;
    QLabel *lblNivel = nullptr;
    QLabel *lblDerechos = nullptr;
    std::array<QRadioButton *, 3> optAdminUser{};
    std::array<QCheckBox *, 2> chkAdminUser{};
    QLabel *lblModulo = nullptr;
    QLabel *lblProceso = nullptr;
    QComboBox *cboModulo = nullptr;
    QComboBox *cboProceso = nullptr;

    // The users shown (no password column is read).
    db::Recordset rsUsuarios;

private:
    bool requery(QString *error);
    void muestraRegistro();
    void limpiaCampos();
    void modoEdicion(bool editing);
    void grabar();
    void bajas();
    void txtDatos4_Change();
    void txtDatos5_Change();
    void cerrarVentana();
    void falla(const QString &text);

    QSqlDatabase db_;
    int perfil_ = 0;
    bool editando_ = false;
    bool agregando_ = false;
    QString nombreEnCambio_;
    QButtonGroup *grpNivel_ = nullptr;
    QButtonGroup *grpDerechos_ = nullptr;
};

// Opens the user window on the users of the current profile (session's
// iPerfilAcceso) over the shared connection. Only a supervisor may open it; a
// refusal or a failure to read the users is reported and gives nullptr. With
// an area the window becomes a child window of it.
frmAdminUser *prAbreUsuarios(QMdiArea *area = nullptr);

}  // namespace duvo::startup
