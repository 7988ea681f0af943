/*
 * Adds the list controls of two concentrated-report windows, plus the title dialog. For
 * frmRepListaDet it builds a source list and a selection list with four move buttons; its Tipo
 * options load chapters or causes into the source list, and leeListaDet turns the selected entries
 * into keys in the choices' extras. For frmRepListaMX it ties the "other" age option to a group
 * chooser and a label. CajaTitulo is a capitalising text box with a length limit, used twice by
 * frmMsgTitulos. installVentanasListas hooks all of these into the shared window and title
 * callbacks.
 */
#include "concentrated_reports/windows/list_controls.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "catalog_lookup/openers.h"
#include "catalog_lookup/picker_setup.h"
#include "catalog_lookup/targets.h"
#include "common/db/database.h"
#include "common/windows/key_entry_box.h"
#include "common/ui/ui.h"
#include "concentrated_reports/detailed_list.h"
#include "concentrated_reports/mexican_list.h"
#include "concentrated_reports/windows/report_dialog.h"

namespace duvo::concentrated_reports {

namespace {

// Returns null when the window's extension has no list of that name; leeListaDet checks for that,
// and the other callers assume the list exists.
QListWidget *lista(const frmRepConcentrado &w, const char *nombre) {
    return w.extension()->findChild<QListWidget *>(QString::fromLatin1(nombre));
}

// Fills lstOrigen from the chapters or causes; both lists keep what they held
// when the catalogue is empty or cannot be read.
void llenaOrigen(frmRepConcentrado &w, bool capitulos) {
    // Both lists are replaced together, so no selected entry is left without its source.
    QListWidget *origen = lista(w, "lstOrigen"), *sel = lista(w, "lstSeleccion");
    ui::ui().setStatus(QStringLiteral("Un momento por favor........."));
    QSqlError err;
    const std::optional<QStringList> l =
        entradasCatalogo(db::cnBD(), capitulos, &err);
    // A read failure shows the database error and leaves both lists as they were.
    if (!l)
        ui::ui().message(db::errorText(err), ui::Icon::Critical, QStringLiteral("Reportes"));
    else if (!l->isEmpty()) {
        origen->clear();
        sel->clear();
        origen->addItems(*l);
        // Records which catalogue the source list holds as a dynamic property on the widget.
        origen->setProperty("capitulos", capitulos);
    }
    ui::ui().setStatus(QStringLiteral("Listo........."));
}

void creaListaDet(frmRepConcentrado &w) {
    auto *origen = new QListWidget(w.extension());
    origen->setObjectName(QStringLiteral("lstOrigen"));
    // Extended selection lets ">" add several entries at once.
    origen->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *sel = new QListWidget(w.extension());
    sel->setObjectName(QStringLiteral("lstSeleccion"));
    const char *textos[][2] = {{">", "Agregar"}, {">>", "Agregar todos"}, {"<", "Quitar"},
                               {"<<", "Quitar todos"}};
    auto *botones = new QVBoxLayout;
    botones->addStretch(1);
    QList<QPushButton *> b;
    for (int i = 0; i < 4; ++i) {
        auto *p = new QPushButton(QString::fromLatin1(textos[i][0]), w.extension());
        // The names follow the "cmdSeleccion(n)" pattern, with n from 0 to 3 in the order of
        // textos.
        p->setObjectName(QStringLiteral("cmdSeleccion(%1)").arg(i));
        p->setToolTip(QString::fromLatin1(textos[i][1]));
        p->setAutoDefault(false);
        botones->addWidget(p);
        b << p;
    }
    botones->addStretch(1);
    auto *fila = new QHBoxLayout(w.extension());
    fila->setContentsMargins(0, 0, 0, 0);
    fila->addWidget(origen, 1);
    fila->addLayout(botones);
    fila->addWidget(sel, 1);

    QObject::connect(b[0], &QPushButton::clicked, origen, [origen, sel] {
        // Every selected source entry is deselected and added unless an entry already in the
        // selection starts with its text, compared case-insensitively; each duplicate gets its own
        // message and is skipped.
        for (int i = 0; i < origen->count(); ++i) {
            QListWidgetItem *it = origen->item(i);
            if (!it->isSelected()) continue;
            it->setSelected(false);
            const QString t = it->text();
            bool ya = false;
            for (int j = 0; j < sel->count() && !ya; ++j)
                ya = sel->item(j)->text().startsWith(t, Qt::CaseInsensitive);
            if (ya) {
                ui::ui().message(QStringLiteral("Ya agrego este campo: ") + t,
                                 ui::Icon::Information, QStringLiteral("Genera Consultas"));
                continue;
            }
            sel->addItem(t);
            // Moves the current row down one without changing the selection; it stops at the last
            // row.
            if (origen->currentRow() < origen->count() - 1)
                origen->setCurrentRow(origen->currentRow() + 1, QItemSelectionModel::NoUpdate);
        }
    });
    QObject::connect(b[1], &QPushButton::clicked, origen, [origen, sel] {
        // ">>" replaces the selection with every source entry, so nothing is doubled.
        sel->clear();
        for (int i = 0; i < origen->count(); ++i) sel->addItem(origen->item(i)->text());
        if (origen->count() > 0)
            origen->setCurrentRow(origen->count() - 1, QItemSelectionModel::NoUpdate);
    });
    QObject::connect(b[2], &QPushButton::clicked, sel, [sel] {
        // takeItem hands the item back to the caller, so it is deleted here; nothing happens when
        // there is no current row.
        if (sel->currentRow() >= 0) delete sel->takeItem(sel->currentRow());
    });
    QObject::connect(b[3], &QPushButton::clicked, sel, [sel] { sel->clear(); });
    w.ponBotonCancelar(b[3]);  // "<<" is the window's cancel button

    // The Tipo options fill or empty the lists.
    const struct {
        int indice;
        int tipo;  // 0 every cause, 1 chapters, 2 causes
    } tipos[] = {{12, 0}, {11, 1}, {10, 2}};
    for (const auto &t : tipos) {
        QRadioButton *r = w.optReporte.count(t.indice) ? w.optReporte.at(t.indice) : nullptr;
        if (!r) continue;
        const int tipo = t.tipo;
        // The lambda captures the window by reference; the connection is made with &w as context,
        // so it ends with the window.
        QObject::connect(r, &QRadioButton::clicked, &w, [&w, origen, sel, tipo] {
            if (tipo == 0) {
                origen->clear();
                sel->clear();
            } else {
                llenaOrigen(w, tipo == 1);
            }
        });
    }
}

void leeListaDet(const frmRepConcentrado &w, Elecciones &e) {
    QListWidget *sel = lista(w, "lstSeleccion");
    QListWidget *origen = lista(w, "lstOrigen");
    if (!sel || !origen) return;
    // Only tipo 1 reads entries as chapters; every other value reads them as causes.
    const bool capitulos = e.extras.value(QString::fromLatin1(kTipoCausa)).toInt() == 1;
    QStringList claves;
    for (int i = 0; i < sel->count(); ++i) claves << claveEntrada(sel->item(i)->text(), capitulos);
    // The keys are stored in the same order as the selection list.
    e.extras.insert(QString::fromLatin1(kClaves), claves);
}

void creaListaMX(frmRepConcentrado &w) {
    // Needs option 0 and label 10; without either, the window gets no wiring at all.
    QRadioButton *otro = w.optReporte.count(0) ? w.optReporte.at(0) : nullptr;
    QLabel *etiqueta = w.lblDatos.count(10) ? w.lblDatos.at(10) : nullptr;
    if (!otro || !etiqueta) return;
    QObject::connect(otro, &QRadioButton::clicked, &w, [&w, etiqueta] {
        // A blank label or "CVE. INEXISTENTE" after the chooser means there is no usable group, so
        // option 20 is checked instead.
        if (eligeGrupoEdadOtro()) etiqueta->setText(grupoEdadOtro().descripcion);
        const QString t = etiqueta->text().trimmed();
        if (t.isEmpty() || t == QLatin1String("CVE. INEXISTENTE")) {
            if (w.optReporte.count(20)) w.optReporte.at(20)->setChecked(true);
        }
    });
    // Picking any of options 14 to 20 clears the label of the "other" group.
    for (int i = 14; i <= 20; ++i)
        if (w.optReporte.count(i))
            QObject::connect(w.optReporte.at(i), &QRadioButton::clicked, etiqueta,
                             [etiqueta] { etiqueta->clear(); });
}

}  // namespace

// maximo_ is the character limit that the key handler and the paste handler both enforce.
CajaTitulo::CajaTitulo(int maximo, QWidget *parent) : QPlainTextEdit(parent), maximo_(maximo) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Pasted text too is held to the maximum.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = toPlainText();
        // The signal blocker stops setPlainText from re-entering this handler; the cursor then
        // goes to the end of the shortened text.
        if (t.size() <= maximo_) return;
        QSignalBlocker b(this);
        setPlainText(t.left(maximo_));
        moveCursor(QTextCursor::End);
    });
}

