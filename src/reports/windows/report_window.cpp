/*
 * Builds the "Reportes DUVO" filter window as a view for p_, which holds the report state and its
 * logic. construye creates and names every widget, conecta routes each user action to a p_ call,
 * and refresca repaints all widgets from p_.estado(). While refresca runs, pintando_ is true and
 * every handler ignores its signal, so changes made by the code are not fed back to p_ as user
 * choices. enCorrida and closeEvent keep the window in step with a running report. prAbreReportes
 * reuses one live window rather than opening another.
 */
#include "reports/windows/report_window.h"

#include "common/db/database.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace duvo::reportes {

namespace {

// Pairs each Combo with the object name its box gets. construye and conecta both walk this table,
// and each slot refresca paints needs an entry here, or combos_ holds no widget for it.
struct NombreCombo {
    Combo combo;
    const char *nombre;
};
const NombreCombo kNombres[] = {
    {Combo::Reporte, "cmbReporte"},
    {Combo::SubReporte, "cmbSubReporte"},
    {Combo::Tipo, "cmbTipo"},
    {Combo::Entidad, "cmbEntidad"},
    {Combo::Jurisdiccion, "cmbJurisdiccion"},
    {Combo::Municipio, "cmbMunicipio"},
    {Combo::Clues, "cmbClues"},
    {Combo::Sitio, "cmbSitioOcurrencia"},
    {Combo::Derechohabiencia, "cmbDerechohabiencia"},
    {Combo::Sexo, "cmbSexo"},
    {Combo::Anio, "cmbAnio"},
    {Combo::MesUno, "cmbMesUno"},
    {Combo::MesDos, "cmbMesDos"},
    {Combo::Grupos, "cmbGrupos"},
    {Combo::Quinquenal, "cmbQuinquenal"},
    {Combo::EdadUno, "cmbEdadUno"},
    {Combo::EdadDos, "cmbEdadDos"},
};

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression. The name is read as Latin-1.
template <typename T>
T *nombrado(T *w, const char *nombre) {
    w->setObjectName(QString::fromLatin1(nombre));
    return w;
}

}  // namespace

// p_ gets the database and this window. versiones_ starts at -1, so the first refresca fills every
// combo unless its list version is -1. p_.carga() runs last, once every widget and connection
// exists.
frmReportes::frmReportes(QSqlDatabase db, QWidget *parent) : QWidget(parent), p_(db, this) {
    setObjectName(QStringLiteral("frmReportes"));
    // A window of its own over the main window, without minimise or maximise box.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Reportes DUVO"));
    for (int &v : versiones_) v = -1;
    construye();
    conecta();
    resize(884, 560);
    p_.carga();
}

