/*
 * Builds the main MDI window: its menu bar of named items, a status bar of five panels, a central
 * area that can show a background picture, and the statistics-office mode that swaps the open
 * database. buildMenus creates each item by name. An item given its own function runs it directly;
 * every other item stays disabled until setHandler registers an opener, and runItem dispatches its
 * triggers, sending captures through abreCaptura and reports through runReportItem. The live
 * window is kept in g_instance. The constructor hooks the status-text sink and the refresh run
 * after a new working database, and the destructor unhooks both. Child windows are found and
 * closed by object name, and the toolbar helpers at the end give data windows a common set of
 * images.
 */
#include "startup/windows/main_window.h"

#include "common/windows/access_keys.h"
#include "common/windows/qt_ui.h"
#include "startup/apply_params.h"
#include "startup/start_checks.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QSqlError>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "common/db/database.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "startup/users.h"
#include "startup/windows/login_window.h"

namespace duvo::startup {

namespace {

// The window returned by instance(). It is set at the end of the constructor and cleared only by
// that same window's destructor.
mdiPrincipal *g_instance = nullptr;

// The icon is drawn at run time, so it needs no image file: a rounded square holding a white bold
// letter.
QIcon programIcon() {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 84, 147));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(20);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("D"));
    return QIcon(pm);
}

}  // namespace

// ---------------------------------------------------------------- AreaMDI

void AreaMDI::setPicture(const QPixmap &p) {
    picture_ = p;
    // Only the viewport is repainted, since paintEvent draws the picture onto it.
    viewport()->update();
}

void AreaMDI::paintEvent(QPaintEvent *e) {
    QMdiArea::paintEvent(e);
    // The base class paints the background first, and the picture is drawn over it, centred, at
    // its own size. A 200x100 picture in an 800x600 viewport lands at (300,250); a picture larger
    // than the viewport gets negative offsets and is cropped evenly on both sides.
    if (picture_.isNull()) return;
    QPainter p(viewport());
    const QRect r = viewport()->rect();
    p.drawPixmap((r.width() - picture_.width()) / 2, (r.height() - picture_.height()) / 2,
                 picture_);
}

// ---------------------------------------------------------------- mdiPrincipal

mdiPrincipal::mdiPrincipal(QWidget *parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mdiPrincipal"));
    setWindowTitle(tituloSistema() + QStringLiteral(" - DUVO"));
    setWindowIcon(programIcon());
    area_ = new AreaMDI(this);
    area_->setObjectName(QStringLiteral("AreaMDI"));
    // The palette's dark brush fills the area behind the child windows and around the picture.
    area_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(area_);
    resize(1024, 700);

    tmrMDI_ = new QTimer(this);
    tmrMDI_->setObjectName(QStringLiteral("tmrMDI"));

    // Held as a member function object that mnuArch0 calls. An empty path from it means the
    // operator cancelled, and nothing changes.
    fnSeleccionaBaseINEGI = [] {
        return ui::ui().openFile(QStringLiteral("Base de datos de INEGI"), paths::datosDir(),
                                 QStringLiteral("Microsoft Access MDBs (*.mdb)"));
    };

    buildMenus();
    buildStatusBar();
    // Alt+letter in an active child window presses the child's own control.
    ui::childAccessKeysFirst(area_, menuBar());

    // pnlMensajes: the program's status text lands in panel 1, painted at once:
    // it is mostly set just before work that keeps the event loop waiting.
    ui::qtUi().setStatusSink([this](const QString &t) {
        panels_[0]->setText(t);
        panels_[0]->repaint();
    });
    // Recorded before the refresh hook is installed; the destructor undoes both together.
    g_instance = this;
    // A new working database chosen in the start parameters shows here.
    mainWindowRefresh() = [this](const QString &dataFile, QSqlError *err) {
        // The entity panel is refreshed first. The report data file is set even when that refresh
        // fails, and the returned value tells the caller whether the panel text could be read.
        const bool ok = prMuestraEntidadBarra(err);
        setReportDataFile(dataFile);
        return ok;
    };
}

mdiPrincipal::~mdiPrincipal() {
    // Only the registered instance unhooks the shared sink and refresh, so destroying any other
    // mdiPrincipal leaves the live one connected.
    if (g_instance == this) {
        g_instance = nullptr;
        ui::qtUi().setStatusSink(nullptr);
        mainWindowRefresh() = nullptr;
    }
}

