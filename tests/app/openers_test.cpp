// Every menu item that opens a window, opened through the opener the menu
// runs, with the real windows offscreen over a working database configured from
// the sample package: while the window is up no hourglass is left on and its
// first control has the focus; once it is closed (Esc, or its close box) no
// hourglass is left either and the main window takes keys again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTest>

#include "app/openers.h"
#include "catalog_lookup/template_picker.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "common/windows/qt_ui.h"
#include "common/working_db.h"
#include "maintenance/catalog_update.h"
#include "search_queries/gen_consultas.h"
#include "startup/users.h"
#include "startup/windows/main_window.h"
#include "test_support.h"
#include "window_walk.h"

namespace duvo {
namespace {

// The scripted Ui whose hourglass is also the real one: the busy count of the
// script and the program's wait cursor both show what an opener left on. The
// count under each box is noted: no box may wait under the hourglass.
class UiConReloj : public ui::ScriptedUi {
public:
    UiConReloj() {
        onShow = [this](const ui::UiCall &c) {
            if (busy_ != 0) relojBajoCaja << c.text;
        };
    }
    ~UiConReloj() override {
        while (busy_ > 0) setBusy(false);
    }
    void setBusy(bool busy) override {
        ScriptedUi::setBusy(busy);
        ui::qtUi().setBusy(busy);
    }
    QStringList relojBajoCaja;
};

// How a window is closed: Esc, or the close box of its frame.
enum class Cierre { Esc, Caja };

// A menu item's window: its object name, the object name of the control that
// has the focus once it is up (a window whose pages are tabs opens on its tab
// bar), how its user closes it (Esc, where Esc closes it) and the box it shows
// as it opens (an empty log says so).
struct Ventana {
    const char *item;
    const char *nombre;
    const char *foco;
    Cierre cierre;
    const char *caja = nullptr;  // the box it shows as it opens, if any
};

// The items of the menu that run without a window of their own.
const QStringList kSinVentana = {
    QStringLiteral("mnuArch(0)"),   // a file chooser, then the statistics-office mode
    QStringLiteral("mnuArch(1)"),   // Salir
    QStringLiteral("mnuAyuda(0)"),  // a box
    QStringLiteral("mnuRpt(14)"),   // the pivot table's rebuild
    QStringLiteral("mnuHerra(1)"),  // the compaction
};

// An item whose opener tells, in a box, why there is nothing to open (an empty
// working database): the box and no hourglass under it or after it.
struct Aviso {
    const char *item;
    const char *caja;
};

class Abridores : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.file(QStringLiteral("config")));
        QSettings().clear();
        // Every item, those of the hidden menus included.
        QSettings().setValue(QStringLiteral("Menus/MostrarOcultos"), true);
        users::setHashCost(users::HashCost::Minimum);
        QString e;
        ASSERT_TRUE(db::ensureTemplate(&e)) << e.toStdString();
        maintenance::UpdateOptions o;
        o.onlyBases = {QStringLiteral("DUVO0000.mdb")};
        ASSERT_FALSE(maintenance::actualizaCatalogos(QStringLiteral(DUVO_SAMPLE_PACKAGE), o).failure);
        // A health unit of state 01, as its first start configures it.
        session().sAnoActual = QStringLiteral("2012");
        session().sFechaCierre = QStringLiteral("31/03/2013");
        session().sEstadoActual = QStringLiteral("01");
        session().sJurActual = QStringLiteral("01");
        session().iPerfilAcceso = 3;
        session().sLugarCaptura = QStringLiteral("01");
        session().sCluesCaptura = QStringLiteral("ASSSA000011");
        session().sRutaDatos = paths::datosDir();
        prArmaNombreBD();
        ASSERT_FALSE(session().sNombreBD.isEmpty());
        ASSERT_TRUE(prCopiaBaseDatos(session().sNombreBD, 3)) << ui.messages().join(QLatin1Char('|')).toStdString();
        session().sRutaBD = paths::datosDir() + session().sNombreBD;
        ASSERT_TRUE(db::openCnBD(session().sRutaBD, &e)) << e.toStdString();
        users::NewUser u;
        u.Nom_Usu = QStringLiteral("ANA");
        u.password = u.confirmation = QStringLiteral("SECRETO1");
        u.Tip_Usu = users::kTipoSupervisor;
        u.Der_usu = users::kDerechoActualizar;
        u.PerfilId = 3;
        ASSERT_EQ(users::createUser(db::cnBD(), u, &e), users::Result::Ok) << e.toStdString();
        session().UsuarioActual =
            users::fnValidaUsuario(db::cnBD(), QStringLiteral("ANA"), QStringLiteral("SECRETO1")).user;
        ASSERT_TRUE(session().UsuarioActual.loggedIn());

