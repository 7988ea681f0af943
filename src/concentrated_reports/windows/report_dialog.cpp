/*
 * Builds and runs the one modal dialog shared by the concentrated-report windows. The constructor
 * draws the frames from the window's description, then calls any creation hook registered under
 * the window's name, then installs the key filters and leave checks, and finally fixes the size.
 * The opener then calls ponDefaults, whose option checks fire optReporte_Click, which enables and
 * disables the place, month, date and week boxes. Pre&liminar gathers the checked options and box
 * texts through elecciones, lets the reader hook add its extras, and passes them to
 * ejecutaReporte.
 */
#include "concentrated_reports/windows/report_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "common/windows/box_rules.h"
#include "common/dates.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "common/windows/key_entry_box.h"
#include "common/windows/leave_guard.h"
#include "concentrated_reports/run.h"

namespace duvo::concentrated_reports {

namespace {

// Registries keyed by the window's object name, held as function-local statics so registrations
// made during start-up find them already constructed.
QHash<QString, CreaVentana> &creadores() {
    static QHash<QString, CreaVentana> h;
    return h;
}
QHash<QString, LeeElecciones> &lectores() {
    static QHash<QString, LeeElecciones> h;
    return h;
}

// Array-style object names: ("optReporte", 3) gives "optReporte(3)".
QString nombreArreglo(const char *control, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(control)).arg(i);
}

}  // namespace

// QHash::insert replaces the earlier hook when a name is registered twice.
void alCrearVentanaConcentrado(const QString &ventana, CreaVentana f) {
    creadores().insert(ventana, std::move(f));
}
void alLeerElecciones(const QString &ventana, LeeElecciones f) {
    lectores().insert(ventana, std::move(f));
}

frmRepConcentrado::frmRepConcentrado(Ventana v, QWidget *parent)
    : QDialog(parent), d_(concentrated_reports::descripcion(v)) {
    setObjectName(d_.nombre);
    setWindowTitle(d_.titulo);
    // A fixed dialog without minimise and maximise boxes.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    construye();
    // The hook runs after construye, so extension() exists, and before instalaTeclas and
    // setFixedSize, so its widgets count in the fixed size; an unregistered name yields an empty
    // function and nothing runs.
    if (const CreaVentana f = creadores().value(d_.nombre)) f(*this);
    instalaTeclas();
    // The size is frozen at the hint of everything built so far.
    setFixedSize(sizeHint());
}

frmRepConcentrado::~frmRepConcentrado() {
    // The leave rules capture this, so every box's rule is cleared before the dialog goes away.
    for (QLineEdit *b : txtDatos)
        if (b) ui::LeaveGuard::setRule(b, {});
}

QGroupBox *frmRepConcentrado::grupo(const GrupoOpciones &g, QWidget *parent) {
    auto *box = new QGroupBox(g.titulo, parent);
    box->setObjectName(g.nombre);
    auto *l = new QGridLayout(box);
    int fila = 0, col = 0;
    // More than four options are laid out in two columns, filled row by row: six options make
    // three rows of two.
    const int columnas = g.opciones.size() > 4 ? 2 : 1;
    for (const Opcion &o : g.opciones) {
        auto *r = new QRadioButton(o.titulo, box);
        r->setObjectName(nombreArreglo("optReporte", o.indice));
        // The map is keyed by the option's indice, not its position, so the reports find buttons
        // by that number; a repeated indice would replace the earlier button.
        optReporte[o.indice] = r;
        const int i = o.indice;
        // Only the switch to checked calls the handler; the sibling that unchecks in the same
        // frame is ignored.
        connect(r, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) optReporte_Click(i);
        });
        l->addWidget(r, fila, col);
        if (++col == columnas) {
            col = 0;
            ++fila;
        }
    }
    return box;
}

void frmRepConcentrado::cajasLugar(QGroupBox *nivel) {
    // grupo always gives the frame a QGridLayout, which this cast relies on.
    auto *l = qobject_cast<QGridLayout *>(nivel->layout());
    // Maximum lengths of boxes 0, 1 and 2, which optReporte_Click ties to state, jurisdiction and
    // municipality.
    const int largos[] = {2, 2, 3};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QLineEdit(nivel);
        b->setObjectName(nombreArreglo("txtDatos", i));
        b->setMaxLength(largos[i]);
        // Every box is as wide as four zeros plus 12 pixels, whatever its maximum length.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        if (d_.cajasDerecha) b->setAlignment(Qt::AlignRight);
        txtDatos[size_t(i)] = b;
        l->addWidget(b, i, 1);
    }
}