mdiPrincipal *mdiPrincipal::instance() { return g_instance; }

// ---- menus

QAction *mdiPrincipal::addItem(QMenu *m, const QString &name, const QString &caption,
                               std::function<void()> own) {
    // Every item, shown or not, is kept in actions_ under its name; setHandler, action and runItem
    // find it there. A repeated name replaces the earlier entry in the map.
    QAction *a = m->addAction(caption);
    a->setObjectName(name);
    actions_.insert(name, a);
    // An own function is bound directly and marks the item, so setHandler never replaces it. Any
    // other item's trigger goes through runItem, which looks up the handler when the item is
    // triggered, not when it is built.
    if (own) {
        ownItems_.insert(name);
        connect(a, &QAction::triggered, this, [own = std::move(own)] { own(); });
    } else {
        a->setEnabled(false);  // until an opener is registered
        connect(a, &QAction::triggered, this, [this, name] { runItem(name); });
    }
    return a;
}

// Separators are registered by name too, so their visibility can be switched later, as
// prMuestraUsuarios does for mnuHerra(8).
QAction *mdiPrincipal::addSeparator(QMenu *m, const QString &name) {
    QAction *a = m->addSeparator();
    a->setObjectName(name);
    actions_.insert(name, a);
    return a;
}

void mdiPrincipal::buildMenus() {
    QMenuBar *bar = menuBar();
    // A null parent puts the menu on the bar. Every menu is registered by name, which is how
    // menu() and prCambiaMenuOpciones find it.
    auto newMenu = [&](QMenu *parentMenu, const QString &name, const QString &caption) {
        QMenu *m = parentMenu ? parentMenu->addMenu(caption) : bar->addMenu(caption);
        m->setObjectName(name);
        menus_.insert(name, m);
        return m;
    };
    // Names and captions are decoded as UTF-8, so the accented captions come out right.
    const auto s = [](const char *t) { return QString::fromUtf8(t); };

    // The menus and items the program keeps hidden appear only under the
    // setting Menus/MostrarOcultos.
    const bool ocultos = mostrarOcultos();

    // Archivo
    QMenu *arch = newMenu(nullptr, s("mnuArchivo"), s("&Archivo"));
    // Its own function switches the statistics-office mode on and off; the item is visible only
    // under the setting.
    addItem(arch, s("mnuArch(0)"), s("Abrir &base de INEGI"), [this] { mnuArch0(); })
        ->setVisible(ocultos);
    addItem(arch, s("mnuArch(1)"), s("&Salir"), [this] { close(); });

    // Catálogos: the whole menu is not shown; its items open once registered.
    QMenu *cat = newMenu(nullptr, s("mnuCatalogos"), s("&Catálogos"));
    // Hiding the menu's action removes the whole menu from the bar, while its items still exist
    // and can still receive handlers.
    cat->menuAction()->setVisible(ocultos);
    addItem(cat, s("mnuCat(0)"), s("&Estados"));
    addItem(cat, s("mnuCat(1)"), s("&Jurisdicciones"));
    addItem(cat, s("mnuCat(2)"), s("&Municipios"));
    addItem(cat, s("mnuCat(3)"), s("&Localidades"));
    // The offices' window has no item of its own; index 4 is free for it.
    addItem(cat, s("mnuCat(4)"), s("Of&icialías"))->setVisible(ocultos);
    addSeparator(cat, s("mnuCat(5)"));
    addItem(cat, s("mnuCat(6)"), s("Lista &Detallada"));
    addItem(cat, s("mnuCat(7)"), s("Lista &Uno"));
    addSeparator(cat, s("mnuCat(8)"));
    addItem(cat, s("mnuCat(9)"), s("Lista Me&xicana"));
    addItem(cat, s("mnuCat(10)"), s("Principales &Causas"));
    addSeparator(cat, s("mnuCat(11)"));
    addItem(cat, s("mnuCat(12)"), s("&Ocupación Habitual"));
    addItem(cat, s("mnuCat(13)"), s("Deroc&hohabiencia"));
    addSeparator(cat, s("mnuCat(14)"));
    addItem(cat, s("mnuCat(15)"), s("P&rogramas Prioritarios"));
    // The ailments' window has no item of its own; index 16 is free for it.
    addItem(cat, s("mnuCat(16)"), s("P&adecimientos"));
    addSeparator(cat, s("mnuCat(17)"));
    QMenu *pob = newMenu(cat, s("mnuPoblacion"), s("Población"));
    QMenu *es = newMenu(pob, s("mnuGpoEdadSexo"), s("&Grupo de Edad y Sexo"));
    addItem(es, s("mnuES(0)"), s("&Estado"));
    addItem(es, s("mnuES(1)"), s("&Jurisdicción"));
    addItem(es, s("mnuES(2)"), s("&Municipio"));
    QMenu *nvr = newMenu(pob, s("mnuNacVivos"), s("&Nacidos Vivos Registrados"));
    addItem(nvr, s("mnuNacVR(0)"), s("&Estado"));
    addItem(nvr, s("mnuNacVR(1)"), s("&Jurisdicción"));
    addItem(nvr, s("mnuNacVR(2)"), s("&Municipio"));
    addSeparator(cat, s("mnuCat(19)"));
    addItem(cat, s("mnuCat(20)"), s("&Semanas Epidemiológicas"));
    addSeparator(cat, s("mnuCat(21)"));
    addItem(cat, s("mnuCat(22)"), s("&Grupos de Edad"));
    addItem(cat, s("mnuCat(23)"), s("Lista &GBD"));

    // Captura: the two capture windows exclude each other.
    QMenu *cap = newMenu(nullptr, s("mnuCaptura"), s("&Captura"));
    QAction *a = addItem(cap, s("mnuCap(0)"), s("&Certificado de Defunción"));
    // The shortcuts Ctrl+D and Ctrl+F reach runItem just as a click does.
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    a = addItem(cap, s("mnuCap(1)"), s("Certificado de Muerte &Fetal"));
    a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // The earlier paper form of the fetal certificate has no item of its own.
    addItem(cap, s("mnuCap(2)"), s("Defunciones Fetales (formato &anterior)"))
        ->setVisible(ocultos);

    // Reportes
    QMenu *rpt = newMenu(nullptr, s("mnuReportes"), s("&Reportes"));
    addItem(rpt, s("mnuRpt(1)"), s("&Reportes"));
    addItem(rpt, s("mnuRpt(12)"), s("Causas Epidemiológicas y &Muertes Maternas"));
    addSeparator(rpt, s("mnuRpt(13)"));
    addItem(rpt, s("mnuRpt(14)"), s("&Genera Tabla Dinámica"));
    // The concentrated reports have no item of their own; under the setting
    // they get one each, at the report handler's indexes 0 to 10.
    QMenu *conc = newMenu(rpt, s("mnuRptConcentrados"), s("Reportes &Concentrados"));
    conc->menuAction()->setVisible(ocultos);
    addItem(conc, s("mnuRpt(0)"), s("Lista &Detallada y Lista Uno"));
    addItem(conc, s("mnuRpt(2)"), s("Lista &Mexicana"));
    addItem(conc, s("mnuRpt(4)"), s("&Principales Causas"));
    addItem(conc, s("mnuRpt(6)"), s("Por Pro&grama"));
    addItem(conc, s("mnuRpt(8)"), s("Programas P&rioritarios"));
    addItem(conc, s("mnuRpt(10)"), s("&EDAS e IRAS"));
    // The fetal reports by state of residence have no item of their own.
    QMenu *rptFet = newMenu(rpt, s("mnuRptFetales"), s("Reportes &Fetales"));
    rptFet->menuAction()->setVisible(ocultos);
    addItem(rptFet, s("mnuReportesFetales(0)"), s("Por &sexo del producto"));
    addItem(rptFet, s("mnuReportesFetales(1)"), s("Por &quién atendió la expulsión"));
    addItem(rptFet, s("mnuReportesFetales(2)"), s("Por quién &certificó"));

    // Herramientas
    QMenu *her = newMenu(nullptr, s("mnuHerramientas"), s("&Herramientas"));
    addItem(her, s("mnuHerra(0)"), s("&Respaldar Base de Datos"));
    addItem(her, s("mnuHerra(1)"), s("Compactar &Base de Datos"));
    addItem(her, s("mnuHerra(2)"), s("&Actualizar catálogos"));
    addSeparator(her, s("mnuHerra(3)"));
    addItem(her, s("mnuHerra(4)"), s("&Envío"));
    addItem(her, s("mnuHerra(5)"), s("Re&cepción"));
    addSeparator(her, s("mnuHerra(6)"));
    // The Usuarios item and its separator start hidden; prMuestraUsuarios shows them for a
    // supervisor.
    addItem(her, s("mnuHerra(7)"), s("&Usuarios"))->setVisible(false);
    addSeparator(her, s("mnuHerra(8)"))->setVisible(false);
    addItem(her, s("mnuHerra(9)"), s("&Parámetros de Inicio"));
    addSeparator(her, s("mnuHerra(10)"));
    addItem(her, s("mnuHerra(11)"), s("Codificación automatizada MMDS"));
    // The send log browser: opened by no menu of its own, shown with the hidden menus.
    addItem(her, s("mnuBitaEnvio"), s("&Bitácora de envíos"))->setVisible(ocultos);
    // The reception log browser and the received-query view: opened by no menu
    // of their own, shown with the hidden menus.
    addItem(her, s("mnuBitaRecep"), s("Bitácora de recepc&iones"))->setVisible(ocultos);
    addItem(her, s("mnuMuestraRecepcion"), s("&Vista de la consulta (recepción)"))->setVisible(ocultos);

    // Ventana: the list of open child windows; not shown.
    QMenu *ven = newMenu(nullptr, s("mnuVentana"), s("&Ventana"));
    ven->menuAction()->setVisible(ocultos);
    // The list is rebuilt each time the menu opens: one action per child window, titled as the
    // window, which activates that window when chosen.
    connect(ven, &QMenu::aboutToShow, this, [this, ven] {
        ven->clear();
        for (QMdiSubWindow *w : area_->subWindowList()) {
            QAction *wa = ven->addAction(w->windowTitle());
            connect(wa, &QAction::triggered, area_, [this, w] { area_->setActiveSubWindow(w); });
        }
    });

    // Ayuda
    QMenu *ayu = newMenu(nullptr, s("mnuAyuda"), s("A&yuda"));
    // Ayuda shows a placeholder message from its own function, while Acerca de waits for a
    // registered handler.
    addItem(ayu, s("mnuAyuda(0)"), s("&Ayuda"), [] {
        ui::ui().message(QStringLiteral("Ayuda en construcción......"), ui::Icon::Information,
                         QStringLiteral("DUVO"));
    });
    addSeparator(ayu, s("mnuAyuda(1)"));
    addItem(ayu, s("mnuAyuda(2)"), s("Acerca de..."));
}

