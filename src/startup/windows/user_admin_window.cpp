/*
 * Runs a window that browses the users of one profile from the recordset rsUsuarios and switches
 * between a browse mode and an edit mode through modoEdicion. Every toolbar action reaches
 * tbrDatos_ButtonClick with its index: moves step the recordset, Altas and Cambios enter edit
 * mode, Grabar and Bajas write through the users module, and most paths end by redisplaying the
 * current row with muestraRegistro. The hidden boxes txtDatos[4] and txtDatos[5] hold the user
 * type and rights as digit text, and the radio buttons and check boxes mirror them both ways.
 * prAbreUsuarios checks for a supervisor, builds the window, calls abrir and places it in the MDI
 * area.
 */
#include "startup/windows/user_admin_window.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>

#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "common/windows/key_entry_box.h"
#include "startup/users.h"

namespace duvo::startup {

namespace {

using users::kTituloUsuarios;

// Caption and tooltip of one toolbar action, both UTF-8 text.
struct BotonDef {
    const char *text;
    const char *tip;
};

// Buttons 1..13 of the toolbar; index 0 is unused.
const BotonDef kBotones[14] = {
    {"", ""},
    {"Primero", "Primero"},
    {"Anterior", "Anterior"},
    {"Siguiente", "Siguiente"},
    {"Último", "Último"},
    {"Altas", "Altas de registros"},
    {"Cambios", "Cambios de Registros"},
    {"Refrescar", "Refrescar"},
    {"Grabar", "Grabar Movimiento"},
    {"Cancelar", "Cancelar Movimiento"},
    {"Buscar", "Buscar"},
    {"Bajas", "Bajas de registros"},
    {"Imprimir", "Imprimir"},
    {"Cerrar", "Cerrar"},
};

// An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
// states are set; an id of -1 leaves every button unchecked. setChecked emits no clicked or
// idClicked, so the mirroring lambdas in the constructor are not re-entered.
void setCheckedSilently(QButtonGroup *group, int id) {
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons()) b->setChecked(group->id(b) == id);
    group->setExclusive(true);
}

}  // namespace

