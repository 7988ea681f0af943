#pragma once
// The sheet-type dialog frmValidaTipoHojaCert: one entry that takes "1" or "2",
// the sheet's description beside it, Aceptar and Cancelar. One instance per
// opening; the caller reads answer() once it has closed.

#include "search_queries/sheet_type_dialog.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace duvo::search {

class frmValidaTipoHojaCert : public QDialog {
    Q_OBJECT
public:
    explicit frmValidaTipoHojaCert(const SheetTypeRequest &request, QWidget *parent = nullptr);
    ~frmValidaTipoHojaCert() override;

    // ---- controls, named as the window's controls ----
    QLabel *Label5_3 = nullptr;  // the question across the top
    QGroupBox *Frame1 = nullptr;
    std::array<QLabel *, 2> lblDatos{};        // 0 caption, 1 the sheet's description
    std::array<QLineEdit *, 1> txtDatos{};     // 0 the sheet entry
    std::array<QPushButton *, 3> cmdAccion{};  // 1 Aceptar, 2 Cancelar (0 unused)

    // What the dialog did; valid once it has closed.
    const SheetTypeResult &answer() const { return answer_; }

    // 1 Aceptar, 2 Cancelar; any other index does nothing.
    void cmdAccion_Click(int index);
    // The check made when the entry is left for Aceptar: true when the entry
    // names an offered sheet. Otherwise it beeps, says "Clave Inexistente" in the
    // status panel and opens the sheet picker, whose choice fills the entry.
    bool txtDatos_Validate();

public slots:
    // Esc anywhere in the dialog acts as Cancelar.
    void reject() override;

private:
    void buildUi();
    void txtDatos_Change();
    // Hides the dialog and ends its modal run with the outcome.
    void finish(SheetTypeOutcome outcome);

    SheetTypeRequest request_;
    SheetTypeResult answer_;
    bool closed_ = false;
};

// The opener that shows the modal dialog.
class QtSheetTypeOpener : public SheetTypeOpener {
public:
    SheetTypeResult open(const SheetTypeRequest &request) override;
};

// Registers the modal dialog as sheetTypeOpener()'s default.
void installSheetTypeDialogWindow();

}  // namespace duvo::search
