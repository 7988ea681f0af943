/*
 * Adds the cause grid to the programme window. The hook registered under that window's name builds
 * a "Causa(s)" frame in the dialog's extension area, holding a read-only two-column grid of
 * whole-row selection. It ties the report combo's index changes to a refill of the grid from
 * causasPrograma. The dialog calls the hook from its constructor, so the registration has to run
 * before any programme window is opened.
 */
#include "concentrated_reports/windows/rates_controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/db/database.h"
#include "concentrated_reports/rates_programmes.h"
#include "concentrated_reports/windows/report_dialog.h"

namespace duvo::concentrated_reports {

namespace {

// Fills the grid with the programme's causes; a programme without causes in
// the list leaves the rows shown before.
void buscaProgCausas(QTableWidget *grid, int indice) {
    QSqlError error;
    const auto causas = causasPrograma(db::cnBD(), indice, &error);
    if (causas.isEmpty()) return;
    // setRowCount trims or extends the rows to the new list, and each setItem replaces the cell's
    // previous item, which the table deletes.
    grid->setRowCount(int(causas.size()));
    for (int i = 0; i < causas.size(); ++i) {
        grid->setItem(i, 0, new QTableWidgetItem(causas[i].first));
        grid->setItem(i, 1, new QTableWidgetItem(causas[i].second));
    }
}

}  // namespace

void installVentanasTasas() {
    alCrearVentanaConcentrado(descripcion(Ventana::PorProg).nombre, [](frmRepConcentrado &w) {
        auto *marco = new QGroupBox(QStringLiteral("Causa(s)"), w.extension());
        marco->setObjectName(QStringLiteral("fraReportes(5)"));
        auto *grid = new QTableWidget(0, 2, marco);
        grid->setObjectName(QStringLiteral("dbgDatos"));
        grid->setHorizontalHeaderLabels({QStringLiteral("Causa"), QStringLiteral("Descrip")});
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->verticalHeader()->hide();
        grid->setColumnWidth(0, 40);
        grid->horizontalHeader()->setStretchLastSection(true);
        auto *l = new QVBoxLayout(marco);
        l->addWidget(grid);
        // A layout is already on the extension only if another hook made one; then the frame is
        // appended to it, otherwise a margin-free vertical layout is made here.
        auto *lx = w.extension()->layout() ? static_cast<QVBoxLayout *>(nullptr)
                                            : new QVBoxLayout(w.extension());
        if (lx) {
            lx->setContentsMargins(0, 0, 0, 0);
            lx->addWidget(marco);
        } else {
            w.extension()->layout()->addWidget(marco);
        }
        // There is no combo when the description names none. The grid fills only on index changes:
        // ponDefaults later adds the items, and adding the first one moves the index from -1 to 0,
        // which emits the signal and fills the grid for the first programme.
        if (QComboBox *c = w.cmbReporte)
            QObject::connect(c, &QComboBox::currentIndexChanged, grid,
                             [grid](int i) { buscaProgCausas(grid, i); });
    });
}

}  // namespace duvo::concentrated_reports