// Both action() and menu() return null for an unknown name.
QAction *mdiPrincipal::action(const QString &name) const { return actions_.value(name); }
QMenu *mdiPrincipal::menu(const QString &name) const { return menus_.value(name); }

void mdiPrincipal::setHandler(const QString &item, std::function<void()> handler) {
    QAction *a = actions_.value(item);
    // Unknown names, separators and items that have their own function ignore registration.
    if (!a || a->isSeparator() || ownItems_.contains(item)) return;
    if (handler) {
        handlers_.insert(item, std::move(handler));
        // A registered item is enabled only when it is not blocked, so an opener registered after
        // prAplicaSoloConsulta still leaves a blocked item disabled.
        a->setEnabled(!bloqueados_.contains(item));
    } else {
        handlers_.remove(item);
        // An empty function removes the handler and disables the item.
        a->setEnabled(false);
    }
}

// Items with their own function count as handled, so prAplicaSoloConsulta may enable them.
bool mdiPrincipal::hasHandler(const QString &item) const {
    return ownItems_.contains(item) || handlers_.contains(item);
}

void mdiPrincipal::runItem(const QString &name) {
    // A disabled menu (statistics-office mode) keeps its items' shortcuts alive:
    // Ctrl+D must not open the capture window over that database.
    if (QAction *a = actions_.value(name)) {
        // associatedObjects includes the menus that hold the action; one disabled menu among them
        // is enough to drop the trigger.
        for (QObject *o : a->associatedObjects()) {
            const auto *m = qobject_cast<QMenu *>(o);
            if (m && !m->isEnabled()) return;
        }
    }
    // Capture items go through abreCaptura, so the other capture windows are closed first. Report
    // items go through runReportItem and its own error message.
    if (name == QLatin1String("mnuCap(0)")) return abreCaptura(0);
    if (name == QLatin1String("mnuCap(1)")) return abreCaptura(1);
    if (name == QLatin1String("mnuCap(2)")) return abreCaptura(2);
    if (name.startsWith(QLatin1String("mnuRpt("))) return runReportItem(name);
    // The handler is copied out of the map before it runs, so a handler that registers or removes
    // items does not disturb the function being called.
    const auto h = handlers_.value(name);
    if (!h) return;
    // The openers report their own failures; anything that still escapes is shown
    // here rather than ending the program.
    try {
        h();
    } catch (const NumberedError &e) {
        // A numbered error is shown as its number, " - " and its description.
        ui::ui().message(QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
                         ui::Icon::Critical, QStringLiteral("DUVO"));
    } catch (const std::exception &e) {
        ui::ui().message(QString::fromUtf8(e.what()), ui::Icon::Critical, QStringLiteral("DUVO"));
    }
}

