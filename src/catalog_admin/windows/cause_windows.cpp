/*
 * Adds the window classes for the detailed list and for ailments on top of frmCatalogo, plus the
 * search dialog that the detailed list opens. frmCatListaDetallada adds a "Buscar en tabla" button
 * and reroutes Refrescar. It also installs the controller's searchHook, which runs frmBuscaListDet
 * modally; that dialog builds its boxes from cajasBusqueda, filters each key through the box's key
 * set, and hands all box texts to buscaListDet. frmPadecimientos adds a causes grid and a cause
 * editor driven by causas_, which is bound to the same controller; its sync first runs the base
 * redraw, then redraws the causes. The openers build these subclasses through abreCatalogo, and
 * the print functions print each descriptor with no fixed values.
 */
#include "catalog_admin/windows/cause_windows.h"

#include "catalog_admin/key_sets.h"
#include "catalog_admin/windows/printouts.h"
#include "common/ui/ui.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace duvo::catalog_admin {

// ================================================================ detailed list

frmCatListaDetallada::frmCatListaDetallada(QWidget *parent)
    : frmCatalogo(catListaDetallada(), parent) {
    cmdAceptar = new QPushButton(QStringLiteral("Buscar en &tabla"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cmdAceptar);
    pageLayout->addLayout(row);
    connect(cmdAceptar, &QPushButton::clicked, this,
            [this] { buscaEnTablaListaDet(controller()); });
    // Refrescar says in the status bar that the list is being read.
    const int refrescar = descriptor().buttonIndex(Command::Refrescar);
    QAction *a = botones[size_t(refrescar)];
    // Removes every connection from this action to this window, including the base class's click
    // handler, so only the handler below runs for Refrescar.
    a->disconnect(this);
    connect(a, &QAction::triggered, this, [this, refrescar] {
        // The base click path no longer runs, so the enabled check is repeated here before
        // refreshing.
        if (controller().buttonEnabled(refrescar)) refrescaListaDet(controller());
    });
    // The controller calls this hook for its search command; the dialog lives on the stack, and
    // exec blocks until it closes.
    controller().searchHook = [this] {
        frmBuscaListDet dlg(controller(), this);
        dlg.exec();
    };
}

// ================================================================ search dialog

frmBuscaListDet::frmBuscaListDet(CatalogController &lista, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      lista_(lista) {
    setObjectName(QStringLiteral("frmBuscaListDet"));
    setWindowTitle(QStringLiteral("Lista Detallada"));
    auto *frame = new QGroupBox(QStringLiteral("Buscar en Lista Detallada "), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    QFont f = frame->font();
    f.setBold(true);
    f.setPointSize(12);
    frame->setFont(f);
    QPalette green = frame->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    frame->setPalette(green);
    QFont normal = font();
    QPalette plain = palette();
    auto *grid = new QGridLayout(frame);
    const auto &cajas = cajasBusqueda();
    int line = 0;
    for (int i = 0; i < kCajasBusqueda; ++i) {
        const CajaBusqueda &c = cajas.at(i);
        auto *box = new QLineEdit(frame);
        box->setObjectName(QStringLiteral("txtFields(%1)").arg(i));
        box->setMaxLength(c.maxLength);
        box->setToolTip(c.tip);
        box->setFont(normal);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        box->setAcceptDrops(false);
        box->installEventFilter(this);
        auto *label = new QLabel(c.label, frame);
        label->setObjectName(QStringLiteral("lblLabels(%1)").arg(i));
        label->setFont(normal);
        label->setPalette(plain);
        label->setBuddy(box);
        // The flags 8, 10 and 12 stand beside 7, 9 and 11.
        const bool beside = i == 8 || i == 10 || i == 12;
        // A flag box goes up to the line of the box before it and takes the right-hand pair of
        // grid columns.
        if (beside) --line;
        const int col = beside ? 2 : 0;
        grid->addWidget(label, line, col, Qt::AlignRight);
        // Boxes longer than 4 characters span three columns with a 40-character minimum width.
        // Shorter ones get a fixed width of maxLength + 3 characters plus 10 pixels: a 1-character
        // box is 4 characters and 10 pixels wide.
        if (c.maxLength > 4) {
            box->setMinimumWidth(box->fontMetrics().averageCharWidth() * 40);
            grid->addWidget(box, line, col + 1, 1, 3);
        } else {
            box->setFixedWidth(box->fontMetrics().averageCharWidth() * (c.maxLength + 3) + 10);
            grid->addWidget(box, line, col + 1, Qt::AlignLeft);
        }
        ++line;
        txtFields.push_back(box);
        lblLabels.push_back(label);
    }
    cmdAceptar = new QPushButton(QStringLiteral("&Buscar"), this);
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdAceptar->setDefault(true);
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdLimpiar = new QPushButton(QStringLiteral("&Limpiar"), this);
    cmdLimpiar->setObjectName(QStringLiteral("cmdLimpiar"));
    // Cancelar and Limpiar are not auto-default, so only Buscar acts as the default button.
    for (QPushButton *b : {cmdCancelar, cmdLimpiar}) b->setAutoDefault(false);
    connect(cmdAceptar, &QPushButton::clicked, this, &frmBuscaListDet::cmdAceptar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdLimpiar, &QPushButton::clicked, this, &frmBuscaListDet::cmdLimpiar_Click);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    buttons->addWidget(cmdLimpiar);
    buttons->addStretch(1);
    auto *main = new QHBoxLayout(this);
    main->addWidget(frame, 1);
    main->addLayout(buttons);
    // The dialog takes its layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

QStringList frmBuscaListDet::texts() const {
    QStringList out;
    for (const QLineEdit *b : txtFields) out << b->text();
    return out;
}

void frmBuscaListDet::cmdAceptar_Click() {
    // All the box texts, in box order, go to the search; the dialog then closes as accepted.
    buscaListDet(lista_, texts());
    accept();
}

void frmBuscaListDet::cmdLimpiar_Click() {
    for (QLineEdit *b : txtFields) b->clear();
}

bool frmBuscaListDet::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    int box = -1;
    for (size_t i = 0; i < txtFields.size(); ++i)
        if (txtFields[i] == watched) box = int(i);
    if (box < 0) return QDialog::eventFilter(watched, event);
    auto *e = static_cast<QKeyEvent *>(event);
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Shortcut combinations are left to the box; Shift and keypad are ignored, as in the catalogue
    // window.
    if (mods != Qt::NoModifier) return false;
    const QString text = e->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;  // editing and moving keys
    const CajaBusqueda &c = cajasBusqueda().at(box);
    QLineEdit *b = txtFields[size_t(box)];
    QString admitted;
    for (const QChar ch : text) {
        // Unlike the catalogue window, each refused character beeps on its own.
        if (const auto k = admitKey(c.keys, ch))
            admitted += *k;
        else
            ui::ui().beep();
    }
    // A key that admitted nothing is still consumed, so the box never receives it.
    if (admitted.isEmpty()) return true;
    b->insert(admitted);
    // Only a typed character that fills the box moves the focus on.
    if (b->text().trimmed().size() >= c.maxLength) focusNextChild();
    return true;
}

// ================================================================ ailments

frmPadecimientos::frmPadecimientos(QWidget *parent)
    : frmCatalogo(padecimientos(), parent), causas_(controller()) {
    // The frame's grid of rows is not shown here; the causes' grid takes its name.
    dbgDatos->setObjectName(QStringLiteral("dbgPadecimientos"));
    auto *frame = new QGroupBox(QStringLiteral("Causas :"), this);
    frame->setObjectName(QStringLiteral("fraCausas"));
    // Starts with no rows; sync sets the row count each time it redraws.
    dbgCausas = new QTableWidget(0, 2, frame);
    dbgCausas->setObjectName(QStringLiteral("dbgDatos"));
    dbgCausas->setHorizontalHeaderLabels({QStringLiteral("Causa"), QStringLiteral("Descripcion")});
    // Widths divided by 15, as twips does: 700 gives 46 pixels and 5330 gives 355.
    dbgCausas->setColumnWidth(0, 700 / 15);
    dbgCausas->setColumnWidth(1, 5330 / 15);
    dbgCausas->horizontalHeader()->setStretchLastSection(true);
    dbgCausas->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgCausas->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgCausas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgCausas->setMinimumHeight(140);
    lblCausa = new QLabel(QStringLiteral("Causa :"), frame);
    lblCausa->setObjectName(QStringLiteral("lblDatos(cause)"));
    txtCausa = new QLineEdit(frame);
    txtCausa->setObjectName(QStringLiteral("txtCausa"));
    txtCausa->setMaxLength(4);
    txtCausa->setFixedWidth(txtCausa->fontMetrics().averageCharWidth() * 7 + 12);
    txtCausa->setContextMenuPolicy(Qt::NoContextMenu);
    txtCausa->installEventFilter(this);
    lblCausa->setBuddy(txtCausa);
    connect(txtCausa, &QLineEdit::textEdited, this, [this](const QString &t) {
        // Edits made while sync is redrawing are not passed to the cause editor.
        if (!drawing_) causas_.setTexto(t);
    });
    auto *buttons = new QVBoxLayout;
    const char *captions[] = {"A&diciona", "&Quitar", "&Muestra", "&Grabar", "&Cancelar"};
    for (int i = 0; i < 5; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(captions[i]), frame);
        b->setObjectName(QStringLiteral("cmdAccion(%1)").arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { cmdAccion_Click(i); });
        buttons->addWidget(b);
        cmdAccion.push_back(b);
    }
    buttons->addStretch(1);
    auto *causeRow = new QHBoxLayout;
    causeRow->addWidget(lblCausa);
    causeRow->addWidget(txtCausa);
    causeRow->addStretch(1);
    auto *left = new QVBoxLayout;
    left->addWidget(dbgCausas, 1);
    left->addLayout(causeRow);
    auto *body = new QHBoxLayout(frame);
    body->addLayout(left, 1);
    body->addLayout(buttons);
    // Inserted just above the filter frame, and it takes the page's extra height.
    pageLayout->insertWidget(pageLayout->indexOf(fraBuscar), frame, 1);

    cmdTabla = new QPushButton(QStringLiteral("&Tabla"), this);
    cmdTabla->setObjectName(QStringLiteral("cmdAceptar"));
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cmdTabla);
    // layout() is the window's main layout, so the button row sits below the tab, outside the
    // page.
    layout()->addItem(row);
    connect(cmdTabla, &QPushButton::clicked, this, [this] { tablaPadecimientos(controller()); });
}

void frmPadecimientos::sync() {
    frmCatalogo::sync();
    // Guards against re-entry: a cause action calls sync again, and the base sync above still runs
    // each time.
    if (drawing_) return;
    drawing_ = true;
    const CatalogController &c = controller();
    // The grid follows the current ailment; while one is added it is empty.
    if (c.mode() == Mode::Adding) {
        causas_.vacia();
    } else if (c.current() >= 0) {
        const QString key = c.rows().text(c.current(), 0);
        if (key != causas_.ailment()) causas_.carga(key);
    }
    const auto &rows = causas_.rows();
    // Rebuilds every cell from causas_ on each sync.
    dbgCausas->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        dbgCausas->setItem(r, 0, new QTableWidgetItem(rows.at(r).causa));
        dbgCausas->setItem(r, 1, new QTableWidgetItem(rows.at(r).descripcion));
    }
    const bool open = causas_.abierto();
    txtCausa->setEnabled(open);
    lblCausa->setEnabled(open);
    if (txtCausa->text() != causas_.texto()) txtCausa->setText(causas_.texto());
    // Adiciona, Quitar and Muestra work only while the editor is closed; Grabar and Cancelar only
    // while it is open.
    cmdAccion[0]->setEnabled(!open);
    cmdAccion[1]->setEnabled(!open);
    cmdAccion[2]->setEnabled(!open);
    cmdAccion[3]->setEnabled(open);
    cmdAccion[4]->setEnabled(open);
    // Enter is Grabar and Esc Cancelar while the editor is open.
    cmdAccion[3]->setDefault(open);
    drawing_ = false;
}

