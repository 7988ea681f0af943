/*
 * Builds the catalogue update dialog as a view of form_. Each change of form_ calls muestra, which
 * redraws the title, the status lines and the enabled state of the four controls. The buttons hand
 * their work to form_. While form_ is busy the controls are disabled, and Salir, Esc and the
 * window's close button do nothing, so the dialog cannot end mid-update. prAbreActualizaCatalogos
 * runs it modally on the stack.
 */
#include "maintenance/windows/catalog_update_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace duvo::maintenance {

frmActualizaCatalogos::frmActualizaCatalogos(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmActualizaCatalogos"));
    // A fixed dialog without minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    // With a fixed size constraint the dialog takes the size its layout asks for and cannot be
    // resized.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    auto *heading = new QLabel(QStringLiteral("ACTUALIZACIÓN DE CATÁLOGOS"), this);
    heading->setObjectName(QStringLiteral("Label1_0"));
    heading->setAlignment(Qt::AlignCenter);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // Keyed 0, like fraReportes at 5 and lblDatos at 2, so the maps are read by those indexes.
    Label1.insert(0, heading);
    outer->addWidget(heading);

    auto *frame = new QGroupBox(QStringLiteral(" Seleccionar paquete de actualización"), this);
    frame->setObjectName(QStringLiteral("fraReportes_5"));
    fraReportes.insert(5, frame);
    auto *fl = new QHBoxLayout(frame);
    cmdUbicacion = new QPushButton(QStringLiteral("S&eleccionar Archivo"), frame);
    cmdUbicacion->setObjectName(QStringLiteral("cmdUbicacion"));
    txtDatos = new QLineEdit(frame);
    txtDatos->setObjectName(QStringLiteral("txtDatos"));
    txtDatos->setMaxLength(150);
    txtDatos->setMinimumWidth(420);
    fl->addWidget(cmdUbicacion);
    fl->addWidget(txtDatos, 1);
    outer->addWidget(frame);

    auto *status = new QLabel(this);
    status->setObjectName(QStringLiteral("lblDatos_2"));
    status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status->setWordWrap(true);
    status->setMinimumHeight(120);
    status->setMinimumWidth(560);
    status->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblDatos.insert(2, status);
    outer->addWidget(status);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdAceptar = new QPushButton(QStringLiteral("&Actualizar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);
    cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdSalir);
    outer->addLayout(buttons);

    connect(cmdUbicacion, &QPushButton::clicked, this, [this] { cmdUbicacion_Click(); });
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] { cmdSalir_Click(); });
    // The hook is set before the first muestra, so the dialog opens showing form_'s current state
    // and follows every later change.
    form_.alCambiar = [this] { muestra(); };
    muestra();
}

void frmActualizaCatalogos::muestra() {
    setWindowTitle(form_.caption());
    QStringList lines = form_.lineas();
    // The line in progress, when there is one, goes after the finished lines.
    if (!form_.enCurso().isEmpty()) lines << form_.enCurso();
    lblDatos[2]->setText(lines.join(QLatin1Char('\n')));
    // All four controls follow the one flag, so nothing can be started or closed while form_ is
    // busy.
    const bool libre = !form_.ocupado();
    cmdUbicacion->setEnabled(libre);
    txtDatos->setEnabled(libre);
    cmdAceptar->setEnabled(libre);
    cmdSalir->setEnabled(libre);
}

void frmActualizaCatalogos::cmdUbicacion_Click() {
    const QString f = form_.Obten_BaseCatalogos();
    // A long path is shown whole: the box's length only limits typing.
    if (f.size() > txtDatos->maxLength()) txtDatos->setMaxLength(int(f.size()));
    txtDatos->setText(f);
}

void frmActualizaCatalogos::cmdAceptar_Click() { form_.cmdAceptar_Click(txtDatos->text()); }

void frmActualizaCatalogos::cmdSalir_Click() {
    // A busy update keeps the dialog open; the button is disabled then anyway.
    if (form_.ocupado()) return;
    done(QDialog::Rejected);
}

// Esc goes through reject, so it follows the same busy rule as Salir.
void frmActualizaCatalogos::reject() { cmdSalir_Click(); }

void frmActualizaCatalogos::closeEvent(QCloseEvent *e) {
    // Ignoring the event keeps the window open while form_ is busy.
    if (form_.ocupado())
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void prAbreActualizaCatalogos(QWidget *parent) {
    frmActualizaCatalogos w(parent);
    w.exec();
}

}  // namespace duvo::maintenance
