#pragma once
// The catalogue window: one class for every catalogue, drawn from its
// descriptor. It shows what its controller holds and forwards the operator's
// events to it; the rules, commands and SQL are the controller's
// (catalog_admin/controller.h). Its object name is the window name its
// descriptor gives ("frmCatEstados"), by which the loaded-window test finds it.
//
// Controls, named as the form declares them: the toolbar tbrDatos (buttons by index from
// 1), the tab control SSTab1, the boxes txtdatos[i] with their labels
// lblDatos[i] (data boxes first, then the filter boxes), the grid dbgDatos and
// the filter frame fraBuscar.

#include "catalog_admin/controller.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QVBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;

namespace duvo::catalog_admin {

// The toolbar tbrDatos of a record window: one button per definition, named
// "tbrDatos(i)" by index from 1, with the image of its command; a click calls
// click(i). actions receives the buttons by index (index 0 unused).
QToolBar *creaBarraDatos(QWidget *owner, const QVector<ButtonDef> &buttons,
                         std::vector<QAction *> *actions, const std::function<void(int)> &click);

class frmCatalogo : public QWidget, public CatalogForm {
    Q_OBJECT
public:
    explicit frmCatalogo(const CatalogDescriptor &d, QWidget *parent = nullptr);
    ~frmCatalogo() override;

    CatalogController &controller() { return ctl_; }
    const CatalogDescriptor &descriptor() const { return ctl_.descriptor(); }

    // Reads the list and shows the first row (the opener calls it).
    void open();

    // A toolbar click, by button index.
    void tbrDatos_ButtonClick(int index) { ctl_.tbrDatos_ButtonClick(index); }

    // ---- CatalogForm ----
    void sync() override;
    void focusBox(int box) override;
    void closeForm() override;

    // ---- controls ----
    QToolBar *tbrDatos = nullptr;
    std::vector<QAction *> botones;  // index 0 unused
    QTabWidget *SSTab1 = nullptr;
    std::vector<QLineEdit *> txtdatos;
    std::vector<QLabel *> lblDatos;
    QTableView *dbgDatos = nullptr;
    QGroupBox *fraBuscar = nullptr;
    // The check boxes' frame and boxes (none when the descriptor has none).
    QGroupBox *fraChecks = nullptr;
    std::vector<QCheckBox *> chkDatos;
    // The tab's page layout, for windows that add controls of their own.
    QVBoxLayout *pageLayout = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int boxIndex(QObject *o) const;
    bool keyPress(int box, class QKeyEvent *e);
    void paste(int box);
    void edited(int box, const QString &text);
    void showLabels();  // the information labels' texts from the controller
    void rowChosen(int row);
    // The grid's column widths (prConfiguraGridEstados and the like), from the
    // descriptor, whenever the list is read again.
    void layoutGrid();
    // A date button: the calendar that fills its box.
    void dateButtonClicked(int box);

    CatalogController ctl_;
    std::vector<QLabel *> infoLabels_;
    std::vector<std::pair<int, QToolButton *>> dateButtons_;
    bool syncing_ = false;
};

// Opens a catalogue window in the area (the main window's), placed at (main -
// own) / d, or brings the one already open to the front. Without an area the
// window stands alone. `crea` makes a window of a class of its own (the frame's
// window when empty).
frmCatalogo *abreCatalogo(const CatalogDescriptor &d, QMdiArea *area,
                          const std::function<frmCatalogo *()> &crea = {});
// Puts an opened window into the area at its descriptor's place and shows it.
void placeInArea(frmCatalogo *w, QMdiArea *area);

frmCatalogo *prAbreCatEstados(QMdiArea *area);
frmCatalogo *prAbreCatJurisd(QMdiArea *area);
frmCatalogo *prAbreCatMpos(QMdiArea *area);
frmCatalogo *prAbreCatLocalidades(QMdiArea *area);
frmCatalogo *prAbreCatOficialias(QMdiArea *area);
frmCatalogo *prAbreDerechoHab(QMdiArea *area);
frmCatalogo *prAbreProgPrior(QMdiArea *area);

}  // namespace duvo::catalog_admin