void frmPadecimientos::cmdAccion_Click(int index) {
    // currentRow is -1 when no cause is selected; causas_ receives it as is.
    causas_.cmdAccion(index, dbgCausas->currentRow());
    sync();
    // Focus goes to the cause box when causas_ asks for it; otherwise Grabar or Cancelar put it
    // back on Adiciona.
    if (causas_.focoEnCausa())
        txtCausa->setFocus();
    else if (index == 3 || index == 4)
        cmdAccion[0]->setFocus();
}

bool frmPadecimientos::eventFilter(QObject *watched, QEvent *event) {
    // Every other watched object, the data and filter boxes included, goes through the catalogue
    // window's filter.
    if (watched != txtCausa) return frmCatalogo::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonDblClick) {
        // A double click on the cause box asks causas_ to pick a cause and then redraws.
        causas_.eligeCausa();
        sync();
        return true;
    }
    if (event->type() != QEvent::KeyPress) return frmCatalogo::eventFilter(watched, event);
    auto *e = static_cast<QKeyEvent *>(event);
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter and Esc call actions 3 and 4 directly, without going through the buttons.
        cmdAccion_Click(3);
        return true;
    }
    if (e->key() == Qt::Key_Escape) {
        cmdAccion_Click(4);
        return true;
    }
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (mods != Qt::NoModifier) return false;
    const QString text = e->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false;
    QString admitted;
    for (const QChar ch : text) {
        // The cause box takes letters and digits, no blank.
        if (ch != QLatin1Char(' ')) {
            if (const auto k = admitKey(KeySet::Code, ch)) {
                admitted += *k;
                continue;
            }
        }
        ui::ui().beep();
    }
    if (!admitted.isEmpty()) txtCausa->insert(admitted);  // textEdited follows
    return true;
}

