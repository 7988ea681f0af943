/*
 * Builds and runs the modal picker. The constructor sets flags and size from the PickerSetup and
 * creates the model; buildUi lays out the toolbar, search boxes and grid; load runs the model's
 * query and picks the opening focus. Text typed in a box goes through onSearchChanged, which
 * filters it, searches with every box's text and, when nothing matches, clears the filter and
 * returns to the row that was current before. Grid key presses reach gridKey through eventFilter,
 * and Enter, double click and Aceptar end in AsignaDatos, which stores the row in chosen_ for
 * QtPickerOpener::open to return.
 */
#include "catalog_lookup/windows/picker_dialog.h"

#include "common/db/database.h"
#include "common/ui/ui.h"
#include "common/windows/key_entry_box.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace duvo::catalog {

namespace {
const QString kNoMatch = QStringLiteral("No se encontró ningún registro....");
}

PickerDialog::PickerDialog(const PickerSetup &setup, QWidget *parent)
    : QDialog(parent), setup_(setup) {
    setObjectName(setup_.windowName);
    // CustomizeWindowHint with only the title hint drops the minimise and maximise buttons; the
    // close button is added only when the setup asks for it.
    Qt::WindowFlags f = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (setup_.closeBox) f |= Qt::WindowCloseButtonHint;
    setWindowFlags(f);
    setModal(true);
    setWindowTitle(setup_.caption);
    resize(twips(setup_.widthTwips), twips(setup_.heightTwips));
    // The model is parented to the dialog so it dies with it, and must exist before buildUi hands
    // it to the grid.
    model_ = new PickerModel(setup_, this);
    buildUi();
}

