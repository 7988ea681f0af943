#pragma once
// The report window "Reportes DUVO" (frmReportes): a top-level window over the
// main window that draws the presenter's state and forwards every choice to it.
// "Salir" hides it with every choice kept; its close box destroys it, so the
// next opening starts from the defaults.

#include <QWidget>

#include "reports/report_form.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace duvo::reportes {

class frmReportes : public QWidget, public FormaReportes {
    Q_OBJECT
public:
    explicit frmReportes(QSqlDatabase db, QWidget *parent = nullptr);

    PresentadorReportes &presentador() { return p_; }
    QComboBox *combo(Combo c) const { return combos_[static_cast<int>(c)]; }

    QGroupBox *frmFiltros = nullptr, *frmPeriodo = nullptr, *frmEdad = nullptr,
              *frmCausas = nullptr, *frmNotificacion = nullptr;
    QLabel *lblSexo = nullptr, *lblAnio = nullptr, *lblMesUno = nullptr, *lblMesDos = nullptr,
           *lblA = nullptr;
    QRadioButton *optPeriodoTodo = nullptr, *optPeriodoMes = nullptr, *optPeriodoDias = nullptr;
    QDateEdit *picFechaInicial = nullptr, *picFechaFinal = nullptr;
    QCheckBox *chkExtemporaneos = nullptr;
    QRadioButton *optGrupos = nullptr, *optQuinquenal = nullptr, *optDesagregada = nullptr;
    QRadioButton *optTodo = nullptr, *optCapitulo = nullptr, *optCausa = nullptr;
    QListWidget *lstOrigen = nullptr, *lstSeleccion = nullptr;
    QPushButton *cmdMasUno = nullptr, *cmdMasTodos = nullptr, *cmdMenosUno = nullptr,
                *cmdMenosTodos = nullptr;
    QCheckBox *chkAllNotificaciones = nullptr;
    QListWidget *lstNotificaciones = nullptr;
    QPushButton *cmdGenerarReporte = nullptr, *cmdDetener = nullptr, *cmdSalir = nullptr;

    // FormaReportes
    void refresca() override;
    void enfocaNotificaciones() override;
    void enCorrida(bool corriendo) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void construye();
    void conecta();
    static QList<int> elegidos(QListWidget *lista);

    PresentadorReportes p_;
    QComboBox *combos_[kCombos] = {};
    int versiones_[kCombos];
    int versionCausas_ = -1;
    bool pintando_ = false;
};

// Reportes, "&Reportes": the window is made (and loaded) when there is none,
// then shown and brought to the front.
frmReportes *prAbreReportes(QWidget *principal);

}  // namespace duvo::reportes