void frmReportes::construye() {
    // The style sheet picks group boxes by object name, so the names given through nombrado decide
    // which frames are bold or italic and which one is dark green.
    setStyleSheet(
        QStringLiteral("QGroupBox#frmReportes, QGroupBox#frmFiltros { font-weight: bold; }"
                       "QGroupBox#frmPeriodo, QGroupBox#frmEdad, QGroupBox#frmCausas, "
                       "QGroupBox#frmNotificacion { font-weight: bold; font-style: italic; }"
                       "QGroupBox#frmCausas { color: darkgreen; }"));
    // Creates one combo per table entry and stores it at combos_[int(combo)], where combo() finds
    // it later.
    for (const NombreCombo &n : kNombres) {
        auto *c = nombrado(new QComboBox(this), n.nombre);
        c->setEditable(false);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Short lists keep the window within its size when their frames show.
        const bool corta =
            n.combo == Combo::Anio || n.combo == Combo::EdadUno || n.combo == Combo::EdadDos;
        const bool mes = n.combo == Combo::MesUno || n.combo == Combo::MesDos;
        // Sets the width in characters: 4 for the year and the two age bounds, 8 for the months
        // and 10 for the rest.
        c->setMinimumContentsLength(corta ? 4 : mes ? 8 : 10);
        combos_[static_cast<int>(n.combo)] = c;
    }
    auto *raiz = new QVBoxLayout(this);

    // Top frame: the kind and its sub-report.
    auto *arriba =
        nombrado(new QGroupBox(QStringLiteral("Selección de Reporte"), this), "frmReportes");
    auto *la = new QHBoxLayout(arriba);
    la->addWidget(combo(Combo::Reporte), 1);
    la->addWidget(combo(Combo::SubReporte), 1);
    // The top frame has the name "frmReportes", the same as the window, and enCorrida finds it by
    // that name.
    raiz->addWidget(arriba);

    frmFiltros =
        nombrado(new QGroupBox(QStringLiteral("Configuración de Filtros"), this), "frmFiltros");
    auto *filtros = new QHBoxLayout(frmFiltros);
    // The filter frame takes all the extra height (stretch 1), while the top frame and the button
    // row keep their natural height.
    raiz->addWidget(frmFiltros, 1);

    // Left column: place, period, extemporaneous records.
    auto *izq = new QVBoxLayout;
    auto *lugar = new QGridLayout;
    const struct {
        const char *texto;
        Combo combo;
    } lugares[] = {{"Tipo", Combo::Tipo},
                   {"Entidad", Combo::Entidad},
                   {"Jurisdicción", Combo::Jurisdiccion},
                   {"Municipio", Combo::Municipio},
                   {"CLUES", Combo::Clues}};
    // Counts grid rows, one per entry in lugares, so Tipo lands in row 0 and CLUES in row 4.
    int fila = 0;
    for (const auto &l : lugares) {
        lugar->addWidget(new QLabel(QString::fromUtf8(l.texto), frmFiltros), fila, 0);
        lugar->addWidget(combo(l.combo), fila++, 1);
    }
    lugar->setColumnStretch(1, 1);
    izq->addLayout(lugar);

    frmPeriodo = nombrado(new QGroupBox(QStringLiteral("Periodo"), frmFiltros), "frmPeriodo");
    auto *per = new QGridLayout(frmPeriodo);
    optPeriodoTodo =
        nombrado(new QRadioButton(QStringLiteral("Toda la Base (Incluye Fechas No Especificadas)"),
                                  frmPeriodo),
                 "optPeriodoTodo");
    optPeriodoMes = nombrado(new QRadioButton(QStringLiteral("Mes"), frmPeriodo), "optPeriodoMes");
    optPeriodoDias = nombrado(new QRadioButton(QStringLiteral("Selección de Días"), frmPeriodo),
                              "optPeriodoDias");
    lblAnio = new QLabel(QStringLiteral("Año"), frmPeriodo);
    lblMesUno = new QLabel(QStringLiteral("Mes"), frmPeriodo);
    lblMesDos = new QLabel(QStringLiteral("a"), frmPeriodo);
    lblA = new QLabel(QStringLiteral("a"), frmPeriodo);
    picFechaInicial = nombrado(new QDateEdit(frmPeriodo), "picFechaInicial");
    picFechaFinal = nombrado(new QDateEdit(frmPeriodo), "picFechaFinal");
    for (QDateEdit *d : {picFechaInicial, picFechaFinal}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    // Each option with its controls on the line under it.
    per->addWidget(optPeriodoTodo, 0, 0, 1, 7);
    per->addWidget(optPeriodoMes, 1, 0, 1, 7);
    per->addWidget(lblAnio, 2, 1);
    per->addWidget(combo(Combo::Anio), 2, 2);
    per->addWidget(lblMesUno, 2, 3);
    per->addWidget(combo(Combo::MesUno), 2, 4);
    per->addWidget(lblMesDos, 2, 5);
    per->addWidget(combo(Combo::MesDos), 2, 6);
    per->addWidget(optPeriodoDias, 3, 0, 1, 7);
    per->addWidget(picFechaInicial, 4, 1, 1, 2);
    per->addWidget(lblA, 4, 3);
    per->addWidget(picFechaFinal, 4, 4, 1, 1);
    // Column 0 is at least 12 pixels wide and holds nothing under the options, so the year, month
    // and date controls show indented beneath their option.
    per->setColumnMinimumWidth(0, 12);
    // Columns 4 and 6, which hold the two month lists, share the extra width; column 4 also holds
    // picFechaFinal.
    per->setColumnStretch(4, 1);
    per->setColumnStretch(6, 1);
    izq->addWidget(frmPeriodo);
    chkExtemporaneos =
        nombrado(new QCheckBox(QStringLiteral("Incluir Registros Extemporaneos"), frmFiltros),
                 "chkExtemporaneos");
    izq->addWidget(chkExtemporaneos);
    izq->addStretch(1);
    filtros->addLayout(izq, 1);

    // Right column: population, age, causes or notifications.
    auto *der = new QVBoxLayout;
    auto *pob = new QGridLayout;
    pob->addWidget(new QLabel(QStringLiteral("Sitio de Ocurrencia"), frmFiltros), 0, 0);
    pob->addWidget(combo(Combo::Sitio), 0, 1);
    pob->addWidget(new QLabel(QStringLiteral("Derechohabiencia"), frmFiltros), 1, 0);
    pob->addWidget(combo(Combo::Derechohabiencia), 1, 1);
    lblSexo = nombrado(new QLabel(QStringLiteral("Sexo"), frmFiltros), "lblSexo");
    pob->addWidget(lblSexo, 2, 0);
    pob->addWidget(combo(Combo::Sexo), 2, 1);
    pob->setColumnStretch(1, 1);
    der->addLayout(pob);

    frmEdad = nombrado(new QGroupBox(QStringLiteral("Edad"), frmFiltros), "frmEdad");
    auto *ed = new QGridLayout(frmEdad);
    optGrupos =
        nombrado(new QRadioButton(QStringLiteral("Grandes Grupos de Edad"), frmEdad), "optGrupos");
    optQuinquenal =
        nombrado(new QRadioButton(QStringLiteral("Edad Quinquenal"), frmEdad), "optQuinquenal");
    optDesagregada = nombrado(new QRadioButton(QStringLiteral("Edad Desagregada de"), frmEdad),
                              "optDesagregada");
    ed->addWidget(optGrupos, 0, 0);
    ed->addWidget(combo(Combo::Grupos), 0, 1, 1, 3);
    ed->addWidget(optQuinquenal, 1, 0);
    ed->addWidget(combo(Combo::Quinquenal), 1, 1, 1, 3);
    ed->addWidget(optDesagregada, 2, 0);
    ed->addWidget(combo(Combo::EdadUno), 2, 1);
    ed->addWidget(new QLabel(QStringLiteral("a"), frmEdad), 2, 2);
    ed->addWidget(combo(Combo::EdadDos), 2, 3);
    ed->setColumnStretch(1, 1);
    ed->setColumnStretch(3, 1);
    der->addWidget(frmEdad);

    frmCausas =
        nombrado(new QGroupBox(QStringLiteral("Selección de Causas"), frmFiltros), "frmCausas");
    auto *ca = new QGridLayout(frmCausas);
    optTodo = nombrado(new QRadioButton(QStringLiteral("Todas"), frmCausas), "optTodo");
    optCapitulo =
        nombrado(new QRadioButton(QStringLiteral("Capítulo(s)"), frmCausas), "optCapitulo");
    optCausa = nombrado(new QRadioButton(QStringLiteral("Causa(s)"), frmCausas), "optCausa");
    auto *opciones = new QHBoxLayout;
    for (QRadioButton *o : {optTodo, optCapitulo, optCausa}) opciones->addWidget(o);
    ca->addLayout(opciones, 0, 0, 1, 3);
    lstOrigen = nombrado(new QListWidget(frmCausas), "lstOrigen");
    lstSeleccion = nombrado(new QListWidget(frmCausas), "lstSeleccion");
    // Both lists allow extended selection, so ">" and "<" can move several rows at once.
    for (QListWidget *l : {lstOrigen, lstSeleccion})
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *mov = new QVBoxLayout;
    // Each entry holds the address of the member to fill, so the loop below creates, labels and
    // stores all four move buttons.
    const struct {
        QPushButton **boton;
        const char *nombre, *texto, *ayuda;
    } botones[] = {{&cmdMasUno, "cmdMasUno", ">", "Agregar"},
                   {&cmdMasTodos, "cmdMasTodos", ">>", "Agregar todos"},
                   {&cmdMenosUno, "cmdMenosUno", "<", "Quitar"},
                   {&cmdMenosTodos, "cmdMenosTodos", "<<", "Quitar todos"}};
    mov->addStretch(1);
    for (const auto &b : botones) {
        *b.boton = nombrado(new QPushButton(QString::fromLatin1(b.texto), frmCausas), b.nombre);
        (*b.boton)->setToolTip(QString::fromLatin1(b.ayuda));
        (*b.boton)->setAutoDefault(false);
        mov->addWidget(*b.boton);
    }
    mov->addStretch(1);
    ca->addWidget(lstOrigen, 1, 0);
    ca->addLayout(mov, 1, 1);
    ca->addWidget(lstSeleccion, 1, 2);
    der->addWidget(frmCausas, 1);

    frmNotificacion =
        nombrado(new QGroupBox(QStringLiteral("Notificacion"), frmFiltros), "frmNotificacion");
    auto *no = new QVBoxLayout(frmNotificacion);
    chkAllNotificaciones = nombrado(
        new QCheckBox(QStringLiteral("Seleccionar todo"), frmNotificacion), "chkAllNotificaciones");
    lstNotificaciones = nombrado(new QListWidget(frmNotificacion), "lstNotificaciones");
    no->addWidget(chkAllNotificaciones);
    no->addWidget(lstNotificaciones);
    der->addWidget(frmNotificacion, 1);
    der->addStretch(0);
    filtros->addLayout(der, 1);

    // The buttons, at the right under the frames. The stop button is live only
    // while a run goes.
    auto *abajo = new QHBoxLayout;
    abajo->addStretch(1);
    cmdGenerarReporte =
        nombrado(new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                 QStringLiteral("Reporte"), this),
                 "cmdGenerarReporte");
    cmdDetener = nombrado(new QPushButton(style()->standardIcon(QStyle::SP_BrowserStop),
                                          QStringLiteral("Detener"), this),
                          "cmdDetener");
    cmdSalir = nombrado(new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                                        QStringLiteral("Salir"), this),
                        "cmdSalir");
    cmdDetener->setEnabled(false);
    for (QPushButton *b : {cmdGenerarReporte, cmdDetener, cmdSalir}) {
        b->setAutoDefault(false);
        abajo->addWidget(b);
    }
    raiz->addLayout(abajo);
}

