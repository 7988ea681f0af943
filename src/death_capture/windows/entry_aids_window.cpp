// The entry aids of the capture window that belong to its widgets: what a field
// shows when it receives or loses the focus (scroll to its block, select,
// highlight; the controller then makes its checks), the keys typed in it
// (character classes in upper case, Enter as Tab, Esc, the hour's "88:88" and
// "99:99"), paste, and the tab order.

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QPushButton>

#include "common/session.h"
#include "common/ui/ui.h"
#include "death_capture/windows/capture_window.h"
#include "death_capture/entry_aids.h"
#include "death_capture/windows/masked_box.h"

namespace duvo::capture {

namespace {

bool teclaMovimiento(int key) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock: return true;
    default: return false;
    }
}

}  // namespace

QColor frmCapCerDef::colorResaltado() {
    return QColor(128, 255, 128);
}

QSize frmCapCerDef::pantalla() const {
    if (pantalla_.isValid()) return pantalla_;
    const QScreen *s = screen();
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->size() : QSize(1024, 768);
}

int frmCapCerDef::posicionVertical() const {
    return scroll_ ? scroll_->verticalScrollBar()->value() : 0;
}

void frmCapCerDef::ventanaArriba() {
    if (scroll_) scroll_->verticalScrollBar()->setValue(0);
}

void frmCapCerDef::resalta(QWidget *w, bool on) {
    if (!w) return;
    if (on) {
        if (resaltado_ && resaltado_ != w) resaltado_->setPalette(QPalette());
        resaltado_ = w;
        QPalette p = w->palette();
        p.setColor(QPalette::Base, colorResaltado());
        w->setPalette(p);
    } else {
        if (resaltado_ == w) resaltado_ = nullptr;
        w->setPalette(QPalette());
    }
}

void frmCapCerDef::enfoca(QWidget *w) {
    if (!w || !w->isEnabled() || !w->isVisible()) return;
    w->setFocus(Qt::OtherFocusReason);
    // After a message box the window is not active yet, and the focus it gets
    // back comes without the field's entering: the operator must still see
    // where to key.
    muestraCampo(w);
    if (ctl_.editando()) resalta(w, true);
}

// Brings a field into view with room below it for the next one, never at the
// very edge of the view.
void frmCapCerDef::muestraCampo(QWidget *w) {
    const int debajo = std::min(scroll_->viewport()->height() / 3, 3 * w->height());
    scroll_->ensureWidgetVisible(w, 10, std::max(10, debajo));
}

// Scrolls the form to the block of txtdatos(index): the top for the first group,
// else the first field of the same group at the top of the view.
void frmCapCerDef::desplazaBloque(int index) {
    QScrollBar *bar = scroll_->verticalScrollBar();
    const QSize screen = pantalla();
    const std::optional<int> grupo = posicionBloque(screen, index);
    if (grupo) {
        if (*grupo == 0) {
            bar->setValue(0);
        } else {
            int top = -1;
            for (int j = 0; j < 121; ++j) {
                QLineEdit *e = txtdatos[j];
                if (!e || e->isHidden() || posicionBloque(screen, j) != grupo) continue;
                const int y = e->mapTo(scroll_->widget(), QPoint(0, 0)).y();
                if (top < 0 || y < top) top = y;
            }
            if (top >= 0) bar->setValue(std::max(0, top - 8));
        }
    }
    // The form's layout is not the paper's: the field itself is always brought into view.
    if (txtdatos[index]) muestraCampo(txtdatos[index]);
}

// ---------------------------------------------------------------- text boxes

void frmCapCerDef::txtdatos_GotFocus(int i) {
    QLineEdit *e = txtdatos[i];
    if (!e) return;
    desplazaBloque(i);
    e->selectAll();
    if (ctl_.editando()) resalta(e, true);
    ctl_.txtdatos_GotFocus(i);
}

