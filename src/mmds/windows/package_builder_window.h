#pragma once
// The MMDS package builder "Generar paquete de codificación DUVO - MMDS"
// (frmVisorMMDSNuevo), opened by the list's "&Nuevo". It draws and forwards;
// the build lives in mmds/package_builder.*.

#include <QDialog>
#include <QMap>
#include <QSqlDatabase>

#include "mmds/package_builder.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace duvo::mmds {

class frmVisorMMDSNuevo : public QDialog, public GeneradorMMDSForm {
    Q_OBJECT
public:
    frmVisorMMDSNuevo(const QString &consecutivo, QSqlDatabase db, const QString &carpeta,
                      QWidget *parent = nullptr);
    ~frmVisorMMDSNuevo() override;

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

}  // namespace duvo::mmds
