/*
 * Adds the controls of the detailed-list and Mexican-list windows to the concentrated-report frame
 * and registers the title prompt. installVentanasListas registers creaListaDet and creaListaMX to
 * run when the frames named frmRepListaDet and frmRepListaMX are created. It also registers
 * leeListaDet and a lambda that copy the user's choices into Elecciones. The two lists built by
 * creaListaDet are found again only by their object names, lstOrigen and lstSeleccion, so that
 * builder must have run before llenaOrigen or leeListaDet looks them up.
 */
#include "legacy/windows/conc_lista_ventanas.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "catalog_lookup/openers.h"
#include "catalog_lookup/picker_setup.h"
#include "catalog_lookup/targets.h"
#include "common/db/database.h"
#include "common/windows/key_entry_box.h"
#include "common/ui/ui.h"
#include "legacy/concentrated/lista_detallada.h"
#include "legacy/concentrated/lista_mexicana.h"
#include "legacy/windows/conc_report_dialog.h"

namespace duvo::legacy::concentrados {

namespace {

// Looks the list up by object name among the children of the frame's extension; null when that
// window's builder did not create it.
QListWidget *lista(const frmRepConcentrado &w, const char *nombre) {
    return w.extension()->findChild<QListWidget *>(QString::fromLatin1(nombre));
}

// Fills lstOrigen from the chapters or causes; both lists keep what they held
// when the catalogue is empty or cannot be read.
void llenaOrigen(frmRepConcentrado &w, bool capitulos) {
    QListWidget *origen = lista(w, "lstOrigen"), *sel = lista(w, "lstSeleccion");
    ui::ui().setStatus(QStringLiteral("Un momento por favor........."));
    QSqlError err;
    const std::optional<QStringList> l =
        entradasCatalogo(db::cnBD(), capitulos, &err);
    // A read error is reported and leaves both lists as they were. Only a non-empty result
    // replaces them, and it clears lstSeleccion too, so that list keeps no entries of the other
    // catalogue.
    if (!l)
        ui::ui().message(db::errorText(err), ui::Icon::Critical, QStringLiteral("Reportes"));
    else if (!l->isEmpty()) {
        origen->clear();
        sel->clear();
        origen->addItems(*l);
        origen->setProperty("capitulos", capitulos);
    }
    // Reached on every path, so the waiting text does not stay on the status bar.
    ui::ui().setStatus(QStringLiteral("Listo........."));
}

void creaListaDet(frmRepConcentrado &w) {
    auto *origen = new QListWidget(w.extension());
    origen->setObjectName(QStringLiteral("lstOrigen"));
    // Several entries can be selected and moved at once with the first button.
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
        // Named cmdSeleccion(0) to cmdSeleccion(3); the same index picks each button's handler
        // below through b[i].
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

    // Copies each selected entry of lstOrigen, in list order, and clears its selection. An entry
    // counts as already added when some entry of lstSeleccion begins with its text, ignoring case;
    // it is then reported and skipped. Each entry added moves lstOrigen's current row one down
    // without touching the selection, stopping at the last row.
    QObject::connect(b[0], &QPushButton::clicked, origen, [origen, sel] {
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
            if (origen->currentRow() < origen->count() - 1)
                origen->setCurrentRow(origen->currentRow() + 1, QItemSelectionModel::NoUpdate);
        }
    });
    // Replaces lstSeleccion with the whole of lstOrigen, so pressing it twice does not duplicate
    // entries, and puts lstOrigen's current row on its last entry.
    QObject::connect(b[1], &QPushButton::clicked, origen, [origen, sel] {
        sel->clear();
        for (int i = 0; i < origen->count(); ++i) sel->addItem(origen->item(i)->text());
        if (origen->count() > 0)
            origen->setCurrentRow(origen->count() - 1, QItemSelectionModel::NoUpdate);
    });
    QObject::connect(b[2], &QPushButton::clicked, sel, [sel] {
        // takeItem hands the removed item to the caller, hence the delete; with no current row
        // (-1) nothing is removed.
        if (sel->currentRow() >= 0) delete sel->takeItem(sel->currentRow());
    });
    QObject::connect(b[3], &QPushButton::clicked, sel, [sel] { sel->clear(); });

