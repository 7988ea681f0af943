/*
 * Builds the earlier-fetal capture window: a toolbar, a strip with the title and the folio box,
 * and one scrolling tab for each section. Each section's boxes, unit texts, labels and
 * next-section button are laid out from the field model. Every box and button passes its keys,
 * edits, focus and leave checks to the controller ctl_, which applies the rules. The controller in
 * turn drives the window through the FormaDefFetales methods, keyed by the box and label indices
 * held in txtDatos and lblDatos. escribiendo_ tells program writes apart from typing.
 * prAbreDefFetales keeps a single open instance and places it in the MDI area.
 */
#include "earlier_fetal/windows/earlier_fetal_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/windows/box_rules.h"
#include "catalog_admin/windows/catalog_window.h"
#include "common/ui/ui.h"
#include "common/windows/focus_visible.h"
#include "common/windows/key_entry_box.h"
#include "common/windows/leave_guard.h"
#include "fetal_capture/fetal_search.h"
#include "fetal_capture/windows/busca_fetal_window.h"

namespace duvo::earlier_fetal {

namespace {

// Converts from UTF-8 so that accented literals such as "AÑOS" come through intact.
QString s(const char *t) {
    return QString::fromUtf8(t);
}

// Units and separators written after a box.
QString despues(int caja) {
    // The date boxes 8, 9, 56 and 57 are each followed by "/", which builds dd/mm/yyyy. The hour
    // box 11 is followed by ":".
    switch (caja) {
    case 2: return s("(SEMANAS)");
    case 3: return s("(GRAMOS)");
    case 31: return s("(AÑOS)");
    case 8:
    case 9:
    case 56:
    case 57: return s("/");
    case 11: return s(":");
    default: return {};
    }
}

// Headings above a box.
QString encabezado(int caja) {
    switch (caja) {
    case 12: return s("9. DOMICILIO DONDE OCURRIÓ LA EXPULSIÓN O EXTRACCIÓN");
    case 38: return s("25. En los embarazos anteriores a éste tuvo  :");
    default: return {};
    }
}

// A section's page in a scrolling frame that asks for the whole page: the
// window takes the page's size where the work area allows it.
class PaginaDesplazable : public QScrollArea {
public:
    // The page is resized with the area, so it takes the full width and never needs a horizontal
    // bar.
    explicit PaginaDesplazable(QWidget *padre) : QScrollArea(padre) {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The page's own hint plus the vertical bar's width, so a window sized from hints leaves room
    // for the bar. A 600-pixel page with a 16-pixel bar asks for 616.
    QSize sizeHint() const override {
        return widget() ? widget()->sizeHint() + QSize(verticalScrollBar()->sizeHint().width(), 0)
                        : QScrollArea::sizeHint();
    }
    // A minimum height of 0 lets the area shrink and scroll vertically while still keeping the
    // full width.
    QSize minimumSizeHint() const override {
        return widget() ? QSize(sizeHint().width(), 0) : QScrollArea::minimumSizeHint();
    }
};

}  // namespace

// ctl_ receives the window in the initialiser list, before construye creates any box.
// WA_DeleteOnClose deletes the window once it has closed.
frmDefFetales::frmDefFetales(QWidget *parent) : QWidget(parent), ctl_(*this) {
    setObjectName(nombreDefFetales());
    setWindowTitle(tituloDefFetales());
    setAttribute(Qt::WA_DeleteOnClose);
    construye();
}

frmDefFetales::~frmDefFetales() {
    // Each leave rule captures this, so the rules are cleared before the boxes and the controller
    // go away.
    for (QLineEdit *b : std::as_const(txtDatos)) ui::LeaveGuard::setRule(b, {});
}

QLineEdit *frmDefFetales::creaCaja(int indice, QWidget *padre) {
    const CajaAnterior *c = cajaAnterior(indice);
    auto *b = new QLineEdit(padre);
    b->setObjectName(QStringLiteral("txtDatos(%1)").arg(indice));
    b->setMaxLength(c->max);
    b->setToolTip(c->tooltipText());
    // The width comes from the maximum length, capped at 40 characters (60 when multiline), plus
    // 2. A single-line box with a maximum of 100 gets 42 average character widths plus 12 pixels.
    const int chars = std::min(c->max, c->multilinea ? 60 : 40) + 2;
    b->setFixedWidth(b->fontMetrics().averageCharWidth() * chars + 12);
    if (indice == 0 || indice == 31) b->setAlignment(Qt::AlignRight);

    ui::KeyEntryOptions o;
    // Empty text gives the starting key class; eventFilter recomputes it on each key from the
    // box's current text.
    o.chars = claseTeclas(indice, QString());
    o.combinations = ui::KeyEntryOptions::Combinations::RefuseLetters;
    // The focus moves on only when the controller accepts the box.
    o.onEnter = [this, indice] {
        if (ctl_.enter(indice)) focusNextChild();
    };
    o.onEscape = [this] { ctl_.escape(); };
    ui::KeyEntry::install(b, o);
    // After the key filter, so that this window sees each key first (the hint
    // and the hour box's characters are decided before the filter runs).
    b->installEventFilter(this);
    connect(b, &QLineEdit::textEdited, this, [this, indice, b](const QString &t) {
        if (escribiendo_) return;
        if (!ctl_.txtdatos_Change(indice, t)) return;
        // Full: on as if Tab were pressed, so the box's rule runs first.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(b, &tab);
    });
    // Leaving a box runs its controller rule, which can keep the focus there.
    ui::LeaveGuard::setRule(b, [this, indice] { return ctl_.txtdatos_Validate(indice); });
    // Box index to widget. indiceDe and every FormaDefFetales method look boxes up here.
    txtDatos.insert(indice, b);
    return b;
}

QLabel *frmDefFetales::creaEtiqueta(int indice, QWidget *padre) {
    auto *l = new QLabel(padre);
    l->setObjectName(QStringLiteral("lblDatos(%1)").arg(indice));
    l->setMinimumWidth(120);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 128));
    l->setPalette(p);
    lblDatos.insert(indice, l);
    return l;
}