void frmReportes::conecta() {
    // Combos report through activated, which Qt emits only for a user's choice; the pintando_
    // check guards it all the same. Each lambda captures its own Combo c and passes the chosen
    // index.
    for (const NombreCombo &n : kNombres) {
        const Combo c = n.combo;
        connect(combo(c), &QComboBox::activated, this, [this, c](int i) {
            if (!pintando_) p_.elige(c, i);
        });
    }
    // alPulsar wraps an action in a clicked handler that is skipped while pintando_ is set. The
    // action is copied into the handler, so each call keeps its own.
    auto alPulsar = [this](QAbstractButton *b, auto hace) {
        connect(b, &QAbstractButton::clicked, this, [this, hace] {
            if (!pintando_) hace();
        });
    };
    alPulsar(optPeriodoTodo, [this] { p_.eligePeriodo(OpcionPeriodo::Todo); });
    alPulsar(optPeriodoMes, [this] { p_.eligePeriodo(OpcionPeriodo::Mes); });
    alPulsar(optPeriodoDias, [this] { p_.eligePeriodo(OpcionPeriodo::Dias); });
    alPulsar(optGrupos, [this] { p_.eligeEdad(Agrupacion::GrandesGrupos); });
    alPulsar(optQuinquenal, [this] { p_.eligeEdad(Agrupacion::Quinquenal); });
    alPulsar(optDesagregada, [this] { p_.eligeEdad(Agrupacion::Desagregada); });
    alPulsar(optTodo, [this] { p_.eligeCausa(OpcionCausa::Todo); });
    alPulsar(optCapitulo, [this] { p_.eligeCausa(OpcionCausa::Capitulo); });
    alPulsar(optCausa, [this] { p_.eligeCausa(OpcionCausa::Causa); });
    alPulsar(cmdMasUno, [this] { p_.agrega(elegidos(lstOrigen)); });
    alPulsar(cmdMasTodos, [this] { p_.agregaTodas(); });
    alPulsar(cmdMenosUno, [this] { p_.quita(elegidos(lstSeleccion)); });
    alPulsar(cmdMenosTodos, [this] { p_.quitaTodas(); });
    alPulsar(chkExtemporaneos, [this] { p_.marcaExtemporaneos(chkExtemporaneos->isChecked()); });
    alPulsar(chkAllNotificaciones,
             [this] { p_.marcaTodasNotificaciones(chkAllNotificaciones->isChecked()); });
    alPulsar(cmdGenerarReporte, [this] { p_.generaReporte(); });
    alPulsar(cmdDetener, [this] { p_.detiene(); });
    // Salir only hides the window and does not close or delete it, so prAbreReportes later shows
    // the same window with its state.
    alPulsar(cmdSalir, [this] { hide(); });
    connect(lstOrigen, &QListWidget::itemDoubleClicked, this,
            [this] { p_.agrega(elegidos(lstOrigen)); });
    connect(lstSeleccion, &QListWidget::itemDoubleClicked, this,
            [this] { p_.quita(elegidos(lstSeleccion)); });
    // itemChanged also fires when refresca sets check states. The pintando_ guard stops those
    // repaint changes from reaching p_ as user marks.
    connect(lstNotificaciones, &QListWidget::itemChanged, this, [this](QListWidgetItem *it) {
        if (!pintando_)
            p_.marcaNotificacion(lstNotificaciones->row(it), it->checkState() == Qt::Checked);
    });
    // dateChanged fires for setDate and range changes in refresca as well as for the user; the
    // guard drops the repaint cases.
    connect(picFechaInicial, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!pintando_) p_.cambiaFechaInicial(d);
    });
    connect(picFechaFinal, &QDateEdit::dateChanged, this, [this](const QDate &d) {
        if (!pintando_) p_.cambiaFechaFinal(d);
    });
}

