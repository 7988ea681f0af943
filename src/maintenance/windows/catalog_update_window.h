#pragma once
// The catalogue update window "Catálogos" (frmActualizaCatalogos): choose a
// package, Actualizar, and one line per database updated. It draws the state of
// ActualizaCatalogosForm and forwards its buttons to it.

#include <QDialog>
#include <QMap>

#include "maintenance/catalog_update_form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace duvo::maintenance {

class frmActualizaCatalogos : public QDialog {
    Q_OBJECT
public:
    explicit frmActualizaCatalogos(QWidget *parent = nullptr);

    QMap<int, QLabel *> Label1;       // 0: the heading
    QMap<int, QGroupBox *> fraReportes;  // 5: " Seleccionar paquete de actualización"
    QPushButton *cmdUbicacion = nullptr;
    QLineEdit *txtDatos = nullptr;
    QPushButton *cmdAceptar = nullptr;
    QPushButton *cmdSalir = nullptr;
    QMap<int, QLabel *> lblDatos;     // 2: one line per database updated

    ActualizaCatalogosForm &form() { return form_; }

    void cmdUbicacion_Click();
    void cmdAceptar_Click();
    void cmdSalir_Click();

    // While an update runs the window cannot be closed.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void muestra();

    ActualizaCatalogosForm form_;
};

// prAbreActualizaCatalogos: Herramientas, "&Actualizar catálogos"; the window
// shown modally.
void prAbreActualizaCatalogos(QWidget *parent = nullptr);

}  // namespace duvo::maintenance