// Returns the causes' heading label for section 1 and nullptr for every other section; construye
// hands it to keepFocusVisible.
QWidget *frmDefFetales::llenaSeccion(int seccion, QWidget *pagina) {
    auto *marco = new QGroupBox(pagina);
    marco->setObjectName(QStringLiteral("fraCertDef(%1)").arg(seccion));
    fraCertDef[seccion] = marco;
    auto *grid = new QGridLayout(marco);
    int fila = 0;
    QHBoxLayout *linea = nullptr;
    QWidget *titulosCausas = nullptr;

    if (seccion == 1) {
        // The product's sex and gestational age, repeated from the first tab.
        auto *datos = new QHBoxLayout;
        datos->addWidget(new QLabel(s("Sexo :"), marco));
        datos->addWidget(creaEtiqueta(52, marco));
        // Label 55 is created hidden so that index 55 exists in lblDatos for ponEtiqueta and
        // etiqueta.
        creaEtiqueta(55, marco)->hide();
        datos->addSpacing(24);
        datos->addWidget(new QLabel(s("Edad gestacional :"), marco));
        datos->addWidget(creaEtiqueta(54, marco));
        datos->addWidget(new QLabel(s("(SEMANAS)"), marco));
        datos->addStretch(1);
        grid->addLayout(datos, fila++, 0, 1, 2);
        auto *titulos = new QHBoxLayout;
        titulos->addWidget(new QLabel(s("15."), marco));
        titulosCausas = new QLabel(s("Causa"), marco);
        titulos->addWidget(titulosCausas);
        titulos->addSpacing(40);
        titulos->addWidget(new QLabel(s("Descripción Causa"), marco));
        titulos->addStretch(1);
        titulos->addWidget(new QLabel(s("La causa fue "), marco));
        grid->addLayout(titulos, fila++, 0, 1, 2);
    }

    for (int i : cajasDeSeccion(seccion)) {
        const CajaAnterior *c = cajaAnterior(i);
        if (const QString h = encabezado(i); !h.isEmpty()) {
            auto *l = new QLabel(h, marco);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
            grid->addWidget(l, fila++, 0, 1, 2);
        }
        // A box with a caption starts a new grid row: the caption goes right-aligned in column 0,
        // and a line ending in a stretch goes in column 1. A box without a caption joins the
        // current line. The first box always starts a line because linea is still null.
        if (!c->captionText().isEmpty() || !linea) {
            auto *cap = new QLabel(c->captionText(), marco);
            grid->addWidget(cap, fila, 0, Qt::AlignRight);
            linea = new QHBoxLayout;
            grid->addLayout(linea, fila++, 1);
            linea->addStretch(1);
        }
        // Each box goes before the stretch at the end of its line.
        const int at = linea->count() - 1;
        int k = at;
        QLineEdit *b = creaCaja(i, marco);
        linea->insertWidget(k++, b);
        if (const QString d = despues(i); !d.isEmpty())
            linea->insertWidget(k++, new QLabel(d, marco));
        if (const int e = etiquetaDeCaja(i); e >= 0)
            linea->insertWidget(k++, creaEtiqueta(e, marco));
    }

    auto *boton = new QToolButton(marco);
    boton->setObjectName(QStringLiteral("cmdCambiar(%1)").arg(seccion));
    boton->setText(s(">>"));
    boton->setToolTip(s("Siguiente sección"));
    // With the filter installed, Escape on the button reaches the controller.
    boton->installEventFilter(this);
    connect(boton, &QToolButton::clicked, this,
            [this, seccion] { ctl_.cmdCambiar_Click(seccion); });
    cmdCambiar[seccion] = boton;
    grid->addWidget(boton, fila, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);

    auto *v = new QVBoxLayout(pagina);
    v->addWidget(marco);
    v->addStretch(1);
    return titulosCausas;
}