        app::installServices();
        principal = std::make_unique<startup::mdiPrincipal>();
        app::registerOpeners(*principal);
        principal->prMuestraUsuarios(true);
        ASSERT_TRUE(principal->prMuestraEntidadBarra());
        principal->resize(1024, 768);
        principal->show();
        ASSERT_TRUE(test::activate(principal.get()));
        ui.clear();
    }
    void TearDown() override {
        search::consultaExportada() = {};
        principal.reset();
        catalog::cierraPlantilla();
        db::closeCnBD();
        session().reset();
        users::setHashCost(users::HashCost::Interactive);
    }

    // The shown window of that object name, outside the dialogs a test closes.
    static QWidget *visible(const QString &nombre) {
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == nombre && w->isVisible()) return w;
        return nullptr;
    }

    // What is true while a window is up: no hourglass, the focus on its first
    // control (which a window may set once its events have run).
    void revisaAbierta(QWidget *ventana, const Ventana &v) {
        const QString foco = QString::fromLatin1(v.foco);
        const bool llego = QTest::qWaitFor(
            [&] {
                QWidget *f = QApplication::focusWidget();
                return f && f->objectName() == foco && ventana->isAncestorOf(f);
            },
            3000);
        QWidget *f = QApplication::focusWidget();
        QWidget *activa = QApplication::activeWindow();
        EXPECT_TRUE(llego) << "focus on " << (f ? f->metaObject()->className() : "nothing") << " "
                           << (f ? f->objectName().toStdString() : std::string()) << " of "
                           << (f ? f->window()->objectName().toStdString() : std::string()) << "; active: "
                           << (activa ? activa->objectName().toStdString() : std::string("none"));
        EXPECT_EQ(ui.busy_, 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Closes the window as its user does; false when it stays.
    static bool cierra(QWidget *ventana, Cierre c) {
        QPointer<QWidget> w(ventana);
        if (c == Cierre::Esc) {
            QTest::keyClick(ventana->window()->windowHandle(), Qt::Key_Escape);
        } else {
            auto *sub = qobject_cast<QMdiSubWindow *>(ventana->parentWidget());
            (sub ? static_cast<QWidget *>(sub) : ventana->window())->close();
        }
        return QTest::qWaitFor([&] { return !w || !w->isVisible(); }, 3000);
    }

    // What is true once every window is closed: no hourglass, no box under it,
    // and the main window takes keys (Alt+H opens Herramientas).
    void revisaCerrada() {
        EXPECT_EQ(ui.busy_, 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(ui.relojBajoCaja.isEmpty()) << ui.relojBajoCaja.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(test::notFree(principal.get()), QString());
        QMenu *herramientas = principal->menu(QStringLiteral("mnuHerramientas"));
        test::pressAccessKey(principal.get(), 'H');
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == herramientas; }, 3000))
            << "Alt+H did not open Herramientas";
        if (QWidget *menu = QApplication::activePopupWidget())
            QTest::keyClick(menu->windowHandle(), Qt::Key_Escape);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The main window active again, as the window manager leaves it.
        EXPECT_TRUE(test::activate(principal.get()));
    }

    test::TempHome home;
    UiConReloj ui;
    std::unique_ptr<startup::mdiPrincipal> principal;
};

