#include "fetal_capture/windows/fetal_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "common/windows/box_rules.h"
#include "common/ui/ui.h"
#include "common/windows/leave_guard.h"
#include "fetal_capture/windows/fetal_pickers.h"

namespace duvo::fetal_capture {

// ---------------------------------------------------------------- controls

QWidget *frmCapCerDefFetal::control(const QString &nombre) const {
    if (QWidget *w = controles_.value(nombre)) return w;
    if (nombre == QLatin1String("lblTipoforCaptura")) return lblTipoforCaptura;
    return etiquetas_.value(nombre);
}

QComboBox *frmCapCerDefFetal::cbo(const QString &nombre) const {
    return qobject_cast<QComboBox *>(controles_.value(nombre));
}

void frmCapCerDefFetal::enlazaArea(QMdiArea *area, QMdiSubWindow *sub) {
    sub_ = sub;
    if (!area || !sub) return;
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *w) {
        if (!w) return;  // a dialog or another program took the focus: no change of child
        const bool cambio = w != ultimaActiva_;
        ultimaActiva_ = w;
        if (cambio && w == sub_) ctl_.Activa();
    });
}

// ---------------------------------------------------------------- FormaCapturaFetal

QString frmCapCerDefFetal::texto(const QString &c) const {
    QWidget *w = controles_.value(c);
    if (auto *e = qobject_cast<QLineEdit *>(w)) return e->text();
    if (auto *m = qobject_cast<QPlainTextEdit *>(w)) return m->toPlainText();
    return {};
}

void frmCapCerDefFetal::ponTexto(const QString &c, const QString &t) {
    QWidget *w = controles_.value(c);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        const QValidator *v = e->validator();
        e->setValidator(nullptr);
        // Text put by the program (a rule's fill, a stored value) may be longer
        // than what the operator can key; the box holds it whole.
        const ControlFetal *def = controlFetal(c);
        const int ancho = def && def->ancho > 0 ? def->ancho : e->maxLength();
        e->setMaxLength(std::max(ancho, static_cast<int>(t.size())));
        // A text the program writes (a unit's name, a stored value) is shown
        // from its beginning when it is longer than the box; the box with the
        // focus, or getting it back after a picker, keeps its cursor at the end
        // for the operator's keying.
        ui::writeBoxText(e, t);
        e->setValidator(v);
    }
    if (auto *m = qobject_cast<QPlainTextEdit *>(w)) m->setPlainText(t);
}

void frmCapCerDefFetal::llenaLista(const QString &c, const ListaFetal &entradas) {
    QComboBox *b = cbo(c);
    if (!b) return;
    ++escribiendo_;
    b->clear();
    for (const EntradaLista &e : entradas) b->addItem(e.texto, e.clave);
    b->setCurrentIndex(-1);
    --escribiendo_;
}

void frmCapCerDefFetal::seleccionaLista(const QString &c, int posicion) {
    QComboBox *b = cbo(c);
    if (!b) return;
    ++escribiendo_;
    b->setCurrentIndex(posicion < b->count() ? posicion : -1);
    --escribiendo_;
}

int frmCapCerDefFetal::lista(const QString &c) const {
    QComboBox *b = cbo(c);
    if (!b || b->currentIndex() < 0) return kSinSeleccion;
    return b->currentData().toInt();
}

QDate frmCapCerDefFetal::fecha(const QString &c) const {
    if (auto *d = dynamic_cast<SelectorFecha *>(controles_.value(c))) return d->valor();
    return {};
}

void frmCapCerDefFetal::ponFecha(const QString &c, const QDate &f) {
    if (auto *d = dynamic_cast<SelectorFecha *>(controles_.value(c))) d->pon(f);
}

QTime frmCapCerDefFetal::hora() const {
    if (auto *h = dynamic_cast<SelectorHora *>(controles_.value(QStringLiteral("dtpHr_8"))))
        return h->valor();
    return {};
}

void frmCapCerDefFetal::ponHora(const QTime &t) {
    if (auto *h = dynamic_cast<SelectorHora *>(controles_.value(QStringLiteral("dtpHr_8"))))
        h->pon(t);
}

void frmCapCerDefFetal::ponEtiqueta(const QString &e, const QString &t) {
    if (QLabel *l = etiquetas_.value(e)) l->setText(t);
}

QString frmCapCerDefFetal::etiqueta(const QString &e) const {
    QLabel *l = etiquetas_.value(e);
    return l ? l->text() : QString();
}

