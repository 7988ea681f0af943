#pragma once
// The folio and date re-entry dialog frmValidaFolFN: the folio box, the masked
// date-of-death box, Aceptar and Cancelar. One instance per save of a new
// certificate; the caller reads answer() once it has closed.

#include "search_queries/folio_dialog.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace duvo::ui {
class MaskedEdit;
}

namespace duvo::search {

class frmValidaFolFN : public QDialog {
    Q_OBJECT
public:
    explicit frmValidaFolFN(const FolioRequest &request, QWidget *parent = nullptr);
    ~frmValidaFolFN() override;

    // ---- controls, named as the window's controls ----
    QLabel *Label5_2 = nullptr;  // the heading
    QGroupBox *Frame1 = nullptr;
    std::array<QLabel *, 2> Label1{};            // 0 date caption, 1 folio caption
    std::array<QLineEdit *, 1> txtDatos{};       // 0 the folio
    std::array<ui::MaskedEdit *, 2> mskDatos{};  // 1 the date of death (0 unused)
    std::array<QPushButton *, 3> cmdAccion{};    // 1 Aceptar, 2 Cancelar (0 unused)

    // The answer as it stands (0 until the first Aceptar).
    int answer() const { return answer_; }

    // 1 Aceptar, 2 Cancelar; any other index does nothing.
    void cmdAccion_Click(int index);
    // The check made when the folio box is left: refuses an empty folio and the
    // folio 0 (message, beep, focus stays), otherwise writes it as nine digits.
    bool txtDatos_Validate();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildUi();
    void finish(int result);

    FolioRequest request_;
    int answer_ = kFolioCancelled;
    bool closed_ = false;
};

// The opener that shows the modal dialog.
class QtFolioDialogOpener : public FolioDialogOpener {
public:
    int open(const FolioRequest &request) override;
};

// Registers the modal dialog as folioDialogOpener()'s default.
void installFolioDialogWindow();

}  // namespace duvo::search