frmAdminUser::frmAdminUser(QSqlDatabase db, QWidget *parent) : QWidget(parent), db_(db) {
    setObjectName(QStringLiteral("frmAdminUser"));
    setWindowTitle(QStringLiteral("Accesos Autorizados"));
    setAttribute(Qt::WA_DeleteOnClose);

    tbrDatos = new QToolBar(this);
    tbrDatos->setObjectName(QStringLiteral("tbrDatos"));
    for (int i = 1; i <= 13; ++i) {
        QAction *a = tbrDatos->addAction(QString::fromUtf8(kBotones[i].text));
        a->setToolTip(QString::fromUtf8(kBotones[i].tip));
        // The index is captured by value, so each action reports its own 1..13, which matches the
        // Boton enum.
        connect(a, &QAction::triggered, this, [this, i] { tbrDatos_ButtonClick(i); });
        botones[i] = a;
    }

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget(SSTab1);
    SSTab1->addTab(page, QStringLiteral("USUARIOS"));
    fraUser = new QGroupBox(page);
    fraUser->setObjectName(QStringLiteral("fraUser"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(fraUser);

    // Maximum lengths for name, password, description, restrictions, type and rights, in that
    // order.
    static const int widths[6] = {
        users::kNomUsuWidth, users::kClaveWidth, users::kNombreWidth, 100, 5, 5};
    // The typed boxes take the users' alphabet and the blank, upper-cased, and
    // move on once full.
    ui::KeyEntryOptions typed;
    typed.chars = ui::CharClass{users::allowedCharacters(), true, true};
    typed.autoAdvance = true;
    for (int i = 0; i < 6; ++i) {
        txtDatos[i] = new QLineEdit(fraUser);
        txtDatos[i]->setObjectName(QStringLiteral("txtDatos%1").arg(i));
        txtDatos[i]->setMaxLength(widths[i]);
        // Only boxes 0..3 take typing; boxes 4 and 5 are read-only and hidden, and only code sets
        // their text.
        if (i <= 3) {
            ui::KeyEntry::install(txtDatos[i], typed);
        } else {
            txtDatos[i]->setReadOnly(true);  // type and rights take no key
            ui::KeyEntryOptions shown;
            shown.chars = ui::CharClass::anyPrintable(false);
            ui::KeyEntry::install(txtDatos[i], shown);
            txtDatos[i]->hide();
        }
    }
    txtDatos[1]->setEchoMode(QLineEdit::Password);
    txtDatos[1]->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    txtConfirma = new QLineEdit(fraUser);
    txtConfirma->setObjectName(QStringLiteral("txtConfirma"));
    txtConfirma->setMaxLength(users::kClaveWidth);
    ui::KeyEntry::install(txtConfirma, typed);
    txtConfirma->setEchoMode(QLineEdit::Password);
    txtConfirma->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    static const char *labels[4] = {"Usuario :", "Clave :", "Nombre :", "Restricciones : "};
    for (int i = 0; i < 4; ++i) lblDatos[i] = new QLabel(QString::fromUtf8(labels[i]), fraUser);
    lblConfirma = new QLabel(QStringLiteral("Confirmar clave :"), fraUser);
    // The restrictions row is built but never shown.
    lblDatos[3]->hide();
    txtDatos[3]->hide();

    lblNivel = new QLabel(QStringLiteral("Nivel :"), fraUser);
    grpNivel_ = new QButtonGroup(this);
    static const char *niveles[3] = {"Supervisor", "Modular", "Procedural"};
    auto *nivelRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        optAdminUser[i] = new QRadioButton(QString::fromUtf8(niveles[i]), fraUser);
        // Button ids 0..2 become the stored type text "1".."3" through id+1 in the idClicked
        // lambda.
        grpNivel_->addButton(optAdminUser[i], i);
        nivelRow->addWidget(optAdminUser[i]);
    }
    lblDerechos = new QLabel(QStringLiteral("Derechos :"), fraUser);
    grpDerechos_ = new QButtonGroup(this);
    static const char *derechos[2] = {"Actualizar", "Consultar"};
    auto *derechosRow = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        chkAdminUser[i] = new QCheckBox(QString::fromUtf8(derechos[i]), fraUser);
        // A QButtonGroup is exclusive by default, so these two check boxes behave like radio
        // buttons and at most one right is checked.
        grpDerechos_->addButton(chkAdminUser[i], i);
        derechosRow->addWidget(chkAdminUser[i]);
    }
    lblModulo = new QLabel(QStringLiteral("Módulo :"), fraUser);
    lblProceso = new QLabel(QStringLiteral("Proceso :"), fraUser);
    cboModulo = new QComboBox(fraUser);
    cboProceso = new QComboBox(fraUser);
    // The module and process controls are laid out but stay hidden.
    for (QWidget *w : {static_cast<QWidget *>(lblModulo), static_cast<QWidget *>(lblProceso),
                       static_cast<QWidget *>(cboModulo), static_cast<QWidget *>(cboProceso)})
        w->hide();

    auto *grid = new QGridLayout(fraUser);
    grid->addWidget(lblDatos[0], 0, 0);
    grid->addWidget(txtDatos[0], 0, 1);
    grid->addWidget(lblDatos[1], 1, 0);
    grid->addWidget(txtDatos[1], 1, 1);
    grid->addWidget(lblConfirma, 2, 0);
    grid->addWidget(txtConfirma, 2, 1);
    grid->addWidget(lblDatos[2], 3, 0);
    grid->addWidget(txtDatos[2], 3, 1);
    grid->addWidget(lblNivel, 4, 0);
    grid->addLayout(nivelRow, 4, 1);
    grid->addWidget(lblDerechos, 5, 0);
    grid->addLayout(derechosRow, 5, 1);
    grid->addWidget(lblDatos[3], 6, 0);
    grid->addWidget(txtDatos[3], 6, 1);
    grid->addWidget(txtDatos[4], 7, 0);
    grid->addWidget(txtDatos[5], 7, 1);
    grid->addWidget(lblModulo, 8, 0);
    grid->addWidget(cboModulo, 8, 1);
    grid->addWidget(lblProceso, 9, 0);
    grid->addWidget(cboProceso, 9, 1);

    auto *main = new QVBoxLayout(this);
    main->addWidget(tbrDatos);
    main->addWidget(SSTab1, 0, Qt::AlignHCenter);

    setTabOrder(txtDatos[0], txtDatos[1]);
    setTabOrder(txtDatos[1], txtConfirma);
    setTabOrder(txtConfirma, txtDatos[2]);

    // The hidden type and rights boxes and their visible companions mirror each other.
    connect(txtDatos[4], &QLineEdit::textChanged, this, &frmAdminUser::txtDatos4_Change);
    connect(txtDatos[5], &QLineEdit::textChanged, this, &frmAdminUser::txtDatos5_Change);
    // idClicked fires only on a user click; writing the hidden box then triggers txtDatos4_Change,
    // which re-checks the same button silently, so the loop ends there.
    connect(grpNivel_, &QButtonGroup::idClicked, this,
            [this](int id) { txtDatos[4]->setText(QString::number(id + 1)); });
    connect(grpDerechos_, &QButtonGroup::idClicked, this,
            [this](int id) { txtDatos[5]->setText(QString::number(id + 1)); });

    // At this point rsUsuarios holds no rows, so the move buttons start disabled until abrir runs.
    modoEdicion(false);
}