void frmRepConcentrado::periodo(QVBoxLayout *donde) {
    auto *box = new QGroupBox(
        d_.periodoListaDet ? QStringLiteral("Periodo ") : QStringLiteral(" Periodo "), this);
    box->setObjectName(QStringLiteral("fraPeriodo"));
    auto *l = new QGridLayout(box);
    // The detailed list's period options lead their rows: months, dates, week.
    QList<QRadioButton *> opciones;
    // construye skips the fraPeriodo group, so its options are built here, each in column 0 of the
    // row it selects: months, dates, week.
    if (d_.periodoListaDet) {
        for (const GrupoOpciones &g : d_.grupos)
            if (g.nombre == QLatin1String("fraPeriodo"))
                for (const Opcion &o : g.opciones) {
                    auto *r = new QRadioButton(o.titulo, box);
                    r->setObjectName(nombreArreglo("optReporte", o.indice));
                    optReporte[o.indice] = r;
                    const int i = o.indice;
                    connect(r, &QRadioButton::toggled, this, [this, i](bool on) {
                        if (on) optReporte_Click(i);
                    });
                    opciones << r;
                }
    }
    auto etiqueta = [&](int i, const QString &t) {
        auto *e = new QLabel(t, box);
        e->setObjectName(nombreArreglo("lblDatos", i));
        lblDatos[i] = e;
        return e;
    };
    int fila = 0;
    // Row 0 always holds the months; an option is put beside them only when the detailed list
    // supplied options.
    if (!opciones.isEmpty()) l->addWidget(opciones.value(0), fila, 0);
    l->addWidget(etiqueta(1, QStringLiteral("De")), fila, 1);
    for (int i = 0; i < 2; ++i) {
        QComboBox *c = new QComboBox(box);
        c->setObjectName(nombreArreglo("cmbMeses", i));
        c->setEditable(false);
        // Wide enough for "Septiembre" before the items are added.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(10);
        cmbMeses[size_t(i)] = c;
    }
    l->addWidget(cmbMeses[0], fila, 2);
    l->addWidget(etiqueta(2, QStringLiteral("A")), fila, 3);
    l->addWidget(cmbMeses[1], fila, 4);
    // Index 4 and 5 are the date boxes and 3 the week box, the indexes instalaTeclas and
    // optReporte_Click use; ten characters fit DD/MM/AAAA.
    if (d_.periodoListaDet) {
        auto caja = [&](int i, int largo) {
            auto *b = new QLineEdit(box);
            b->setObjectName(nombreArreglo("txtDatos", i));
            b->setMaxLength(largo);
            txtDatos[size_t(i)] = b;
            return b;
        };
        ++fila;
        l->addWidget(opciones.value(1), fila, 0);
        // Unlike the labels of row 0, these are not kept in lblDatos.
        l->addWidget(new QLabel(QStringLiteral("De"), box), fila, 1);
        QLineEdit *de = caja(4, 10);
        de->setToolTip(QStringLiteral("DD/MM/AAAA"));
        l->addWidget(de, fila, 2);
        l->addWidget(new QLabel(QStringLiteral("A"), box), fila, 3);
        QLineEdit *a = caja(5, 10);
        a->setToolTip(QStringLiteral("DD/MM/AAAA"));
        l->addWidget(a, fila, 4);
        ++fila;
        l->addWidget(opciones.value(2), fila, 0);
        QLineEdit *semana = caja(3, 2);
        semana->setFixedWidth(semana->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        l->addWidget(semana, fila, 2, Qt::AlignLeft);
    }
    ++fila;
    l->addWidget(etiqueta(3, QStringLiteral("Año ")), fila, 1);
    // The year label starts with placeholder text that ponDefaults replaces with the session year.
    QLabel *anio = etiqueta(4, QStringLiteral("2000"));
    anio->setAlignment(Qt::AlignCenter);
    anio->setFrameShape(QFrame::Box);
    // Without autoFillBackground the label would not paint the pale yellow Window colour set
    // below.
    anio->setAutoFillBackground(true);
    QPalette p = anio->palette();
    p.setColor(QPalette::Window, QColor(255, 255, 192));
    anio->setPalette(p);
    l->addWidget(anio, fila, 2);
    donde->addWidget(box);
}

void frmRepConcentrado::construye() {
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto *pagina = new QWidget(SSTab1);
    SSTab1->addTab(pagina, QStringLiteral("Reporte"));
    auto *cuerpo = new QVBoxLayout(pagina);

    // cmbReporte stays null unless the description names a combo, and every later use checks it;
    // the name becomes its object name.
    if (!d_.combo.isEmpty()) {
        auto *box = new QGroupBox(QStringLiteral("Reporte "), pagina);
        box->setObjectName(QStringLiteral("fraReporte"));
        auto *l = new QHBoxLayout(box);
        cmbReporte = new QComboBox(box);
        cmbReporte->setObjectName(d_.combo);
        cmbReporte->setEditable(false);
        l->addWidget(cmbReporte, 1);
        cuerpo->addWidget(box);
    }
    auto *fila = new QHBoxLayout;
    cuerpo->addLayout(fila);
    auto *izquierda = new QVBoxLayout;
    auto *derecha = new QVBoxLayout;
    fila->addLayout(izquierda);
    fila->addLayout(derecha);
    for (const GrupoOpciones &g : d_.grupos) {
        if (g.nombre == QLatin1String("fraPeriodo")) continue;  // with the month combos
        QGroupBox *box = grupo(g, pagina);
        const bool esNivel = g.nombre == QLatin1String("fraNivel");
        if (esNivel) cajasLugar(box);
        // The O&tro label goes on a new last row spanning two columns under the age-group options,
        // and starts empty.
        if (g.nombre == QLatin1String("fraGrupoEdad") && d_.etiquetaOtro) {
            auto *otro = new QLabel(box);
            otro->setObjectName(nombreArreglo("lblDatos", 10));
            lblDatos[10] = otro;
            auto *rejilla = qobject_cast<QGridLayout *>(box->layout());
            rejilla->addWidget(otro, rejilla->rowCount(), 0, 1, 2);
        }
        // Sex, age group and causes go to the right column, every other frame to the left, in
        // description order.
        const bool aLaDerecha = g.nombre == QLatin1String("fraSexo") ||
                                g.nombre == QLatin1String("fraGrupoEdad") ||
                                g.nombre == QLatin1String("fraCausas");
        (aLaDerecha ? derecha : izquierda)->addWidget(box);
    }
    // The period frame comes last in the left column; the stretches below keep the frames at the
    // top.
    if (d_.periodoMeses) periodo(izquierda);
    izquierda->addStretch(1);
    derecha->addStretch(1);

    // The extension spans both columns under them and stays empty unless a hook fills it.
    extension_ = new QWidget(pagina);
    extension_->setObjectName(QStringLiteral("extension"));
    cuerpo->addWidget(extension_);

    cmdImprimir = new QPushButton(QStringLiteral("Pre&liminar"), this);
    cmdImprimir->setObjectName(QStringLiteral("cmdImprimir"));
    cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    // With autoDefault off, Enter pressed in the dialog presses neither button; the boxes' onEnter
    // moves the focus instead.
    for (QPushButton *b : {cmdImprimir, cmdSalir}) b->setAutoDefault(false);
    connect(cmdImprimir, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    connect(cmdSalir, &QPushButton::clicked, this, [this] { cmdSalir_Click(); });
    // Salir closes without the check of the box being left.
    ui::LeaveGuard::setExempt(cmdSalir);

    auto *botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdImprimir);
    botones->addWidget(cmdSalir);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(SSTab1, 1);
    todo->addLayout(botones);
}

void frmRepConcentrado::instalaTeclas() {
    if (!d_.reglasLugar) return;  // the priority-programme window's boxes take anything
    // Slots the window did not build are null and skipped.
    for (int i = 0; i < 6; ++i) {
        QLineEdit *b = txtDatos[size_t(i)];
        if (!b) continue;
        ui::KeyEntryOptions o;
        o.chars = ui::CharClass::digits();
        // The date boxes also accept the slash of DD/MM/AAAA.
        if (i >= 4) o.chars.characters = ui::kDigits + QLatin1Char('/');
        o.autoAdvance = true;
        o.selectAllOnFocus = d_.seleccionaAlEntrar;
        o.combinations = ui::KeyEntryOptions::Combinations::RefuseLetters;
        o.onEnter = [this] { focusNextChild(); };
        o.onEscape = [this] {
            if (d_.escCierra)
                cmdSalir_Click();
            else
                ui::ui().beep();
        };
        ui::KeyEntry::install(b, o);
        // The week box, index 3, is the only one without a leave check.
        if (i <= 2 || i >= 4)
            ui::LeaveGuard::setRule(b, [this, i] { return txtDatos_Validate(i); });
    }
}

void frmRepConcentrado::ponDefaults() {
    ui::Hourglass reloj;
    // Each check fires the toggled handler, so the enabling in optReporte_Click runs as if
    // clicked; within one frame the last listed option wins.
    for (int i : d_.abreCon)
        if (QRadioButton *r = optReporte[i]) r->setChecked(true);
    // Running after the options, this turns the date and week boxes off whatever their handlers
    // did.
    if (d_.periodoListaDet) {
        // Monthly period: the date and week boxes wait for their option.
        for (int i : {3, 4, 5})
            if (txtDatos[size_t(i)]) txtDatos[size_t(i)]->setEnabled(false);
    }
    if (txtDatos[0]) txtDatos[0]->setText(session().sEstadoActual);
    if (lblDatos.count(4)) lblDatos[4]->setText(session().sAnoActual);
    if (d_.periodoMeses) {
        for (QComboBox *c : cmbMeses) c->addItems(nombresMeses());
        // The range opens as January (0) to December (11).
        cmbMeses[0]->setCurrentIndex(0);
        cmbMeses[1]->setCurrentIndex(11);
    }
    if (cmbReporte && !d_.itemsCombo.isEmpty()) {
        cmbReporte->addItems(d_.itemsCombo);
        cmbReporte->setCurrentIndex(0);
    }
}

Elecciones frmRepConcentrado::elecciones() const {
    QList<int> marcadas;
    // The map iterates in ascending indice order, so the checked options come sorted.
    for (const auto &[i, r] : optReporte)
        if (r->isChecked()) marcadas << i;
    QStringList cajas;
    // Always six entries, empty for missing boxes, so each position matches its txtDatos index.
    for (QLineEdit *b : txtDatos) cajas << (b ? b->text() : QString());
    const int de = cmbMeses[0] ? cmbMeses[0]->currentIndex() : 0;
    const int a = cmbMeses[1] ? cmbMeses[1]->currentIndex() : 11;
    // A missing or empty combo (index -1) falls back to January for the start and December for the
    // end, so -1 and -1 give 0 and 11; without a report combo its index is -1.
    Elecciones e = eleccionesDe(d_, marcadas, cajas, qMax(de, 0), a < 0 ? 11 : a,
                                cmbReporte ? cmbReporte->currentIndex() : -1, session().sAnoActual);
    // The reader hook adds its own extras after the core choices are made.
    if (const LeeElecciones f = lectores().value(d_.nombre)) f(*this, e);
    return e;
}

void frmRepConcentrado::optReporte_Click(int indice) {
    const Opcion *o = d_.opcion(indice);
    if (!o) return;
    const Sentido s = o->sentido;
    if (s == Sentido::Estado || s == Sentido::Jurisdiccion || s == Sentido::Municipio) {
        if (!d_.reglasLugar) return;  // all three boxes stay open
        // Estado maps to box 0, Jurisdiccion to 1 and Municipio to 2; only that box stays enabled,
        // so Jurisdiccion enables box 1 and turns 0 and 2 off.
        const int caja = s == Sentido::Estado ? 0 : s == Sentido::Jurisdiccion ? 1 : 2;
        for (int i = 0; i < 3; ++i) txtDatos[size_t(i)]->setEnabled(i == caja);
        // The state box keeps its text; a lower level's box is emptied only when nivelVacia is
        // set.
        if (d_.nivelVacia && caja > 0) txtDatos[size_t(caja)]->clear();
        // During ponDefaults the dialog is not yet visible, so the focus is not moved then.
        if (d_.nivelTab && isVisible()) focusNextChild();
        return;
    }
    if (d_.periodoListaDet &&
        (s == Sentido::Mensual || s == Sentido::Fechas || s == Sentido::Semana)) {
        // The month combos follow the monthly option, the two date boxes the dates option and the
        // week box the week option.
        for (QComboBox *c : cmbMeses) c->setEnabled(s == Sentido::Mensual);
        txtDatos[4]->setEnabled(s == Sentido::Fechas);
        txtDatos[5]->setEnabled(s == Sentido::Fechas);
        txtDatos[3]->setEnabled(s == Sentido::Semana);
    }
}

bool frmRepConcentrado::txtDatos_Validate(int indice) {
    QLineEdit *b = txtDatos[size_t(indice)];
    // A missing or disabled box always lets the focus go.
    if (!b || !b->isEnabled()) return true;
    if (indice >= 4) {
        // The date boxes, checked while the dates period is on.
        const QString t = b->text();
        // The text is cut by position, not at the slashes: characters 0–1 are the day, 3–4 the
        // month and 6–9 the year. A result of 1 reports the year, 2 the month and any other
        // non-zero value the day.
        const int r = fnValidaDiaMesAnio(t.mid(0, 2), t.mid(3, 2), t.mid(6, 4));
        // A date passes only when it is valid and its claveFecha is positive.
        if (r == 0 && claveFecha(t) > 0) return true;
        ui::ui().setStatus(r == 1   ? QStringLiteral("Error en Años")
                           : r == 2 ? QStringLiteral("Error en Meses")
                                    : QStringLiteral("Error en Días"));
        return false;
    }
    const QString estado = txtDatos[0]->text();
    // At most two passes: a key picked in the first pass is checked again in the second, and a
    // second request for the picker gives up.
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        const RevisionCaja r = revisaCajaLugar(db::cnBD(), d_, indice, estado, b->text());
        if (r.error.type() != QSqlError::NoError) {
            ui::ui().message(db::errorText(r.error), ui::Icon::Critical,
                             QStringLiteral("Reportes DUVO"));
            return false;
        }
        switch (r.accion) {
        // The accepted text written back may differ from what was typed.
        case RevisionCaja::Acepta: b->setText(r.texto); return true;
        case RevisionCaja::PideEstado:
            // To the state box when it is open (at the state level it is);
            // otherwise the focus stays here.
            if (txtDatos[0]->isEnabled())
                QTimer::singleShot(0, txtDatos[0], [box = txtDatos[0]] { box->setFocus(); });
            return false;
        case RevisionCaja::AbrePicker:
            if (vuelta > 0) return false;
            const std::optional<QString> clave = eligeLugar(d_, indice, estado);
            if (!clave) return false;  // cancelled: the box as it was, the focus in it
            // The picked key goes into the box, and the loop checks it again.
            ui::writeBoxText(b, *clave);
            break;
        }
    }
    return false;
}

