#pragma once
// The death certificate capture window frmCapCerDef: one certificate at a time in
// the layout of the paper form, its controls in the arrays txtdatos(0..120),
// mskDatos(0..4), chkOpcion(0..6), cmdMenu(0..11), the section frames
// fraCertDef(0..4), the description labels lblDatos(n) and the sheet-type label
// Label5(4). The field model of death_record builds the controls.
//
// The window draws and forwards: its modes, commands, reactions and checks are
// the CaptureController's (capture_controller.h), which drives the window
// through the CaptureForm interface implemented here. This file holds building
// the form, the interface, the browse keys and closing; entry_aids_window.cpp
// the keys, paste, highlight, scrolling and tab order of the fields.

#include <QMap>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <array>

#include "death_capture/capture_controller.h"
#include "death_capture/capture_form.h"

class QCheckBox;
class QColor;
class QCloseEvent;
class QKeyEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace duvo::capture {

class MaskedBox;

class frmCapCerDef : public QWidget, public CaptureForm {
    Q_OBJECT
public:
    explicit frmCapCerDef(QWidget *parent = nullptr);
    ~frmCapCerDef() override;

    // ---- controls ----
    std::array<QLineEdit *, 121> txtdatos{};
    std::array<MaskedBox *, 5> mskDatos{};
    std::array<QCheckBox *, 7> chkOpcion{};
    std::array<QPushButton *, 12> cmdMenu{};
    std::array<QGroupBox *, 5> fraCertDef{};
    QMap<int, QLabel *> lblDatos;  // description labels by their number
    QLabel *Label5_4 = nullptr;    // Label5(4), the sheet type
    QLabel *lblStatus = nullptr;   // "n de m"
    QWidget *Picture2 = nullptr;   // the button bar

    // The window's behaviour: modes, commands, reactions, the browse set.
    CaptureController &controller() { return ctl_; }
    const CaptureController &controller() const { return ctl_; }

    // The control of a field (nullptr for none).
    QWidget *control(death_record::FieldId id) const;

    // ---- entry aids (entry_aids_window.cpp) ----
    void txtdatos_GotFocus(int index);
    // A typed key in add or edit mode; true when the key was handled here (dropped
    // or replaced), false to let the box take it.
    bool txtdatos_KeyPress(int index, QKeyEvent *e);
    void txtdatos_LostFocus(int index);
    void mskDatos_GotFocus(int index);
    bool mskDatos_KeyPress(int index, QKeyEvent *e);
    void mskDatos_LostFocus(int index);
    bool chkOpcion_KeyPress(int index, QKeyEvent *e);
    // Pastes the clipboard into txtdatos(index) through its character class.
    void pegaFiltrado(int index);
    // The screen size the scroll positions are chosen by (tests may set one).
    QSize pantalla() const;
    void setPantalla(const QSize &size) { pantalla_ = size; }
    // The vertical scroll position of the form (0 at its top).
    int posicionVertical() const;
    void ventanaArriba();
    static QColor colorResaltado();
    QScrollArea *scroll() const { return scroll_; }

    // ---- CaptureForm ----
    QString text(int i) const override;
    void putText(int i, const QString &text) override;
    int maxLength(int i) const override;
    void setMaxLength(int i, int length) override;
    void setReadOnly(int i, bool readOnly) override;
    QString dateText(int i) const override;
    void putDateText(int i, const QString &text) override;
    void clearDate(int i) override;
    int checkState(int i) const override;
    void putCheckState(int i, int state) override;
    bool isEnabled(death_record::FieldId id) const override;
    void setEnabled(death_record::FieldId id, bool enabled) override;
    void setVisible(death_record::FieldId id, bool visible) override;
    bool hasFocus(death_record::FieldId id) const override;
    void setFocus(death_record::FieldId id) override;
    void focusIfShown(death_record::FieldId id) override;
    bool frameEnabled(int s) const override;
    void setFrameEnabled(int s, bool enabled) override;
    void setDescription(int n, const QString &text) override;
    void setSheetLabel(const QString &text) override;
    void paintSheetLabel(const SheetColours &colours) override;
    bool buttonEnabled(int i) const override;
    void setButtonEnabled(int i, bool enabled) override;
    void focusButton(int i) override;
    void setPosition(const QString &text) override;
    void scrollToTop() override { ventanaArriba(); }
    void advanceFrom(int i) override;
    void closeWindow() override;
    QWidget *dialogParent() override { return this; }

    // QWidget's own, which the interface's overloads would hide.
    using QWidget::hasFocus;
    using QWidget::isEnabled;
    using QWidget::setEnabled;
    using QWidget::setFocus;
    using QWidget::setVisible;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildUi();
    void notaTeclaNavegacion(QKeyEvent *e);
    bool teclaNavegacion(QKeyEvent *e);
    void fijaOrdenTabulacion();
    void desplazaBloque(int index);
    void resalta(QWidget *w, bool on);
    void enfoca(QWidget *w);
    void muestraCampo(QWidget *w);

    // The one box painted with the focus colour: painting another clears it,
    // so no box keeps the colour once the focus has gone elsewhere (a rule
    // that moves the focus while a message box is up gives the old box no
    // leaving of its own).
    QPointer<QWidget> resaltado_;
    CaptureController ctl_{*this};
    // Set while the controller writes a box: its change or click signal is then
    // no event of the operator's (the controller runs the reaction itself).
    bool escribiendo_ = false;
    // The browse letter (P, A, S or U) that last went down with Ctrl alone held;
    // 0 when none is down.
    int teclaConCtrl_ = 0;
    QScrollArea *scroll_ = nullptr;
    QSize pantalla_;
};

}  // namespace duvo::capture
