#pragma once
// The controls of the detailed-list and Mexican-list windows on the
// concentrated-report frame: the chapter or cause lists with their move
// buttons, the "O&tro" age-group picker and the title prompt.

#include <QDialog>

class QLineEdit;
class QRadioButton;

namespace duvo::legacy::concentrados {

// The title and footer prompt of the Mexican list by another age group.
class frmMsgTitulos : public QDialog {
    Q_OBJECT
public:
    explicit frmMsgTitulos(QWidget *parent = nullptr);
    QLineEdit *txtTitulo = nullptr;
    QLineEdit *txtPie = nullptr;
    QRadioButton *optSi = nullptr;
    QRadioButton *optNo = nullptr;
    void cmdAceptar_Click();
};

// Registers the windows' own controls and the prompt (once, at start-up).
void installVentanasListas();

}  // namespace duvo::legacy::concentrados
