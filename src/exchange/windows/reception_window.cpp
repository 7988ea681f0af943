/*
 * Builds the modal reception dialog and hands every action to recepciones_, which is built with
 * the dialog itself and the optional decider. recepciones_ works through the dialog's accessors:
 * it reads and sets the package path, fills numbered labels, swaps the summary and review panels
 * and disables the window while busy. Leaving by Salir or Esc asks recepciones_.alSalir whether to
 * compact, while the close box leaves without compacting. prAbreRecepcion closes the other windows
 * first, clears the private work folder, runs the dialog and compacts only after the dialog is
 * gone.
 */
#include "exchange/windows/reception_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/session.h"
#include "common/text_helpers.h"
#include "common/ui/ui.h"
#include "maintenance/compaction.h"

#include <optional>

namespace duvo::exchange {

namespace {

// Makes the sunken, right-aligned value label for number n. Its object name lblDatos_n follows the
// numbering that setDato uses.
QLabel *valor(QWidget *parent, int n) {
    auto *l = new QLabel(parent);
    l->setObjectName(QStringLiteral("lblDatos_%1").arg(n));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setMinimumWidth(90);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

}  // namespace

frmRecepcion::frmRecepcion(const QString &tituloPestana, QWidget *parent, DecisorRecepcion *decisor)
    : QDialog(parent), recepciones_(*this, decisor) {
    setObjectName(QStringLiteral("frmRecepcion"));
    setWindowTitle(QStringLiteral("Recepción (Incorporar)"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    // With a fixed-size constraint, the dialog resizes to fit whichever of the two panels is
    // shown.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *pagina = new QWidget(SSTab1);
    SSTab1->addTab(pagina, tituloPestana);
    outer->addWidget(SSTab1);
    auto *v = new QVBoxLayout(pagina);

    auto *fraEnvio = new QGroupBox(QStringLiteral(" Seleccionar envio "), pagina);
    fraEnvio->setObjectName(QStringLiteral("fraReportes_5"));
    {
        auto *h = new QHBoxLayout(fraEnvio);
        cmdUbicacion = new QPushButton(QStringLiteral("S&eleccionar Archivo"), fraEnvio);
        cmdUbicacion->setObjectName(QStringLiteral("cmdUbicacion"));
        cmdUbicacion->setAutoDefault(false);
        txtDatos2 = new QLineEdit(fraEnvio);
        txtDatos2->setObjectName(QStringLiteral("txtDatos_2"));
        txtDatos2->setMaxLength(150);
        txtDatos2->setMinimumWidth(360);
        h->addWidget(cmdUbicacion);
        h->addWidget(txtDatos2, 1);
    }
    v->addWidget(fraEnvio);

    // Each pair in l is (caption number, value number), and both labels go into lblDatos under
    // those numbers, so setDato can change a caption as well as a value. For example, {4, 6} puts
    // the caption "Nuevos" under 4 and its count under 6, in grid row 0.
    const auto filas = [&](QGroupBox *g, const QList<std::pair<int, int>> &l, const QStringList &textos) {
        auto *grid = new QGridLayout(g);
        for (int i = 0; i < l.size(); ++i) {
            auto *c = new QLabel(textos[i], g);
            c->setObjectName(QStringLiteral("lblDatos_%1").arg(l[i].first));
            lblDatos.insert(l[i].first, c);
            QLabel *x = valor(g, l[i].second);
            lblDatos.insert(l[i].second, x);
            grid->addWidget(c, i, 0);
            grid->addWidget(x, i, 1);
        }
    };
    fraReportes2 = new QGroupBox(QStringLiteral(" Registros "), pagina);
    fraReportes2->setObjectName(QStringLiteral("fraReportes_2"));
    filas(fraReportes2, {{4, 6}, {5, 9}, {2, 7}, {0, 3}, {8, 10}},
          {QStringLiteral("Nuevos"), QStringLiteral("Reemplazados"), QStringLiteral("No recibidos por bloqueo"),
           QStringLiteral("No recibidos por hoja verde"), QStringLiteral("Cancelados")});
    v->addWidget(fraReportes2);
    fraReportes3 = new QGroupBox(QStringLiteral(" Registros "), pagina);
    fraReportes3->setObjectName(QStringLiteral("fraReportes_3"));
    filas(fraReportes3,
          {{18, 20}, {11, 12}, {25, 26}, {27, 28}, {29, 30}, {31, 32}, {33, 34}, {17, 19}, {21, 22}, {23, 24},
           {14, 13}},
          {QStringLiteral("Total contenido originalmente:"), QStringLiteral("Total Nuevos y Acciones:"),
           QStringLiteral("Nuevos:"), QStringLiteral("Acciones:"), QStringLiteral("S - Reemplazados:"),
           QStringLiteral("C - Copia de datos:"), QStringLiteral("A - Adicionado como duplicado:"),
           QStringLiteral("No recibidos:"), QStringLiteral("Sin diferencias:"), QStringLiteral("Por bloqueo:"),
           QStringLiteral("Cancelados:")});
    // The review panel starts hidden, and muestraRevision shows it in place of the summary panel.
    fraReportes3->hide();
    v->addWidget(fraReportes3);

    auto *botones = new QHBoxLayout;
    cmdAceptarFetal = new QPushButton(QStringLiteral("Recibir &Fetal"), this);
    cmdAceptarFetal->setObjectName(QStringLiteral("cmdAceptarFetal"));
    cmdAceptarFetal->setDefault(true);
    // The button has no key handler: Esc on it leaves nothing (the others leave).
    cmdAceptarFetal->installEventFilter(this);
    cmdAceptar = new QPushButton(QStringLiteral("&Recibir Defuncion"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setAutoDefault(false);
    cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    cmdSalir->setAutoDefault(false);
    botones->addWidget(cmdAceptarFetal);
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdSalir);
    outer->addLayout(botones);

    // All reception work goes to recepciones_. recibe(true) is the fetal reception and
    // recibe(false) the death one.
    connect(cmdUbicacion, &QPushButton::clicked, this, [this] { recepciones_.seleccionaArchivo(); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { recepciones_.recibe(false); });
    connect(cmdAceptarFetal, &QPushButton::clicked, this, [this] { recepciones_.recibe(true); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] { salir(); });
}

QString frmRecepcion::paquete() const { return txtDatos2->text(); }
void frmRecepcion::setPaquete(const QString &ruta) { txtDatos2->setText(ruta); }
void frmRecepcion::setDato(int n, const QString &texto) {
    // A number with no label returns null from value and is ignored.
    if (QLabel *l = lblDatos.value(n)) l->setText(texto);
}
// isHidden, unlike isVisible, gives the right answer before the dialog is on screen.
bool frmRecepcion::revisionVisible() const { return !fraReportes3->isHidden(); }
void frmRecepcion::muestraRevision(bool revision) {
    fraReportes3->setVisible(revision);
    fraReportes2->setVisible(!revision);
}
void frmRecepcion::setOcupada(bool ocupada) {
    SSTab1->setEnabled(!ocupada);
    // Disables the tab page and all three buttons while busy, so a second reception or leaving
    // cannot start midway.
    for (QPushButton *b : {cmdAceptarFetal, cmdAceptar, cmdSalir}) b->setEnabled(!ocupada);
}

void frmRecepcion::salir() {
    // The answer of alSalir is kept and read back through compactar() by the caller after exec
    // returns.
    compactar_ = recepciones_.alSalir();
    done(QDialog::Accepted);
}

void frmRecepcion::reject() {
    // porCaja_ is true only while closeEvent runs, so a close by the window's box rejects with no
    // compaction and without calling alSalir.
    if (porCaja_) {
        compactar_ = false;
        QDialog::reject();
        return;
    }
    // Esc reaches reject with porCaja_ false and leaves the same way as Salir.
    salir();  // Esc
}

bool frmRecepcion::eventFilter(QObject *watched, QEvent *e) {
    // Only Esc on the fetal button is swallowed, and every other key or widget goes on to the
    // dialog.
    if (watched == cmdAceptarFetal && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape)
        return true;
    return QDialog::eventFilter(watched, e);
}

void frmRecepcion::closeEvent(QCloseEvent *e) {
    // QDialog::closeEvent goes through reject, and the flag tells reject that the close came from
    // the box. It is cleared afterwards so a later Esc is treated as Salir.
    porCaja_ = true;
    QDialog::closeEvent(e);
    porCaja_ = false;
}

void prAbreRecepcion(QWidget *parent, const QString &textoEntidad) {
    // Every other window goes first, through its own close path: its questions
    // are asked with the ordinary pointer.
    auto &slot = maintenance::entornoCompactaSlot();
    // When a compaction environment is present (installed or default) and it cannot close the
    // other child windows, the reception is not opened.
    if ((slot.installed() || slot.hasDefault()) && !slot.get().cierraHijas()) return;
    bool compactar = false;
    {
        // The hourglass while the window is made, gone before it is up.
        std::optional<ui::Hourglass> reloj(std::in_place);
        limpiaCarpetaPrivada(session().sRutaDatos);
        // The entity text, with its dashes removed, becomes the tab title.
        frmRecepcion dlg(fnQuitaCaracter(textoEntidad, QStringLiteral("-")), parent);
        reloj.reset();
        dlg.exec();
        // The choice is read while dlg still exists, because dlg is destroyed at the closing
        // brace.
        compactar = dlg.compactar();
    }
    // Compaction runs only after the dialog has been destroyed.
    if (compactar) maintenance::prCompactaBD();
}

}  // namespace duvo::exchange
