#pragma once
// The MMDS package list "Paquetes de codificación DUVO - MMDS" (frmVisorMMDS)
// and its opener. It draws and forwards; the commands live in mmds/packages.*.

#include <QDialog>
#include <QMap>
#include <QSqlDatabase>
#include <memory>

#include "mmds/packages.h"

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

// prAbreCodificacionMMDS: Herramientas, "Codificación automatizada MMDS": the
// package table and folder when missing, then the list window, modal.
void prAbreCodificacionMMDS(QWidget *parent = nullptr);

// Registers the builder window as the one "&Nuevo" opens.
void installMmdsWindows();

}  // namespace duvo::mmds
