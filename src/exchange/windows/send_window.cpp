/*
 * Builds the modal send dialog and links it to an Envios object, which it passes itself to as an
 * EnvioForm. Every box is created by one helper that files it in txtDatos under its box number,
 * and its description label goes into lblDatos under the same number, so Envios reaches each
 * control by number. Text changes, focus entries, leave checks and button clicks all go to
 * envios_. cargando_ keeps the filling done by carga() from counting as changes, and entrando_
 * keeps focus moves the window makes itself from being reported as entries. prAbreEnvio first
 * closes the other windows, then builds the dialog and runs it.
 */
#include "exchange/windows/send_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/windows/box_rules.h"
#include "common/text_helpers.h"
#include "common/ui/ui.h"
#include "common/windows/key_entry_box.h"
#include "common/windows/leave_guard.h"
#include "maintenance/compaction.h"

#include <optional>

namespace duvo::exchange {

namespace {

// Descriptions: bordered labels on light orange.
QLabel *etiqueta(QWidget *parent, const QString &nombre) {
    auto *l = new QLabel(parent);
    l->setObjectName(nombre);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without auto-fill the label paints no background, so the Window colour set below would not
    // show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(255, 224, 192));
    l->setPalette(p);
    // A minimum width keeps a label with empty text from shrinking to nothing in its row.
    l->setMinimumWidth(260);
    return l;
}

}  // namespace

// Builds the controls top to bottom, sets the tab order, and gives every box its key handling,
// leave rule and change signal. It wires the buttons last and then loads the data; cargando_ is
// still true during that load.
frmEnvios::frmEnvios(const QString &tituloPestana, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEnvios"));
    setWindowTitle(QStringLiteral("Envío (Generar)"));
    // With CustomizeWindowHint only the hints listed here are kept: a title and a close button,
    // with no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    setAutoFillBackground(true);
    {
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0, 128, 128));
        setPalette(p);
    }

    auto *outer = new QVBoxLayout(this);
    // The dialog takes the size of its layout's hint and cannot be resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *pagina = new QWidget(SSTab1);
    pagina->setAutoFillBackground(true);
    // Without this the page would inherit the dialog's Window colour; with it, that colour shows
    // only in the margin around the tab.
    pagina->setPalette(QApplication::palette());
    SSTab1->addTab(pagina, tituloPestana);
    outer->addWidget(SSTab1);
    auto *v = new QVBoxLayout(pagina);

    // Names the box after its number, caps its length with largoCaja(n) and files it in txtDatos.
    // The loops further down reach only boxes made here. A number used twice would replace the
    // earlier box in the map.
    const auto caja = [&](int n, QWidget *padre) {
        auto *e = new QLineEdit(padre);
        e->setObjectName(QStringLiteral("txtDatos_%1").arg(n));
        e->setMaxLength(largoCaja(n));
        txtDatos.insert(n, e);
        return e;
    };

    // State
    auto *fraTitulo = new QGroupBox(QStringLiteral(" Estado "), pagina);
    fraTitulo->setObjectName(QStringLiteral("fraTitulo"));
    {
        auto *h = new QHBoxLayout(fraTitulo);
        QLineEdit *e = caja(CajaEstado, fraTitulo);
        e->setToolTip(QStringLiteral("Estado"));
        e->setFixedWidth(40);
        h->addWidget(e);
        QLabel *nombre = etiqueta(fraTitulo, QStringLiteral("lblDatos_96"));
        lblDatos.insert(CajaEstado, nombre);
        h->addWidget(nombre, 1);
    }
    // A disabled frame disables its box and label, so the state can be shown but neither focused
    // nor keyed.
    fraTitulo->setEnabled(false);
    v->addWidget(fraTitulo);

    // Period
    auto *fraPeriodo = new QGroupBox(QStringLiteral(" Periodo "), pagina);
    fraPeriodo->setObjectName(QStringLiteral("fraReportes_4"));
    {
        auto *h = new QHBoxLayout(fraPeriodo);
        for (int i = 0; i < 2; ++i) {
            h->addWidget(new QLabel(i == 0 ? QStringLiteral("Del :") : QStringLiteral("A :"),
                                    fraPeriodo));
            // mskDatos[0] is the box after "Del :" and mskDatos[1] the one after "A :". The mask
            // takes digits only and shows '_' in positions not yet filled.
            mskDatos[i] = new QLineEdit(fraPeriodo);
            mskDatos[i]->setObjectName(QStringLiteral("mskDatos_%1").arg(i));
            mskDatos[i]->setInputMask(QStringLiteral("99/99/9999;_"));
            mskDatos[i]->setFixedWidth(100);
            h->addWidget(mskDatos[i]);
        }
        h->addStretch(1);
    }
    // Like the state, the period can only be shown.
    fraPeriodo->setEnabled(false);
    v->addWidget(fraPeriodo);

    // Place fields
    fraDatos = new QGroupBox(QStringLiteral("Información a enviar"), pagina);
    fraDatos->setObjectName(QStringLiteral("fraDatos_2"));
    {
        QFont f = fraDatos->font();
        // The bold font passes to every child that sets no font of its own, so the captions and
        // boxes inside the frame are bold as well.
        f.setBold(true);
        fraDatos->setFont(f);
    }
    fraDatos->setToolTip(QStringLiteral(
        "Para enviar información a su nivel superior jerárquico deje los campos en blanco"));
    auto *g = new QGridLayout(fraDatos);
    // Each row gives a box number, its caption and the name suffix of its description label. The
    // rows are laid out in the grid from top to bottom in this order.
    const struct {
        int caja;
        const char *texto;
        int etiqueta;
    } campos[] = {
        {CajaPerfil, "Perfil:", 6},           {CajaSitio, "Sitio de ocurrencia:", 46},
        {CajaEntidad, "Entidad:", 3},         {CajaJurisdiccion, "Jurisdicción:", 4},
        {CajaMunicipio, "Municipio:", 9},     {CajaClues, "CLUES :", 52},
    };
    int fila = 0;
    for (const auto &c : campos) {
        auto *l = new QLabel(QString::fromUtf8(c.texto), fraDatos);
        QLineEdit *e = caja(c.caja, fraDatos);
        e->setFixedWidth(c.caja == CajaClues ? 120 : 50);
        l->setBuddy(e);
        QLabel *d = etiqueta(fraDatos, QStringLiteral("lblDatos_%1").arg(c.etiqueta));
        lblDatos.insert(c.caja, d);
        g->addWidget(l, fila, 0);
        g->addWidget(e, fila, 1);
        // fila grows by only one per row, so the CLUES description takes row fila+1. With CLUES
        // sixth it sits on row 6, under the CLUES row (row 5). CLUES must stay last in campos, or
        // the next field would land on that same row.
        if (c.caja == CajaClues) {
            g->addWidget(d, fila + 1, 0, 1, 3);  // across the frame, below its field
        } else {
            g->addWidget(d, fila, 2);
        }
        ++fila;
    }
    txtDatos[CajaSitio]->setToolTip(QStringLiteral("Lugar Captura"));
    v->addWidget(fraDatos);

    // Destination folder
    {
        auto *h = new QHBoxLayout;
        QLineEdit *e = caja(CajaCarpeta, pagina);
        e->setMinimumWidth(360);
        h->addWidget(e, 1);
        cmdUbicacion = new QPushButton(QStringLiteral("Cambiar &ubicación"), pagina);
        cmdUbicacion->setObjectName(QStringLiteral("cmdUbicacion"));
        // Auto-default is off, so focusing this button does not make it the dialog's default, and
        // Enter still goes to cmdAceptar.
        cmdUbicacion->setAutoDefault(false);
        h->addWidget(cmdUbicacion);
        v->addLayout(h);
    }

    auto *botones = new QHBoxLayout;
    cmdAceptar = new QPushButton(QStringLiteral("En&viar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);
    Command1 = new QPushButton(QStringLiteral("Envío solo de &Causas Externas"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    Command1->setToolTip(QStringLiteral(
        "Al seleccionar esta opción se generará un archivo que contiene solo las causas externas "
        "especificadas como causa básica, esta operación genera un archivo tomando como base todo "
        "el contenido de la base de datos, por lo que el uso de los campos de filtrado no ejercerá "
        "ningún efecto en esta acción."));
    cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    cmdSalir->setAutoDefault(false);
    botones->addWidget(cmdAceptar);
    botones->addWidget(Command1);
    botones->addStretch(1);
    botones->addWidget(cmdSalir);
    outer->addLayout(botones);
    ui::LeaveGuard::setExempt(cmdSalir);

    // Tab order: the place fields top to bottom, the folder, the buttons.
    QWidget *anterior = nullptr;
    // The state box is left out of the chain because its frame is disabled and can never take the
    // focus.
    for (int c : {int(CajaPerfil), int(CajaSitio), int(CajaEntidad), int(CajaJurisdiccion),
                  int(CajaMunicipio), int(CajaClues), int(CajaCarpeta)}) {
        if (anterior) setTabOrder(anterior, txtDatos[c]);
        anterior = txtDatos[c];
    }
    // After the loop, anterior is the folder box, the last one in the chain.
    setTabOrder(anterior, cmdUbicacion);
    setTabOrder(cmdUbicacion, cmdAceptar);
    setTabOrder(cmdAceptar, Command1);
    setTabOrder(Command1, cmdSalir);

    // Keys, entering, leaving and changes of every box.
    for (auto it = txtDatos.begin(); it != txtDatos.end(); ++it) {
        const int n = it.key();
        QLineEdit *e = it.value();
        ui::KeyEntryOptions o;
        if (n == CajaClues)
            o.chars = ui::CharClass{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), false, true};
        else if (n == CajaEstado || n == CajaCarpeta)
            // No character at all: the folder is chosen with "Cambiar ubicación".
            o.chars = ui::CharClass{QString(QChar(0x7f)), false, true};
        else
            o.chars = ui::CharClass::digits();
        // The key handling is set per box: the CLUES box takes capital letters and digits, the
        // state and folder boxes take the one character shown, and every other box takes digits.
        o.combinations = ui::KeyEntryOptions::Combinations::RefuseLetters;
        o.autoAdvance = n != CajaCarpeta;
        o.highlightFocus = true;
        // Enter moves on as Tab does, the box's leave check first.
        o.onEnter = [e] {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(e, &tab);
        };
        o.onEscape = [this] { reject(); };
        if (n == CajaCarpeta) {
            // Only "Cambiar ubicación" changes the folder: no key edits it
            // (Backspace and Delete included), and it is drawn as a box that
            // shows a value rather than one that takes keys.
            e->setReadOnly(true);
            QPalette p = e->palette();
            p.setColor(QPalette::Base, p.color(QPalette::Window));
            e->setPalette(p);
        }
        ui::KeyEntry::install(e, o);
        // Routes Escape and focus-in of each box through frmEnvios::eventFilter.
        e->installEventFilter(this);
        // The leave rule sends the box number to envios_.valida, so a refused leave is decided by
        // Envios.
        ui::LeaveGuard::setRule(e, [this, n] { return envios_.valida(n); });
        connect(e, &QLineEdit::textChanged, this, [this, n] {
            // During carga() cargando_ is still true, so the values it writes are not passed to
            // cambio() as the operator's edits.
            if (!cargando_) envios_.cambio(n);
        });
    }
    // The two buttons get the filter only so that Escape on them also closes the dialog. Their
    // focus-in matches no box and is not reported.
    for (QPushButton *b : {cmdAceptar, cmdUbicacion}) b->installEventFilter(this);

    connect(cmdAceptar, &QPushButton::clicked, this, [this] { envios_.cmdAceptar(); });
    connect(Command1, &QPushButton::clicked, this, [this] { envios_.cmdCausasExternas(); });
    connect(cmdUbicacion, &QPushButton::clicked, this, [this] { envios_.cmdUbicacion(); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] { reject(); });

    // carga() has to run before cargando_ is cleared so that its writes stay silent. It runs after
    // every box is wired so that its writes reach the boxes.
    envios_.carga();
    cargando_ = false;
}

bool frmEnvios::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // The key press is consumed here so that the base class and the box never see it.
        if (k->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    // entrando_ is true while entra() runs or while enfoca moves the focus. A focus-in caused by
    // either one is not reported again.
    if (event->type() == QEvent::FocusIn && !entrando_) {
        const auto r = static_cast<QFocusEvent *>(event)->reason();
        // Coming back from a box or a picker is no entering.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            for (auto it = txtDatos.begin(); it != txtDatos.end(); ++it) {
                if (it.value() != watched) continue;
                entrando_ = true;
                // Reports the box's number, not the widget. A focus-in on any widget outside
                // txtDatos is ignored.
                envios_.entra(it.key());
                entrando_ = false;
                break;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmEnvios::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // The zero timer runs activa() after the show has finished. The timer has this as its context,
    // and the QPointer check also skips the call if the dialog is gone.
    QTimer::singleShot(0, this, [self = QPointer<frmEnvios>(this)] {
        if (self) self->envios_.activa();
    });
}

// An unknown box number gives an empty string, because value() answers null without inserting into
// the map.
QString frmEnvios::texto(int caja) const {
    QLineEdit *e = txtDatos.value(caja);
    return e ? e->text() : QString();
}

void frmEnvios::setTexto(int caja, const QString &texto) {
    ui::writeBoxText(txtDatos.value(caja), texto);
}

// This is false for an unknown number and also for a box whose frame is disabled. The state box
// always gives false, and the place boxes give false while fraDatos is disabled.
bool frmEnvios::habilitada(int caja) const {
    QLineEdit *e = txtDatos.value(caja);
    return e && e->isEnabled();
}

void frmEnvios::setHabilitada(int caja, bool habilitada) {
    // An unknown number does nothing.
    if (QLineEdit *e = txtDatos.value(caja)) e->setEnabled(habilitada);
}

void frmEnvios::setDescripcion(int caja, const QString &texto) {
    if (QLabel *l = lblDatos.value(caja)) l->setText(texto);
}

// i must be 0 or 1. displayText keeps the mask's '_' in unfilled positions, so an empty period
// does not come back as an empty string.
QString frmEnvios::periodo(int i) const { return mskDatos[i]->displayText(); }

void frmEnvios::setPeriodo(int i, const QString &texto) { mskDatos[i]->setText(texto); }

// Disabling the frame disables all six place boxes and their labels, whatever setHabilitada has
// set for each one. Re-enabling the frame restores each box's own setting.
void frmEnvios::setLugaresHabilitados(bool habilitados) { fraDatos->setEnabled(habilitados); }

// A negative caja focuses cmdAceptar, and an unknown number does nothing.
void frmEnvios::enfoca(int caja) {
    QWidget *w = caja < 0 ? static_cast<QWidget *>(cmdAceptar) : txtDatos.value(caja);
    if (!w) return;
    // After the event that asked for it (a leave check or an entering) is done.
    QTimer::singleShot(0, w, [w, this] {
        entrando_ = true;
        w->setFocus(Qt::OtherFocusReason);
        entrando_ = false;
    });
}

// Disabling the dialog blocks input to every control until it is enabled again.
void frmEnvios::setOcupada(bool ocupada) { setEnabled(!ocupada); }

void prAbreEnvio(QWidget *parent, const QString &textoEntidad) {
    // Every other window goes first, through its own close path: its questions
    // are asked with the ordinary pointer.
    auto &slot = maintenance::entornoCompactaSlot();
    // If the slot is neither installed nor has a default, nothing is closed and the dialog opens.
    // If cierraHijas refuses, nothing opens.
    if ((slot.installed() || slot.hasDefault()) && !slot.get().cierraHijas()) return;
    // The hourglass while the window is made, gone before it is up.
    std::optional<ui::Hourglass> reloj(std::in_place);
    frmEnvios dlg(fnQuitaCaracter(textoEntidad, QStringLiteral("-")), parent);
    // The hourglass is destroyed before exec(), because exec() does not return until the dialog
    // closes.
    reloj.reset();
    dlg.exec();
}

}  // namespace duvo::exchange