void PickerDialog::buildUi() {
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(8, 4, 8, 8);

    tbrDatos = new QToolBar(this);
    tbrDatos->setObjectName(QStringLiteral("tbrDatos"));
    const QStringList names{QStringLiteral("Primero"), QStringLiteral("Anterior"),
                            QStringLiteral("Siguiente"), QStringLiteral("Último")};
    // Positions 1 to 4 are first, previous, next and last; 5 has no entry, so Aceptar and Cancelar
    // are 6 and 7, the numbers navigate() switches on.
    for (int i = 0; i < 4; ++i) {
        QAction *a = tbrDatos->addAction(names.at(i));
        a->setToolTip(names.at(i));
        // Without navigation the buttons are only hidden: they stay in the toolbar and in buttons.
        a->setVisible(setup_.navigation);
        buttons.insert(i + 1, a);
        connect(a, &QAction::triggered, this, [this, i] { navigate(i + 1); });
    }
    QAction *sep = tbrDatos->addSeparator();
    sep->setVisible(setup_.navigation);
    QAction *ok = tbrDatos->addAction(QStringLiteral("Aceptar"));
    QAction *cancel = tbrDatos->addAction(QStringLiteral("Cancelar"));
    ok->setToolTip(QStringLiteral("Aceptar"));
    cancel->setToolTip(QStringLiteral("Cancelar"));
    buttons.insert(6, ok);
    buttons.insert(7, cancel);
    connect(ok, &QAction::triggered, this, [this] { navigate(6); });
    connect(cancel, &QAction::triggered, this, [this] { navigate(7); });
    lay->addWidget(tbrDatos);

    if (!setup_.boxes.isEmpty()) {
        fraBuscar = new QGroupBox(QStringLiteral("Buscar por : "), this);
        fraBuscar->setObjectName(QStringLiteral("fraBuscar"));
        fraBuscar->setStyleSheet(QStringLiteral("QGroupBox { color: green; font-weight: bold; }"));
        auto *g = new QGridLayout(fraBuscar);
        int col = 0;
        for (const SearchBox &b : setup_.boxes) {
            auto *le = new QLineEdit(fraBuscar);
            le->setObjectName(QStringLiteral("txtDatos_%1").arg(b.index));
            if (b.maxLength > 0) le->setMaxLength(b.maxLength);
            txtDatos.insert(b.index, le);
            // A hidden box is still created and kept in txtDatos, so boxTexts() sends its text to
            // every search, but it gets no label, key handling or textChanged connection.
            if (b.hidden) {
                le->hide();
                continue;
            }
            le->setMinimumWidth(twips(b.widthTwips));
            // Enter picks the current row; Esc cancels where the picker allows
            // it and beeps elsewhere; every Ctrl, Alt or Meta combination (Ctrl+V
            // among them) is refused.
            ui::KeyEntryOptions keys;
            keys.chars = b.charClass();
            keys.combinations = ui::KeyEntryOptions::Combinations::RefuseAll;
            keys.selectAllOnFocus = false;
            keys.onEnter = [this] { AsignaDatos(); };
            keys.onEscape = [this] {
                if (setup_.escInBoxes)
                    cancelar();
                else
                    ui::ui().beep();
            };
            ui::KeyEntry::install(le, keys);
            auto *lbl = new QLabel(b.label, fraBuscar);
            lbl->setBuddy(le);
            g->addWidget(lbl, 0, col);
            g->addWidget(le, 1, col);
            // Columns share spare width in proportion to the setup widths.
            g->setColumnStretch(col, b.widthTwips);
            ++col;
            const int index = b.index;
            connect(le, &QLineEdit::textChanged, this, [this, index] { onSearchChanged(index); });
        }
        // Only the first box in setup order is coloured, and only when it is visible.
        if (!setup_.boxes.isEmpty() && !setup_.boxes.first().hidden) {
            auto *first = txtDatos.value(setup_.boxes.first().index);
            QPalette p = first->palette();
            p.setColor(QPalette::Text, QColor(0, 100, 0));
            first->setPalette(p);
        }
    }

    fraSeleccion = new QGroupBox(setup_.frameCaption, this);
    fraSeleccion->setObjectName(QStringLiteral("fraSeleccion"));
    fraSeleccion->setStyleSheet(QStringLiteral("QGroupBox { color: red; font-weight: bold; }"));
    auto *gl = new QVBoxLayout(fraSeleccion);
    dbgSeleccion = new QTableView(fraSeleccion);
    dbgSeleccion->setObjectName(QStringLiteral("dbgSeleccion"));
    dbgSeleccion->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgSeleccion->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgSeleccion->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgSeleccion->setTabKeyNavigation(false);  // Tab leaves the grid for the next control
    dbgSeleccion->verticalHeader()->setDefaultSectionSize(20);
    // The filter lets gridKey see each key press before the table handles it.
    dbgSeleccion->installEventFilter(this);
    dbgSeleccion->setModel(model_);
    // The selection model exists only after setModel, so this connection must follow it.
    connect(dbgSeleccion->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { updateCaption(); });
    connect(dbgSeleccion, &QTableView::doubleClicked, this, [this] {
        if (setup_.gridDoubleClick) AsignaDatos();
    });
    gl->addWidget(dbgSeleccion);
    if (setup_.gridWidthTwips > 0) dbgSeleccion->setMinimumWidth(twips(setup_.gridWidthTwips));

    // The generic picker's tab order: the grid, the key box, the description box.
    if (setup_.digitJump) {
        QWidget *prev = dbgSeleccion;
        for (const SearchBox &b : setup_.boxes) {
            if (b.hidden) continue;
            setTabOrder(prev, txtDatos.value(b.index));
            prev = txtDatos.value(b.index);
        }
    }

    if (fraBuscar && !setup_.searchFrameBelow) lay->addWidget(fraBuscar);
    // The grid frame gets stretch 1, so extra height goes to the rows, whether the search frame
    // sits above or below.
    lay->addWidget(fraSeleccion, 1);
    if (fraBuscar && setup_.searchFrameBelow) lay->addWidget(fraBuscar);
}

bool PickerDialog::load(QSqlError *err) {
    // On failure the grid is left unlaid and no focus is set; open() reports err and never shows
    // the dialog.
    if (!model_->load(err)) return false;
    layoutGrid();
    // With no rows there is no current row and the caption counts 0.
    if (model_->rowCount() > 0) setCurrentRow(0);
    updateCaption();
    // The generic picker opens with the grid focused, so that a digit typed at
    // once jumps to a key; the others open in their first search box.
    QLineEdit *first = nullptr;
    for (const SearchBox &b : setup_.boxes)
        if (!b.hidden) {
            first = txtDatos.value(b.index);
            break;
        }
    // The grid also takes the focus when every box is hidden or there are none.
    if ((setup_.digitJump && !setup_.searchFocusAtOpen) || !first)
        dbgSeleccion->setFocus();
    else
        first->setFocus();
    return true;
}

void PickerDialog::layoutGrid() {
    const int n = model_->columnCount();
    for (int i = 0; i < n; ++i) {
        // Model columns past the setup's list use a default GridColumn, keeping the model's own
        // header when its caption is empty.
        const GridColumn c = i < setup_.columns.size() ? setup_.columns.at(i) : GridColumn{};
        if (!c.caption.isEmpty()) model_->setHeaderData(i, Qt::Horizontal, c.caption);
        // The setup's widths are in twips, measured for another font: never
        // narrower than the caption needs, and the last column takes the room
        // that is left.
        const int captionWidth = dbgSeleccion->horizontalHeader()->sectionSizeHint(i);
        // The width is the larger of the setup width and the header's size hint, so a caption is
        // never cut.
        dbgSeleccion->setColumnWidth(i, std::max(twips(c.widthTwips), captionWidth));
    }
    dbgSeleccion->horizontalHeader()->setStretchLastSection(true);
}