bool frmCapCerDef::txtdatos_KeyPress(int i, QKeyEvent *e) {
    if (!ctl_.editando()) return false;
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The leave guard has already let the field go; move on as Tab does.
        focusNextPrevChild(true);
        return true;
    }
    if (key == Qt::Key_Escape) {
        ctl_.cmdMenu_Click(7);
        return true;
    }
    if (e->matches(QKeySequence::Paste)) {
        pegaFiltrado(i);
        return true;
    }
    if (teclaMovimiento(key)) return false;
    const QString text = e->text();
    const Qt::KeyboardModifiers mods = e->modifiers();
    // Ctrl with a letter types a control character, whatever text the platform
    // attaches to the event: refused like any character outside the class.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && key >= Qt::Key_A &&
        key <= Qt::Key_Z) {
        ui::ui().beep();
        return true;
    }
    if (text.isEmpty()) return false;  // function keys and the like: no character
    if (text.size() > 1) {             // several characters at once (an input method)
        int refused = 0;
        const QString ok = filtraTexto(i, text, &refused);
        if (refused) ui::ui().beep();
        if (!ok.isEmpty()) txtdatos[i]->insert(ok);
        return true;
    }
    const QChar c = text.at(0);
    if (c == QLatin1Char('\b')) return false;
    if (!c.isPrint() && c != QLatin1Char(' ')) {
        ui::ui().beep();
        return true;
    }
    const std::optional<QChar> r = filtraCaracter(i, c);
    if (!r) {
        ui::ui().beep();
        return true;
    }
    if (*r == c) return false;
    txtdatos[i]->insert(QString(*r));
    return true;
}

void frmCapCerDef::pegaFiltrado(int i) {
    QLineEdit *e = txtdatos[i];
    if (!e || e->isReadOnly() || !e->isEnabled()) return;
    const QString clip = QGuiApplication::clipboard()->text();
    if (!ctl_.editando()) {
        e->paste();
        return;
    }
    int refused = 0;
    const QString ok = filtraTexto(i, clip, &refused);
    if (refused) ui::ui().beep();
    if (!ok.isEmpty()) e->insert(ok);
}

void frmCapCerDef::txtdatos_LostFocus(int i) {
    resalta(txtdatos[i], false);
    ctl_.txtdatos_LostFocus(i);
}

// ---------------------------------------------------------------- date and hour boxes

void frmCapCerDef::mskDatos_GotFocus(int i) {
    MaskedBox *m = mskDatos[i];
    m->selectAll();
    resalta(m, true);
    muestraCampo(m);
    ctl_.mskDatos_GotFocus(i);
}

bool frmCapCerDef::mskDatos_KeyPress(int i, QKeyEvent *e) {
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (!ctl_.editando()) return false;
        focusNextPrevChild(true);
        return true;
    }
    if (i != 2 || e->text().isEmpty() || !e->text().at(0).isPrint()) return false;
    // An hour keyed as 8... or 9... is the not-specified or the unknown hour. Only
    // the second key typed counts, so a stored "88:88" can be keyed over.
    MaskedBox *h = mskDatos[2];
    if (h->hasSelectedText() || h->cursorPosition() != 1) return false;
    const QString first = h->Text().left(1);
    if (first != QLatin1String("8") && first != QLatin1String("9")) return false;
    mskDatos[2]->setBoxText(first == QLatin1String("8") ? QStringLiteral("88:88")
                                                        : QStringLiteral("99:99"));
    enfoca(txtdatos[33]);
    return true;  // the box already holds the whole hour
}

void frmCapCerDef::mskDatos_LostFocus(int i) {
    resalta(mskDatos[i], false);
}

bool frmCapCerDef::chkOpcion_KeyPress(int /*i*/, QKeyEvent *e) {
    if (!ctl_.editando()) return false;
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    focusNextPrevChild(true);
    return true;
}

// ---------------------------------------------------------------- tab order

void frmCapCerDef::fijaOrdenTabulacion() {
    QWidget *prev = cmdMenu[11];
    std::vector<bool> puesto(121, false);
    for (const death_record::FieldId &id : ordenTabulacion()) {
        QWidget *w = control(id);
        if (!w) continue;
        setTabOrder(prev, w);
        prev = w;
        if (id.kind == death_record::ControlKind::Txt) puesto[id.index] = true;
    }
    // Fields that never take the focus while keying (codes, hidden boxes) last.
    for (int i = 0; i < 121; ++i) {
        if (!txtdatos[i] || puesto[i]) continue;
        setTabOrder(prev, txtdatos[i]);
        prev = txtdatos[i];
    }
    setTabOrder(prev, chkOpcion[0]);
}

}  // namespace duvo::capture
