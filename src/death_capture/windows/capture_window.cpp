#include "death_capture/windows/capture_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "common/windows/box_rules.h"
#include "common/windows/focus_visible.h"
#include "common/windows/leave_guard.h"
#include "death_capture/entry_aids.h"
#include "death_capture/windows/masked_box.h"
#include "death_record/field_model.h"

namespace duvo::capture {

namespace {

// Runs a field's rule for the leave guard. A rule that passes but has itself
// sent the focus to another field of the window decides where the operator
// goes on: the key or click that was leaving the box is then used up, so the
// focus stays where the rule put it.
bool reglaConFoco(QWidget *ventana, const std::function<bool()> &regla) {
    QWidget *antes = ventana->focusWidget();
    const bool ok = regla();
    return ok && ventana->focusWidget() == antes;
}

}  // namespace

using death_record::camposCertDef;
using death_record::ControlKind;
using death_record::FieldDef;
using death_record::FieldId;

// ---------------------------------------------------------------- building

frmCapCerDef::frmCapCerDef(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmCapCerDef"));
    setWindowTitle(QStringLiteral("Certificado de Defunción"));
    buildUi();
}

frmCapCerDef::~frmCapCerDef() = default;

void frmCapCerDef::buildUi() {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);

    // The button bar with the position label.
    Picture2 = new QWidget(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    auto *bar = new QHBoxLayout(Picture2);
    bar->setContentsMargins(0, 0, 0, 0);
    const QStringList captions = {
        QStringLiteral("|<"),      QStringLiteral("<"),         QStringLiteral(">"),
        QStringLiteral(">|"),      QStringLiteral("&Alta"),     QStringLiteral("Ca&mbios"),
        QStringLiteral("&Grabar"), QStringLiteral("Ca&ncelar"), QStringLiteral("&Buscar"),
        QStringLiteral("B&orrar"), QStringLiteral("&Imprimir"), QStringLiteral("&Cerrar")};
    const QStringList tips = {
        QStringLiteral("Primero (Ctrl+P)"), QStringLiteral("Anterior (Ctrl+A)"),
        QStringLiteral("Siguiente (Ctrl+S)"), QStringLiteral("Último (Ctrl+U)")};
    for (int i = 0; i < 12; ++i) {
        auto *b = new QPushButton(captions.at(i), Picture2);
        b->setObjectName(QStringLiteral("cmdMenu_%1").arg(i));
        // Narrow enough for the whole bar to fit a 1024-pixel screen.
        if (i < 4) {
            b->setToolTip(tips.at(i));
            b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("W>|W")) + 16);
        } else {
            b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Cancelar")) + 24);
        }
        // Enter on a focused button presses it, as a click does.
        b->setAutoDefault(true);
        cmdMenu[i] = b;
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i, b]() {
            // A button pressed by its access key leaves the focus in the field
            // being keyed: that field's rule runs first, as for a click
            // (Cancelar and Cerrar are exempt).
            QWidget *foco = QApplication::focusWidget();
            if (foco && foco != b && isAncestorOf(foco) &&
                !ui::LeaveGuard::instance().mayLeave(foco, b))
                return;
            ctl_.cmdMenu_Click(i);
        });
    }
    // Cancelar is reached without the rule of the field being left.
    ui::LeaveGuard::setExempt(cmdMenu[7]);
    ui::LeaveGuard::setExempt(cmdMenu[11]);
    lblStatus = new QLabel(Picture2);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setMinimumWidth(90);
    bar->addSpacing(12);
    bar->addWidget(lblStatus);
    bar->addStretch(1);
    outer->addWidget(Picture2);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    scroll_->setWidget(page);
    outer->addWidget(scroll_, 1);

    // Controls outside the frames.
    auto *top = new QGridLayout;
    pageLayout->addLayout(top);
    int topCol = 0, topChk = 0;

    const QStringList marcos = death_record::marcosCertDef();
    std::array<QGridLayout *, 5> grids{};
    std::array<int, 5> rows{};
    for (int s = 0; s < 5; ++s) {
        fraCertDef[s] = new QGroupBox(marcos.value(s), page);
        fraCertDef[s]->setObjectName(QStringLiteral("fraCertDef_%1").arg(s));
        grids[s] = new QGridLayout(fraCertDef[s]);
        grids[s]->setColumnStretch(4, 1);
    }

    // The cause grid (item 20), built as one block inside frame 1.
    auto *causas = new QWidget;
    auto *cg = new QGridLayout(causas);
    cg->setContentsMargins(0, 0, 0, 0);
    const QStringList heads = death_record::causaEncabezados();
    cg->addWidget(new QLabel(heads.value(0)), 0, 1, 2, 1, Qt::AlignBottom);
    auto *encabezado = new QLabel(heads.value(1));
    cg->addWidget(encabezado, 0, 2, 1, 3, Qt::AlignHCenter);
    cg->addWidget(new QLabel(heads.value(2)), 0, 5, 2, 1, Qt::AlignBottom);
    const QStringList subHeads = death_record::causaSubencabezados();
    cg->addWidget(new QLabel(subHeads.value(0)), 1, 2, 1, 2);
    cg->addWidget(new QLabel(subHeads.value(1)), 1, 4);
    constexpr int kPrimerRenglonCausa = 2;  // below the two heading rows
    // The focused field is always in view; a cause line shows with the headings.
    ui::keepFocusVisible(scroll_, [causas, encabezado](QWidget *w) -> QWidget * {
        return causas->isAncestorOf(w) ? encabezado : nullptr;
    });
    for (int k = 0; k < 6; ++k)
        cg->addWidget(new QLabel(death_record::causaRenglon(k)), kPrimerRenglonCausa + 2 * k, 0);
    bool causasPuestas = false;

    auto makeTxt = [&](const FieldDef &f) {
        auto *e = new QLineEdit;
        e->setObjectName(QStringLiteral("txtdatos_%1").arg(f.index));
        e->setMaxLength(std::max(1, f.width));
        // As wide as its longest entry (long texts scroll past 32 characters).
        const int chars = std::clamp(f.width, 2, 32);
        e->setMinimumWidth(
            e->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('W'))) * 3 / 4 + 14);
        txtdatos[f.index] = e;
        return e;
    };
    auto makeDesc = [&](const FieldDef &f) -> QLabel * {
        if (f.lblDatos < 0) return nullptr;
        auto *l = new QLabel;
        l->setObjectName(QStringLiteral("lblDatos_%1").arg(f.lblDatos));
        l->setMinimumWidth(160);
        lblDatos.insert(f.lblDatos, l);
        return l;
    };

    for (const FieldDef &f : camposEnPantalla()) {
        const QString caption = QString::fromUtf8(f.caption);
        const bool cause = f.kind == ControlKind::Txt && f.index >= 35 && f.index <= 82;
        if (cause) {
            const int rel = f.index - 35;
            const int k = rel / 8, e = (rel % 8) / 4, fld = rel % 4;
            QLineEdit *w = makeTxt(f);
            w->setVisible(!f.hidden);  // the second entry of each line is built hidden
            const int r = kPrimerRenglonCausa + 2 * k + e;
            if (fld == 0) cg->addWidget(w, r, 1);
            if (fld == 1) {
                cg->addWidget(w, r, 2);
                if (QLabel *l = makeDesc(f)) {
                    cg->addWidget(l, r, 3);
                    l->setMinimumWidth(90);
                    l->setVisible(e == 0);
                }
            }
            if (fld == 2) cg->addWidget(w, r, 4);
            if (fld == 3) cg->addWidget(w, r, 5);
            if (!causasPuestas) {
                grids[1]->addWidget(new QLabel(QStringLiteral("20. CAUSAS DE LA DEFUNCIÓN")),
                                    rows[1]++, 0, 1, 5);
                grids[1]->addWidget(causas, rows[1]++, 0, 1, 5);
                causasPuestas = true;
            }
            continue;
        }
        QWidget *control = nullptr;
        switch (f.kind) {
        case ControlKind::Txt: control = makeTxt(f); break;
        case ControlKind::Msk: {
            auto *m =
                new MaskedBox(f.form == death_record::StorageForm::Hour ? MaskedBox::Kind::Hour
                                                                        : MaskedBox::Kind::Date);
            m->setObjectName(QStringLiteral("mskDatos_%1").arg(f.index));
            mskDatos[f.index] = m;
            control = m;
            break;
        }
        case ControlKind::Chk: {
            auto *c = new QCheckBox(death_record::chkCaption(f.index));
            c->setObjectName(QStringLiteral("chkOpcion_%1").arg(f.index));
            c->setLayoutDirection(Qt::RightToLeft);
            chkOpcion[f.index] = c;
            control = c;
            break;
        }
        case ControlKind::Label: {
            Label5_4 = new QLabel;
            Label5_4->setObjectName(QStringLiteral("Label5_4"));
            Label5_4->setAutoFillBackground(true);
            // Wide enough for the longest description of the sheet types.
            Label5_4->setMinimumWidth(Label5_4->fontMetrics().horizontalAdvance(QStringLiteral(
                                          "CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)")) +
                                      12);
            control = Label5_4;
            break;
        }
        }
        control->setVisible(!f.hidden);
        if (f.disabled) control->setEnabled(false);
        QLabel *desc = makeDesc(f);
        if (f.section < 0) {
            // The sheet type and the folios on the first line, the option boxes
            // on the second.
            if (f.kind == ControlKind::Chk) {
                top->addWidget(control, 1, topChk++, 1, 2, Qt::AlignLeft);
                ++topChk;
                continue;
            }
            top->addWidget(new QLabel(caption), 0, topCol++);
            top->addWidget(control, 0, topCol++, Qt::AlignLeft);
            continue;
        }
        QGridLayout *g = grids[f.section];
        int &r = rows[f.section];
        if (*f.heading) g->addWidget(new QLabel(QString::fromUtf8(f.heading)), r++, 0, 1, 5);
        if (f.kind != ControlKind::Chk) {
            auto *cap = new QLabel(caption);
            cap->setVisible(!f.hidden);
            // A long question goes on two lines instead of widening the form.
            if (caption.size() > 48) {
                cap->setWordWrap(true);
                cap->setMinimumWidth(cap->fontMetrics().horizontalAdvance(caption.left(48)));
            }
            g->addWidget(cap, r, 0);
        }
        if (f.kind == ControlKind::Txt && !*f.unit && !desc && f.width > 32) {
            // A long text with nothing beside it (a unit's name, a street)
            // takes the row's free width, up to 50 characters: the whole of a
            // name is seen.
            auto *e = static_cast<QLineEdit *>(control);
            const int chars = std::min(f.width, 50);
            e->setMinimumWidth(
                e->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('W'))) * 3 / 4 + 14);
            g->addWidget(control, r, 1, 1, 4, Qt::AlignLeft);
        } else {
            g->addWidget(control, r, 1, Qt::AlignLeft);
        }
        if (*f.unit) g->addWidget(new QLabel(QString::fromUtf8(f.unit)), r, 2);
        if (desc) g->addWidget(desc, r, 3, 1, 2);
        ++r;
    }
    top->setColumnStretch(std::max(topCol, topChk), 1);
    for (int s = 0; s < 5; ++s) pageLayout->addWidget(fraCertDef[s]);
    pageLayout->addStretch(1);

    // Reactions and the leave hooks.
    for (int i = 0; i < 121; ++i) {
        QLineEdit *e = txtdatos[i];
        if (!e) continue;
        connect(e, &QLineEdit::textChanged, this, [this, i]() {
            if (!escribiendo_) ctl_.txtdatos_Change(i);
        });
        // Pasting goes through the box's character class (the key, the menu);
        // nothing is dropped in.
        e->setAcceptDrops(false);
        e->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(e, &QWidget::customContextMenuRequested, this, [this, e, i](const QPoint &pos) {
            QMenu *menu = e->createStandardContextMenu();
            for (QAction *a : menu->actions()) {
                if (a->objectName() != QLatin1String("edit-paste")) continue;
                disconnect(a, nullptr, e, nullptr);
                connect(a, &QAction::triggered, this, [this, i]() { pegaFiltrado(i); });
            }
            menu->exec(e->mapToGlobal(pos));
            delete menu;
        });
        ui::LeaveGuard::setRule(e, [this, i]() {
            return reglaConFoco(this, [this, i] { return ctl_.reglaCampo(i); });
        });
    }
    for (int i = 0; i < 5; ++i)
        ui::LeaveGuard::setRule(mskDatos[i], [this, i]() {
            return reglaConFoco(this, [this, i] { return ctl_.reglaFecha(i); });
        });
    for (int i = 0; i < 7; ++i) {
        connect(chkOpcion[i], &QCheckBox::stateChanged, this, [this, i]() {
            if (!escribiendo_) ctl_.chkOpcion_Click(i);
        });
    }

    // The window, its bar and its controls answer the browse keys.
    for (QWidget *w : findChildren<QWidget *>()) w->installEventFilter(this);

    fijaOrdenTabulacion();
    ctl_.pintaTipoHoja(QString());
    lblStatus->setText(QStringLiteral("0 de 0"));
    resize(1000, 700);
}