TEST_F(Abridores, EachMenuWindowOpensFreeAndLeavesTheMainWindowFree) {
    const Ventana ventanas[] = {
        {"mnuCap(0)", "frmCapCerDef", "cmdMenu_4", Cierre::Caja},
        {"mnuCap(1)", "frmCapCerDefFetal", "btnNuevo", Cierre::Caja},
        {"mnuCap(2)", "frmDefFetales", "txtDatos(0)", Cierre::Caja},
        {"mnuCat(0)", "frmCatEstados", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(1)", "frmCatJurisd", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(2)", "frmCatMpos", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(3)", "frmCatLocalidades", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(4)", "frmCatOficialias", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(13)", "frmDerechoHab", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(15)", "frmProgPrior", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuES(0)", "frmPoblacion", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuES(1)", "frmPoblacion", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuES(2)", "frmPoblacion", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuNacVR(0)", "frmNacVivosReg", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuNacVR(1)", "frmNacVivosReg", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuNacVR(2)", "frmNacVivosReg", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(20)", "frmSemanasEpid", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(22)", "frmCatGpoEdad", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(6)", "frmCatListaDetallada", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(7)", "frmListaUno", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(9)", "frmListaMX", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(10)", "frmPrincCausas", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(12)", "frmOcupHabitual", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(16)", "frmPadecimientos", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuCat(23)", "frmCatGBD", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuRpt(1)", "frmReportes", "cmbReporte", Cierre::Caja},
        {"mnuRpt(12)", "frmRepDatProd", "", Cierre::Esc},
        {"mnuRpt(0)", "frmRepListaDet", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuRpt(2)", "frmRepListaMX", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuRpt(4)", "frmRepPrinCau", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuRpt(6)", "frmRepPorProg", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuRpt(8)", "frmRepProgPrior", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuRpt(10)", "frmRepEDAS_IRAS", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuHerra(0)", "frmRespaldos", "optReporte_0", Cierre::Esc},
        {"mnuHerra(2)", "frmActualizaCatalogos", "cmdAceptar", Cierre::Esc},
        {"mnuHerra(4)", "frmEnvios", "cmdAceptar", Cierre::Esc},
        {"mnuHerra(5)", "frmRecepcion", "qt_tabwidget_tabbar", Cierre::Esc},
        {"mnuHerra(7)", "frmAdminUser", "qt_tabwidget_tabbar", Cierre::Caja},
        {"mnuHerra(9)", "frmParamInicio", "cmdAccion_2", Cierre::Esc},
        {"mnuHerra(11)", "frmVisorMMDS", "btnAccion_0", Cierre::Esc},
        {"mnuBitaEnvio", "frmBitaEnvio", "qt_tabwidget_tabbar", Cierre::Caja, "No existen registros en la Bitacora de Envio"},
        {"mnuBitaRecep", "frmBitaRecep", "qt_tabwidget_tabbar", Cierre::Caja, "No existen registros en la Bitacora de Envio"},
        {"mnuMuestraRecepcion", "frmMuestraRecepcion", "qt_tabwidget_tabbar", Cierre::Esc},
        {"mnuAyuda(2)", "frmAcercade", "cmdOK", Cierre::Esc},
    };
    const Aviso avisos[] = {
        {"mnuMuestraRecepcion", "No se ha generado ninguna consulta"},
        {"mnuReportesFetales(0)", "No existe información"},
        {"mnuReportesFetales(1)", "No existe información"},
        {"mnuReportesFetales(2)", "No existe información"},
    };

    // Every item with an opener has its row: a new window of the menu is
    // checked as soon as it is wired.
    QStringList sinFila;
    for (QAction *a : principal->findChildren<QAction *>()) {
        const QString item = a->objectName();
        if (item.isEmpty() || !principal->hasHandler(item) || kSinVentana.contains(item)) continue;
        const bool hay = std::any_of(std::begin(ventanas), std::end(ventanas),
                                     [&](const Ventana &v) { return item == QLatin1String(v.item); }) ||
                         std::any_of(std::begin(avisos), std::end(avisos),
                                     [&](const Aviso &v) { return item == QLatin1String(v.item); });
        if (!hay) sinFila << item;
    }
    EXPECT_TRUE(sinFila.isEmpty()) << sinFila.join(QLatin1Char(' ')).toStdString();

    for (const Aviso &a : avisos) {
        SCOPED_TRACE(a.item);
        ui.clear();
        ui.relojBajoCaja.clear();
        principal->action(QString::fromLatin1(a.item))->trigger();
        EXPECT_TRUE(ui.lastMessage().startsWith(QString::fromUtf8(a.caja))) << ui.lastMessage().toStdString();
        revisaCerrada();
    }

    // The received-query view shows the query the query generator exported last.
    search::consultaExportada().sSQLConsulta = QStringLiteral("SELECT DEFFOLIO FROM DEFUNCIONES");
    search::consultaExportada().columnasGrid = {QStringLiteral("DEFFOLIO")};
    for (const Ventana &v : ventanas) {
        SCOPED_TRACE(v.item);
        ui.clear();
        ui.relojBajoCaja.clear();
        QAction *accion = principal->action(QString::fromLatin1(v.item));
        ASSERT_TRUE(accion && accion->isEnabled());
        const QString nombre = QString::fromLatin1(v.nombre);
        // A modal window is checked and closed while its opener waits in it.
        bool modal = false;
        test::ModalDriver driver(std::chrono::seconds(20), std::chrono::seconds(20));
        driver.next<QDialog>([&](QDialog &d) {
            modal = true;
            EXPECT_EQ(d.objectName(), nombre) << d.metaObject()->className();
            revisaAbierta(&d, v);
            EXPECT_TRUE(cierra(&d, v.cierre)) << "still open";
        });
        accion->trigger();
        driver.stop();
        if (!modal) {
            QWidget *w = visible(nombre);
            ASSERT_NE(w, nullptr) << "no window " << v.nombre << "; boxes: "
                                  << ui.messages().join(QLatin1Char('|')).toStdString();
            revisaAbierta(w, v);
            EXPECT_TRUE(cierra(w, v.cierre)) << "still open";
        }
        EXPECT_EQ(ui.messages(), v.caja ? QStringList{QString::fromUtf8(v.caja)} : QStringList());
        revisaCerrada();
    }

}