void frmDefFetales::construye() {
    // Buttons are indexed from 1: button i matches entry i - 1 of botonesDefFetales, and hidden
    // entries are made invisible.
    tbrDatos = catalog_admin::creaBarraDatos(this, botonesDefFetales(), &botones,
                                               [this](int i) { ctl_.tbrDatos_ButtonClick(i); });
    for (int i = 1; i <= botonesDefFetales().size(); ++i)
        botones[size_t(i)]->setVisible(botonesDefFetales().at(i - 1).availability !=
                                       catalog_admin::Availability::Hidden);

    // The strip under the toolbar: the title and the folio.
    auto *picture1 = new QWidget(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    auto *tira = new QHBoxLayout(picture1);
    QLabel *titulo = creaEtiqueta(75, picture1);
    titulo->setText(s("D e f u n c i o n e s     F e t a l e s"));
    QFont ft = titulo->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 2);
    titulo->setFont(ft);
    tira->addWidget(titulo);
    tira->addStretch(1);
    // The folio's caption is label 12, and the folio box lives in this strip, outside every
    // section frame.
    QLabel *folio = creaEtiqueta(12, picture1);
    folio->setText(cajaAnterior(kFolio)->captionText());
    tira->addWidget(folio);
    tira->addWidget(creaCaja(kFolio, picture1));

    sstCertDef = new QTabWidget(this);
    sstCertDef->setObjectName(QStringLiteral("sstCertDef"));
    // The filters let Enter and Escape on the tabs themselves reach the controller.
    sstCertDef->installEventFilter(this);
    sstCertDef->tabBar()->installEventFilter(this);
    // Each section scrolls when the work area is shorter than it; the focused
    // box is always in view, a cause line with the causes' headings.
    for (int k = 0; k < kSecciones; ++k) {
        auto *pagina = new QWidget;
        QWidget *titulos = llenaSeccion(k, pagina);
        auto *desplazable = new PaginaDesplazable(sstCertDef);
        desplazable->setWidget(pagina);
        // While a box has the focus, the causes' headings are kept in view as well.
        ui::keepFocusVisible(desplazable, [titulos](QWidget *) { return titulos; });
        sstCertDef->addTab(desplazable, captionSeccion(k));
    }

    // Tab and Enter go through the boxes in the order of the form, each
    // section's button after its boxes; the tabs are reached by clicking.
    sstCertDef->tabBar()->setFocusPolicy(Qt::ClickFocus);
    // The chain runs from the folio through each section's boxes in model order, then that
    // section's button, into the next section.
    QWidget *anterior = txtDatos.value(kFolio);
    for (int k = 0; k < kSecciones; ++k) {
        for (int i : cajasDeSeccion(k)) {
            QWidget::setTabOrder(anterior, txtDatos.value(i));
            anterior = txtDatos.value(i);
        }
        QWidget::setTabOrder(anterior, cmdCambiar[k]);
        anterior = cmdCambiar[k];
    }

    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(tbrDatos);
    v->addWidget(picture1);
    v->addWidget(sstCertDef);
}

