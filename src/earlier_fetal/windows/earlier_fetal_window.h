#pragma once
// The earlier fetal death window frmDefFetales: the toolbar tbrDatos, the strip
// Picture1 with the folio box txtDatos(0), the tab control sstCertDef with the
// frames fraCertDef(0..3) and their buttons cmdCambiar(0..3), the boxes
// txtDatos(i) and the labels lblDatos(k). It draws, forwards its events to
// its controller (earlier_fetal/controller.h) and implements
// FormaDefFetales; the rules, commands and SQL are the controller's.

#include <QMap>
#include <QWidget>
#include <vector>

#include "earlier_fetal/controller.h"
#include "earlier_fetal/form.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QTabWidget;
class QToolBar;
class QToolButton;

namespace duvo::earlier_fetal {

class frmDefFetales : public QWidget, public FormaDefFetales {
    Q_OBJECT
public:
    explicit frmDefFetales(QWidget *parent = nullptr);
    ~frmDefFetales() override;

    ControladorDefFetales &controller() { return ctl_; }

    // ---- FormaDefFetales ----
    QString texto(int caja) const override;
    void ponTexto(int caja, const QString &texto) override;
    void habilitaCaja(int caja, bool habilitada) override;
    bool cajaHabilitada(int caja) const override;
    void bloqueaFolio(bool bloqueado) override;
    bool folioBloqueado() const override;
    void habilitaMarco(int seccion, bool habilitado) override;
    bool marcoHabilitado(int seccion) const override;
    void seleccionaSeccion(int seccion) override;
    int seccion() const override;
    void ponEtiqueta(int etiqueta, const QString &texto) override;
    QString etiqueta(int etiqueta) const override;
    void ponTitulo(const QString &titulo) override;
    void habilitaBoton(int indice, bool habilitado) override;
    void enfoca(int caja) override;
    int cajaConFoco() const override;
    void cierra() override;
    QWidget *dialogParent() override { return this; }

    // ---- controls ----
    QToolBar *tbrDatos = nullptr;
    std::vector<QAction *> botones;  // by index from 1
    QTabWidget *sstCertDef = nullptr;
    QGroupBox *fraCertDef[kSecciones] = {};
    QToolButton *cmdCambiar[kSecciones] = {};
    QMap<int, QLineEdit *> txtDatos;
    QMap<int, QLabel *> lblDatos;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void construye();
    QLineEdit *creaCaja(int indice, QWidget *padre);
    QLabel *creaEtiqueta(int indice, QWidget *padre);
    // Fills a section's page; answers the causes' headings (section 1) or null.
    QWidget *llenaSeccion(int seccion, QWidget *pagina);
    int indiceDe(QObject *o) const;

    ControladorDefFetales ctl_;
    bool escribiendo_ = false;
};

// Opens the window in the area (the main window's) at its top-left corner,
// browsing from the first row, or brings the one already open to the front.
// Nothing opens (the reason told) when DEFFETAL lacks a bound column.
frmDefFetales *prAbreDefFetales(QMdiArea *area);

}  // namespace duvo::earlier_fetal