// ---------------------------------------------------------------- the form interface

QWidget *frmCapCerDef::control(FieldId id) const {
    if (id.index < 0) return nullptr;
    switch (id.kind) {
    case ControlKind::Txt: return id.index < 121 ? txtdatos[id.index] : nullptr;
    case ControlKind::Msk: return id.index < 5 ? mskDatos[id.index] : nullptr;
    case ControlKind::Chk: return id.index < 7 ? chkOpcion[id.index] : nullptr;
    case ControlKind::Label: return Label5_4;
    }
    return nullptr;
}

QString frmCapCerDef::text(int i) const {
    return txtdatos[i] ? txtdatos[i]->text() : QString();
}

void frmCapCerDef::putText(int i, const QString &text) {
    if (!txtdatos[i]) return;
    const bool was = escribiendo_;
    escribiendo_ = true;
    // A text the program writes (a unit's name, a stored value) is shown from
    // its beginning when it is longer than the box; the box with the focus, or
    // getting it back after a picker, keeps its cursor at the end for the
    // operator's keying.
    ui::writeBoxText(txtdatos[i], text);
    escribiendo_ = was;
}

int frmCapCerDef::maxLength(int i) const {
    return txtdatos[i] ? txtdatos[i]->maxLength() : 0;
}

void frmCapCerDef::setMaxLength(int i, int length) {
    if (txtdatos[i]) txtdatos[i]->setMaxLength(length);
}

