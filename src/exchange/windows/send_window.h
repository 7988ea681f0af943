#pragma once
// The send window frmEnvios ("Envío (Generar)"): the state, the period of the
// working year, the six place fields, the destination folder and the buttons
// "En&viar", "Envío solo de &Causas Externas" and "&Salir". It draws and
// forwards; the rules and the sends are exchange::Envios.

#include <QDialog>
#include <QMap>

#include "exchange/send.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace duvo::exchange {

class frmEnvios : public QDialog, public EnvioForm {
public:
    // tituloPestana: the tab's caption (the state's name).
    explicit frmEnvios(const QString &tituloPestana, QWidget *parent = nullptr);

    Envios &envios() { return envios_; }

    QMap<int, QLineEdit *> txtDatos;
    QMap<int, QLabel *> lblDatos;
    QLineEdit *mskDatos[2] = {nullptr, nullptr};
    QGroupBox *fraDatos = nullptr;
    QPushButton *cmdUbicacion = nullptr;
    QPushButton *cmdAceptar = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdSalir = nullptr;
    QTabWidget *SSTab1 = nullptr;

    // EnvioForm
    QString texto(int caja) const override;
    void setTexto(int caja, const QString &texto) override;
    bool habilitada(int caja) const override;
    void setHabilitada(int caja, bool habilitada) override;
    void setDescripcion(int caja, const QString &texto) override;
    QString periodo(int i) const override;
    void setPeriodo(int i, const QString &texto) override;
    void setLugaresHabilitados(bool habilitados) override;
    void enfoca(int caja) override;
    void setOcupada(bool ocupada) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *e) override;

private:
    Envios envios_{*this};
    bool cargando_ = true;
    bool entrando_ = false;
};

// Herramientas, "&Envío": closes every other window through its own close path
// (a refusal opens nothing) and shows the send window modally.
void prAbreEnvio(QWidget *parent, const QString &textoEntidad);

}  // namespace duvo::exchange
