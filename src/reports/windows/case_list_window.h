#pragma once
// The window "Informes" (frmRepDatProd): the kind of case list, the place,
// affiliation, site, health-unit and period boxes, "Pre&liminar" and "&Salir".
// Every rule is in reports/case_list_form.h; the window draws, keeps the
// boxes' texts in step with the rules and moves the focus as they say.

#include <QDialog>

#include <array>

#include "reports/case_list_form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace duvo::ui {
class MaskedEdit;
}

namespace duvo::reportes {

class frmRepDatProd : public QDialog {
    Q_OBJECT
public:
    explicit frmRepDatProd(QWidget *parent = nullptr);
    ~frmRepDatProd() override;

    // ---- controls, named as the window's controls ----
    std::array<QRadioButton *, 2> optTipo{};  // 0 "Epidemiològicas", 1 "Muertes Maternas"
    std::array<QLineEdit *, 5> txtdatos{};    // by CajaCasos
    std::array<ui::MaskedEdit *, 2> mskDatos{};
    // 0 heading; 2, 3, 4, 6, 21 the descriptions of the boxes; 7, 8 the period captions.
    std::array<QLabel *, 22> lblDatos{};
    QPushButton *cmdImprimir = nullptr;
    QPushButton *cmdSalir = nullptr;

    // The boxes' texts as the rules read them.
    CamposCasos campos() const;
    void cmdImprimir_Click();
    void cmdSalir_Click();
    // The checks made when a box is left.
    bool txtdatos_Validate(CajaCasos caja);
    bool mskDatos_Validate(int indice);

private:
    void buildUi();
    void escribeCampos(const CamposCasos &c);
    void mueveFoco(FocoCasos foco);
    void preguntaSalir();
    void actualizaEtiqueta(CajaCasos caja);
    QLabel *etiqueta(CajaCasos caja) const;
};

// Opens the window modal with the configured state and the kind "Epidemiològicas".
void prAbreRepDatProd(QWidget *parent);

}  // namespace duvo::reportes
