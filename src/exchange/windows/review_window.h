#pragma once
// The review window of a reviewed reception, frmVisorRecepcion, and its
// side-by-side view frmVisorRevisa. They draw and forward; the filters, the
// buttons' state and the commands live in exchange/review_form.*.

#include <QDialog>
#include <QMap>
#include <array>
#include <memory>

#include "exchange/review_form.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QTableView;
class QStandardItemModel;

namespace duvo::exchange {

class ModeloRevision;

class frmVisorRecepcion : public QDialog, public VisorRecepcionForm {
    Q_OBJECT
public:
    frmVisorRecepcion(QSqlDatabase cn, const ContextoRevision &ctx, QWidget *parent = nullptr);
    ~frmVisorRecepcion() override;

    QMap<int, QPushButton *> btnAccion;  // 0..7
    std::array<QCheckBox *, 2> Check1{};
    std::array<QRadioButton *, kFiltros> optFiltro{};
    QTableView *dbgSeleccion = nullptr;

    VisorRecepcion &visor() { return *visor_; }

    // VisorRecepcionForm
    void setCaption(const QString &caption) override;
    void aplicaEstado(const EstadoBotones &estado) override;
    void setFiltro(int opcion) override;
    void filasCargadas() override;
    void filaCambiada(int fila) override;
    void setFilaActual(int fila) override;
    void setMantenerCie(bool marcada) override;
    void setAplicarATodos(bool marcada) override;
    void muestraRevision(const VistaRevision &vista) override;
    void cierra(DecisionRevision decision) override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    // Escape does what "Cance&lar" does, as the close box does.
    void reject() override;

private:
    std::unique_ptr<VisorRecepcion> visor_;
    ModeloRevision *modelo_ = nullptr;
    QButtonGroup *grupoFiltros_ = nullptr;
    bool moviendo_ = false;  // the current row is being set from the controller
    bool cerrada_ = false;
    bool abierta_ = false;
};

// The side-by-side view of one folio: the complete records and the columns
// that differ, stored records first, received records second.
class frmVisorRevisa : public QDialog {
    Q_OBJECT
public:
    frmVisorRevisa(const VistaRevision &vista, QWidget *parent = nullptr);

    QPushButton *btnSalir = nullptr;                 // btnAccion 0 "&Salir"
    QTableView *dbgSeleccion1 = nullptr;             // "Registros completos"
    QTableView *dbgSeleccion2 = nullptr;             // "Campos con diferencias"
    QStandardItemModel *completos = nullptr;
    QStandardItemModel *diferencias = nullptr;
};

// Registers the review window as the reviewer of the reviewed reception.
void installReceptionReviewWindows();

}  // namespace duvo::exchange