// Returns the row numbers of the selected items in the order selectedItems gives them, not sorted.
// An empty selection gives an empty list.
QList<int> frmReportes::elegidos(QListWidget *lista) {
    QList<int> r;
    for (QListWidgetItem *it : lista->selectedItems()) r << lista->row(it);
    return r;
}

// Esc is consumed in every case, even when neither branch applies, so it never goes on to
// QWidget's handling; all other keys do.
void frmReportes::keyPressEvent(QKeyEvent *event) {
    // Esc stops a run; otherwise, while the cause frame is shown, it presses "<<"
    // (the window's cancel button).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (p_.corriendo())
            p_.detiene();
        else if (p_.estado().causasVisible)
            p_.quitaTodas();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Repaints the whole window from p_.estado() with pintando_ set throughout, so the signals these
// setters raise are ignored by conecta's handlers.
void frmReportes::refresca() {
    const EstadoReportes &e = p_.estado();
    pintando_ = true;
    for (int i = 0; i < kCombos; ++i) {
        const ListaDesplegable &l = e.combos[i];
        QComboBox *c = combos_[i];
        // A combo's items are rebuilt only when its list version differs from the last one
        // painted. For example, if version 3 was painted and the state still says 3, the items
        // stay and only the index, enabled and visible flags are set.
        if (versiones_[i] != l.version) {
            c->clear();
            c->addItems(l.items);
            versiones_[i] = l.version;
        }
        c->setCurrentIndex(l.actual);
        c->setEnabled(l.habilitada);
        c->setVisible(l.visible);
    }
    // The Sexo caption follows its combo's visibility.
    lblSexo->setVisible(e.combo(Combo::Sexo).visible);
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblAnio, combo(Combo::Anio), lblMesUno,
                                          combo(Combo::MesUno), lblMesDos, combo(Combo::MesDos)})
        w->setVisible(e.mesesVisibles);
    for (QWidget *w : std::initializer_list<QWidget *>{picFechaInicial, lblA, picFechaFinal})
        w->setVisible(e.diasVisibles);
    optPeriodoTodo->setChecked(e.periodo == OpcionPeriodo::Todo);
    optPeriodoMes->setChecked(e.periodo == OpcionPeriodo::Mes);
    optPeriodoDias->setChecked(e.periodo == OpcionPeriodo::Dias);
    const struct {
        QDateEdit *d;
        const SelectorFecha &s;
    } fechas[] = {{picFechaInicial, e.fechaInicial}, {picFechaFinal, e.fechaFinal}};
    for (const auto &f : fechas) {
        // The range is set only when both bounds are valid, and it is set before the date, so a
        // new value is checked against the new range.
        if (f.s.minima.isValid() && f.s.maxima.isValid()) f.d->setDateRange(f.s.minima, f.s.maxima);
        if (f.s.valor.isValid()) f.d->setDate(f.s.valor);
        f.d->setEnabled(f.s.habilitado);
    }
    chkExtemporaneos->setChecked(e.extemporaneos);

    frmEdad->setVisible(e.edadVisible);
    optGrupos->setChecked(e.edad == Agrupacion::GrandesGrupos);
    optQuinquenal->setChecked(e.edad == Agrupacion::Quinquenal);
    optDesagregada->setChecked(e.edad == Agrupacion::Desagregada);

    frmCausas->setVisible(e.causasVisible);
    optTodo->setChecked(e.causa == OpcionCausa::Todo);
    optCapitulo->setChecked(e.causa == OpcionCausa::Capitulo);
    optCausa->setChecked(e.causa == OpcionCausa::Causa);
    // The two cause lists are refilled together, only when versionCausas changes, and a refill
    // drops the user's selection in them.
    if (versionCausas_ != e.versionCausas) {
        lstOrigen->clear();
        lstOrigen->addItems(e.origen);
        lstSeleccion->clear();
        lstSeleccion->addItems(e.seleccion);
        versionCausas_ = e.versionCausas;
    }

    frmNotificacion->setVisible(e.notificacionesVisible);
    chkAllNotificaciones->setChecked(e.todasNotificaciones);
    // Notification rows are rebuilt only when their count differs from the state's, but their
    // check marks are set on every pass.
    if (lstNotificaciones->count() != e.notificaciones.size()) {
        lstNotificaciones->clear();
        for (const QString &n : e.notificaciones) {
            auto *it = new QListWidgetItem(n, lstNotificaciones);
            // Rows are user-checkable; a user's click raises itemChanged, which conecta passes to
            // marcaNotificacion with the row.
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        }
    }
    // marcas.value(i) gives false for an index past its end. For example, three notifications with
    // marcas {true} leave rows 1 and 2 unchecked.
    for (int i = 0; i < e.notificaciones.size(); ++i)
        lstNotificaciones->item(i)->setCheckState(e.marcas.value(i) ? Qt::Checked : Qt::Unchecked);
    // The guard comes down only after the last setter.
    pintando_ = false;
}

