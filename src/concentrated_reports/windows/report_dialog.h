#pragma once
// The one dialog frame of the six concentrated-report windows. It draws any of
// them from its row of concentrated_reports::ventanas(): option groups as frames of
// option buttons optReporte(i), the report list, the place boxes txtDatos(0..2)
// with their key filter, check and pickers, the period (month combos and the
// year label; the detailed list also has date and week boxes), "Pre&liminar"
// and "&Salir". The object name is the window's name (frmRepEDAS_IRAS...).
//
// Its rules live in the core (option_rows.h, conditions.h, run.h): the
// window hands the options that are on and its box texts to eleccionesDe and
// Pre&liminar to ejecutaReporte. A window that needs controls of its own (the
// detailed list's cause lists, the programme grid) gets them from the hook
// registered with alCrearVentanaConcentrado(<window name>), which receives the
// dialog and puts its widgets into extension(); its engine reads them through
// the hook's own Elecciones::extras (set by alLeerElecciones).

#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <map>

#include "concentrated_reports/option_rows.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;

namespace duvo::concentrated_reports {

class frmRepConcentrado : public QDialog {
    Q_OBJECT
public:
    explicit frmRepConcentrado(Ventana v, QWidget *parent = nullptr);
    ~frmRepConcentrado() override;

    const DescripcionVentana &descripcion() const { return d_; }

    // The opener's defaults: its options in order, the configured state and
    // year, January to December, the first report of the list.
    void ponDefaults();

    // The window's choices as the engines read them.
    Elecciones elecciones() const;

    // Controls, under the names and indexes the reports read.
    std::map<int, QRadioButton *> optReporte;
    std::array<QLineEdit *, 6> txtDatos{};  // 3..5 only in the detailed list
    std::array<QComboBox *, 2> cmbMeses{};
    std::map<int, QLabel *> lblDatos;  // 4 the year, 10 the "O&tro" group
    QComboBox *cmbReporte = nullptr;   // cmbReporte or cmbPrograma
    QPushButton *cmdImprimir = nullptr;
    QPushButton *cmdSalir = nullptr;
    QTabWidget *SSTab1 = nullptr;

    // Where a window's own controls go.
    QWidget *extension() const { return extension_; }
    // The window's cancel button, among its own controls: Esc outside the
    // place boxes presses it.
    void ponBotonCancelar(QPushButton *b) { cmdCancelar_ = b; }

    void cmdImprimir_Click();
    void cmdSalir_Click();
    void optReporte_Click(int indice);
    // The leave rule of a box: true when the focus may go.
    bool txtDatos_Validate(int indice);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void construye();
    QGroupBox *grupo(const GrupoOpciones &g, QWidget *parent);
    void cajasLugar(QGroupBox *nivel);
    void periodo(QVBoxLayout *donde);
    void instalaTeclas();

    const DescripcionVentana &d_;
    QWidget *extension_ = nullptr;
    QPushButton *cmdCancelar_ = nullptr;
};

// Hooks of the engine issues: controls a window adds, and what they add to the
// choices when Pre&liminar runs.
using CreaVentana = std::function<void(frmRepConcentrado &)>;
using LeeElecciones = std::function<void(const frmRepConcentrado &, Elecciones &)>;
void alCrearVentanaConcentrado(const QString &ventana, CreaVentana f);
void alLeerElecciones(const QString &ventana, LeeElecciones f);

// The openers: load the window, set its defaults and show it modal; they
// return when it is closed.
void prAbreRepConcentrado(Ventana v, QWidget *parent = nullptr);
void prAbreRepListaDet(QWidget *parent = nullptr);
void prAbreRepListaMX(QWidget *parent = nullptr);
void prAbreRepPrinCau(QWidget *parent = nullptr);
void prAbreRepPorProg(QWidget *parent = nullptr);
void prAbreRepProgPrior(QWidget *parent = nullptr);
void prAbreRepEDAS_IRAS(QWidget *parent = nullptr);

}  // namespace duvo::concentrated_reports
