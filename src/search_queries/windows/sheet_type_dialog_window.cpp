/*
 * Builds and runs the modal sheet-type dialog. The entry is looked up for a live description as it
 * changes, and the leave guard checks it when focus leaves. Aceptar applies sheetTypeRule to the
 * request's mode, the registered sheet and the chosen one. finish copies the outcome and the
 * session's sTipoHojaSel into answer_ and ends the modal run, and closed_ makes later clicks do
 * nothing. QtSheetTypeOpener runs one dialog per request and returns that answer.
 */
#include "search_queries/windows/sheet_type_dialog_window.h"
#include "search_queries/windows/dialog_style.h"

#include "catalog_lookup/lookups.h"
#include "catalog_lookup/openers.h"
#include "catalog_lookup/targets.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/windows/box_rules.h"
#include "common/windows/leave_guard.h"
#include "common/ui/ui.h"
#include "common/windows/key_entry_box.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace duvo::search {

namespace {
// Background of the box that shows the sheet's description.
const QColor kDescriptionColour(255, 224, 192);
}  // namespace

// With CustomizeWindowHint, only the listed hints apply, so the title bar shows a title but no
// close button.
frmValidaTipoHojaCert::frmValidaTipoHojaCert(const SheetTypeRequest &request, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      request_(request) {
    setObjectName(QStringLiteral("frmValidaTipoHojaCert"));
    buildUi();
}

// Clearing the rule stops the leave guard from calling this dialog's check after the dialog is
// gone.
frmValidaTipoHojaCert::~frmValidaTipoHojaCert() {
    ui::LeaveGuard::setRule(txtDatos[0], {});
}

void frmValidaTipoHojaCert::buildUi() {
    setWindowTitle(sheetTypeCaption());
    setModal(true);

    Label5_3 = new QLabel(QStringLiteral("Indique el tipo de hoja del Certificado de Defunción "
                                         "que se encuentra capturando"),
                          this);
    Label5_3->setAlignment(Qt::AlignCenter);
    Label5_3->setWordWrap(true);
    QFont f = Label5_3->font();
    f.setPointSizeF(9.75);
    f.setBold(true);
    Label5_3->setFont(f);
    QPalette lp = Label5_3->palette();
    lp.setColor(QPalette::WindowText, kTitleColour);
    Label5_3->setPalette(lp);

    Frame1 = new QGroupBox(this);
    lblDatos[0] = new QLabel(QStringLiteral("TIPO DE HOJA :"), Frame1);
    QFont bold = lblDatos[0]->font();
    bold.setBold(true);
    lblDatos[0]->setFont(bold);

    txtDatos[0] = new QLineEdit(Frame1);
    txtDatos[0]->setObjectName(QStringLiteral("txtDatos_0"));
    txtDatos[0]->setMaxLength(1);
    txtDatos[0]->setFixedWidth(40);
    // Enter moves on (the leave guard has let the entry go), Esc cancels.
    ui::KeyEntryOptions keys;
    keys.chars = sheetTypeKeys();
    keys.highlightFocus = true;
    keys.onEnter = [this] { focusNextChild(); };
    keys.onEscape = [this] { cmdAccion_Click(2); };
    ui::KeyEntry::install(txtDatos[0], keys);

    lblDatos[1] = new QLabel(Frame1);
    lblDatos[1]->setFrameShape(QFrame::Box);
    lblDatos[1]->setAutoFillBackground(true);
    QPalette dp = lblDatos[1]->palette();
    dp.setColor(QPalette::Window, kDescriptionColour);
    lblDatos[1]->setPalette(dp);
    lblDatos[1]->setMinimumWidth(320);

    cmdAccion[1] = new QPushButton(QStringLiteral("&Aceptar"), Frame1);
    cmdAccion[1]->setToolTip(QStringLiteral("Aceptar datos"));
    cmdAccion[2] = new QPushButton(QStringLiteral("&Cancelar"), Frame1);
    cmdAccion[2]->setToolTip(QStringLiteral("Cancelar operación"));
    // Enter in the entry moves on (its key filter); Enter on a button presses it.
    for (int i : {1, 2}) cmdAccion[i]->setAutoDefault(true);

    auto *row = new QHBoxLayout;
    row->addWidget(lblDatos[0]);
    row->addWidget(txtDatos[0]);
    row->addWidget(lblDatos[1], 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAccion[1]);
    buttons->addWidget(cmdAccion[2]);
    auto *frame = new QVBoxLayout(Frame1);
    frame->addLayout(row);
    frame->addLayout(buttons);

    auto *top = new QVBoxLayout(this);
    top->addWidget(Label5_3);
    top->addWidget(Frame1);
    top->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtDatos[0], cmdAccion[1]);
    setTabOrder(cmdAccion[1], cmdAccion[2]);

    connect(txtDatos[0], &QLineEdit::textChanged, this, [this] { txtDatos_Change(); });
    connect(cmdAccion[1], &QPushButton::clicked, this, [this] { cmdAccion_Click(1); });
    connect(cmdAccion[2], &QPushButton::clicked, this, [this] { cmdAccion_Click(2); });

    // The check runs whenever focus leaves the entry. Cancelar is exempt, so it can be reached
    // even while the entry holds a bad key.
    ui::LeaveGuard::setRule(txtDatos[0], [this] { return txtDatos_Validate(); });
    ui::LeaveGuard::setExempt(cmdAccion[2]);

    txtDatos[0]->setFocus();
}

