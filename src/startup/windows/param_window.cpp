/*
 * Builds the modal start-up parameters dialog and opens it at start-up and from the menu. The
 * window lays out the year box, the closing-date box and six more boxes with their description
 * panels. It keeps only the widget side: box text, locks, focus, highlighting, which of Aceptar
 * and Editar shows, and the result. Every decision about a change, an entry, a leave or a button
 * goes to control_ by box index, with -1 standing for the closing-date box. Keys and focus reach
 * those rules through the dialog's event filter, and the openers close the main window's children
 * before showing it.
 */
#include "startup/windows/param_window.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "common/windows/box_rules.h"
#include "catalog_lookup/template_picker.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/windows/leave_guard.h"
#include "common/windows/masked_edit.h"
#include "common/ui/ui.h"
#include "startup/param_lookups.h"
#include "startup/windows/main_window.h"

namespace duvo::startup {

namespace {

// Base colour of the box that holds the focus, set and cleared by ilumina().
const QColor kFoco(128, 255, 128);
// Background of the sunken description panels beside the boxes.
const QColor kDescripcion(255, 224, 192);

}  // namespace

// ------------------------------------------------------------------ window

frmParamInicio::frmParamInicio(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmParamInicio"));
    setWindowTitle(QStringLiteral("Configuración del DUVO"));
    // Fixed dialog border, no control box, no minimise or maximise button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    buildUi();
}

frmParamInicio::~frmParamInicio() = default;

void frmParamInicio::buildUi() {
    auto *outer = new QVBoxLayout(this);
    // The layout fixes the dialog at its size hint, so it cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);  // a fixed dialog border
    fraParamIni = new QGroupBox(this);
    fraParamIni->setObjectName(QStringLiteral("fraParamIni"));
    outer->addWidget(fraParamIni);
    auto *g = new QGridLayout(fraParamIni);

    auto *heading = new QLabel(QStringLiteral("Datos Iniciales "), fraParamIni);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // The heading shares lblDatos with the description panels, whose keys (6, 46, 3, 4, 9, 52)
    // never collide with 2.
    lblDatos.insert(2, heading);
    g->addWidget(heading, 0, 0, 1, 4);

    // Builds one box of the given index and wires it to the rules: its length, alphabet, key
    // filter, change handling and leave check.
    auto caja = [&](int index) {
        auto *le = new QLineEdit(fraParamIni);
        le->setObjectName(QStringLiteral("txtdatos_%1").arg(index));
        // largoCaja() gives the length per box, so a full box can trigger the automatic advance.
        le->setMaxLength(largoCaja(index));
        le->setContextMenuPolicy(Qt::NoContextMenu);  // keys only: the alphabet holds
        // Text that arrives without a key press (Shift+Insert, the selection's
        // middle-click paste, a drop) must keep to the box's alphabet too.
        le->setValidator(new QRegularExpressionValidator(
            QRegularExpression(cajaAlfanumerica(index) ? QStringLiteral("[A-Z0-9]*")
                                              : QStringLiteral("[0-9]*")),
            le));
        // The dialog's eventFilter() sees this box's keys and focus changes before the box does.
        le->installEventFilter(this);
        txtdatos.insert(index, le);
        // alCambiar runs on every change, written or typed. avanza runs only when escribiendo_ is
        // 0, so text written by escribe() never moves the focus.
        connect(le, &QLineEdit::textChanged, this, [this, index] {
            control_.alCambiar(index);
            if (escribiendo_ == 0) avanza(index);
        });
        // Leaving the box runs validaCampo for its index; a false answer is the guard's to act on.
        ui::LeaveGuard::setRule(le, [this, index] { return control_.validaCampo(index); });
        return le;
    };
    // Description panel: read-only text the rules fill through descripcion(), keyed by its own
    // number, not by the box index.
    auto etiqueta = [&](int index, int minWidth) {
        auto *l = new QLabel(fraParamIni);
        l->setObjectName(QStringLiteral("lblDatos_%1").arg(index));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, kDescripcion);
        l->setPalette(p);
        l->setMinimumWidth(minWidth);
        lblDatos.insert(index, l);
        return l;
    };
    // One caption, box and panel row. A negative panel number leaves the row without a panel, and
    // the caption's mnemonic focuses the box.
    auto fila = [&](int row, const QString &caption, int box, int label, int width) {
        auto *cap = new QLabel(caption, fraParamIni);
        QLineEdit *le = caja(box);
        cap->setBuddy(le);
        g->addWidget(cap, row, 0);
        g->addWidget(le, row, 1);
        if (label >= 0) g->addWidget(etiqueta(label, width), row, 2, 1, 2);
    };