bool frmAdminUser::abrir(int perfilId, QString *error) {
    // perfil_ must be stored first because requery binds it as the query parameter.
    perfil_ = perfilId;
    if (!requery(error)) return false;
    muestraRegistro();
    return true;
}

bool frmAdminUser::requery(QString *error) {
    // On failure the error text is filled only when a pointer is given; the window still reapplies
    // its button states.
    const bool ok = rsUsuarios.open(db_, users::consultaUsuariosDelPerfil(), {perfil_});
    if (!ok && error) *error = db::errorText(rsUsuarios.lastError());
    // Any refresh lands on the first row, so callers that want another row must move afterwards,
    // as grabar does.
    if (!rsUsuarios.empty()) rsUsuarios.MoveFirst();
    // Re-applies the current mode because the recordset may have gone from empty to non-empty or
    // back.
    modoEdicion(editando_);
    return ok;
}

void frmAdminUser::limpiaCampos() {
    for (QLineEdit *b : txtDatos) b->clear();
    txtConfirma->clear();
}

void frmAdminUser::muestraRegistro() {
    limpiaCampos();
    // Without a current row the fields stay blank; the password boxes are never filled from the
    // recordset.
    if (rsUsuarios.isEOF() || rsUsuarios.isBOF()) return;
    txtDatos[0]->setText(rsUsuarios.text(QStringLiteral("Nom_Usu")).trimmed());
    txtDatos[2]->setText(rsUsuarios.text(QStringLiteral("Descrip")));
    txtDatos[4]->setText(rsUsuarios.text(QStringLiteral("Tip_Usu")).trimmed());
    txtDatos[5]->setText(rsUsuarios.text(QStringLiteral("Der_usu")).trimmed());
}

void frmAdminUser::modoEdicion(bool editing) {
    editando_ = editing;
    fraUser->setEnabled(editing);
    // The name is editable only when adding; a change is keyed by nombreEnCambio_, so the name box
    // is locked.
    txtDatos[0]->setReadOnly(editing && !agregando_);
    // Moves are allowed only while browsing and only when there is at least one row.
    const bool moves = !editing && !rsUsuarios.empty();
    for (int i = Primero; i <= Ultimo; ++i) botones[i]->setEnabled(moves);
    for (int i : {int(Altas), int(Cambios), int(Refrescar), int(Buscar), int(Bajas), int(Imprimir)})
        botones[i]->setEnabled(!editing);
    botones[Grabar]->setEnabled(editing);
    botones[Cancelar]->setEnabled(editing);
    botones[Cerrar]->setEnabled(true);
}

void frmAdminUser::txtDatos4_Change() {
    const QString v = txtDatos[4]->text().trimmed();
    // For example, "2" gives id 1 and checks Modular; any text other than "1".."3", including
    // empty, gives -1 and clears all three.
    const int id = (v == QLatin1String("1") || v == QLatin1String("2") || v == QLatin1String("3"))
                       ? v.toInt() - 1
                       : -1;
    setCheckedSilently(grpNivel_, id);
}

void frmAdminUser::txtDatos5_Change() {
    const QString v = txtDatos[5]->text().trimmed();
    const int id = v == QLatin1String("1") ? 0 : v == QLatin1String("2") ? 1 : -1;
    setCheckedSilently(grpDerechos_, id);
}