// An empty entry clears the description without a lookup. An unknown key shows a blank description
// instead of the not-found marker, and a read error goes to the status panel.
void frmValidaTipoHojaCert::txtDatos_Change() {
    const QString text = txtDatos[0]->text().trimmed();
    QString d;
    if (!text.isEmpty()) {
        QSqlError err;
        d = sheetTypeDescription(text, &err);
        if (err.isValid()) ui::ui().setStatus(db::errorText(err));
        if (d == catalog::cveInexistente()) d.clear();
    }
    lblDatos[1]->setText(d);
}

// A key chosen in the picker is written into the entry, which refreshes the description. The check
// still returns false, so focus stays for the user to confirm it. If the picker gives no row, or
// the field has no target, the entry is left unchanged.
bool frmValidaTipoHojaCert::txtDatos_Validate() {
    QSqlError err;
    const QString d = sheetTypeDescription(txtDatos[0]->text(), &err);
    if (err.isValid()) {
        // The catalogue cannot be read: say so and keep the focus.
        ui::ui().message(db::errorText(err), ui::Icon::Critical, sheetTypeCaption());
        return false;
    }
    if (d != catalog::cveInexistente()) return true;
    ui::ui().beep();
    ui::ui().setStatus(QStringLiteral("Clave Inexistente"));
    const auto row = catalog::prSeleccionaCatalogo(
        kCampoSelCatTipoHoja,
        {sheetTypePickerQuery(), {}});
    const auto target = catalog::targetSelCat(kCampoSelCatTipoHoja);
    if (row && target) ui::writeBoxText(txtDatos[0], catalog::valueFor(*row, *target));
    return false;
}

void frmValidaTipoHojaCert::cmdAccion_Click(int index) {
    if (closed_) return;
    Session &s = session();
    if (index == 1) {
        // The selection is reset to "0" before anything else, so a refused check or any outcome
        // but Apply leaves "0" in the session.
        s.sTipoHojaSel = QStringLiteral("0");
        // Reached with the focus still in the entry (its access key): the entry
        // is checked as if it had been left.
        if (txtDatos[0]->hasFocus() && !txtDatos_Validate()) return;
        const QString chosen = txtDatos[0]->text().trimmed();
        // Any message from the rule is shown before closing. Only Apply stores the chosen sheet in
        // the session.
        const SheetTypeDecision d = sheetTypeRule(request_.mode, request_.sTipoHojaReg, chosen);
        if (!d.message.isEmpty()) ui::ui().message(d.message, ui::Icon::Information);
        if (d.outcome == SheetTypeOutcome::Apply) s.sTipoHojaSel = chosen;
        finish(d.outcome);
    } else if (index == 2) {
        s.sTipoHojaSel = QStringLiteral("0");
        finish(SheetTypeOutcome::Cancel);
    }
}

void frmValidaTipoHojaCert::finish(SheetTypeOutcome outcome) {
    // closed_ is set first, so any later click or reject does nothing and the answer is written
    // only once.
    closed_ = true;
    answer_.outcome = outcome;
    // The answer's sheet is copied from the session, so it is "0" unless the outcome was Apply.
    answer_.sTipoHojaSel = session().sTipoHojaSel;
    hide();
    done(outcome == SheetTypeOutcome::Apply ? QDialog::Accepted : QDialog::Rejected);
}

// Esc and any other reject go through Cancelar, so the session is reset and an answer is set
// exactly as with the button.
void frmValidaTipoHojaCert::reject() {
    if (!closed_) cmdAccion_Click(2);
}

SheetTypeResult QtSheetTypeOpener::open(const SheetTypeRequest &request) {
    // Without a parent in the request, the active window is used as the parent.
    frmValidaTipoHojaCert d(request,
                            request.parent ? request.parent : QApplication::activeWindow());
    d.exec();
    return d.answer();
}

void installSheetTypeDialogWindow() {
    // A single static opener lives for the whole program; calling this again registers the same
    // object again.
    static QtSheetTypeOpener o;
    sheetTypeOpenerSlot().setDefault(&o);
}

}  // namespace duvo::search