void frmCapCerDefFetal::ponTipoFormato(const QString &t) {
    lblTipoforCaptura->setText(t);
}
QString frmCapCerDefFetal::tipoFormato() const {
    return lblTipoforCaptura->text();
}

void frmCapCerDefFetal::habilitaMarco(int marco, bool h) {
    if (marco >= 1 && marco <= 5) pnl[marco - 1]->setEnabled(h);
}

bool frmCapCerDefFetal::marcoHabilitado(int marco) const {
    return marco >= 1 && marco <= 5 && pnl[marco - 1]->isEnabled();
}

void frmCapCerDefFetal::habilitaControl(const QString &c, bool h) {
    QWidget *w = controles_.value(c);
    if (!w) return;
    w->setEnabled(h);
    // A field locked on its own turns grey; freed, it takes the window colour
    // again while its frame is usable. The folio box has its own colour, and the
    // unit's name and the certification date are never recoloured.
    if (c == kFolio || c == QLatin1String("txt_10_1") || c == QLatin1String("dtpFecha_37")) return;
    const ControlFetal *def = controlFetal(c);
    if (!h)
        pinta(w, false);
    else if (def && def->marco >= 1 && def->marco <= 5 && pnl[def->marco - 1]->isEnabled())
        pinta(w, true);
}

bool frmCapCerDefFetal::controlHabilitado(const QString &c) const {
    QWidget *w = controles_.value(c);
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

void frmCapCerDefFetal::pinta(QWidget *w, bool usable) {
    QPalette p = w->palette();
    const QColor c = usable ? colorUsable() : colorBloqueado();
    p.setColor(QPalette::Base, c);
    if (qobject_cast<QComboBox *>(w)) p.setColor(QPalette::Button, c);
    w->setPalette(p);
}

void frmCapCerDefFetal::pintaFolio(bool usable) {
    pinta(txtFolio, usable);
}

void frmCapCerDefFetal::pintaCampos(bool usable) {
    for (const ControlFetal &c : controlesFetal()) {
        const QString n = c.name();
        // The folio box keeps its colour; the unit's name and the certification
        // date are never recoloured.
        if (n == kFolio || n == QLatin1String("txt_10_1") || n == QLatin1String("dtpFecha_37"))
            continue;
        pinta(controles_.value(n), usable);
    }
}

void frmCapCerDefFetal::habilitaBoton(Boton b, bool h) {
    boton(b)->setEnabled(h);
}
bool frmCapCerDefFetal::botonHabilitado(Boton b) const {
    return boton(b)->isEnabled();
}

void frmCapCerDefFetal::enfoca(const QString &c) {
    QWidget *w = controles_.value(c);
    if (!w || !w->isEnabled()) return;
    scroll_->ensureWidgetVisible(w, 10, 40);
    w->setFocus(Qt::OtherFocusReason);
}

void frmCapCerDefFetal::enfocaBoton(Boton b) {
    if (boton(b)->isEnabled()) boton(b)->setFocus(Qt::OtherFocusReason);
}

void frmCapCerDefFetal::alOrigen() {
    if (sub_) sub_->move(0, 0);
    scroll_->verticalScrollBar()->setValue(0);
}

void frmCapCerDefFetal::desplaza(int topTwips) {
    // The paper layout's offsets, as the first control then at the top.
    QWidget *ancla = nullptr;
    if (topTwips <= -16200)
        ancla = pnl[4];
    else if (topTwips <= -14500)
        ancla = controles_.value(QStringLiteral("cbo_24"));
    else if (topTwips <= -8000)
        ancla = pnl[1];
    if (!ancla) {
        scroll_->verticalScrollBar()->setValue(0);
        return;
    }
    scroll_->verticalScrollBar()->setValue(ancla->mapTo(pagina_, QPoint(0, 0)).y());
}

// ---------------------------------------------------------------- events

void frmCapCerDefFetal::buscaEnLista(const QString &nombre, QComboBox *b, QKeyEvent *k) {
    const QString t = k->text();
    const bool busca = !b->isEditable() && !b->view()->isVisible() && !t.isEmpty() &&
                       t.at(0).isPrint() &&
                       !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!busca) {
        terminaBusqueda();  // an arrow key is a choice of its own
        return;
    }
    // The list moves from entry to entry while its first characters are
    // typed: the rule waits for the entry the search ends on.
    if (busqueda_ != nombre) {
        terminaBusqueda();
        busqueda_ = nombre;
        busquedaDesde_ = lista(nombre);
    }
    if (!finBusqueda_) {
        finBusqueda_ = new QTimer(this);
        finBusqueda_->setSingleShot(true);
        connect(finBusqueda_, &QTimer::timeout, this, &frmCapCerDefFetal::terminaBusqueda);
    }
    finBusqueda_->start(QApplication::keyboardInputInterval());
}

