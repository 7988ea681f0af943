/*
 * Builds one catalogue window from a descriptor and keeps it in step with its controller, and
 * opens such windows in an MDI area. The constructor lays out the toolbar, the data boxes (some
 * paired with a calendar button), the information labels, the check boxes, the grid and the filter
 * boxes. It registers itself with the controller through setForm. The controller calls back
 * through sync, focusBox and closeForm, and sync rewrites every control from the controller's
 * state with syncing_ raised, so those writes are never sent back as operator events. Operator
 * input reaches the controller through the event filter, the toolbar actions, textEdited and the
 * grid's current-row signal.
 */
#include "catalog_admin/windows/catalog_window.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/windows/box_rules.h"
#include "catalog_admin/key_sets.h"
#include "common/session.h"
#include "catalog_admin/windows/printouts.h"
#include "common/ui/ui.h"
#include "common/windows/leave_guard.h"
#include "startup/windows/main_window.h"

namespace duvo::catalog_admin {

namespace {

// Divides by 15, so a descriptor size of 4500 becomes 300 and 700 becomes 46, the remainder
// dropped.
int twips(int t) {
    return t / 15;
}

// The toolbar image of each command (the images the main window lends).
int imageOf(Command c) {
    // Indexed by the command's enumerator value, so the table covers command values 0 to 13.
    static const int images[14] = {0, 1, 2, 3, 4, 20, 19, 16, 7, 17, 11, 18, 14, 13};
    return images[int(c)];
}

}  // namespace

QToolBar *creaBarraDatos(QWidget *owner, const QVector<ButtonDef> &buttons,
                         std::vector<QAction *> *actions, const std::function<void(int)> &click) {
    auto *bar = new QToolBar(owner);
    bar->setObjectName(QStringLiteral("tbrDatos"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(16, 16));
    // One slot more than buttons, with slot 0 left null, so the action of button i sits at index i
    // and callers can use the 1-based button index directly.
    actions->assign(size_t(buttons.size() + 1), nullptr);
    for (int i = 1; i <= buttons.size(); ++i) {
        const ButtonDef &b = buttons.at(i - 1);
        QAction *a = bar->addAction(b.caption);
        a->setObjectName(QStringLiteral("tbrDatos(%1)").arg(i));
        a->setToolTip(b.tip);
        // The images are numbered from 1 while the icon list is indexed from 0, hence the
        // subtraction.
        a->setIcon(startup::iTBIcons().value(imageOf(b.command) - 1));
        // Captures i by value so each action reports its own 1-based index; owner is the
        // connection's context, so the connection ends when the owner is destroyed.
        QObject::connect(a, &QAction::triggered, owner, [click, i] { click(i); });
        (*actions)[size_t(i)] = a;
    }
    return bar;
}

frmCatalogo::frmCatalogo(const CatalogDescriptor &d, QWidget *parent) : QWidget(parent), ctl_(d) {
    setObjectName(d.formName);
    setWindowTitle(d.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    // From here the controller can call sync, focusBox and closeForm on this window; the
    // destructor detaches it again.
    ctl_.setForm(this);
    ctl_.modeHook = [this](int mode) { startup::prModoEdicion(mode, this); };
    ctl_.printHook = [this] { prImprimeCatalogo(ctl_.descriptor(), ctl_.fixedValues()); };

    tbrDatos =
        creaBarraDatos(this, d.buttons, &botones, [this](int i) { tbrDatos_ButtonClick(i); });

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget(SSTab1);
    SSTab1->addTab(page, d.tabCaption);

    // Boxes 0 to dataBoxes.size()-1 are data boxes laid out on the page; the rest are filter boxes
    // built later inside fraBuscar, so both live in the same txtdatos and lblDatos vectors.
    const int n = d.boxCount();
    txtdatos.assign(size_t(n), nullptr);
    lblDatos.assign(size_t(n), nullptr);
    auto makeBox = [&](int i, QWidget *parentWidget) {
        const BoxDef &b = d.box(i);
        auto *box = new QLineEdit(parentWidget);
        box->setObjectName(QStringLiteral("txtdatos(%1)").arg(i));
        box->setMaxLength(b.maxLength);
        // Pasting goes through the box's key set: no context menu, no drops.
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setAcceptDrops(false);
        // Width follows maxLength capped at 40 characters, plus 2: a maxLength of 5 gives 7
        // average characters plus 12 pixels, and a maxLength of 80 gives 42.
        const int chars = std::min(b.maxLength, 40) + 2;
        box->setFixedWidth(box->fontMetrics().averageCharWidth() * chars + 12);
        // Keys, focus changes, double clicks and middle-button presses on the box all go through
        // eventFilter before the box sees them.
        box->installEventFilter(this);
        // textEdited is emitted only for the operator's own changes, not for setText, so writes
        // made during sync do not come back through edited.
        connect(box, &QLineEdit::textEdited, this, [this, i](const QString &t) { edited(i, t); });
        txtdatos[size_t(i)] = box;
        auto *label = new QLabel(b.label, parentWidget);
        label->setObjectName(QStringLiteral("lblDatos(%1)").arg(i));
        label->setBuddy(box);
        lblDatos[size_t(i)] = label;
    };

    auto *dataGrid = new QGridLayout;
    const int cols = std::max(1, d.dataColumns);
    for (int i = 0; i < d.dataBoxes.size(); ++i) {
        makeBox(i, page);
        // Each descriptor column takes three grid columns: label, box and a stretch column. With 2
        // columns, box 3 lands in row 1 with its label at column 3, the box at 4 and the stretch
        // at 5.
        const int r = i / cols, c = (i % cols) * 3;
        dataGrid->addWidget(lblDatos[size_t(i)], r, c, Qt::AlignRight);
        if (!d.dataBoxes.at(i).dateButton.isEmpty()) {
            // The box and its calendar button side by side.
            auto *pair = new QHBoxLayout;
            pair->setSpacing(2);
            pair->addWidget(txtdatos[size_t(i)]);
            auto *b = new QToolButton(page);
            b->setObjectName(d.dataBoxes.at(i).dateButton);
            b->setText(QStringLiteral("..."));
            b->setToolTip(QStringLiteral("Calendario"));
            connect(b, &QToolButton::clicked, this, [this, i] { dateButtonClicked(i); });
            dateButtons_.push_back({i, b});
            pair->addWidget(b);
            pair->addStretch(1);
            dataGrid->addLayout(pair, r, c + 1, Qt::AlignLeft);
        } else {
            dataGrid->addWidget(txtdatos[size_t(i)], r, c + 1, Qt::AlignLeft);
        }
        dataGrid->setColumnStretch(c + 2, 1);
    }
    // The information labels (a code's name, a total), bold and framed.
    for (const QString &name : d.infoLabels) {
        auto *l = new QLabel(page);
        l->setObjectName(name);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(160);
        l->setAlignment(Qt::AlignCenter);
        infoLabels_.push_back(l);
    }
    if (!infoLabels_.empty()) {
        auto *row = new QHBoxLayout;
        for (size_t i = 0; i < infoLabels_.size(); ++i) {
            // A label with a caption has it above itself.
            const QString caption = d.infoCaptions.value(int(i));
            if (caption.isEmpty()) {
                row->addWidget(infoLabels_[i], 0, Qt::AlignBottom);
                continue;
            }
            auto *column = new QVBoxLayout;
            column->setSpacing(2);
            auto *over = new QLabel(caption, page);
            over->setObjectName(infoLabels_[i]->objectName() + QStringLiteral("Caption"));
            over->setBuddy(infoLabels_[i]);
            column->addWidget(over, 0, Qt::AlignHCenter);
            column->addWidget(infoLabels_[i]);
            row->addLayout(column);
        }
        row->addStretch(1);
        // Placed in the first row after the data boxes, ceil(dataBoxes / cols): 5 boxes in 2
        // columns put it in row 3. It spans all cols*3 grid columns.
        dataGrid->addLayout(row, (int(d.dataBoxes.size()) + cols - 1) / cols, 0, 1, cols * 3);
    }

    // The check boxes, in a borderless frame under the data boxes.
    if (!d.checks.isEmpty()) {
        fraChecks = new QGroupBox(page);
        fraChecks->setObjectName(d.checkFrame);
        fraChecks->setFlat(true);
        auto *checkGrid = new QGridLayout(fraChecks);
        for (int i = 0; i < d.checks.size(); ++i) {
            auto *c = new QCheckBox(d.checks.at(i).caption, fraChecks);
            c->setObjectName(QStringLiteral("%1(%2)").arg(d.checkPrefix).arg(i));
            connect(c, &QCheckBox::clicked, this, [this, i](bool on) {
                // Clicks arriving while sync is writing the check states are not forwarded to the
                // controller.
                if (!syncing_) ctl_.chkDatos_Click(i, on);
            });
            checkGrid->addWidget(c, i / 2, i % 2);
            chkDatos.push_back(c);
        }
    }

    dbgDatos = new QTableView(page);
    dbgDatos->setObjectName(QStringLiteral("dbgDatos"));
    dbgDatos->setModel(&ctl_.rows());
    dbgDatos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDatos->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDatos->verticalHeader()->setDefaultSectionSize(dbgDatos->fontMetrics().height() + 4);
    dbgDatos->horizontalHeader()->setStretchLastSection(true);
    dbgDatos->setMinimumHeight(160);
    // A model reset means the list was read again, so the column widths are applied again.
    connect(&ctl_.rows(), &QAbstractItemModel::modelReset, this, [this] { layoutGrid(); });
    connect(dbgDatos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &cur) {
                // An invalid index (the selection was cleared) is not a choice and is ignored.
                if (cur.isValid()) rowChosen(cur.row());
            });

    fraBuscar = new QGroupBox(QStringLiteral("Buscar por : "), page);
    fraBuscar->setObjectName(QStringLiteral("fraBuscar"));
    QFont bold = fraBuscar->font();
    bold.setBold(true);
    fraBuscar->setFont(bold);
    QPalette green = fraBuscar->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    fraBuscar->setPalette(green);
    auto *filterRow = new QHBoxLayout(fraBuscar);
    // Only the frame's caption is bold and green.
    QFont normal = font();
    normal.setBold(false);
    QPalette plain = fraBuscar->palette();
    // The window's own text colour, so the labels inside the frame do not inherit the green of the
    // caption.
    plain.setColor(QPalette::WindowText, palette().color(QPalette::WindowText));
    for (int i = int(d.dataBoxes.size()); i < n; ++i) {
        makeBox(i, fraBuscar);
        lblDatos[size_t(i)]->setFont(normal);
        lblDatos[size_t(i)]->setPalette(plain);
        txtdatos[size_t(i)]->setFont(normal);
        filterRow->addWidget(lblDatos[size_t(i)]);
        filterRow->addWidget(txtdatos[size_t(i)]);
    }
    filterRow->addStretch(1);

    pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(dataGrid);
    if (fraChecks) pageLayout->addWidget(fraChecks);
    pageLayout->addWidget(dbgDatos, 1);
    pageLayout->addWidget(fraBuscar);
    // A window without a grid shows its rows one at a time through the boxes;
    // one without filter boxes has no filter frame.
    dbgDatos->setVisible(d.showGrid());
    fraBuscar->setVisible(!d.filterBoxes.isEmpty());
    // The stretch takes the room the hidden grid would have used, keeping the boxes at the top.
    if (!d.showGrid()) pageLayout->addStretch(1);
    // A window that shows its rows in the grid alone draws no data box.
    if (d.gridOnly)
        for (int i = 0; i < d.dataBoxes.size(); ++i) {
            txtdatos[size_t(i)]->setVisible(false);
            lblDatos[size_t(i)]->setVisible(false);
        }
    // Rules that keep the focus in a box when it is left.
    if (d.hooks)
        for (int i = 0; i < n; ++i)
            ui::LeaveGuard::setRule(txtdatos[size_t(i)],
                                    [this, i] { return ctl_.txtdatos_Validate(i); });

    auto *main = new QVBoxLayout(this);
    main->addWidget(tbrDatos);
    main->addWidget(SSTab1, 1);

    // Tab order: data boxes, grid, filter boxes.
    QWidget *prev = nullptr;
    for (int i = 0; i < n; ++i) {
        QWidget *w = txtdatos[size_t(i)];
        if (prev) setTabOrder(prev, w);
        prev = w;
        // The grid is chained right after the last data box. With no data boxes this test never
        // matches, and the grid stays out of the chain.
        if (i + 1 == d.dataBoxes.size() && d.showGrid()) {
            setTabOrder(prev, dbgDatos);
            prev = dbgDatos;
        }
    }

    // The descriptor gives its size in the same units twips divides, so 9000 by 6000 becomes a
    // minimum of 600 by 400.
    setMinimumSize(twips(d.widthTwips), twips(d.heightTwips));
    layoutGrid();
}

frmCatalogo::~frmCatalogo() {
    // Detached first, so the controller stops calling back into this window, and the leave rules,
    // which capture this, are cleared from the guard.
    ctl_.setForm(nullptr);
    for (QLineEdit *b : txtdatos) ui::LeaveGuard::setRule(b, {});
}

void frmCatalogo::dateButtonClicked(int box) {
    // The controller may refuse the button, for example depending on its own state, and then no
    // calendar opens.
    if (!ctl_.dateButton(box)) return;
    // The calendar drops down below the box; Enter or a click chooses, Esc or
    // leaving it chooses nothing.
    auto *cal = new QCalendarWidget(this);
    cal->setObjectName(QStringLiteral("mvFecha"));
    cal->setWindowFlags(Qt::Popup);
    cal->setAttribute(Qt::WA_DeleteOnClose);
    cal->setGridVisible(true);
    cal->setFirstDayOfWeek(Qt::Sunday);
    // It opens on the date the box holds, else on the one the box before it
    // holds (the start of the week for its end), else on today.
    QDate start;
    // Walks back from this box towards box 0, skipping boxes without a date button, and stops at
    // the first one whose text parses as dd/MM/yyyy.
    for (int b = box; b >= 0 && !start.isValid(); --b)
        if (!descriptor().dataBoxes.at(b).dateButton.isEmpty())
            start = QDate::fromString(ctl_.text(b), QStringLiteral("dd/MM/yyyy"));
    cal->setSelectedDate(start.isValid() ? start : session().today());
    // Both Enter (activated) and a single click choose; closing the popup also deletes it, because
    // of WA_DeleteOnClose.
    connect(cal, &QCalendarWidget::activated, this, [this, cal, box](const QDate &date) {
        cal->close();
        ctl_.dateChosen(box, date);
    });
    connect(cal, &QCalendarWidget::clicked, this, [this, cal, box](const QDate &date) {
        cal->close();
        ctl_.dateChosen(box, date);
    });
    QLineEdit *b = txtdatos[size_t(box)];
    // The popup is a top-level window, so it is placed in global coordinates, just under the box's
    // bottom edge.
    cal->move(b->mapToGlobal(QPoint(0, b->height())));
    cal->show();
    cal->setFocus();
}

void frmCatalogo::open() {
    ctl_.open();
}

void frmCatalogo::layoutGrid() {
    const auto &grid = ctl_.descriptor().grid;
    const QFontMetrics fm = dbgDatos->horizontalHeader()->fontMetrics();
    // Each column gets the wider of the descriptor's width and its caption plus 16 pixels: 1500
    // becomes 100, but a caption 120 pixels wide gives 136.
    for (int c = 0; c < grid.size(); ++c)
        dbgDatos->setColumnWidth(
            c, std::max(twips(grid.at(c).twips), fm.horizontalAdvance(grid.at(c).caption) + 16));
}

void frmCatalogo::sync() {
    // Raised for the whole redraw; edited, rowChosen and the check-box handler all return early
    // while it is set.
    syncing_ = true;
    for (int i = 0; i < int(txtdatos.size()); ++i) {
        QLineEdit *box = txtdatos[size_t(i)];
        const BoxState &s = ctl_.box(i);
        // Compared first, so a box whose text already matches is not rewritten.
        if (box->text() != s.text) ui::writeBoxText(box, s.text);
        box->setEnabled(s.enabled);
        box->setReadOnly(s.locked);
    }
    fraBuscar->setEnabled(ctl_.searchEnabled());
    if (fraChecks) {
        fraChecks->setEnabled(ctl_.checksEnabled());
        for (size_t i = 0; i < chkDatos.size(); ++i) chkDatos[i]->setChecked(ctl_.check(int(i)));
    }
    setWindowTitle(ctl_.caption());
    showLabels();
    for (const auto &[box, button] : dateButtons_)
        button->setEnabled(ctl_.mode() != Mode::Browsing && ctl_.box(box).enabled);
    // Starts at 1 because slot 0 of botones is always null.
    for (size_t i = 1; i < botones.size(); ++i) {
        botones[i]->setVisible(ctl_.buttonVisible(int(i)));
        botones[i]->setEnabled(ctl_.buttonEnabled(int(i)));
    }
    // A current row of -1 means no row, so the grid selection is cleared.
    const int row = ctl_.current();
    if (row >= 0) {
        const QModelIndex idx = ctl_.rows().index(row, 0);
        dbgDatos->selectionModel()->setCurrentIndex(
            idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        dbgDatos->scrollTo(idx);
    } else {
        dbgDatos->selectionModel()->clear();
    }
    syncing_ = false;
}

void frmCatalogo::focusBox(int box) {
    if (box >= 0 && box < int(txtdatos.size())) txtdatos[size_t(box)]->setFocus();
}

void frmCatalogo::closeForm() {
    // Inside an MDI area, the sub window is closed, and its WA_DeleteOnClose removes this widget
    // with it. A standalone window closes itself, and its own WA_DeleteOnClose deletes it.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void frmCatalogo::rowChosen(int row) {
    // Ignores selection changes that sync makes itself, as well as reselecting the row the
    // controller already holds.
    if (syncing_ || row == ctl_.current()) return;
    ctl_.dbgDatos_RowChosen(row);
}

void frmCatalogo::showLabels() {
    const QStringList labels = ctl_.labels();
    // value() yields an empty string when the controller gives fewer texts than there are labels.
    for (size_t i = 0; i < infoLabels_.size(); ++i) infoLabels_[i]->setText(labels.value(int(i)));
}

void frmCatalogo::edited(int box, const QString &text) {
    if (syncing_) return;
    // Only the operator's own changes reach here (typing, pasting, erasing);
    // the window's writes never search nor move on.
    const bool avanza = ctl_.txtdatos_Change(box, text);
    // The change may have closed the window through the controller, so no widget is touched after
    // that.
    if (ctl_.isClosed()) return;
    showLabels();  // they follow the text (a sex code shows its name)
    if (!avanza) return;
    QLineEdit *b = txtdatos[size_t(box)];
    if (!b->hasFocus()) return;
    // Moves on as if the operator pressed Tab, but only while the box still has the focus.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(b, &tab);
}

int frmCatalogo::boxIndex(QObject *o) const {
    for (size_t i = 0; i < txtdatos.size(); ++i)
        if (txtdatos[i] == o) return int(i);
    return -1;
}

void frmCatalogo::paste(int box) {
    QLineEdit *b = txtdatos[size_t(box)];
    // A read-only box ignores pasting, with no beep.
    if (b->isReadOnly()) return;
    int refused = 0;
    const QString text =
        filterText(descriptor().box(box).keys, QApplication::clipboard()->text(), &refused);
    if (refused > 0) ui::ui().beep();
    if (!text.isEmpty()) b->insert(text);  // an edit: textEdited follows
}

bool frmCatalogo::keyPress(int box, QKeyEvent *e) {
    const int key = e->key();
    // Enter is always consumed; Tab is synthesised only when the controller says to move on.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (ctl_.txtdatos_Enter(box)) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(txtdatos[size_t(box)], &tab);
        }
        return true;
    }
    // Escape is consumed only when the controller handles it. Otherwise it falls through and,
    // being non-printable, reaches the box.
    if (key == Qt::Key_Escape && ctl_.txtdatos_Escape(box)) return true;
    // Ctrl+V and Shift+Insert both paste through the key-set filter instead of the box's own
    // paste.
    if (e->matches(QKeySequence::Paste) ||
        (key == Qt::Key_Insert && e->modifiers() == Qt::ShiftModifier)) {
        paste(box);
        return true;
    }
    // Shift and the keypad flag are ignored, so shifted letters and keypad digits still go through
    // the filter; Ctrl or Alt combinations are left to the box.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::NoModifier) return false;  // the box's own shortcuts
    const QString text = e->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;  // editing and moving keys
    QLineEdit *b = txtdatos[size_t(box)];
    QString admitted;
    bool refused = false;
    // Each character is replaced by what admitKey gives back; characters it refuses are dropped,
    // with one beep for the whole key.
    for (const QChar c : text) {
        if (const auto k = admitKey(descriptor().box(box).keys, c))
            admitted += *k;
        else
            refused = true;
    }
    if (refused) ui::ui().beep();
    if (!admitted.isEmpty() && !b->isReadOnly()) b->insert(admitted);
    // Every printable key is consumed even when nothing was admitted, so no character reaches the
    // box unfiltered.
    return true;
}

bool frmCatalogo::eventFilter(QObject *watched, QEvent *event) {
    // A linear search of txtdatos; any watched object that is not a box goes straight to the base
    // filter.
    const int box = boxIndex(watched);
    if (box < 0) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: return keyPress(box, static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn: {
        // Entering the box selects its text; the focus given back onto a code
        // the program wrote (a pick) leaves the cursor after it.
        QLineEdit *b = txtdatos[size_t(box)];
        if (!ui::returnsToWrittenText(b, static_cast<QFocusEvent *>(event)))
            QTimer::singleShot(0, b, [b] { b->selectAll(); });
        break;
    }
    // Reported to the controller, but the event still reaches the box.
    case QEvent::FocusOut: ctl_.txtdatos_LostFocus(box); break;
    // A double click goes only to the controller, and the box never sees it.
    case QEvent::MouseButtonDblClick: ctl_.txtdatos_DblClick(box); return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection past the key set.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) return true;
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- openers

frmCatalogo *abreCatalogo(const CatalogDescriptor &d, QMdiArea *area,
                          const std::function<frmCatalogo *()> &crea) {
    if (area) {
        // An already open window is found by object name, which is the descriptor's formName; it
        // is brought to the front instead of opening a second copy.
        for (QMdiSubWindow *s : area->subWindowList()) {
            if (auto *w = qobject_cast<frmCatalogo *>(s->widget());
                w && w->objectName() == d.formName) {
                area->setActiveSubWindow(s);
                return w;
            }
        }
    }
    ui::Hourglass busy;
    // crea lets a subclass be built; without it the plain frmCatalogo is used.
    frmCatalogo *w = crea ? crea() : new frmCatalogo(d);
    w->open();
    // The controller can close the window during open; the window is then deleted, and callers get
    // nullptr.
    if (w->controller().isClosed()) {
        delete w;
        return nullptr;
    }
    // Without an area the window is shown as a standalone top-level window.
    if (!area) {
        w->show();
        return w;
    }
    placeInArea(w, area);
    return w;
}

void placeInArea(frmCatalogo *w, QMdiArea *area) {
    const CatalogDescriptor &d = w->descriptor();
    QMdiSubWindow *sub =
        area->addSubWindow(w, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The sub window is sized to its content and then frozen, so the operator cannot resize it.
    sub->adjustSize();
    sub->setFixedSize(sub->size());
    // Divisor 0: the top-left corner (four pixels in).
    sub->move(d.divisor > 0 ? placement(area->viewport()->size(), sub->size(), d.divisor)
                            : QPoint(4, 4));
    sub->show();
    area->setActiveSubWindow(sub);
}

// Each of these openers opens its catalogue with the plain window class.
frmCatalogo *prAbreCatEstados(QMdiArea *area) {
    return abreCatalogo(catEstados(), area);
}
frmCatalogo *prAbreCatJurisd(QMdiArea *area) {
    return abreCatalogo(catJurisd(), area);
}
frmCatalogo *prAbreCatMpos(QMdiArea *area) {
    return abreCatalogo(catMpos(), area);
}
frmCatalogo *prAbreCatLocalidades(QMdiArea *area) {
    return abreCatalogo(catLocalidades(), area);
}
frmCatalogo *prAbreCatOficialias(QMdiArea *area) {
    return abreCatalogo(catOficialias(), area);
}
frmCatalogo *prAbreDerechoHab(QMdiArea *area) {
    return abreCatalogo(derechoHab(), area);
}
frmCatalogo *prAbreProgPrior(QMdiArea *area) {
    return abreCatalogo(progPrior(), area);
}

}  // namespace duvo::catalog_admin