    // Year and closing date share a row.
    auto *capAno = new QLabel(QStringLiteral("A&ño:"), fraParamIni);
    QLineEdit *ano = caja(Ano);
    capAno->setBuddy(ano);
    g->addWidget(capAno, 1, 0);
    g->addWidget(ano, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Cierre estadístico:"), fraParamIni), 1, 2);
    // The closing date is a date-masked box outside txtdatos. cajaDe() reaches it as index -1, so
    // the same primitives work on it.
    mskFechaCierre = new ui::MaskedEdit(ui::MaskedEdit::Kind::Date, fraParamIni);
    mskFechaCierre->setObjectName(QStringLiteral("mskFechaCierre"));
    mskFechaCierre->setContextMenuPolicy(Qt::NoContextMenu);
    mskFechaCierre->installEventFilter(this);
    g->addWidget(mskFechaCierre, 1, 3);
    // The date box has its own leave rule, validaFechaCierre, and gets no alSalir call on focus
    // out.
    ui::LeaveGuard::setRule(mskFechaCierre, [this] { return control_.validaFechaCierre(); });

    fila(2, QStringLiteral("Perfil:"), Perfil, 6, 260);
    fila(3, QStringLiteral("Institución:"), Institucion, 46, 260);
    txtdatos[Institucion]->setToolTip(QStringLiteral("Lugar Captura"));
    fila(4, QStringLiteral("Entidad:"), Estado, 3, 260);
    fila(5, QStringLiteral("Jurisdicción:"), Jurisdiccion, 4, 260);
    fila(6, QStringLiteral("Municipio:"), Municipio, 9, 260);
    fila(7, QStringLiteral("CLUES :"), Clues, 52, 360);
    txtdatos[Clues]->setToolTip(QStringLiteral("CLUES"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const QStringList captions{QStringLiteral("&Aceptar"), QStringLiteral("&Cancelar"),
                               QStringLiteral("&Editar")};
    // Buttons keep their indices (0 Aceptar, 1 Cancelar, 2 Editar), which control_.boton()
    // receives. The loop order only places Editar between Aceptar and Cancelar.
    for (int i : {0, 2, 1}) {
        auto *b = new QPushButton(captions.at(i), this);
        b->setObjectName(QStringLiteral("cmdAccion_%1").arg(i));
        // Enter in a box moves on (its key filter); Enter on a button presses it.
        b->setAutoDefault(true);
        cmdAccion.insert(i, b);
        buttons->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdAccion_Click(i); });
    }
    // The form opens in browsing mode, where Editar is the visible button, so it is the default.
    cmdAccion[2]->setDefault(true);
    // Leaving a box for Cancelar runs no check.
    ui::LeaveGuard::setExempt(cmdAccion[1]);
    outer->addLayout(buttons);

    // Tab order: year, closing date, profile, institution, state, jurisdiction,
    // municipality, CLUES, Aceptar, Editar, Cancelar.
    QList<QWidget *> order{txtdatos[Ano],         mskFechaCierre,   txtdatos[Perfil],
                           txtdatos[Institucion], txtdatos[Estado], txtdatos[Jurisdiccion],
                           txtdatos[Municipio],   txtdatos[Clues],  cmdAccion[0],
                           cmdAccion[2],          cmdAccion[1]};
    // Each widget is chained to the next. Locked boxes have NoFocus, so Tab passes over them.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order.at(i), order.at(i + 1));

    // The closing date opens only when the rules say so.
    bloquea(-1, true);
}

// ------------------------------------------------------------------ the form

QLineEdit *frmParamInicio::cajaDe(int index) const {
    // The static_cast needs MaskedEdit to derive from QLineEdit; that lets locks, focus and
    // highlighting treat both kinds of box alike.
    return index < 0 ? static_cast<QLineEdit *>(mskFechaCierre) : txtdatos.value(index);
}

QString frmParamInicio::texto(int index) const {
    // The date box answers with its mask's text.
    return index < 0 ? mskFechaCierre->text() : txtdatos.value(index)->text();
}

void frmParamInicio::escribe(int index, const QString &text) {
    if (index < 0) {
        mskFechaCierre->setText(text);
        return;
    }
    // A counter rather than a flag, so a write made while another write's change handling runs
    // still suppresses avanza until the outer write ends.
    ++escribiendo_;
    ui::writeBoxText(txtdatos.value(index), text);
    --escribiendo_;
}

bool frmParamInicio::bloqueado(int index) const {
    return cajaDe(index)->isReadOnly();
}

// Locking also takes the box out of the focus chain. Unlocking makes it reachable by Tab and by
// click again.
void frmParamInicio::bloquea(int index, bool locked) {
    QLineEdit *w = cajaDe(index);
    w->setReadOnly(locked);
    w->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
}

void frmParamInicio::enfoca(int index) {
    cajaDe(index)->setFocus();
}

void frmParamInicio::descripcion(int etiqueta, const QString &text) {
    lblDatos[etiqueta]->setText(text);
}

// Editing shows Aceptar, hides Editar and enables the whole frame. Browsing does the reverse, so
// every box refuses input whatever its own lock.
void frmParamInicio::muestraEdicion(bool edicion) {
    if (edicion) {
        cmdAccion[0]->show();
        cmdAccion[2]->hide();
    } else {
        cmdAccion[0]->hide();
        cmdAccion[2]->show();
    }
    fraParamIni->setEnabled(edicion);
}

// Editing mode is read back from the frame's enabled state that muestraEdicion() set; there is no
// separate flag.
bool frmParamInicio::enEdicion() const {
    return fraParamIni->isEnabled();
}

// Only Aplicado ends with Accepted. Cancelado and TerminarPrograma both reject, and resultado_
// tells them apart for the openers.
void frmParamInicio::cierra(Resultado resultado) {
    resultado_ = resultado;
    done(resultado == Resultado::Aplicado ? QDialog::Accepted : QDialog::Rejected);
}

// At most one widget is lit. Lighting a new one restores the previous one's default palette first,
// so a missed focus-out cannot leave two lit.
void frmParamInicio::ilumina(QWidget *w, bool on) {
    if (on) {
        if (iluminado_ && iluminado_ != w) iluminado_->setPalette(QPalette());
        iluminado_ = w;
        QPalette p = w->palette();
        p.setColor(QPalette::Base, kFoco);
        w->setPalette(p);
    } else {
        if (iluminado_ == w) iluminado_ = nullptr;
        w->setPalette(QPalette());
    }
}

// ------------------------------------------------------------------ forwarded

void frmParamInicio::modoConsulta() {
    control_.modoConsulta();
}

void frmParamInicio::llena(const StartParameters &p) {
    control_.llena(p);
}

StartParameters frmParamInicio::parametros() const {
    return control_.parametros();
}

void frmParamInicio::Form_Activate() {
    control_.activa();
}

void frmParamInicio::cmdAccion_Click(int index) {
    control_.boton(index);
}

// Closing by the window system or by Escape takes the same route as the Cancelar button, so the
// rules decide whether the dialog really closes.
void frmParamInicio::reject() {
    control_.boton(1);
}

bool frmParamInicio::validaCampo(int index) {
    return control_.validaCampo(index);
}

bool frmParamInicio::validaFechaCierre() {
    return control_.validaFechaCierre();
}

// ------------------------------------------------------------------ activation

void frmParamInicio::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // The queued call runs once per window, after the first show has finished.
    if (!activado_) {
        activado_ = true;
        // Once the window is up and active.
        QTimer::singleShot(0, this, [this] {
            // The first-configuration hook runs only when one was registered, and before the first
            // activation rules.
            if (control_.primeraConfiguracion() && alMostrarPrimeraConfiguracion())
                alMostrarPrimeraConfiguracion()(this);
            Form_Activate();
            primeraActivacionHecha_ = true;
        });
    }
}

