#include "common/windows/qt_ui.h"

#include "common/ui/cancel.h"
#include "common/windows/file_dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

namespace duvo::ui {

namespace {

// Eats Esc while long work watches for a cancel, and tells the work.
class EscFilter : public QObject {
public:
    bool pressed = false;
    bool eventFilter(QObject *o, QEvent *e) override {
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) &&
            static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            if (e->type() == QEvent::KeyPress) pressed = true;
            return true;
        }
        return QObject::eventFilter(o, e);
    }
};

// Esc as the user's cancel (common/ui/cancel.h): the filter is on the
// application while a watch is on.
struct EscCancel {
    int watches = 0;
    EscFilter *filter = nullptr;

    void watch(bool on) {
        if (on) {
            if (watches++ > 0) return;
            filter = new EscFilter;
            qApp->installEventFilter(filter);
        } else if (watches > 0 && --watches == 0) {
            delete filter;  // removes itself as a filter
            filter = nullptr;
        }
    }
    bool requested() const { return filter && filter->pressed; }
};

EscCancel &escCancel() {
    static EscCancel c;
    return c;
}

QWidget *activeParent() {
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

// The code ends the hourglass before it shows a box; should a box still come
// while it is on, the user answers it with the arrow, and the hourglass is
// back once it closes.
class FlechaEnLaCaja {
public:
    explicit FlechaEnLaCaja(int busy) : puesta_(busy > 0) {
        if (puesta_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~FlechaEnLaCaja() {
        if (puesta_) QApplication::restoreOverrideCursor();
    }
    FlechaEnLaCaja(const FlechaEnLaCaja &) = delete;
    FlechaEnLaCaja &operator=(const FlechaEnLaCaja &) = delete;

private:
    bool puesta_;
};
}  // namespace

QtUi &qtUi() {
    static QtUi q;
    return q;
}

void installQtUi() {
    uiSlot().setDefault(&qtUi());
    cancelHooks() = {[](bool on) { escCancel().watch(on); }, [] { return escCancel().requested(); }};
}

Answer QtUi::msgBox(const QString &text, Icon icon, Buttons buttons, const QString &title,
                    int defaultButton) {
    QMessageBox box(activeParent());
    box.setWindowTitle(title.isEmpty() ? defaultTitle() : title);
    box.setText(normalizeLineBreaks(text));
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    struct B { QMessageBox::StandardButton sb; Answer a; QString caption; };
    QList<B> list;
    switch (buttons) {
    case Buttons::OK: list = {{QMessageBox::Ok, Answer::OK, QStringLiteral("Aceptar")}}; break;
    case Buttons::OKCancel:
        list = {{QMessageBox::Ok, Answer::OK, QStringLiteral("Aceptar")},
                {QMessageBox::Cancel, Answer::Cancel, QStringLiteral("Cancelar")}};
        break;
    case Buttons::YesNo:
        list = {{QMessageBox::Yes, Answer::Yes, QStringLiteral("&Sí")},
                {QMessageBox::No, Answer::No, QStringLiteral("&No")}};
        break;
    case Buttons::YesNoCancel:
        list = {{QMessageBox::Yes, Answer::Yes, QStringLiteral("&Sí")},
                {QMessageBox::No, Answer::No, QStringLiteral("&No")},
                {QMessageBox::Cancel, Answer::Cancel, QStringLiteral("Cancelar")}};
        break;
    case Buttons::RetryCancel:
        list = {{QMessageBox::Retry, Answer::Retry, QStringLiteral("&Reintentar")},
                {QMessageBox::Cancel, Answer::Cancel, QStringLiteral("Cancelar")}};
        break;
    case Buttons::AbortRetryIgnore:
        list = {{QMessageBox::Abort, Answer::Abort, QStringLiteral("&Anular")},
                {QMessageBox::Retry, Answer::Retry, QStringLiteral("&Reintentar")},
                {QMessageBox::Ignore, Answer::Ignore, QStringLiteral("&Omitir")}};
        break;
    }
    QMessageBox::StandardButtons sbs;
    for (const B &b : list) sbs |= b.sb;
    box.setStandardButtons(sbs);
    for (const B &b : list) box.button(b.sb)->setText(b.caption);
    if (defaultButton >= 0 && defaultButton < list.size())
        box.setDefaultButton(list.at(defaultButton).sb);
    const FlechaEnLaCaja flecha(busy_);
    const int r = box.exec();
    for (const B &b : list)
        if (r == b.sb) return b.a;
    return buttons == Buttons::OK ? Answer::OK : Answer::Cancel;
}

std::optional<QString> QtUi::inputBox(const QString &prompt, const QString &title,
                                      const QString &defaultText) {
    bool ok = false;
    const FlechaEnLaCaja flecha(busy_);
    const QString t = QInputDialog::getText(activeParent(),
                                            title.isEmpty() ? defaultTitle() : title,
                                            normalizeLineBreaks(prompt), QLineEdit::Normal,
                                            defaultText, &ok);
    if (!ok) return std::nullopt;
    return t;
}

void QtUi::beep() { QApplication::beep(); }

void QtUi::setStatus(const QString &text) {
    status_ = text;
    if (sink_) sink_(text);
}

void QtUi::setBusy(bool busy) {
    if (busy) {
        if (busy_++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (busy_ > 0) {
        if (--busy_ == 0) QApplication::restoreOverrideCursor();
    }
}

QString QtUi::openFile(const QString &title, const QString &dir, const QString &filter) {
    const FlechaEnLaCaja flecha(busy_);
    return runFileDialog(activeParent(), FileDialogKind::Open, title, dir, filter);
}

QString QtUi::saveFile(const QString &title, const QString &dir, const QString &filter) {
    const FlechaEnLaCaja flecha(busy_);
    return runFileDialog(activeParent(), FileDialogKind::Save, title, dir, filter);
}

QString QtUi::chooseFolder(const QString &title, const QString &dir) {
    const FlechaEnLaCaja flecha(busy_);
    return runFileDialog(activeParent(), FileDialogKind::Folder, title, dir);
}

void QtUi::processEvents() { QApplication::processEvents(); }

namespace {
// Whether an event is the user's doing: a press, a key, a wheel turn, a touch,
// a drop, a window closed, a shortcut.
bool esEntradaDelUsuario(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close: return true;
    default: return false;
    }
}

// Whether o is the window w, one of its widgets, or the native window of
// either.
bool esDe(QObject *o, const QWidget *w) {
    if (auto *ventana = qobject_cast<QWindow *>(o)) {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->windowHandle() == ventana) {
                o = t;
                break;
            }
    }
    for (; o; o = o->parent())
        if (o == w) return true;
    return false;
}

// While a long run polls for its cancel, the poll processes events inside the
// running statement: a press of another window's button there would start
// other work on the same connection. So the user's input reaches the cancel
// window only, before it shows as after; what is pressed elsewhere meanwhile is
// dropped, as a modal window drops it.
//
// A modal window that the run itself opens while the watch lives (a message
// box between two statements) takes the input too: nothing else can have opened
// it, since the user's input went nowhere else, and a box that no key reaches
// would hold the program for good.
class SoloVentanaCancelar : public QObject {
public:
    explicit SoloVentanaCancelar(QWidget *ventana)
        : ventana_(ventana), modalAlEmpezar_(QApplication::activeModalWidget()) {
        qApp->installEventFilter(this);
    }
    ~SoloVentanaCancelar() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override {
        if (!esEntradaDelUsuario(e->type()) || deLaVentana(o) || deUnaVentanaDeLaCorrida(o))
            return false;
        // An accepted override keeps a shortcut from firing on the key.
        if (e->type() == QEvent::ShortcutOverride) e->accept();
        return true;
    }

private:
    bool deLaVentana(QObject *o) const { return ventana_->isVisible() && esDe(o, ventana_); }
    bool deUnaVentanaDeLaCorrida(QObject *o) const {
        QWidget *m = QApplication::activeModalWidget();
        return m && m != ventana_ && m != modalAlEmpezar_ && esDe(o, m);
    }
    QWidget *ventana_;
    QPointer<QWidget> modalAlEmpezar_;
};

// An application-modal progress window without steps (a busy bar), shown once
// a second has passed; until then and afterwards only it takes the user's input.
class CancelableQt : public Ui::Cancelable {
public:
    explicit CancelableQt(const QString &text)
        : dialog_(text, QStringLiteral("Cancelar"), 0, 0, activeParent()), soloVentana_(&dialog_) {
        dialog_.setWindowTitle(defaultTitle());
        dialog_.setWindowModality(Qt::ApplicationModal);
        dialog_.setMinimumDuration(kMuestra);
        dialog_.setAutoReset(false);
        dialog_.setAutoClose(false);
        desde_.start();
    }
    bool cancelled() override {
        if (!dialog_.isVisible() && !dialog_.wasCanceled() && desde_.elapsed() >= kMuestra)
            dialog_.show();
        QApplication::processEvents();
        return dialog_.wasCanceled();
    }

private:
    static constexpr int kMuestra = 1000;  // ms before the window shows
    QProgressDialog dialog_;
    SoloVentanaCancelar soloVentana_;
    QElapsedTimer desde_;
};
}  // namespace

std::unique_ptr<Ui::Cancelable> QtUi::startCancelable(const QString &text) {
    return std::make_unique<CancelableQt>(text);
}

}  // namespace duvo::ui
