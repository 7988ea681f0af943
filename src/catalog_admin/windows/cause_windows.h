#pragma once
// The windows of the cause and tabulation lists and their openers: the
// detailed list with its search dialog, Lista Uno, the Mexican list, the
// principal causes, the usual occupations, the GBD list and the ailments with
// their cause editor. The rules and SQL are in catalog_admin/cause_lists.h.

#include "catalog_admin/cause_lists.h"
#include "catalog_admin/windows/catalog_window.h"

#include <QDialog>
#include <vector>

class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class QTableWidget;

namespace duvo::catalog_admin {

// frmCatListaDetallada: the frame's window with "Buscar en &tabla"; Buscar
// opens the search dialog.
class frmCatListaDetallada : public frmCatalogo {
    Q_OBJECT
public:
    explicit frmCatListaDetallada(QWidget *parent = nullptr);
    QPushButton *cmdAceptar = nullptr;
};

// frmBuscaListDet: sixteen boxes making one filter on the detailed list.
class frmBuscaListDet : public QDialog {
    Q_OBJECT
public:
    explicit frmBuscaListDet(CatalogController &lista, QWidget *parent = nullptr);

    std::vector<QLineEdit *> txtFields;
    std::vector<QLabel *> lblLabels;
    QPushButton *cmdAceptar = nullptr;
    QPushButton *cmdCancelar = nullptr;
    QPushButton *cmdLimpiar = nullptr;

    QStringList texts() const;
    void cmdAceptar_Click();
    void cmdLimpiar_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CatalogController &lista_;
};

// frmPadecimientos: the frame's window over the ailments with the causes of
// the current ailment: their grid, the cause box and the five buttons.
class frmPadecimientos : public frmCatalogo {
    Q_OBJECT
public:
    explicit frmPadecimientos(QWidget *parent = nullptr);

    CausasPadecimiento &causas() { return causas_; }
    void sync() override;

    QTableWidget *dbgCausas = nullptr;
    QLabel *lblCausa = nullptr;
    QLineEdit *txtCausa = nullptr;
    std::vector<QPushButton *> cmdAccion;
    QPushButton *cmdTabla = nullptr;

    void cmdAccion_Click(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CausasPadecimiento causas_;
    bool drawing_ = false;
};

frmCatalogo *prAbreCatListaDetallada(QMdiArea *area);
frmCatalogo *prAbreListaUno(QMdiArea *area);
frmCatalogo *prAbreListaMX(QMdiArea *area);
frmCatalogo *prAbrePrincCausas(QMdiArea *area);
frmCatalogo *prAbreOcupHabitual(QMdiArea *area);
frmCatalogo *prAbreCatGBD(QMdiArea *area);
frmCatalogo *prAbrePadecimientos(QMdiArea *area);

// The printouts: the whole list, whatever the window's filter.
bool prImprimeCatListaDet();
bool prImprimeListaUno();
bool prImprimeCatListaMX();
bool prImprimeCatPrinCausas();
bool prImprimeCatOcuHabitual();
bool prImprimeCatPadecimientos();

}  // namespace duvo::catalog_admin