bool frmParamInicio::event(QEvent *e) {
    // Later activations rerun the rules. The flag skips the activation that comes with the first
    // show, which the queued call already handled, so activa does not run twice on opening.
    if (e->type() == QEvent::WindowActivate && primeraActivacionHecha_) Form_Activate();
    return QDialog::event(e);
}

// ------------------------------------------------------------------ keys and focus

void frmParamInicio::avanza(int index) {
    // control_ decides whether this change completes the box, for example a box that has reached
    // its length.
    if (!control_.avanzaSolo(index)) return;
    QLineEdit *box = txtdatos.value(index);
    // As if the operator had pressed Tab, once the key that filled the box is
    // handled: the box's leave check runs first.
    QTimer::singleShot(0, box, [box] {
        // If the leave check or the operator has already moved the focus, no Tab is sent.
        if (!box->hasFocus()) return;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // The synthetic Tab passes the dialog's filter as well, where teclaEnCaja lets Tab through
        // to the box's own focus move.
        QCoreApplication::sendEvent(box, &tab);
    });
}

bool frmParamInicio::teclaEnCaja(int index, QKeyEvent *e) {
    QLineEdit *box = cajaDe(index);
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on as Tab does (the leave check has already run).
        focusNextChild();
        return true;
    // Escape in a box is Cancelar and is consumed, so it never reaches the dialog's own reject.
    case Qt::Key_Escape: cmdAccion_Click(1); return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    // Backspace is never filtered, so deleting works even when the alphabet check would refuse its
    // control character.
    case Qt::Key_Backspace: return false;
    default: break;
    }
    if (index < 0) return false;  // the date box takes its mask's keys
    const QString text = e->text();
    if (text.isEmpty()) return false;  // arrows, Delete, Home, End ...
    const QChar c = text.at(0);
    // Non-printing keys without Ctrl pass untouched. With Ctrl they go through the alphabet check
    // like typed characters.
    if (!c.isPrint() && !(e->modifiers() & Qt::ControlModifier)) return false;
    const QString up = text.toUpper();
    // A refused character beeps and is dropped. So is one whose upper case is more than one
    // character.
    if (up.size() != 1 || !caracterAdmitido(index, up.at(0))) {
        ui::ui().beep();
        return true;
    }
    // A lower-case key is written as upper case: typing "a" inserts "A" if the alphabet admits it.
    // The insert changes the text, which can trigger avanza.
    if (up != text) {
        box->insert(up);
        return true;
    }
    return false;
}