void frmRepConcentrado::cmdImprimir_Click() {
    const Elecciones e = elecciones();
    // The dialog stays open after the report runs, so another can be asked for.
    ejecutaReporte(d_.nombre, e);
}

void frmRepConcentrado::keyPressEvent(QKeyEvent *e) {
    // Esc that no place box took: never the dialog's own close.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        // A cancel button set by the window's hook takes Esc first; without one, Esc beeps only
        // when escCierra is off.
        if (cmdCancelar_)
            cmdCancelar_->click();
        else if (!d_.escCierra)
            ui::ui().beep();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmRepConcentrado::cmdSalir_Click() {
    // done ends the exec in prAbreRepConcentrado with Rejected.
    hide();
    done(QDialog::Rejected);
}

void prAbreRepConcentrado(Ventana v, QWidget *parent) {
    frmRepConcentrado *w = nullptr;
    {
        ui::Hourglass reloj;
        w = new frmRepConcentrado(v, parent);
        // Not deleted on close, because the opener deletes it itself once exec returns.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // The defaults are set before the dialog is shown, so optReporte_Click moves no focus
        // while they run.
        w->ponDefaults();
    }
    // Centred on the screen.
    if (QScreen *s = w->screen()) w->move(s->availableGeometry().center() - w->rect().center());
    // exec blocks until cmdSalir_Click or another done ends the dialog.
    w->exec();
    delete w;
}

// One opener per window, each handing its Ventana to prAbreRepConcentrado.
void prAbreRepListaDet(QWidget *parent) {
    prAbreRepConcentrado(Ventana::ListaDet, parent);
}
void prAbreRepListaMX(QWidget *parent) {
    prAbreRepConcentrado(Ventana::ListaMX, parent);
}
void prAbreRepPrinCau(QWidget *parent) {
    prAbreRepConcentrado(Ventana::PrinCau, parent);
}
void prAbreRepPorProg(QWidget *parent) {
    prAbreRepConcentrado(Ventana::PorProg, parent);
}
void prAbreRepProgPrior(QWidget *parent) {
    prAbreRepConcentrado(Ventana::ProgPrior, parent);
}
void prAbreRepEDAS_IRAS(QWidget *parent) {
    prAbreRepConcentrado(Ventana::EdasIras, parent);
}

}  // namespace duvo::concentrated_reports
