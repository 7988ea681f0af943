#pragma once
// The one picker window: a toolbar, search boxes and a grid over the picker's
// rows, Aceptar and Cancelar. Every picker (states, jurisdictions,
// municipalities, localities, detailed-list causes, ailments, the generic
// catalogue picker, ICD-10 codes) is this window with its own PickerSetup.

#include "catalog_lookup/openers.h"
#include "catalog_lookup/picker_model.h"

#include <QDialog>
#include <QMap>
#include <QVector>
#include <optional>

class QGroupBox;
class QLineEdit;
class QTableView;
class QToolBar;
class QAction;

namespace duvo::catalog {

class PickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit PickerDialog(const PickerSetup &setup, QWidget *parent = nullptr);

    // Runs the picker's statement and lays the grid out; false on a database
    // error (in err).
    bool load(QSqlError *err = nullptr);

    // The chosen row; nothing after a cancel.
    const std::optional<PickedRow> &chosen() const { return chosen_; }

    // Hands the current row back and closes (Enter, double click, Aceptar).
    void AsignaDatos();
    // Closes without choosing.
    void cancelar();

    // Controls, named as the window's controls are.
    QTableView *dbgSeleccion = nullptr;
    QGroupBox *fraBuscar = nullptr;
    QGroupBox *fraSeleccion = nullptr;
    QToolBar *tbrDatos = nullptr;
    QMap<int, QLineEdit *> txtDatos;  // search boxes by index
    QMap<int, QAction *> buttons;     // toolbar buttons by position (1..4, 6, 7)

    PickerModel *model() const { return model_; }
    int currentRow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void layoutGrid();
    void setCurrentRow(int r);
    void updateCaption();
    void onSearchChanged(int index);
    void onTextEdited(int index);
    bool gridKey(QKeyEvent *e);
    void navigate(int button);
    void restoreRow(const QVariantList &saved);
    QMap<int, QString> boxTexts() const;
    const SearchBox *boxSpec(int index) const;

    PickerSetup setup_;
    PickerModel *model_ = nullptr;
    std::optional<PickedRow> chosen_;
    QVariantList saved_;  // row current at the start of the latest search
    bool haveSaved_ = false;
    bool quiet_ = false;  // boxes being emptied by the window itself
};

// The opener that shows the modal window.
class QtPickerOpener : public PickerOpener {
public:
    std::optional<PickedRow> open(const PickerSetup &setup) override;
};
QtPickerOpener &qtPickerOpener();

// Registers the modal picker as the default opener and lets look-ups ask which
// windows are loaded.
void installPickerWindows();

}  // namespace duvo::catalog
