#pragma once
// The fetal death certificate capture window frmCapCerDefFetal: the heading
// with the folio box and the sheet type, the button bar, and the certificate's
// items 1 to 37 in the five frames pnl01..pnl05, each control named after its
// item (txt_ text boxes, cbo_ pick lists, the pickers dtpFecha_8, dtpHr_8 and
// dtpFecha_37, the place labels lbl_).
//
// The window draws and forwards: its states, commands and rules are the
// FetalController's (fetal_controller.h), which drives the window through the
// FormaCapturaFetal interface implemented here.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <array>

#include "fetal_capture/fetal_controller.h"
#include "fetal_capture/fetal_form.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QScrollArea;
class QTimeEdit;
class QTimer;

namespace duvo::fetal_capture {

class frmCapCerDefFetal : public QWidget, public FormaCapturaFetal {
    Q_OBJECT
public:
    explicit frmCapCerDefFetal(QWidget *parent = nullptr);
    ~frmCapCerDefFetal() override;

    FetalController &controller() { return ctl_; }

    // ---- controls ----
    // A control of the field model, a place label or lblTipoforCaptura by name;
    // nullptr for none.
    QWidget *control(const QString &nombre) const;
    QLineEdit *txtFolio = nullptr;
    QLabel *lblTipoforCaptura = nullptr;
    std::array<QPushButton *, kBotones> botones{};  // btnNuevo .. btnBuscar
    std::array<QGroupBox *, 5> pnl{};               // pnl01 .. pnl05
    QPushButton *boton(Boton b) const { return botones[static_cast<int>(b)]; }
    QComboBox *cbo(const QString &nombre) const;
    QScrollArea *scroll() const { return scroll_; }

    // Follows the main window's work area: the controller's activation runs
    // each time this window becomes its active child after another one was
    // (dialogs and switches between programs are no change).
    void enlazaArea(QMdiArea *area, QMdiSubWindow *sub);

    // ---- FormaCapturaFetal ----
    QString texto(const QString &control) const override;
    void ponTexto(const QString &control, const QString &texto) override;
    void llenaLista(const QString &control, const ListaFetal &entradas) override;
    void seleccionaLista(const QString &control, int posicion) override;
    int lista(const QString &control) const override;
    QDate fecha(const QString &control) const override;
    void ponFecha(const QString &control, const QDate &fecha) override;
    QTime hora() const override;
    void ponHora(const QTime &hora) override;
    void ponEtiqueta(const QString &etiqueta, const QString &texto) override;
    QString etiqueta(const QString &etiqueta) const override;
    void ponTipoFormato(const QString &texto) override;
    QString tipoFormato() const override;
    void habilitaMarco(int marco, bool habilitado) override;
    bool marcoHabilitado(int marco) const override;
    void habilitaControl(const QString &control, bool habilitado) override;
    bool controlHabilitado(const QString &control) const override;
    void pintaFolio(bool usable) override;
    void pintaCampos(bool usable) override;
    void habilitaBoton(Boton b, bool habilitado) override;
    bool botonHabilitado(Boton b) const override;
    void enfoca(const QString &control) override;
    void enfocaBoton(Boton b) override;
    void alOrigen() override;
    void desplaza(int topTwips) override;
    QWidget *dialogParent() override { return this; }

    // The colours of a usable and of a locked field.
    static QColor colorUsable();
    static QColor colorBloqueado();

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    // A certificate being keyed is never dropped without the Cancelar question.
    void closeEvent(QCloseEvent *e) override;

private:
    // The folio box's name.
    static inline const QString kFolio = QStringLiteral("txtFolio");

    // Building (fetal_window_build.cpp).
    void construye();
    QWidget *creaControl(const QString &nombre);
    void pinta(QWidget *w, bool usable);
    bool teclaEnCaja(const QString &nombre, QWidget *w, QKeyEvent *e);
    // A key typed in a closed list: the start or the continuation of a search
    // by its first characters, or (another key) the end of one.
    void buscaEnLista(const QString &nombre, QComboBox *b, QKeyEvent *k);
    // Runs the rule of the list a search ended on, once, when its choice changed.
    void terminaBusqueda();
    void pulsa(Boton b);

    FetalController ctl_{*this};
    QScrollArea *scroll_ = nullptr;
    QWidget *pagina_ = nullptr;
    QHash<QString, QWidget *> controles_;
    QHash<QWidget *, QString> nombres_;
    QList<QWidget *> orden_;  // the controls in the order of the paper form
    QHash<QString, QLabel *> etiquetas_;
    QPointer<QMdiSubWindow> sub_;
    QPointer<QMdiSubWindow> ultimaActiva_;
    // Set while the controller writes a list: its change signal is no choice of the operator's.
    int escribiendo_ = 0;
    // The list being chosen by typing, and the item data it had before.
    QString busqueda_;
    int busquedaDesde_ = 0;
    QTimer *finBusqueda_ = nullptr;
};

}  // namespace duvo::fetal_capture