bool frmParamInicio::eventFilter(QObject *watched, QEvent *event) {
    // -2 marks a watched object that is neither a box nor the date box; those events go straight
    // to the base filter.
    int index = -2;
    if (watched == mskFechaCierre) {
        index = -1;
    } else {
        for (auto it = txtdatos.cbegin(); it != txtdatos.cend(); ++it)
            if (it.value() == watched) index = it.key();
    }
    if (index == -2) return QDialog::eventFilter(watched, event);
    auto *w = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: return teclaEnCaja(index, static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // A box or picker closing gives the focus back: that is no entering,
        // but the colour follows the focus (a rule may have moved it meanwhile).
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
            if (w != iluminado_) ilumina(w, true);
            break;
        }
        // alEntrar may refuse the entry, for instance when an earlier box still needs filling. The
        // event is then swallowed and the box is not lit.
        if (index >= 0 && !control_.alEntrar(index)) return true;  // sent elsewhere
        ilumina(w, true);
        if (index >= 0) {
            auto *le = static_cast<QLineEdit *>(w);
            // Select-all is queued until the focus event is handled, so the box's own focus and
            // mouse handling cannot clear the selection first.
            QTimer::singleShot(0, le, [le] {
                if (le->hasFocus()) le->selectAll();
            });
        }
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Losing focus to another window or a popup is no leave: the highlight stays and no rule
        // runs.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) break;
        ilumina(w, false);
        if (index >= 0) control_.alSalir(index);
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------------ opener

frmParamInicio *preparaParametrosInicio(int iModo, QWidget *parent) {
    // The mode is stored in the session before the window exists, so anything that reads it during
    // construction or the first activation sees it.
    session().bParamSinConfigurar = iModo;
    mdiPrincipal *main = mdiPrincipal::instance();
    // Every other window closes first, the last opened first, and is gone at
    // once: the working database may change under it. A window that keeps
    // itself open (a certificate being keyed whose operator chose to stay)
    // keeps the parameters window from opening.
    if (main) {
        QList<QMdiSubWindow *> hijas = main->mdiArea()->subWindowList(QMdiArea::CreationOrder);
        std::reverse(hijas.begin(), hijas.end());
        for (QMdiSubWindow *sub : hijas) {
            // A child that refuses to close stops everything: the children closed before it stay
            // closed, and no parameters window is built.
            if (!sub->close()) return nullptr;
            // Deleting at once, rather than waiting for deferred deletion, ensures no closed child
            // outlives the switch of database.
            delete sub;
        }
    }
    auto *f = new frmParamInicio(parent ? parent : main);
    // Mode 0 fills the form from the saved parameters. Any other mode leaves it as built.
    if (iModo == 0) f->llena(leeParamInicioGuardados());
    // The form always opens in browsing mode, whatever the mode.
    f->modoConsulta();
    // Centred on the screen, not on the main window (still hidden at start-up).
    f->adjustSize();
    if (const QScreen *sc = f->screen()) {
        QRect r = f->frameGeometry();
        r.moveCenter(sc->availableGeometry().center());
        f->move(r.topLeft());
    }
    return f;
}

// Null from the preparation, a child that refused to close, counts as Cancelado.
frmParamInicio::Resultado prAbreParametrosInicio(int iModo, QWidget *parent) {
    frmParamInicio *f = preparaParametrosInicio(iModo, parent);
    if (!f) return frmParamInicio::Resultado::Cancelado;
    f->exec();
    const auto r = f->resultado();
    delete f;
    // The template lookup is closed after every run of the window, whatever the result.
    catalog::cierraPlantilla();
    return r;
}

void prAbreParametrosInicioMenu(QWidget *parent) {
    // Only TerminarPrograma ends the program from the menu. The shared connection is closed before
    // the event loop is asked to quit.
    if (prAbreParametrosInicio(0, parent) != frmParamInicio::Resultado::TerminarPrograma) return;
    db::closeCnBD();
    QCoreApplication::quit();
}

std::function<void(QWidget *)> &alMostrarPrimeraConfiguracion() {
    // Empty until the program registers a hook; showEvent checks it before calling.
    static std::function<void(QWidget *)> hook;
    return hook;
}

bool prAbreParametrosInicioArranque(int iModo) {
    // At start-up only an applied configuration counts as success. Cancelling and ending the
    // program both give false.
    return prAbreParametrosInicio(iModo) == frmParamInicio::Resultado::Aplicado;
}

}  // namespace duvo::startup