// A linear search; anything that is not a box, null included, gives -1.
int frmDefFetales::indiceDe(QObject *o) const {
    for (auto it = txtDatos.cbegin(); it != txtDatos.cend(); ++it)
        if (it.value() == o) return it.key();
    return -1;
}

bool frmDefFetales::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool esc = k->key() == Qt::Key_Escape;
        const int caja = indiceDe(watched);
        // False is returned for boxes, so the key still goes through the key filter and the box.
        // This filter runs first, so b->text() is still the text from before the key.
        if (caja >= 0) {
            // A typed character (Backspace too): the hint, the gestational-age
            // flag and, for the hour box, what the filter takes now.
            // Ctrl+A (select all) is no character and passes to the box.
            if (!enter && !esc && !k->text().isEmpty() && k->text().at(0) != QLatin1Char('\t') &&
                !k->matches(QKeySequence::SelectAll)) {
                QLineEdit *b = txtDatos.value(caja);
                if (auto *ke = ui::KeyEntry::of(b)) ke->setCharClass(claseTeclas(caja, b->text()));
                ctl_.txtdatos_KeyPress(caja, k->text().at(0), b->text());
            }
            return false;
        }
        if (watched == sstCertDef || watched == sstCertDef->tabBar()) {
            // Enter on the tab widget or its bar goes to the controller with no box (-1) and is
            // consumed.
            if (enter) {
                if (ctl_.enter(-1)) focusNextChild();
                return true;
            }
            if (esc) {
                ctl_.escape();
                return true;
            }
        }
        // Only Escape is taken from the next-section buttons; Enter passes through to the button.
        for (QToolButton *b : cmdCambiar) {
            if (watched == b && esc) {
                ctl_.escape();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (const int caja = indiceDe(watched); caja >= 0) ctl_.txtdatos_GotFocus(caja);
    }
    return QWidget::eventFilter(watched, event);
}

void frmDefFetales::closeEvent(QCloseEvent *e) {
    // The controller may ask first, and a refusal keeps the window open.
    if (!ctl_.cierraConPregunta()) {
        e->ignore();
        return;
    }
    e->accept();
}

// ---------------------------------------------------------------- FormaDefFetales

QString frmDefFetales::texto(int caja) const {
    const QLineEdit *b = txtDatos.value(caja);
    // An unknown index gives an empty string.
    return b ? b->text() : QString();
}

void frmDefFetales::ponTexto(int caja, const QString &texto) {
    QLineEdit *b = txtDatos.value(caja);
    if (!b) return;
    // The flag makes the textEdited handler in creaCaja ignore this write.
    escribiendo_ = true;
    ui::writeBoxText(b, texto);
    escribiendo_ = false;
}

void frmDefFetales::habilitaCaja(int caja, bool habilitada) {
    if (QLineEdit *b = txtDatos.value(caja)) b->setEnabled(habilitada);
}

bool frmDefFetales::cajaHabilitada(int caja) const {
    const QLineEdit *b = txtDatos.value(caja);
    return b && b->isEnabled();
}

void frmDefFetales::bloqueaFolio(bool bloqueado) {
    // The folio is made read-only rather than disabled, so it stays visible and focusable.
    txtDatos.value(kFolio)->setReadOnly(bloqueado);
}