void mdiPrincipal::runReportItem(const QString &name) {
    const auto h = handlers_.value(name);
    if (!h) return;
    try {
        h();
    } catch (const std::exception &e) {
        // The status text is cleared when a report stops with an error. A numbered error shows its
        // own number, and any other exception shows 0: the text is the number, " - ", a carriage
        // return and then the description or what().
        ui::ui().setStatus(QString());
        const auto *ne = dynamic_cast<const NumberedError *>(&e);
        const int number = ne ? ne->number() : 0;
        const QString description = ne ? ne->description() : QString::fromUtf8(e.what());
        ui::ui().message(QString::number(number) + QStringLiteral(" - ") + QLatin1Char('\r') +
                             description,
                         ui::Icon::Information, QStringLiteral("Reportes DUVO"));
    }
}

void mdiPrincipal::abreCaptura(int index) {
    // Opening one capture window closes the other first, through its close
    // question: a certificate being keyed there is never dropped unasked, and
    // one the operator keeps keeps this one from opening.
    static const char *const kCapturas[] = {"frmCapCerDef", "frmCapCerDefFetal", "frmDefFetales"};
    // Each of the other capture windows is closed through its close question; if one refuses, this
    // one does not open. For index 1, windows 0 and 2 are tried, in that order.
    for (int i = 0; i < 3; ++i)
        if (i != index && !cierraHijaPreguntando(QLatin1String(kCapturas[i]))) return;
    const QString item = QStringLiteral("mnuCap(%1)").arg(index);
    const auto h = handlers_.value(item);
    // Without a registered opener nothing opens, although the other capture windows have already
    // been closed.
    if (!h) return;
    try {
        h();
    } catch (const std::exception &e) {
        ui::ui().message(QString::fromUtf8(e.what()), ui::Icon::Critical, QStringLiteral("DUVO"));
        return;
    }
    // After opening, the fetal capture window's frame is moved to the top-left corner of the area.
    if (index == 1) {
        if (QWidget *w = hija(QStringLiteral("frmCapCerDefFetal"))) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) sub->move(0, 0);
        }
    }
}

