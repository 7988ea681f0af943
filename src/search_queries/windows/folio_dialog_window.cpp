/*
 * Runs the dialog that checks a folio and a date of death, and registers its opener as the
 * default. A leave rule on the folio box runs txtDatos_Validate, which either refuses the folio or
 * writes back its formatted form. Aceptar compares the entered folio and date with the request and
 * stores the answer both in answer_ and in the session's iResultadoFolFN. finish sets closed_, so
 * later clicks and Esc do nothing, then hides the dialog and ends exec. The opener builds the
 * dialog on the stack, runs it and returns its answer.
 */
#include "search_queries/windows/folio_dialog_window.h"
#include "search_queries/windows/dialog_style.h"

#include "common/session.h"
#include "common/windows/leave_guard.h"
#include "common/windows/masked_edit.h"
#include "common/ui/ui.h"
#include "common/windows/key_entry_box.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace duvo::search {

namespace {
constexpr int kFolioLength = 9;
}  // namespace

frmValidaFolFN::frmValidaFolFN(const FolioRequest &request, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      request_(request) {
    setObjectName(QStringLiteral("frmValidaFolFN"));
    buildUi();
}

frmValidaFolFN::~frmValidaFolFN() {
    // Clearing the rule leaves the leave guard with no callback that captures this destroyed
    // dialog.
    ui::LeaveGuard::setRule(txtDatos[0], {});
}

void frmValidaFolFN::buildUi() {
    setWindowTitle(folioCaption());
    setModal(true);

    Label5_2 =
        new QLabel(QStringLiteral("Valida el número de folio y la fecha de defunción"), this);
    Label5_2->setAlignment(Qt::AlignCenter);
    QFont f = Label5_2->font();
    f.setPointSizeF(9.75);
    f.setBold(true);
    Label5_2->setFont(f);
    QPalette lp = Label5_2->palette();
    lp.setColor(QPalette::WindowText, kTitleColour);
    Label5_2->setPalette(lp);

    Frame1 = new QGroupBox(this);
    Label1[1] = new QLabel(QStringLiteral("FOLIO :"), Frame1);
    txtDatos[0] = new QLineEdit(Frame1);
    txtDatos[0]->setObjectName(QStringLiteral("txtDatos_0"));
    // The box holds at most kFolioLength (9) characters, the length at which the auto-advance
    // moves on.
    txtDatos[0]->setMaxLength(kFolioLength);
    txtDatos[0]->setToolTip(QStringLiteral("Folio del Certificado de Defunción"));
    Label1[0] = new QLabel(QStringLiteral("FECHA DE DEFUNCIÓN :"), Frame1);
    mskDatos[1] = new ui::MaskedEdit(ui::MaskedEdit::Kind::Date, Frame1);
    mskDatos[1]->setObjectName(QStringLiteral("mskDatos_1"));
    // Both boxes take digits; Enter moves on (the leave guard has let the box
    // go) and Esc cancels. A full folio moves on by itself; the date box pastes
    // through its mask.
    ui::KeyEntryOptions keys;
    keys.chars = ui::CharClass::digits();
    keys.highlightFocus = true;
    keys.onEnter = [this] { focusNextChild(); };
    keys.onEscape = [this] { cmdAccion_Click(2); };
    // Both copies share the digit filter, the focus highlight and the Enter and Esc handlers; each
    // adds only its own option.
    ui::KeyEntryOptions folio = keys;
    folio.autoAdvance = true;
    ui::KeyEntry::install(txtDatos[0], folio);
    ui::KeyEntryOptions date = keys;
    date.filterPaste = false;
    ui::KeyEntry::install(mskDatos[1], date);

    cmdAccion[1] = new QPushButton(QStringLiteral("&Aceptar"), Frame1);
    cmdAccion[1]->setToolTip(QStringLiteral("Aceptar datos"));
    cmdAccion[2] = new QPushButton(QStringLiteral("&Cancelar"), Frame1);
    cmdAccion[2]->setToolTip(QStringLiteral("Cancelar validación"));
    // Enter in a box moves on (its key filter); Enter on a button presses it.
    for (int i : {1, 2}) cmdAccion[i]->setAutoDefault(true);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1[1], 0, 0);
    grid->addWidget(txtDatos[0], 0, 1);
    grid->addWidget(Label1[0], 1, 0);
    grid->addWidget(mskDatos[1], 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdAccion[1]);
    buttons->addWidget(cmdAccion[2]);
    auto *frame = new QVBoxLayout(Frame1);
    frame->addLayout(grid);
    frame->addLayout(buttons);
    auto *top = new QVBoxLayout(this);
    top->addWidget(Label5_2);
    top->addWidget(Frame1);
    // SetFixedSize keeps the dialog at its layout's size hint and stops it being resized.
    top->setSizeConstraint(QLayout::SetFixedSize);

    setTabOrder(txtDatos[0], mskDatos[1]);
    setTabOrder(mskDatos[1], cmdAccion[1]);
    setTabOrder(cmdAccion[1], cmdAccion[2]);

    connect(cmdAccion[1], &QPushButton::clicked, this, [this] { cmdAccion_Click(1); });
    connect(cmdAccion[2], &QPushButton::clicked, this, [this] { cmdAccion_Click(2); });

    // Leaving the folio box runs txtDatos_Validate; a false result keeps the focus in the box.
    ui::LeaveGuard::setRule(txtDatos[0], [this] { return txtDatos_Validate(); });
    // Cancelar is exempt, so it can be reached and pressed while the folio is still invalid.
    ui::LeaveGuard::setExempt(cmdAccion[2]);

    txtDatos[0]->setFocus();
}