// ================================================================ openers

namespace {

template <class W>
frmCatalogo *abre(const CatalogDescriptor &d, QMdiArea *area) {
    // The window is built through crea, so abreCatalogo still finds an open window by formName
    // before it constructs the subclass.
    return abreCatalogo(d, area, [] { return new W; });
}

}  // namespace

frmCatalogo *prAbreCatListaDetallada(QMdiArea *area) {
    return abre<frmCatListaDetallada>(catListaDetallada(), area);
}
frmCatalogo *prAbreListaUno(QMdiArea *area) {
    return abreCatalogo(listaUno(), area);
}
frmCatalogo *prAbreListaMX(QMdiArea *area) {
    return abreCatalogo(listaMX(), area);
}
frmCatalogo *prAbrePrincCausas(QMdiArea *area) {
    return abreCatalogo(princCausas(), area);
}
frmCatalogo *prAbreOcupHabitual(QMdiArea *area) {
    return abreCatalogo(ocupHabitual(), area);
}
frmCatalogo *prAbreCatGBD(QMdiArea *area) {
    return abreCatalogo(catGBD(), area);
}
frmCatalogo *prAbrePadecimientos(QMdiArea *area) {
    return abre<frmPadecimientos>(padecimientos(), area);
}

// Each print function prints its descriptor with an empty set of fixed values.
bool prImprimeCatListaDet() {
    return prImprimeCatalogo(catListaDetallada(), {});
}
bool prImprimeListaUno() {
    return prImprimeCatalogo(listaUno(), {});
}
bool prImprimeCatListaMX() {
    return prImprimeCatalogo(listaMX(), {});
}
bool prImprimeCatPrinCausas() {
    return prImprimeCatalogo(princCausas(), {});
}
bool prImprimeCatOcuHabitual() {
    return prImprimeCatalogo(ocupHabitual(), {});
}
bool prImprimeCatPadecimientos() {
    return prImprimeCatalogo(padecimientos(), {});
}

}  // namespace duvo::catalog_admin
