#pragma once
// The backup dialog "Respaldos de DUVO" (frmRespaldos) and the windows' side
// of the compaction: closing the child windows through their own close path,
// disabling the main window, ending the program.

#include <QDialog>
#include <QMap>

#include "maintenance/backups.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QRadioButton;

namespace duvo::maintenance {

class frmRespaldos : public QDialog, public RespaldoForm {
    Q_OBJECT
public:
    explicit frmRespaldos(QWidget *parent = nullptr);

    QMap<int, QGroupBox *> fraReportes;    // 2 " Nivel ", 4 " Tablas "
    QMap<int, QRadioButton *> optReporte;  // 0 Estado, 1 Jurisdicción, 2 Todas, 3 Defunciones y Fetales
    QLabel *lblDatos = nullptr;
    QLineEdit *txtDatos = nullptr;
    QPushButton *cmdUbicacion = nullptr;
    QPushButton *cmdAceptar = nullptr;
    QPushButton *cmdSalir = nullptr;

    void cmdUbicacion_Click();
    void cmdAceptar_Click();
    void cmdSalir_Click();

    // RespaldoForm
    NivelRespaldo nivel() const override;
    TablasRespaldo tablas() const override;
    QString carpeta() const override;
    void setCarpeta(const QString &carpeta) override;
    void cierra() override;
};

// prAbreRespaldo: Herramientas, "&Respaldar Base de Datos"; the dialog with its
// defaults (the data folder, Estado, Todas), shown modally.
void prAbreRespaldo(QWidget *parent = nullptr);

// Registers the windows' side of the compaction over the main window and its
// child-window area (the program calls it once its main window exists).
void installCompactaWindows(QWidget *principal, QMdiArea *area);

}  // namespace duvo::maintenance