bool frmValidaFolFN::txtDatos_Validate() {
    QString formatted;
    // An empty refusal means the folio passed, and formatted then holds its form to show.
    const QString refusal = checkFolio(txtDatos[0]->text(), &formatted);
    if (!refusal.isEmpty()) {
        ui::ui().beep();
        ui::ui().message(refusal, ui::Icon::Critical, folioTitle());
        return false;
    }
    // The box gets the formatted text, so the comparison that follows uses it.
    txtDatos[0]->setText(formatted);
    return true;
}

void frmValidaFolFN::cmdAccion_Click(int index) {
    // Once finish has run, further clicks and Esc are ignored, so the answer cannot change after
    // closing.
    if (closed_) return;
    Session &s = session();
    if (index == 1) {
        // Reached with the focus still in the folio box (its access key): the
        // box is checked as if it had been left.
        if (txtDatos[0]->hasFocus() && !txtDatos_Validate()) return;
        const FolioComparison c = compareFolioAndDate(request_.folio, request_.fecha,
                                                      txtDatos[0]->text(), mskDatos[1]->text());
        // The answer is recorded in the session before the outcome is known, so a later No still
        // leaves it there.
        answer_ = c.answer;
        s.iResultadoFolFN = answer_;
        // Only an exact match accepts the dialog at once.
        if (answer_ == kFolioEqual) {
            finish(QDialog::Accepted);
            return;
        }
        // On Yes the dialog stays open; the focus returns to the folio box only for answers that
        // involve the folio. For a date-only difference it stays where it was.
        if (ui::ui().ask(folioDifferenceQuestion(c.line), folioTitle())) {
            // Yes: stay for the correction.
            if (answer_ == kFolioDiffers || answer_ == kBothDiffer) txtDatos[0]->setFocus();
            return;
        }
        // On No the dialog closes rejected, keeping the difference answer already stored.
        finish(QDialog::Rejected);
    } else if (index == 2) {
        answer_ = kFolioCancelled;
        s.iResultadoFolFN = answer_;
        finish(QDialog::Rejected);
    }
}

void frmValidaFolFN::finish(int result) {
    closed_ = true;
    // The dialog is hidden before done, so it leaves the screen even while the focus or event
    // handling is still settling.
    hide();
    done(result);
}

void frmValidaFolFN::keyPressEvent(QKeyEvent *e) {
    // Esc acts as Cancelar wherever the focus is; the close box (reject) leaves
    // the answer as it stands.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        cmdAccion_Click(2);
        return;
    }
    QDialog::keyPressEvent(e);
}

int QtFolioDialogOpener::open(const FolioRequest &request) {
    // Without a parent in the request, the active window is used.
    frmValidaFolFN d(request, request.parent ? request.parent : QApplication::activeWindow());
    d.exec();
    // The answer is read after exec returns. A close through the close box leaves whatever answer_
    // held.
    return d.answer();
}

void installFolioDialogWindow() {
    // The static opener lives for the whole program, so the pointer passed to setDefault stays
    // valid.
    static QtFolioDialogOpener o;
    folioDialogOpenerSlot().setDefault(&o);
}

}  // namespace duvo::search
