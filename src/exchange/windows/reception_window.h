#pragma once
// The reception window frmRecepcion ("Recepción (Incorporar)"): the package
// box with its chooser, the plain and the review counters and the buttons
// "Recibir &Fetal", "&Recibir Defuncion" and "&Salir". It draws and forwards;
// the reception is exchange::Recepciones.

#include <QDialog>
#include <QMap>

#include "exchange/reception_form.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace duvo::exchange {

class frmRecepcion : public QDialog, public RecepcionForm {
public:
    explicit frmRecepcion(const QString &tituloPestana, QWidget *parent = nullptr,
                          DecisorRecepcion *decisor = nullptr);

    Recepciones &recepciones() { return recepciones_; }
    // Whether leaving asked for the compaction (the opener runs it once the
    // window is gone).
    bool compactar() const { return compactar_; }

    QLineEdit *txtDatos2 = nullptr;
    QMap<int, QLabel *> lblDatos;
    QGroupBox *fraReportes2 = nullptr;
    QGroupBox *fraReportes3 = nullptr;
    QPushButton *cmdUbicacion = nullptr;
    QPushButton *cmdAceptarFetal = nullptr;
    QPushButton *cmdAceptar = nullptr;
    QPushButton *cmdSalir = nullptr;
    QTabWidget *SSTab1 = nullptr;

    // RecepcionForm
    QString paquete() const override;
    void setPaquete(const QString &ruta) override;
    void setDato(int n, const QString &texto) override;
    bool revisionVisible() const override;
    void muestraRevision(bool revision) override;
    void setOcupada(bool ocupada) override;

    // "&Salir" and Esc.
    void salir();

protected:
    void reject() override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    Recepciones recepciones_;
    bool compactar_ = false;
    bool porCaja_ = false;
};

// Herramientas, "Re&cepción": closes every other window through its own close
// path (a refusal opens nothing), shows the reception window modally and
// compacts the working database when leaving asked for it.
void prAbreRecepcion(QWidget *parent, const QString &textoEntidad);

}  // namespace duvo::exchange