    // The Tipo options fill or empty the lists.
    const struct {
        int indice;
        int tipo;  // 0 every cause, 1 chapters, 2 causes
    } tipos[] = {{12, 0}, {11, 1}, {10, 2}};
    for (const auto &t : tipos) {
        // An option index absent from optReporte is skipped, so that option gets no handler.
        QRadioButton *r = w.optReporte.count(t.indice) ? w.optReporte.at(t.indice) : nullptr;
        if (!r) continue;
        const int tipo = t.tipo;
        // Connected with the frame as context, so the handler, which holds a reference to the
        // frame, is dropped when the frame is destroyed.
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

// Stores under kClaves the key that claveEntrada derives from each text of lstSeleccion, in list
// order. Whether the texts are chapters comes from extras' kTipoCausa being 1, not from the lists.
// Without both lists, extras is left untouched.
void leeListaDet(const frmRepConcentrado &w, Elecciones &e) {
    QListWidget *sel = lista(w, "lstSeleccion");
    QListWidget *origen = lista(w, "lstOrigen");
    if (!sel || !origen) return;
    const bool capitulos = e.extras.value(QString::fromLatin1(kTipoCausa)).toInt() == 1;
    QStringList claves;
    for (int i = 0; i < sel->count(); ++i) claves << claveEntrada(sel->item(i)->text(), capitulos);
    e.extras.insert(QString::fromLatin1(kClaves), claves);
}

void creaListaMX(frmRepConcentrado &w) {
    // Needs option 0 and label 10; without either, no handler is installed.
    QRadioButton *otro = w.optReporte.count(0) ? w.optReporte.at(0) : nullptr;
    QLabel *etiqueta = w.lblDatos.count(10) ? w.lblDatos.at(10) : nullptr;
    if (!otro || !etiqueta) return;
    // Option 0 shows the chosen group's description when eligeGrupoEdadOtro reports a choice. If
    // the label is then blank or reads CVE. INEXISTENTE, option 20 is checked instead.
    QObject::connect(otro, &QRadioButton::clicked, &w, [&w, etiqueta] {
        if (eligeGrupoEdadOtro()) etiqueta->setText(grupoEdadOtro().descripcion);
        const QString t = etiqueta->text().trimmed();
        if (t.isEmpty() || t == QLatin1String("CVE. INEXISTENTE")) {
            if (w.optReporte.count(20)) w.optReporte.at(20)->setChecked(true);
        }
    });
    // Choosing any of options 14 to 20 clears the description left by option 0.
    for (int i = 14; i <= 20; ++i)
        if (w.optReporte.count(i))
            QObject::connect(w.optReporte.at(i), &QRadioButton::clicked, etiqueta,
                             [etiqueta] { etiqueta->clear(); });
}

}  // namespace

frmMsgTitulos::frmMsgTitulos(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMsgTitulos"));
    setWindowTitle(QStringLiteral("Reporte Lista Mexicana"));
    setModal(true);
    txtTitulo = new QLineEdit(this);
    txtPie = new QLineEdit(this);
    for (QLineEdit *t : {txtTitulo, txtPie}) {
        // Both texts hold at most 100 characters and select their content on focus.
        t->setMaxLength(100);
        ui::KeyEntryOptions o;
        o.selectAllOnFocus = true;
        ui::KeyEntry::install(t, o);
    }
    // The footer starts disabled, matching NO being checked below.
    txtPie->setEnabled(false);
    optSi = new QRadioButton(QStringLiteral("S&I"), this);
    optNo = new QRadioButton(QStringLiteral("&NO"), this);
    optNo->setChecked(true);
    connect(optSi, &QRadioButton::clicked, this, [this] {
        txtPie->setEnabled(true);
        txtPie->setFocus();
    });
    connect(optNo, &QRadioButton::clicked, this, [this] {
        // Choosing NO also clears the footer, so text typed under SI is dropped.
        txtPie->clear();
        txtPie->setEnabled(false);
        optNo->setFocus();
    });
    auto *aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    aceptar->setObjectName(QStringLiteral("cmdAceptar"));
    connect(aceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Título"), this), 0, 0);
    g->addWidget(txtTitulo, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Pie de página"), this), 1, 0);
    g->addWidget(optSi, 1, 1);
    g->addWidget(optNo, 1, 2);
    g->addWidget(txtPie, 2, 0, 1, 4);
    g->addWidget(aceptar, 3, 3);
    resize(520, 140);
}

void frmMsgTitulos::cmdAceptar_Click() {
    // A title of spaces only counts as empty; the dialog then stays open with focus back on the
    // title.
    if (txtTitulo->text().trimmed().isEmpty()) {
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
    // Shows the prompt over the active window; cancelling yields no titles, and the footer is
    // passed only when SI is checked.
    alPedirTitulos([]() -> std::optional<TitulosReporte> {
        frmMsgTitulos d(QApplication::activeWindow());
        if (d.exec() != QDialog::Accepted) return std::nullopt;
        return TitulosReporte{d.txtTitulo->text(),
                              d.optSi->isChecked() ? d.txtPie->text() : QString()};
    });
}

}  // namespace duvo::legacy::concentrados