void frmCapCerDefFetal::terminaBusqueda() {
    if (busqueda_.isEmpty()) return;
    const QString nombre = busqueda_;
    busqueda_.clear();
    if (finBusqueda_) finBusqueda_->stop();
    if (lista(nombre) != busquedaDesde_) ctl_.alElegir(nombre);
}

void frmCapCerDefFetal::pulsa(Boton b) {
    // A button reached by its key leaves the control with the focus without a
    // click: that control's rule runs first, as for a click (Cancelar excepted).
    QPushButton *btn = boton(b);
    terminaBusqueda();
    QWidget *foco = QApplication::focusWidget();
    if (b != Boton::btnCancelar && foco && isAncestorOf(foco) &&
        !ui::LeaveGuard::instance().mayLeave(foco, btn))
        return;
    ctl_.comando(b);
}

bool frmCapCerDefFetal::teclaEnCaja(const QString &nombre, QWidget *w, QKeyEvent *e) {
    const int key = e->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Delete) return false;
    // Ctrl+A selects the whole text, as in every other box.
    if (e->matches(QKeySequence::SelectAll)) return false;
    const QString t = e->text();
    if (t.size() != 1) return false;
    const QChar ch = t.at(0);
    // Control characters other than Enter and Backspace reach the filter only
    // in the digit boxes (which refuse them, the clipboard keys included).
    if (ch.unicode() < 0x20 && ch != QLatin1Char('\r') && ch != QLatin1Char('\b') &&
        !cajaNumerica(nombre))
        return false;
    const ResultadoTecla r = ctl_.teclaCaja(nombre, ch, texto(nombre));
    if (r.cancelada) {
        if (r.beep) ui::ui().beep();
        return true;
    }
    if (r.tabulador) {
        focusNextChild();
        return true;
    }
    if (r.caracter == ch) return false;  // the box takes the key as it is
    if (auto *le = qobject_cast<QLineEdit *>(w)) {
        le->insert(QString(r.caracter));
        return true;
    }
    if (auto *m = qobject_cast<QPlainTextEdit *>(w)) {
        m->insertPlainText(QString(r.caracter));
        return true;
    }
    return false;
}

bool frmCapCerDefFetal::eventFilter(QObject *watched, QEvent *e) {
    auto *w = qobject_cast<QWidget *>(watched);
    const QString nombre = w ? nombres_.value(w) : QString();
    if (nombre.isEmpty()) return QWidget::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // Focus that a message box or a popup takes and gives back moves nothing.
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            if (r == Qt::PopupFocusReason || r == Qt::ActiveWindowFocusReason) break;
            if (e->type() == QEvent::FocusIn) {
                ctl_.alEntrar(nombre);
            } else {
                terminaBusqueda();
                ctl_.alPerder(nombre);
            }
            break;
        }
        case QEvent::Wheel:
            if (!w->hasFocus() && !w->isAncestorOf(QApplication::focusWidget())) {
                QApplication::sendEvent(scroll_->viewport(), e);
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // The press gave the control the focus and its rule sent the focus
            // elsewhere: the press goes no further (a list would open its
            // entries under another control's focus).
            QWidget *f = QApplication::focusWidget();
            if (f && f != w && !w->isAncestorOf(f) && f->window() == w->window() &&
                (w->focusPolicy() & Qt::ClickFocus))
                return true;
            break;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *k = static_cast<QKeyEvent *>(e);
            const bool soltada = e->type() == QEvent::KeyRelease;
            if (k->key() == Qt::Key_F3 || k->key() == Qt::Key_F4) {
                if (ctl_.tecla(nombre, k->key(), soltada)) return true;
                break;
            }
            // Every key that comes up reaches the rules (KeyUp), once per press.
            if (soltada) {
                if (!k->isAutoRepeat()) ctl_.tecla(nombre, k->key(), true);
                break;
            }
            if (auto *b = qobject_cast<QComboBox *>(w); b && !soltada) buscaEnLista(nombre, b, k);
            if (!soltada && (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)))
                return teclaEnCaja(nombre, w, k);
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, e);
}

void frmCapCerDefFetal::closeEvent(QCloseEvent *e) {
    if (!ctl_.cierraConPregunta()) {
        e->ignore();
        return;
    }
    e->accept();
}

}  // namespace duvo::fetal_capture