int PickerDialog::currentRow() const {
    const QModelIndex i = dbgSeleccion->currentIndex();
    // -1 means no current row: the caption then shows 0 and AsignaDatos closes without a choice.
    return i.isValid() ? i.row() : -1;
}

void PickerDialog::setCurrentRow(int r) {
    // Any out-of-range row, including -1 from findPrefix, clears the selection; the explicit
    // caption update covers an index that was already empty, when no change signal fires.
    if (r < 0 || r >= model_->rowCount()) {
        dbgSeleccion->selectionModel()->clear();
        dbgSeleccion->setCurrentIndex(QModelIndex());
        updateCaption();
        return;
    }
    const QModelIndex i = model_->index(r, 0);
    // Selects the whole row; the currentRowChanged connection refreshes the caption.
    dbgSeleccion->selectionModel()->setCurrentIndex(
        i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    dbgSeleccion->scrollTo(i);
}

void PickerDialog::updateCaption() {
    if (setup_.positionCaption.isEmpty()) return;
    const int r = currentRow();
    // The shown number is 1-based: index 2 with a total of 57 gives the prefix followed by "3 de
    // 57".
    setWindowTitle(setup_.positionCaption + QString::number(r < 0 ? 0 : r + 1) +
                   QStringLiteral(" de ") + QString::number(model_->totalCount()));
}

const SearchBox *PickerDialog::boxSpec(int index) const {
    for (const SearchBox &b : setup_.boxes)
        if (b.index == index) return &b;
    return nullptr;
}

QMap<int, QString> PickerDialog::boxTexts() const {
    QMap<int, QString> m;
    for (auto it = txtDatos.begin(); it != txtDatos.end(); ++it)
        m.insert(it.key(), it.value()->text());
    return m;
}

void PickerDialog::restoreRow(const QVariantList &saved) {
    // A saved row no longer present falls back to the first row, or to none when the model is
    // empty.
    const int r = saved.isEmpty() ? -1 : model_->findRow(saved);
    setCurrentRow(r >= 0 ? r : (model_->rowCount() > 0 ? 0 : -1));
}

void PickerDialog::onSearchChanged(int index) {
    // quiet_ is set while the window empties the boxes itself, so those changes start no search.
    if (quiet_) return;
    const SearchBox *b = boxSpec(index);
    QLineEdit *le = txtDatos.value(index);
    if (!b || !le) return;

    // Whatever reached the box (a paste already kept to its keys, text written
    // from outside too) searches only with the characters the box accepts: its
    // text is the search pattern.
    if (!b->anyKey) {
        const QString clean = ui::filterText(b->charClass(), le->text());
        if (clean != le->text()) {
            ui::ui().beep();
            le->setText(clean);  // searches again through this handler
            return;
        }
    }

    const bool blank = le->text().trimmed().isEmpty();
    QSqlError err;
    if (blank) {
        // Only ClearFilterOnEmpty drops the filter when a box is blanked; other styles leave the
        // grid as it is.
        if (setup_.style == SearchStyle::ClearFilterOnEmpty) {
            if (model_->searching() && !model_->clearSearch(&err)) {
                ui::ui().message(db::errorText(err), ui::Icon::Critical);
                return;
            }
            layoutGrid();
            // Before any search haveSaved_ is false and the first row is chosen.
            restoreRow(haveSaved_ ? saved_ : QVariantList());
            le->setFocus();
        }
        return;
    }

    const int r = currentRow();
    // Saved before searching so that a search with no match can return to this row.
    saved_ = r >= 0 ? model_->rowValues(r) : QVariantList();
    haveSaved_ = true;
    // false with a valid err is a database failure; false with no error means no row matched.
    if (model_->search(boxTexts(), &err)) {
        layoutGrid();
        setCurrentRow(0);
    } else if (err.isValid()) {
        ui::ui().message(db::errorText(err), ui::Icon::Critical);
    } else {
        ui::ui().message(kNoMatch, ui::Icon::Information, setup_.noMatchTitle);
        // KeepFilterOnEmpty empties every box, quietly, so the clears do not search again; other
        // styles leave the typed text in place.
        if (setup_.style == SearchStyle::KeepFilterOnEmpty) {
            quiet_ = true;
            for (QLineEdit *box : std::as_const(txtDatos)) box->clear();
            quiet_ = false;
        }
        // clearSearch runs only when a filter is active.
        if (model_->searching() && !model_->clearSearch(&err)) {
            ui::ui().message(db::errorText(err), ui::Icon::Critical);
            return;
        }
        layoutGrid();
        restoreRow(saved_);
    }
    updateCaption();
    le->setFocus();
    // Focus moves on once the trimmed text reaches the box's maximum length.
    if (setup_.tabWhenFull && b->maxLength > 0 && le->text().trimmed().size() >= b->maxLength)
        focusNextChild();
}

bool PickerDialog::gridKey(QKeyEvent *e) {
    const int key = e->key();
    // Enter is taken even with no current row; AsignaDatos then closes without a choice.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        AsignaDatos();
        return true;
    }
    if (key == Qt::Key_Escape) {
        // Escape is consumed even where cancelling is not allowed, so the grid never receives it.
        if (setup_.escInGrid) cancelar();
        return true;
    }
    const QString t = e->text();
    if (setup_.digitJump && t.size() == 1 && t.at(0).isDigit()) {
        // Each digit searches again from the first row.
        setCurrentRow(model_->findPrefix(0, t));
        dbgSeleccion->setFocus();
        return true;
    }
    // Any other character (letters, the other pickers' digits, the space) does
    // nothing here: the grid would otherwise jump to the first row whose text
    // starts with what was typed. Movement keys and shortcuts carry no printable
    // text and still reach the grid.
    const bool combinacion = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // All-printable text without Ctrl, Alt or Meta is swallowed here; returning false below lets
    // the grid handle the key.
    if (!combinacion && !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isPrint(); }))
        return true;
    return false;
}