void frmReportes::enfocaNotificaciones() {
    lstNotificaciones->setFocus();
}

// During a run, the filters, the top frame, Reporte and Salir are disabled and only Detener is
// enabled; passing false reverses all of them.
void frmReportes::enCorrida(bool corriendo) {
    for (QWidget *w : std::initializer_list<QWidget *>{frmFiltros, cmdGenerarReporte, cmdSalir})
        w->setEnabled(!corriendo);
    // findChild searches only the children, so the name "frmReportes" finds the top group box and
    // not the window, which has the same name.
    if (auto *arriba = findChild<QGroupBox *>(QStringLiteral("frmReportes")))
        arriba->setEnabled(!corriendo);
    cmdDetener->setEnabled(corriendo);
}

// Ignoring the event also keeps WA_DeleteOnClose from deleting the window while a run goes.
void frmReportes::closeEvent(QCloseEvent *event) {
    // A run in progress is stopped first; the window goes once it has ended.
    if (p_.corriendo()) {
        p_.detiene();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// The static QPointer becomes null once a closed window is deleted through WA_DeleteOnClose, so
// the next call builds a new one. Otherwise the same window, possibly hidden by Salir, is shown
// and brought to the front.
frmReportes *prAbreReportes(QWidget *principal) {
    static QPointer<frmReportes> ventana;
    if (!ventana) {
        ventana = new frmReportes(db::cnBD(), principal);
        ventana->setAttribute(Qt::WA_DeleteOnClose);
    }
    ventana->show();
    ventana->raise();
    ventana->activateWindow();
    return ventana;
}

}  // namespace duvo::reportes
