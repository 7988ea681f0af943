#pragma once
// The MMDS package windows: the list "Paquetes de codificación DUVO - MMDS"
// (frmVisorMMDS) and the builder "Generar paquete de codificación DUVO - MMDS"
// (frmVisorMMDSNuevo). They draw and forward; the commands live in
// mmds/packages.* and mmds/package_builder.*.

#include <QDialog>
#include <QMap>
#include <QSqlDatabase>
#include <memory>

#include "mmds/package_builder.h"
#include "mmds/packages.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace duvo::mmds {

class frmVisorMMDS : public QDialog, public VisorMMDSForm {
    Q_OBJECT
public:
    frmVisorMMDS(QSqlDatabase db, const QString &carpeta, QWidget *parent = nullptr);
    ~frmVisorMMDS() override;

    QMap<int, QPushButton *> btnAccion;  // 0 Nuevo, 1 Recibe, 2 Resetear lista, 3 Salir
    QMap<int, QRadioButton *> optFiltro;  // 0 Todos, 1 Recibidos, 2 Sin recibir
    QTableWidget *dbgSeleccion = nullptr;

    void btnAccion_Click(int index);
    VisorMMDS &visor() { return *visor_; }

    // VisorMMDSForm
    void setFiltro(FiltroPaquetes filtro) override;
    void muestraPaquetes(const QList<PaqueteMMDS> &filas) override;
    void setCaption(const QString &caption) override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void filaActual();
    std::unique_ptr<VisorMMDS> visor_;
    bool mostrando_ = false;
};

class frmVisorMMDSNuevo : public QDialog, public GeneradorMMDSForm {
    Q_OBJECT
public:
    frmVisorMMDSNuevo(const QString &consecutivo, QSqlDatabase db, const QString &carpeta,
                      QWidget *parent = nullptr);

    QMap<int, QPushButton *> btnAccion;  // 4 Genera, 5 Cancelar
    QMap<int, QLabel *> Label1;          // 5 the number, 6 the file written
    QMap<int, QCheckBox *> Check1;       // 0 uncoded (always), 1 surveillance flags
    QMap<int, QLineEdit *> Text1;        // 0 quantity, 1 starting folio

    // Text1_Validate: the box's text normalised; false keeps the focus there.
    bool Text1_Validate(int index);
    void btnAccion_Click(int index);

    // GeneradorMMDSForm
    QString consecutivo() const override;
    QString cantidad() const override;
    QString folioInicial() const override;
    bool conBanderas() const override;
    void setArchivoGenerado(const QString &ruta) override;
    void cierra() override;

private:
    QSqlDatabase db_;
    QString carpeta_;
};

// prAbreCodificacionMMDS: Herramientas, "Codificación automatizada MMDS": the
// package table and folder when missing, then the list window, modal.
void prAbreCodificacionMMDS(QWidget *parent = nullptr);

// Registers the builder window as the one "&Nuevo" opens.
void installMmdsWindows();

}  // namespace duvo::mmds