bool PickerDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        // Events of other watched objects go to the base class.
        if (watched == dbgSeleccion) return gridKey(ke);
    }
    return QDialog::eventFilter(watched, event);
}

void PickerDialog::navigate(int button) {
    const int r = currentRow();
    switch (button) {
    case 1:
        if (model_->rowCount() == 0)
            ui::ui().beep();
        else
            setCurrentRow(0);
        break;
    case 2:
        if (model_->rowCount() == 0) break;
        // At the first row, or with no current row, Anterior beeps and lands on row 0.
        if (r <= 0) {
            ui::ui().beep();
            setCurrentRow(0);
        } else {
            setCurrentRow(r - 1);
        }
        break;
    case 3:
        if (model_->rowCount() == 0) break;
        // One more batch is fetched before deciding the end: at the last loaded row with more to
        // fetch, r + 1 becomes a valid row.
        if (r + 1 >= model_->rowCount() && model_->canFetchMore()) model_->fetchMore();
        if (r + 1 >= model_->rowCount()) {
            ui::ui().beep();
            setCurrentRow(model_->rowCount() - 1);
        } else {
            setCurrentRow(r + 1);
        }
        break;
    case 4:
        // Everything is fetched first, so Último reaches the true last row and not the end of the
        // loaded batch.
        model_->fetchAll();
        if (model_->rowCount() == 0)
            ui::ui().beep();
        else
            setCurrentRow(model_->rowCount() - 1);
        break;
    case 6: AsignaDatos(); break;
    case 7: cancelar(); break;
    default: break;
    }
}

void PickerDialog::AsignaDatos() {
    const int r = currentRow();
    // Without a current row (a digit in the grid that found nothing) nothing is
    // handed back; the picker closes all the same.
    if (r >= 0) chosen_ = model_->pickedRow(r);
    if (r >= 0)
        accept();
    else
        reject();
}

void PickerDialog::cancelar() {
    // Clearing chosen_ makes chosen() empty after any cancel.
    chosen_.reset();
    reject();
}

std::optional<PickedRow> QtPickerOpener::open(const PickerSetup &setup) {
    PickerDialog dlg(setup, QApplication::activeWindow());
    QSqlError err;
    bool cargado;
    {
        // The inner scope ends the Hourglass before the error box or the dialog appears.
        std::optional<ui::Hourglass> reloj;
        if (setup.hourglassWhileLoading) reloj.emplace();
        cargado = dlg.load(&err);
    }
    if (!cargado) {
        ui::ui().message(db::errorText(err), ui::Icon::Critical);
        return std::nullopt;
    }
    dlg.exec();
    // Empty unless AsignaDatos ran with a current row.
    return dlg.chosen();
}

QtPickerOpener &qtPickerOpener() {
    // One opener, built on first use, serves every call.
    static QtPickerOpener o;
    return o;
}

}  // namespace duvo::catalog