// ---- status bar

void mdiPrincipal::buildStatusBar() {
    stbMDI_ = statusBar();
    stbMDI_->setObjectName(QStringLiteral("stbMDI"));
    stbMDI_->setSizeGripEnabled(true);
    const QStringList tips = {QStringLiteral("Mensajes del DUVO"), QStringLiteral("Entidad"),
                              QStringLiteral("Base de datos activa"),
                              QStringLiteral("Fecha del Sistema"),
                              QStringLiteral("Hora del Sistema")};
    for (int i = 0; i < tips.size(); ++i) {
        auto *l = new QLabel(stbMDI_);
        l->setObjectName(QStringLiteral("pnl%1").arg(i + 1));
        l->setToolTip(tips.at(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setContentsMargins(4, 0, 4, 0);
        if (i == 0) {
            // Panel 1 takes the stretch on the left. Panels 2 to 5 are permanent widgets on the
            // right, with minimum widths of 200, 160, 80 and 80.
            l->setMinimumWidth(300);
            stbMDI_->addWidget(l, 1);
        } else {
            l->setMinimumWidth(i == 1 ? 200 : i == 2 ? 160 : 80);
            l->setAlignment(i >= 3 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            stbMDI_->addPermanentWidget(l);
        }
        // panels_ indexes 0 to 4 match the objects pnl1 to pnl5; panel() takes the 1-based number.
        panels_.append(l);
    }
    // Panels 4 and 5 keep the date and the time by themselves.
    clock_ = new QTimer(this);
    // The clock ticks every second, so a new minute shows within a second; the direct call below
    // fills the panels before the first tick.
    clock_->setInterval(1000);
    connect(clock_, &QTimer::timeout, this, &mdiPrincipal::updateClock);
    clock_->start();
    updateClock();
}

void mdiPrincipal::updateClock() {
    const QDateTime now = session().now();
    // The date is shown as dd/MM/yyyy and the time as HH:mm, both taken from session().now().
    panels_[3]->setText(now.date().toString(QStringLiteral("dd/MM/yyyy")));
    panels_[4]->setText(now.time().toString(QStringLiteral("HH:mm")));
}

// The number is 1-based, so panel(1) is the messages panel; numbers outside 1 to 5 give null
// through QList::value.
QLabel *mdiPrincipal::panel(int index) const { return panels_.value(index - 1); }
QString mdiPrincipal::textoEntidad() const { return panels_[1]->text(); }
QString mdiPrincipal::textoBaseDatos() const { return panels_[2]->text(); }

bool mdiPrincipal::prMuestraEntidadBarra(QSqlError *err) {
    const Session &s = session();
    QString texto;
    // When the entity text cannot be read, both panels keep their old text.
    if (!textoEntidadBarra(db::cnBD(), s.sEstadoActual, s.sAnoActual, &texto, err)) return false;
    panels_[1]->setText(texto);
    // The first character of the stored database name is dropped before it is shown.
    panels_[2]->setText(s.sNombreBD.mid(1));
    return true;
}

// ---- report data file, background

void mdiPrincipal::setReportDataFile(const QString &path) {
    // Only DataFiles[0] is set, created when the list is empty; any other entries are left as they
    // are.
    if (crMDI.DataFiles.isEmpty())
        crMDI.DataFiles.append(path);
    else
        crMDI.DataFiles[0] = path;
    emit reportDataFileChanged(path);
}

void mdiPrincipal::setBackgroundPicture(const QPixmap &p) { area_->setPicture(p); }

// ---- child windows

QMdiSubWindow *mdiPrincipal::mostrarHija(QWidget *w) {
    QMdiSubWindow *sub = nullptr;
    // The last sub-window that already wraps w is reused, so showing an open child only brings it
    // forward. A new sub-window is deleted when it closes.
    for (QMdiSubWindow *s : area_->subWindowList()) {
        if (s->widget() == w) sub = s;
    }
    if (!sub) {
        sub = area_->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    sub->show();
    w->show();
    area_->setActiveSubWindow(sub);
    return sub;
}

QWidget *mdiPrincipal::hija(const QString &name) const {
    for (QMdiSubWindow *s : area_->subWindowList()) {
        if (s->widget() && s->widget()->objectName() == name) return s->widget();
    }
    return nullptr;
}

bool mdiPrincipal::cierraHijaPreguntando(const QString &name) {
    for (QMdiSubWindow *s : area_->subWindowList()) {
        if (!s->widget() || s->widget()->objectName() != name) continue;
        // A child that refuses to close stops the loop and gives false. One that agrees is removed
        // and deleted at once rather than later. With no child of that name the result is true.
        if (!s->close()) return false;
        area_->removeSubWindow(s);
        delete s;
    }
    return true;
}

void mdiPrincipal::cierraHija(const QString &name) {
    for (QMdiSubWindow *s : area_->subWindowList()) {
        if (s->widget() && s->widget()->objectName() == name) {
            area_->removeSubWindow(s);
            delete s;  // unloaded without running the child's close question
        }
    }
}

// ---- statistics-office mode

void mdiPrincipal::mnuArch0() {
    QAction *item = actions_.value(QStringLiteral("mnuArch(0)"));
    // In the mode, the same item closes it: the working database is reopened, and the caption and
    // the menus are restored.
    if (modoINEGI_) {
        prRegresaBD();
        item->setText(QStringLiteral("Abrir &base de INEGI"));
        prCambiaMenuOpciones(0);
        modoINEGI_ = false;
        return;
    }
    const QString path = fnSeleccionaBaseINEGI ? fnSeleccionaBaseINEGI() : QString();
    if (path.isEmpty()) return;
    // The entity text of panel 2 is saved before fnBDCorrecta overwrites it, so prRegresaBD can
    // put it back.
    stbTag = panels_[1]->text();
    if (!fnBDCorrecta(path)) {
        // prRegresaBD reopens the working database and restores both panels, whatever fnBDCorrecta
        // managed to change.
        prRegresaBD();
        ui::ui().message(QStringLiteral("No se identifica como una BD de INEGI válida para el sistema"),
                         ui::Icon::Critical, QStringLiteral("DUVO"));
        return;
    }
    item->setText(QStringLiteral("&Cerrar base de INEGI"));
    prCambiaMenuOpciones(1);
    modoINEGI_ = true;
}

bool mdiPrincipal::fnBDCorrecta(const QString &pBDINEGI) {
    const QString fileName = QFileInfo(pBDINEGI).fileName();
    QString err;
    // A file that cannot be opened or lacks the configuration table is simply
    // not a statistics-office database; the caller goes back to the working one.
    if (!db::openCnBD(pBDINEGI, &err)) return false;
    // An empty year from the opened file rejects it; the panels are written only when the file is
    // accepted.
    const QString anio = anioBaseINEGI(db::cnBD());
    if (anio.isEmpty()) return false;
    panels_[1]->setText(QStringLiteral("INEGI - ") + anio);
    panels_[2]->setText(fileName);
    return true;
}

void mdiPrincipal::prRegresaBD() {
    QString err;
    // An error in reopening the working database is shown, but the panels are restored anyway and
    // the saved text is cleared.
    if (!db::openCnBD(session().sRutaBD, &err))
        ui::ui().message(err, ui::Icon::Critical, QStringLiteral("DUVO"));
    panels_[1]->setText(stbTag);
    panels_[2]->setText(session().sNombreBD.mid(1));
    stbTag.clear();
}

void mdiPrincipal::prCambiaMenuOpciones(int pTipoBase) {
    // Only 0 (the working database, menus on) and 1 (a statistics-office database, menus off) act;
    // any other value does nothing.
    if (pTipoBase != 0 && pTipoBase != 1) return;
    const bool on = pTipoBase == 0;
    for (const char *m : {"mnuCatalogos", "mnuCaptura", "mnuHerramientas"})
    {
        // The three menus come from buildMenus. Both the menu and its action on the bar are
        // switched, and runItem checks the menu itself to drop shortcuts.
        QMenu *menu = menus_.value(QLatin1String(m));
        menu->setEnabled(on);
        menu->menuAction()->setEnabled(on);
    }
}

void mdiPrincipal::prAplicaSoloConsulta(bool soloConsulta) {
    // The blocked set is rebuilt on every call, so a later call with false lifts the block. An
    // item is enabled only when it is unblocked and has a handler or its own function.
    bloqueados_.clear();
    if (soloConsulta)
        for (const QString &item : users::itemsQueCambianDatos()) bloqueados_.insert(item);
    for (const QString &item : users::itemsQueCambianDatos())
        if (QAction *a = action(item))
            a->setEnabled(!bloqueados_.contains(item) && hasHandler(item));
}

void mdiPrincipal::prMuestraUsuarios(bool supervisor) {
    // Both the Usuarios item and its separator follow the supervisor flag.
    for (const char *name : {"mnuHerra(7)", "mnuHerra(8)"})
        if (QAction *a = action(QLatin1String(name))) a->setVisible(supervisor);
}

// ---- closing

void mdiPrincipal::closeEvent(QCloseEvent *e) {
    // Declining the question keeps the program open with nothing closed.
    if (!ui::ui().ask(QStringLiteral("¿Realmente desea salir de la aplicación del DUVO?"),
                      QStringLiteral("Sistema DUVO"))) {
        e->ignore();
        return;
    }
    // The child windows unload first; one that refuses keeps the program running.
    for (QMdiSubWindow *sub : area_->subWindowList()) {
        if (!sub->close()) {
            e->ignore();
            return;
        }
        // Gone now, not later: its recordsets must not outlive the connection.
        delete sub;
    }
    // The shared connection is closed only after every child window is gone; onClosed runs after
    // the close has been accepted.
    db::closeCnBD();
    e->accept();
    if (onClosed) onClosed();
}

// ---------------------------------------------------------------- toolbar images

const QVector<QIcon> &iTBIcons() {
    // Built once, on first use, from the application's style. Index i holds the toolbar image that
    // the list below numbers i+1.
    static const QVector<QIcon> icons = [] {
        QStyle *st = QApplication::style();
        const QStyle::StandardPixmap sp[22] = {
            QStyle::SP_MediaSkipBackward,     // 1 primero
            QStyle::SP_MediaSeekBackward,     // 2 anterior
            QStyle::SP_MediaSeekForward,      // 3 siguiente
            QStyle::SP_MediaSkipForward,      // 4 último
            QStyle::SP_FileIcon,              // 5 nuevo
            QStyle::SP_FileDialogDetailedView,  // 6 editar
            QStyle::SP_DialogSaveButton,      // 7 grabar
            QStyle::SP_TrashIcon,             // 8 borrar
            QStyle::SP_DialogCancelButton,    // 9 cancelar
            QStyle::SP_BrowserReload,         // 10 refrescar
            QStyle::SP_FileDialogContentsView,  // 11 buscar
            QStyle::SP_DialogHelpButton,      // 12 ayuda
            QStyle::SP_DialogCloseButton,     // 13 salir
            QStyle::SP_DriveFDIcon,           // 14 impresora
            QStyle::SP_FileDialogInfoView,    // 15 CONSULTA
            QStyle::SP_DialogApplyButton,     // 16
            QStyle::SP_DialogNoButton,        // 17
            QStyle::SP_FileDialogContentsView,  // 18
            QStyle::SP_FileDialogDetailedView,  // 19
            QStyle::SP_FileDialogNewFolder,   // 20
            QStyle::SP_DirIcon,               // 21
            QStyle::SP_FileDialogListView,    // 22
        };
        QVector<QIcon> v;
        v.reserve(22);
        for (QStyle::StandardPixmap p : sp) v.append(st->standardIcon(p));
        // Image 14 (index 13) takes the theme's print icon when there is one and keeps the style's
        // icon otherwise.
        v[13] = QIcon::fromTheme(QStringLiteral("document-print"), v[13]);
        return v;
    }();
    return icons;
}

QString iTBIconKey(int index) {
    static const QStringList keys = {
        QStringLiteral("primero"),   QStringLiteral("anterior"), QStringLiteral("siguiente"),
        QStringLiteral("último"),    QStringLiteral("nuevo"),    QStringLiteral("editar"),
        QStringLiteral("grabar"),    QStringLiteral("borrar"),   QStringLiteral("cancelar"),
        QStringLiteral("refrescar"), QStringLiteral("buscar"),   QStringLiteral("ayuda"),
        QStringLiteral("salir"),     QStringLiteral("impresora"), QStringLiteral("CONSULTA")};
    // The number is 1-based: 1 gives the first key, and numbers outside 1 to 15 give an empty key.
    return keys.value(index - 1);
}

void prAsignaIconosBarra(QWidget *window, int mode) {
    if (!window) return;
    auto *bar = window->findChild<QToolBar *>(QStringLiteral("tbrDatos"));
    if (!bar) return;
    const QList<QAction *> buttons = bar->actions();
    // Button and image numbers are 1-based, and a button number beyond the bar's action count is
    // skipped. The image number is stored on the action as the property iTBIcon.
    auto give = [&](int button, int image) {
        if (button < 1 || button > buttons.size()) return;
        QAction *a = buttons.at(button - 1);
        a->setIcon(iTBIcons().at(image - 1));
        a->setProperty("iTBIcon", image);
    };
    // Default images for buttons 1 to 13: button 5 gets image 20 and button 7 gets image 16. Mode
    // 2 then puts image 22 on button 5, mode 3 puts it on button 6, and modes 1 to 3 put image 17
    // on button 7.
    static const int images[13] = {1, 2, 3, 4, 20, 19, 16, 7, 17, 11, 18, 14, 13};
    for (int b = 1; b <= 13; ++b) give(b, images[b - 1]);
    if (mode == 2) give(5, 22);
    if (mode == 3) give(6, 22);
    if (mode == 1 || mode == 2 || mode == 3) give(7, 17);
    bar->update();
}

void prModoEdicion(int, QWidget *) {}

bool mostrarOcultos() {
    // Read from the application's default QSettings. A missing key means false, so the hidden
    // menus and items stay hidden.
    return QSettings().value(QStringLiteral("Menus/MostrarOcultos"), false).toBool();
}

}  // namespace duvo::startup