void frmAdminUser::falla(const QString &text) {
    ui::ui().msgBox(text, ui::Icon::Critical, ui::Buttons::OK, kTituloUsuarios);
}

void frmAdminUser::tbrDatos_ButtonClick(int index) {
    // Taken before any move, so Cambios judges the row that was current when the button was
    // clicked.
    const bool hayFila = !rsUsuarios.isEOF() && !rsUsuarios.isBOF();
    switch (index) {
    case Primero:
    case Ultimo:
        if (rsUsuarios.empty()) {
            ui::ui().beep();
            return;
        }
        index == Primero ? rsUsuarios.MoveFirst() : rsUsuarios.MoveLast();
        break;
    case Anterior:
        // At the first row MovePrevious reaches BOF; the beep and MoveFirst then put the cursor
        // back on that same row.
        if (!rsUsuarios.isBOF()) rsUsuarios.MovePrevious();
        if (rsUsuarios.isBOF() && !rsUsuarios.empty()) {
            ui::ui().beep();
            rsUsuarios.MoveFirst();
        }
        break;
    case Siguiente:
        if (!rsUsuarios.isEOF()) rsUsuarios.MoveNext();
        if (rsUsuarios.isEOF() && !rsUsuarios.empty()) {
            ui::ui().beep();
            rsUsuarios.MoveLast();
        }
        break;
    case Altas:
        // When this returns true nothing changes and the window stays in browse mode.
        if (users::rehusaAdministrarUsuarios()) return;
        agregando_ = true;
        modoEdicion(true);
        // Clearing comes after entering edit mode and before the defaults, which would otherwise
        // be wiped; setting them also checks the matching buttons.
        limpiaCampos();
        txtDatos[4]->setText(users::kTipoModular);
        txtDatos[5]->setText(users::kDerechoActualizar);
        txtDatos[0]->setFocus();
        // Returning skips muestraRegistro, which would overwrite the cleared fields with the
        // current row.
        return;
    case Cambios:
        if (!hayFila) {
            ui::ui().beep();
            return;
        }
        if (users::rehusaAdministrarUsuarios()) return;
        agregando_ = false;
        nombreEnCambio_ = rsUsuarios.text(QStringLiteral("Nom_Usu")).trimmed();
        modoEdicion(true);
        // The stored password is never shown; both boxes start blank for the change.
        txtDatos[1]->clear();
        txtConfirma->clear();
        txtDatos[1]->setFocus();
        return;
    case Refrescar: {
        QString error;
        if (!requery(&error)) falla(error);
        break;
    }
    case Grabar: grabar(); return;
    // Cancel discards the edits by refreshing; since requery moves to the first row, the window
    // then shows the first user rather than the one being edited.
    case Cancelar: {
        agregando_ = false;
        modoEdicion(false);
        QString error;
        if (!requery(&error)) falla(error);
        break;
    }
    case Buscar:
    // These two buttons have no action.
    case Imprimir: return;
    case Bajas: bajas(); return;
    case Cerrar: cerrarVentana(); return;
    default: return;
    }
    muestraRegistro();
}

void frmAdminUser::grabar() {
    // Grabar is enabled only in edit mode, but the guard also covers direct calls.
    if (!editando_) return;
    QString error;
    users::Result r;
    QString nombre;
    if (agregando_) {
        users::NewUser u;
        u.Nom_Usu = txtDatos[0]->text();
        // The trimmed name is kept to find the new row after the refresh.
        nombre = u.Nom_Usu.trimmed();
        u.password = txtDatos[1]->text();
        u.confirmation = txtConfirma->text();
        u.Descrip = txtDatos[2]->text();
        u.Tip_Usu = txtDatos[4]->text().trimmed();
        u.Der_usu = txtDatos[5]->text().trimmed();
        u.PerfilId = perfil_;
        r = users::createUser(db_, u, &error);
    } else {
        users::UserChange c;
        c.Nom_Usu = nombreEnCambio_;
        c.PerfilId = perfil_;
        c.Descrip = txtDatos[2]->text();
        c.Tip_Usu = txtDatos[4]->text().trimmed();
        c.Der_usu = txtDatos[5]->text().trimmed();
        c.newPassword = txtDatos[1]->text();
        c.confirmation = txtConfirma->text();
        nombre = nombreEnCambio_;
        r = users::updateUser(db_, c, &error);
    }
    if (r == users::Result::SoloConsulta || r == users::Result::NoSupervisor)
        return;  // the refusal is shown
    if (r != users::Result::Ok) {
        // Only a database error carries its own text; every other result is turned into a message
        // by resultText.
        falla(r == users::Result::DatabaseError ? error : users::resultText(r));
        return;  // the window stays in its state, the typed values kept
    }
    agregando_ = false;
    // editando_ must be false before requery, because requery reapplies modoEdicion(editando_).
    modoEdicion(false);
    if (!requery(&error)) {
        falla(error);
        muestraRegistro();
        return;
    }
    // The user just saved is the one shown (the list is in name order).
    if (!rsUsuarios.Find(QStringLiteral("Nom_Usu"), nombre, true)) rsUsuarios.MoveFirst();
    muestraRegistro();
}