void frmCapCerDef::setReadOnly(int i, bool readOnly) {
    if (txtdatos[i]) txtdatos[i]->setReadOnly(readOnly);
}

QString frmCapCerDef::dateText(int i) const {
    return mskDatos[i]->Text();
}
void frmCapCerDef::putDateText(int i, const QString &text) {
    mskDatos[i]->setBoxText(text);
}
void frmCapCerDef::clearDate(int i) {
    mskDatos[i]->reset();
}

int frmCapCerDef::checkState(int i) const {
    switch (chkOpcion[i]->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void frmCapCerDef::putCheckState(int i, int state) {
    QCheckBox *c = chkOpcion[i];
    const bool was = escribiendo_;
    escribiendo_ = true;
    if (state == 2) c->setTristate(true);
    c->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
    if (state != 2) c->setTristate(false);
    escribiendo_ = was;
}

bool frmCapCerDef::isEnabled(FieldId id) const {
    const QWidget *w = control(id);
    return w && w->isEnabled();
}

void frmCapCerDef::setEnabled(FieldId id, bool enabled) {
    if (QWidget *w = control(id)) w->setEnabled(enabled);
}

void frmCapCerDef::setVisible(FieldId id, bool visible) {
    if (QWidget *w = control(id)) w->setVisible(visible);
}

bool frmCapCerDef::hasFocus(FieldId id) const {
    const QWidget *w = control(id);
    return w && w->hasFocus();
}

void frmCapCerDef::setFocus(FieldId id) {
    if (QWidget *w = control(id)) w->setFocus();
}

void frmCapCerDef::focusIfShown(FieldId id) {
    enfoca(control(id));
}

bool frmCapCerDef::frameEnabled(int s) const {
    return fraCertDef[s]->isEnabled();
}
void frmCapCerDef::setFrameEnabled(int s, bool enabled) {
    fraCertDef[s]->setEnabled(enabled);
}

void frmCapCerDef::setDescription(int n, const QString &text) {
    if (QLabel *l = lblDatos.value(n)) l->setText(text);
}

void frmCapCerDef::setSheetLabel(const QString &text) {
    Label5_4->setText(text);
}

void frmCapCerDef::paintSheetLabel(const SheetColours &c) {
    QPalette p = Label5_4->palette();
    p.setColor(QPalette::WindowText, QColor(c.text.r, c.text.g, c.text.b));
    p.setColor(QPalette::Window, c.background.valid
                                     ? QColor(c.background.r, c.background.g, c.background.b)
                                     : palette().color(QPalette::Button));
    Label5_4->setPalette(p);
}

bool frmCapCerDef::buttonEnabled(int i) const {
    return cmdMenu[i]->isEnabled();
}
void frmCapCerDef::setButtonEnabled(int i, bool enabled) {
    cmdMenu[i]->setEnabled(enabled);
}
void frmCapCerDef::focusButton(int i) {
    cmdMenu[i]->setFocus();
}
void frmCapCerDef::setPosition(const QString &text) {
    lblStatus->setText(text);
}

void frmCapCerDef::advanceFrom(int i) {
    QWidget *w = txtdatos[i];
    if (!w || !w->hasFocus()) return;
    // A real Tab key: the leave guard runs the box's rule before the focus moves.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

void frmCapCerDef::closeWindow() {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// ---------------------------------------------------------------- keys and closing

namespace {
// The browse command of Ctrl+P, Ctrl+A, Ctrl+S and Ctrl+U; -1 for other keys.
int comandoNavegacion(int key) {
    switch (key) {
    case Qt::Key_P: return 0;
    case Qt::Key_A: return 1;
    case Qt::Key_S: return 2;
    case Qt::Key_U: return 3;
    default: return -1;
    }
}

Qt::KeyboardModifiers modificadores(const QKeyEvent *e) {
    return e->modifiers() &
           (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}
}  // namespace

void frmCapCerDef::notaTeclaNavegacion(QKeyEvent *e) {
    if (comandoNavegacion(e->key()) < 0) return;
    if (modificadores(e) == Qt::ControlModifier)
        teclaConCtrl_ = e->key();
    else if (teclaConCtrl_ == e->key())
        teclaConCtrl_ = 0;
}

bool frmCapCerDef::teclaNavegacion(QKeyEvent *e) {
    const int cmd = comandoNavegacion(e->key());
    if (cmd < 0) return false;
    // The command runs when the letter comes up. Ctrl may already be up by then
    // (a quick hand lets go of it first): the letter then counts when it went
    // down with Ctrl alone held.
    const Qt::KeyboardModifiers mods = modificadores(e);
    const bool conCtrl =
        mods == Qt::ControlModifier || (mods == Qt::NoModifier && teclaConCtrl_ == e->key());
    if (!e->isAutoRepeat() && teclaConCtrl_ == e->key()) teclaConCtrl_ = 0;
    if (ctl_.editando() || !conCtrl) return false;
    ctl_.cmdMenu_Click(cmd);
    return true;
}

void frmCapCerDef::keyPressEvent(QKeyEvent *e) {
    notaTeclaNavegacion(e);
    QWidget::keyPressEvent(e);
}

void frmCapCerDef::keyReleaseEvent(QKeyEvent *e) {
    if (teclaNavegacion(e)) return;
    QWidget::keyReleaseEvent(e);
}

bool frmCapCerDef::eventFilter(QObject *watched, QEvent *e) {
    auto indexOf = [watched](const auto &array) -> int {
        for (int i = 0; i < static_cast<int>(array.size()); ++i)
            if (array[i] && static_cast<QObject *>(array[i]) == watched) return i;
        return -1;
    };
    // Focus moves caused by a box or a menu popping up (and their return) are no
    // entering or leaving of a field.
    auto propio = [e]() {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
        return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    };
    switch (e->type()) {
    case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(e);
        notaTeclaNavegacion(ke);
        if (const int i = indexOf(txtdatos); i >= 0) return txtdatos_KeyPress(i, ke);
        if (const int i = indexOf(mskDatos); i >= 0) return mskDatos_KeyPress(i, ke);
        if (const int i = indexOf(chkOpcion); i >= 0) return chkOpcion_KeyPress(i, ke);
        break;
    }
    case QEvent::KeyRelease: {
        if (watched == this) break;
        auto *ke = static_cast<QKeyEvent *>(e);
        if (teclaNavegacion(ke)) return true;
        if (const int i = indexOf(txtdatos); i >= 0) ctl_.txtdatos_KeyUp(i, ke->key());
        break;
    }
    case QEvent::MouseButtonRelease:
        // No selection paste with the middle button: pasting goes through the classes.
        if (indexOf(txtdatos) >= 0 && static_cast<QMouseEvent *>(e)->button() == Qt::MiddleButton)
            return true;
        break;
    case QEvent::FocusIn: {
        // A button brings the window back to its first fields.
        for (QPushButton *b : cmdMenu)
            if (watched == b) ventanaArriba();
        if (!propio()) {
            // The focus given back after a message box is no entering, but the
            // colour goes with it (a rule may have moved it meanwhile).
            auto *w = static_cast<QWidget *>(watched);
            const bool caja = indexOf(txtdatos) >= 0 || indexOf(mskDatos) >= 0;
            if (caja && ctl_.editando() && w != resaltado_) resalta(w, true);
            break;
        }
        if (const int i = indexOf(txtdatos); i >= 0) txtdatos_GotFocus(i);
        if (const int i = indexOf(mskDatos); i >= 0) mskDatos_GotFocus(i);
        break;
    }
    case QEvent::FocusOut: {
        if (!propio()) break;
        if (const int i = indexOf(txtdatos); i >= 0) txtdatos_LostFocus(i);
        if (const int i = indexOf(mskDatos); i >= 0) mskDatos_LostFocus(i);
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, e);
}

void frmCapCerDef::closeEvent(QCloseEvent *e) {
    if (!ctl_.closeRequested()) {
        e->ignore();
        return;
    }
    e->accept();
}

}  // namespace duvo::capture