bool frmDefFetales::folioBloqueado() const {
    return txtDatos.value(kFolio)->isReadOnly();
}

void frmDefFetales::habilitaMarco(int seccion, bool habilitado) {
    // Out-of-range sections are ignored here and read as disabled by marcoHabilitado.
    if (seccion >= 0 && seccion < kSecciones) fraCertDef[seccion]->setEnabled(habilitado);
}

bool frmDefFetales::marcoHabilitado(int seccion) const {
    return seccion >= 0 && seccion < kSecciones && fraCertDef[seccion]->isEnabled();
}

void frmDefFetales::seleccionaSeccion(int seccion) {
    sstCertDef->setCurrentIndex(seccion);
}

int frmDefFetales::seccion() const {
    return sstCertDef->currentIndex();
}

void frmDefFetales::ponEtiqueta(int etiqueta, const QString &texto) {
    if (QLabel *l = lblDatos.value(etiqueta)) l->setText(texto);
}

QString frmDefFetales::etiqueta(int etiqueta) const {
    const QLabel *l = lblDatos.value(etiqueta);
    return l ? l->text() : QString();
}

void frmDefFetales::ponTitulo(const QString &titulo) {
    setWindowTitle(titulo);
}

void frmDefFetales::habilitaBoton(int indice, bool habilitado) {
    // Index 0 and indices past the end are ignored; slot 0 of botones holds no button.
    if (indice >= 1 && indice < int(botones.size()))
        botones[size_t(indice)]->setEnabled(habilitado);
}

void frmDefFetales::enfoca(int caja) {
    QLineEdit *b = txtDatos.value(caja);
    if (!b) return;
    // The tab whose frame holds the box is selected first. The folio belongs to no frame, so
    // focusing it leaves the tab unchanged.
    for (int k = 0; k < kSecciones; ++k)
        if (fraCertDef[k]->isAncestorOf(b)) sstCertDef->setCurrentIndex(k);
    b->setFocus();
}

int frmDefFetales::cajaConFoco() const {
    // Gives -1 when the focus is not on a box.
    return indiceDe(QApplication::focusWidget());
}

void frmDefFetales::cierra() {
    // Inside the MDI area the sub-window is closed, which closes the frame as well as the form.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

// ---------------------------------------------------------------- opener

namespace {
// A QPointer becomes null once the window is destroyed, so the next open builds a new one.
QPointer<frmDefFetales> &instancia() {
    static QPointer<frmDefFetales> w;
    return w;
}
}  // namespace

frmDefFetales *prAbreDefFetales(QMdiArea *area) {
    // An open window is brought forward rather than duplicated.
    if (frmDefFetales *abierta = instancia().data()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(abierta->parentWidget()); sub && area) {
            sub->show();
            area->setActiveSubWindow(sub);
        } else {
            abierta->show();
            abierta->raise();
        }
        return abierta;
    }
    // Buscar opens the fetal search (a test may have put its own in place).
    if (!fetal_capture::buscaFetalOpenerSlot().hasDefault())
        fetal_capture::installBuscaFetalWindow();
    auto *frm = new frmDefFetales;
    // When abre fails the window is deleted, nullptr is returned, and instancia stays empty.
    if (!frm->controller().abre()) {  // told why
        delete frm;
        return nullptr;
    }
    instancia() = frm;
    if (!area) {
        frm->show();
        return frm;
    }
    // A fixed frame without minimise or maximise buttons, at the top left.
    QMdiSubWindow *sub =
        area->addSubWindow(frm, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The size comes from the hints, including PaginaDesplazable's. It is then clamped to the
    // viewport height so the sections scroll instead of the window growing past the area.
    sub->adjustSize();
    // No taller than the work area: the sections scroll instead.
    if (sub->height() > area->viewport()->height())
        sub->resize(sub->width(), area->viewport()->height());
    sub->move(0, 0);
    sub->show();
    area->setActiveSubWindow(sub);
    return frm;
}

}  // namespace duvo::earlier_fetal