// The send and reception windows close every other window first, through its
// own close path: a window that asks before it closes asks with the ordinary
// pointer, and the window opens after it.
TEST_F(Abridores, TheOtherWindowsCloseAskingWithTheArrow) {
    // A window whose close asks its question (as a certificate being keyed does).
    class Pregunta : public QWidget {
    protected:
        void closeEvent(QCloseEvent *e) override {
            if (ui::ui().ask(QStringLiteral("¿Cierra?")))
                e->accept();
            else
                e->ignore();
        }
    };
    const struct {
        const char *item;
        const char *ventana;
    } casos[] = {{"mnuHerra(4)", "frmEnvios"}, {"mnuHerra(5)", "frmRecepcion"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.item);
        ui.clear();
        ui.relojBajoCaja.clear();
        QPointer<QMdiSubWindow> sub = principal->mdiArea()->addSubWindow(new Pregunta);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        ui.answers.enqueue(ui::Answer::Yes);
        QString abierta;
        test::ModalDriver driver;
        driver.next<QDialog>([&](QDialog &d) {
            abierta = d.objectName();
            EXPECT_EQ(ui.busy_, 0);
            d.close();
        });
        principal->action(QString::fromLatin1(c.item))->trigger();
        driver.stop();
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("¿Cierra?")});
        EXPECT_TRUE(QTest::qWaitFor([&] { return sub.isNull(); }, 3000));
        EXPECT_EQ(abierta, QString::fromLatin1(c.ventana));
        revisaCerrada();
    }
}

}  // namespace
}  // namespace duvo
