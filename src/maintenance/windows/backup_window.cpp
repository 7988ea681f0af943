/*
 * Builds the modal backup dialog, whose radio buttons and folder field are read through nivel(),
 * tablas() and carpeta(), and installs the window-side hooks of the compaction environment. The
 * dialog opens on the initial backup folder with Estado and Todas chosen. Aceptar hands the whole
 * dialog to prRespaldaBD; cierra() hides it and then accepts it. EntornoVentanas lets that
 * environment close the MDI children, enable or disable the main window, or end the program, and
 * one static instance is installed as the slot's default.
 */
#include "maintenance/windows/backup_window.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/db/database.h"
#include "maintenance/compaction.h"

namespace duvo::maintenance {

frmRespaldos::frmRespaldos(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRespaldos"));
    setWindowTitle(QStringLiteral("Respaldos de DUVO"));
    // A fixed dialog without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *tab = new QFrame(this);
    tab->setObjectName(QStringLiteral("SSTab1"));
    tab->setFrameStyle(QFrame::Panel | QFrame::Raised);
    outer->addWidget(tab);
    auto *grid = new QGridLayout(tab);

    // Makes one group box holding two radio buttons. The box is stored in fraReportes under i and
    // the buttons in optReporte under a and b, the indices nivel() and tablas() read. Buttons
    // sharing a parent box are exclusive, so each pair holds one choice.
    auto grupo = [&](int i, const QString &titulo, int a, const QString &ta, int b,
                     const QString &tb) {
        auto *g = new QGroupBox(titulo, tab);
        g->setObjectName(QStringLiteral("fraReportes_%1").arg(i));
        fraReportes.insert(i, g);
        auto *l = new QVBoxLayout(g);
        for (auto [k, t] : {std::pair{a, ta}, std::pair{b, tb}}) {
            auto *o = new QRadioButton(t, g);
            o->setObjectName(QStringLiteral("optReporte_%1").arg(k));
            optReporte.insert(k, o);
            l->addWidget(o);
        }
        return g;
    };
    grid->addWidget(grupo(2, QStringLiteral(" Nivel "), 0, QStringLiteral("&Estado"), 1,
                          QStringLiteral("&Jurisdicción")),
                    0, 0);
    grid->addWidget(grupo(4, QStringLiteral(" Tablas "), 2, QStringLiteral("&Todas"), 3,
                          QStringLiteral("&Defunciones y Fetales")),
                    0, 1);

    lblDatos = new QLabel(QStringLiteral("&Guardar en :"), tab);
    lblDatos->setObjectName(QStringLiteral("lblDatos"));
    txtDatos = new QLineEdit(tab);
    txtDatos->setObjectName(QStringLiteral("txtDatos"));
    txtDatos->setMinimumWidth(380);
    lblDatos->setBuddy(txtDatos);
    cmdUbicacion = new QPushButton(QStringLiteral("&Cambiar ubicación"), tab);
    cmdUbicacion->setObjectName(QStringLiteral("cmdUbicacion"));
    cmdUbicacion->setAutoDefault(false);
    auto *fila = new QHBoxLayout;
    fila->addWidget(lblDatos);
    fila->addWidget(txtDatos, 1);
    fila->addWidget(cmdUbicacion);
    grid->addLayout(fila, 1, 0, 1, 2);

    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);
    cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    cmdSalir->setAutoDefault(false);
    botones->addWidget(cmdAceptar);
    botones->addWidget(cmdSalir);
    outer->addLayout(botones);

    connect(cmdUbicacion, &QPushButton::clicked, this, [this] { cmdUbicacion_Click(); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] { cmdSalir_Click(); });

    // Buttons 0 (Estado) and 2 (Todas) start checked, so nivel() and tablas() give Estado and
    // Todas until the user picks otherwise.
    setCarpeta(carpetaInicialRespaldo());
    optReporte[0]->setChecked(true);
    optReporte[2]->setChecked(true);
}

void frmRespaldos::cmdUbicacion_Click() { maintenance::cmdUbicacion(*this); }

void frmRespaldos::cmdAceptar_Click() {
    // The guard keeps txtDatos from being touched if the dialog was destroyed during the backup.
    // After cierra() the dialog is hidden, so the focus step is skipped then too.
    QPointer<frmRespaldos> self(this);
    prRespaldaBD(*this);
    if (self && isVisible()) txtDatos->setFocus();
}

void frmRespaldos::cmdSalir_Click() { reject(); }

NivelRespaldo frmRespaldos::nivel() const {
    // Only button 1 gives Jurisdiccion; any other state reads as Estado.
    return optReporte[1]->isChecked() ? NivelRespaldo::Jurisdiccion : NivelRespaldo::Estado;
}

TablasRespaldo frmRespaldos::tablas() const {
    return optReporte[3]->isChecked() ? TablasRespaldo::DefuncionesFetales : TablasRespaldo::Todas;
}

QString frmRespaldos::carpeta() const { return txtDatos->text(); }

void frmRespaldos::setCarpeta(const QString &carpeta) { txtDatos->setText(carpeta); }

void frmRespaldos::cierra() {
    // Gone before the backup's message shows.
    hide();
    done(QDialog::Accepted);
}

void prAbreRespaldo(QWidget *parent) {
    // Lives on the stack: exec() blocks until cierra() or Salir ends the dialog, which is
    // destroyed on return.
    frmRespaldos dlg(parent);
    dlg.exec();
}

namespace {

class EntornoVentanas : public EntornoCompacta {
public:
    // Both fall to null when their widgets are destroyed, and the hooks below then do nothing
    // (cierraHijas reports true).
    QPointer<QWidget> principal;
    QPointer<QMdiArea> area;

    bool cierraHijas() override {
        if (!area) return true;
        // Closes the children newest first. At the first one that refuses it returns false,
        // leaving that window and every older one open.
        QList<QMdiSubWindow *> hijas = area->subWindowList(QMdiArea::CreationOrder);
        std::reverse(hijas.begin(), hijas.end());
        for (QMdiSubWindow *sub : hijas) {
            // An earlier close may already have destroyed this window by its turn.
            QPointer<QMdiSubWindow> s(sub);
            if (!s) continue;
            // The window's own close handler runs: a certificate being keyed
            // asks its question and may stay.
            if (!s->close()) return false;
        }
        return true;
    }
    void habilitaPrincipal(bool habilitada) override {
        if (principal) principal->setEnabled(habilitada);
    }
    void terminaPrograma() override {
        // The shared connection is closed before the event loop is told to exit with code 1.
        db::closeCnBD();
        QCoreApplication::exit(1);
    }
};

}  // namespace

void installCompactaWindows(QWidget *principal, QMdiArea *area) {
    // Static, so the pointer handed to setDefault stays valid for the program's life. A later call
    // only repoints the same object at new windows.
    static EntornoVentanas entorno;
    entorno.principal = principal;
    entorno.area = area;
    entornoCompactaSlot().setDefault(&entorno);
}

}  // namespace duvo::maintenance