void CajaTitulo::keyPressEvent(QKeyEvent *e) {
    // Enter presses the window's default button; the text wraps by itself.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // An ignored event passes to the parent, which lets the dialog's default button act.
        e->ignore();
        return;
    }
    // A typed letter goes in as its capital; nothing past the maximum.
    const QString t = e->text();
    // Ctrl and Meta combinations are excluded so that shortcuts such as copy and paste still reach
    // the base class.
    if (t.size() == 1 && t.at(0).isPrint() &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        // Selected text is about to be replaced, so it is not counted: with a limit of 100, a full
        // box with 5 characters selected counts as 95, and the key goes in.
        if (toPlainText().size() - textCursor().selectedText().size() < maximo_)
            insertPlainText(t.toUpper());
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CajaTitulo::focusInEvent(QFocusEvent *e) {
    QPlainTextEdit::focusInEvent(e);
    // Focusing the box selects its text, so typing replaces it.
    selectAll();
}

frmMsgTitulos::frmMsgTitulos(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMsgTitulos"));
    setWindowTitle(QStringLiteral("Título y Pie de Página"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    auto *marco = new QGroupBox(this);
    marco->setObjectName(QStringLiteral("fraDatos"));
    txtTitulo = new CajaTitulo(100, marco);
    txtTitulo->setObjectName(QStringLiteral("txtDatos(0)"));
    txtPie = new CajaTitulo(100, marco);
    txtPie->setObjectName(QStringLiteral("txtDatos(1)"));
    // The height fits three lines of the current font, plus 12 pixels.
    for (CajaTitulo *t : {txtTitulo, txtPie}) t->setFixedHeight(t->fontMetrics().lineSpacing() * 3 + 12);
    // The footer is off until SI is chosen, which matches NO being checked by default.
    txtPie->setEnabled(false);
    optSi = new QRadioButton(QStringLiteral("S&I"), marco);
    optSi->setObjectName(QStringLiteral("optSeleccion(0)"));
    optNo = new QRadioButton(QStringLiteral("&NO"), marco);
    optNo->setObjectName(QStringLiteral("optSeleccion(1)"));
    optNo->setChecked(true);
    connect(optSi, &QRadioButton::clicked, this, [this] {
        txtPie->setEnabled(true);
        txtPie->setFocus();
    });
    connect(optNo, &QRadioButton::clicked, this, [this] {
        // Choosing NO empties the footer, so stale text never reaches the report.
        txtPie->clear();
        txtPie->setEnabled(false);
        optNo->setFocus();
    });
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("cmdAceptar"));
    aceptar->setDefault(true);
    connect(aceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });

    auto *titulo = new QLabel(QStringLiteral("Título del Reporte"), marco);
    titulo->setObjectName(QStringLiteral("lblDatos(0)"));
    titulo->setBuddy(txtTitulo);
    auto *pie = new QLabel(QStringLiteral("Pie de página"), marco);
    pie->setObjectName(QStringLiteral("lblDatos(1)"));
    auto *opciones = new QHBoxLayout;
    opciones->addWidget(pie);
    opciones->addWidget(optSi);
    opciones->addWidget(optNo);
    opciones->addStretch(1);
    auto *v = new QVBoxLayout(marco);
    v->addWidget(titulo);
    v->addWidget(txtTitulo);
    v->addLayout(opciones);
    v->addWidget(txtPie);
    auto *h = new QHBoxLayout(this);
    h->addWidget(marco, 1);
    auto *lado = new QVBoxLayout;
    lado->addWidget(aceptar);
    lado->addStretch(1);
    h->addLayout(lado);
    resize(520, sizeHint().height());
}

void frmMsgTitulos::cmdAceptar_Click() {
    // A title of only spaces counts as empty; the dialog stays open and the title box gets focus.
    if (txtTitulo->toPlainText().trimmed().isEmpty()) {
        ui::ui().message(QStringLiteral("El texto del título no puede ir sin datos..."),
                         ui::Icon::Information, QStringLiteral("Reporte Lista Mexicana"));
        txtTitulo->setFocus();
        return;
    }
    accept();
}

void installVentanasListas() {
    alCrearVentanaConcentrado(QStringLiteral("frmRepListaDet"), &creaListaDet);
    alLeerElecciones(QStringLiteral("frmRepListaDet"), &leeListaDet);
    alCrearVentanaConcentrado(QStringLiteral("frmRepListaMX"), &creaListaMX);
    alLeerElecciones(QStringLiteral("frmRepListaMX"),
                     [](const frmRepConcentrado &, Elecciones &e) { e.grupoOtro = grupoEdadOtro(); });
    // A cancelled dialog yields nullopt; the footer is included only when SI is checked.
    alPedirTitulos([]() -> std::optional<TitulosReporte> {
        frmMsgTitulos d(QApplication::activeWindow());
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return TitulosReporte{d.txtTitulo->toPlainText(),
                              d.optSi->isChecked() ? d.txtPie->toPlainText() : QString()};
    });
}

}  // namespace duvo::concentrated_reports