void frmAdminUser::bajas() {
    // Without a current row there is nothing to delete.
    if (rsUsuarios.isEOF() || rsUsuarios.isBOF()) {
        ui::ui().beep();
        return;
    }
    if (users::rehusaAdministrarUsuarios()) return;
    if (!ui::ui().ask(QStringLiteral("¿Desea borrar el registro Actual?"),
                      QStringLiteral("Atención")))
        return;
    // The name comes from the box that muestraRegistro filled, trimmed, from the current row.
    const QString nombre = txtDatos[0]->text().trimmed();
    QString error;
    const users::Result r =
        users::deleteUser(db_, nombre, perfil_, session().UsuarioActual.Nom_Usu, &error);
    if (r == users::Result::SelfDelete) {
        ui::ui().msgBox(users::resultText(r), ui::Icon::Exclamation, ui::Buttons::OK);
        return;
    }
    if (r == users::Result::LastSupervisor) {
        ui::ui().msgBox(users::resultText(r), ui::Icon::Exclamation, ui::Buttons::OK,
                        kTituloUsuarios);
        return;
    }
    if (r == users::Result::SoloConsulta || r == users::Result::NoSupervisor)
        return;  // the refusal is shown
    if (r == users::Result::DatabaseError) {
        falla(error);
        return;
    }
    // After a deletion the refresh lands on the first row, which is shown even when the refresh
    // failed.
    if (!requery(&error)) falla(error);
    muestraRegistro();
}

void frmAdminUser::cerrarVentana() {
    // A pending new or changed user is discarded.
    agregando_ = false;
    editando_ = false;
    // The recordset is closed before the window goes, and both flags are cleared so nothing counts
    // as pending.
    rsUsuarios.close();
    // Inside an MDI area the frame is closed, which takes the widget with it; a free window closes
    // itself and WA_DeleteOnClose deletes it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

frmAdminUser *prAbreUsuarios(QMdiArea *area) {
    const CurrentUser &u = session().UsuarioActual;
    // A non-supervisor gets the refusal box and no window is created.
    if (!users::esSupervisor(u)) {
        ui::ui().msgBox(users::resultText(users::Result::NoSupervisor), ui::Icon::Exclamation, ui::Buttons::OK, kTituloUsuarios);
        return nullptr;
    }
    // The optional lets the hourglass end early, before the error box; otherwise it lasts until
    // the function returns.
    std::optional<ui::Hourglass> busy(std::in_place);
    auto *w = new frmAdminUser(db::cnBD());
    QString error;
    if (!w->abrir(session().iPerfilAcceso, &error)) {
        // The window was never shown or parented, so deleting it here is its only cleanup.
        delete w;
        // The box that tells of the failure comes with the arrow.
        busy.reset();
        ui::ui().msgBox(error, ui::Icon::Critical, ui::Buttons::OK, kTituloUsuarios);
        return nullptr;
    }
    if (area) {
        QMdiSubWindow *sub = area->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->adjustSize();
        // Aligns the window's quarter point with the area's quarter point; for an area of 1000x800
        // and a window of 400x300 it lands at (150, 125).
        sub->move(area->width() / 4 - sub->width() / 4, area->height() / 4 - sub->height() / 4);
        sub->show();
    } else {
        w->show();
    }
    return w;
}

}  // namespace duvo::startup
