#pragma once
// The controls of the detailed-list and Mexican-list windows on the
// concentrated-report frame: the chapter or cause lists with their move
// buttons, the "O&tro" age-group picker and the title prompt.

#include <QDialog>
#include <QPlainTextEdit>

class QRadioButton;

namespace duvo::concentrated_reports {

// A title or footer box of several lines with a vertical scroll bar: at most
// `maximo` characters, letters typed as capitals, the whole text selected on
// entry, Tab to the next control and Enter to the window's default button.
class CajaTitulo : public QPlainTextEdit {
public:
    CajaTitulo(int maximo, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private:
    int maximo_;
};

// The title and footer prompt of the Mexican list by another age group.
class frmMsgTitulos : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgTitulos(QWidget *parent = nullptr);
    CajaTitulo *txtTitulo = nullptr;
    CajaTitulo *txtPie = nullptr;
    QRadioButton *optSi = nullptr;
    QRadioButton *optNo = nullptr;
    void cmdAceptar_Click();
};

// Registers the windows' own controls and the prompt (once, at start-up).
void installVentanasListas();

}  // namespace duvo::concentrated_reports
