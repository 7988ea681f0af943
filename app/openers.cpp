#include "app/openers.h"

#include "catalog_lookup/template_picker.h"
#include "catalog_lookup/windows/picker_dialog.h"
#include "death_capture/search_link.h"
#include "death_rules/rule_frame.h"
#include "exchange/windows/review_window.h"
#include "fetal_capture/fetal_rule_table.h"
#include "earlier_fetal/rule_kit.h"
#include "reports_engine/windows/preview_window.h"
#include "search_queries/windows/cert_search_windows.h"
#include "search_queries/windows/folio_dialog_window.h"
#include "search_queries/windows/sheet_type_dialog_window.h"
#include "catalog_admin/windows/catalog_window.h"
#include "catalog_admin/windows/cause_windows.h"
#include "catalog_admin/windows/reference_openers.h"
#include "common/paths.h"
#include "common/ui/tool_choosers.h"
#include "common/windows/about_window.h"
#include "death_capture/windows/capture_opener.h"
#include "exchange/windows/send_log_window.h"
#include "exchange/windows/send_window.h"
#include "exchange/windows/reception_window.h"
#include "exchange/windows/reception_log_window.h"
#include "common/db/database.h"
#include "fetal_capture/windows/fetal_opener.h"
#include "earlier_fetal/fetal_reports.h"
#include "earlier_fetal/windows/earlier_fetal_window.h"

#include "concentrated_reports/run.h"
#include "concentrated_reports/windows/list_controls.h"
#include "concentrated_reports/windows/report_dialog.h"
#include "concentrated_reports/windows/rates_controls.h"
#include "maintenance/catalog_update_form.h"
#include "maintenance/compaction.h"
#include "maintenance/windows/backup_window.h"
#include "maintenance/windows/catalog_update_window.h"
#include "maintenance/windows/upgrade_progress_window.h"
#include "mmds/windows/package_list_window.h"
#include "reports/pivot_table.h"
#include "reports/principal_causes.h"
#include "reports/windows/report_window.h"
#include "reports/windows/case_list_window.h"
#include "startup/apply_params.h"
#include "startup/windows/main_window.h"
#include "startup/windows/param_window.h"
#include "startup/windows/user_admin_window.h"

namespace duvo::app {

void installServices() {
    // The modal windows behind the core's openers.
    catalog::installPickerWindows();
    search::installFolioDialogWindow();
    search::installSheetTypeDialogWindow();
    report::installPreviewWindows();
    death_rules::installFieldRules();
    // Buscar of the capture window: the search menu and its windows.
    search::installCertSearchWindows();
    search::iconosBarra() = startup::prAsignaIconosBarra;
    capture::enlazaBusquedaCertificados();
    fetal_capture::installReglasFetal();
    earlier_fetal::instalaReglasDefFetales();
    exchange::installReceptionReviewWindows();
}

void registerOpeners(startup::mdiPrincipal &w) {
    startup::mdiPrincipal *win = &w;

    // Captura
    w.setHandler(QStringLiteral("mnuCap(0)"),
                 [win] { capture::prAbreCapturaCertDef(win->mdiArea()); });
    // Whoever opens the capture window, the fetal window goes first, through its
    // close question; a fetal certificate the operator keeps keying stops it.
    capture::alAbrirCapturaCertDef() = [win] {
        return win->cierraHijaPreguntando(QStringLiteral("frmCapCerDefFetal"));
    };
    // The main window unloads the capture window before this runs; a capture
    // window still open (kept in its mode by the operator) keeps the fetal one shut.
    w.setHandler(QStringLiteral("mnuCap(1)"), [win] {
        if (capture::cierraCapturaCertDef()) fetal_capture::prAbreCapturaFetal(win->mdiArea());
    });

    // Captura, "Defunciones Fetales (formato anterior)" (shown only under the
    // setting Menus/MostrarOcultos): the earlier fetal window. The three capture
    // windows exclude each other through their close questions.
    {
        auto antes = capture::alAbrirCapturaCertDef();
        capture::alAbrirCapturaCertDef() = [win, antes] {
            return win->cierraHijaPreguntando(earlier_fetal::nombreDefFetales()) &&
                   (!antes || antes());
        };
        w.setHandler(QStringLiteral("mnuCap(2)"),
                     [win] { earlier_fetal::prAbreDefFetales(win->mdiArea()); });
    }

    // Catálogos: each item opens its catalogue window in the work area. The
    // places and a few code lists (the menu shows only under the setting
    // Menus/MostrarOcultos); the reference tables (population and live births
    // by area level, epidemiological weeks, age groups); the cause and
    // tabulation lists (the detailed list, Lista Uno, the Mexican list, the
    // principal causes, the occupations, the ailments, GBD).
    {
        namespace cw = catalog_admin;
        const struct {
            const char *item;
            cw::frmCatalogo *(*open)(QMdiArea *);
        } catalogos[] = {
            {"mnuCat(0)", &cw::prAbreCatEstados},        {"mnuCat(1)", &cw::prAbreCatJurisd},
            {"mnuCat(2)", &cw::prAbreCatMpos},           {"mnuCat(3)", &cw::prAbreCatLocalidades},
            {"mnuCat(4)", &cw::prAbreCatOficialias},     {"mnuCat(13)", &cw::prAbreDerechoHab},
            {"mnuCat(15)", &cw::prAbreProgPrior},

            {"mnuES(0)", &cw::prAbrePoblacionEstado},    {"mnuES(1)", &cw::prAbrePoblacionJurisd},
            {"mnuES(2)", &cw::prAbrePoblacionMpo},       {"mnuNacVR(0)", &cw::prAbreNacVivosEstado},
            {"mnuNacVR(1)", &cw::prAbreNacVivosJurisd},  {"mnuNacVR(2)", &cw::prAbreNacVivosMpo},
            {"mnuCat(20)", &cw::prAbreSemanasEpid},      {"mnuCat(22)", &cw::prAbreCatGpoEdad},

            {"mnuCat(6)", &cw::prAbreCatListaDetallada}, {"mnuCat(7)", &cw::prAbreListaUno},
            {"mnuCat(9)", &cw::prAbreListaMX},           {"mnuCat(10)", &cw::prAbrePrincCausas},
            {"mnuCat(12)", &cw::prAbreOcupHabitual},     {"mnuCat(16)", &cw::prAbrePadecimientos},
            {"mnuCat(23)", &cw::prAbreCatGBD},
        };
        for (const auto &c : catalogos) {
            auto open = c.open;
            w.setHandler(QString::fromLatin1(c.item), [win, open] { open(win->mdiArea()); });
        }
    }

    // Reportes, "Genera Tabla Dinámica": rebuilds the pivot-table source table and
    // reports its own failures.
    w.setHandler(QStringLiteral("mnuRpt(14)"), [] { reportes::prGeneraTablaDinamica(); });

    // Reportes, "&Reportes": the report window, modeless over the main window.
    w.setHandler(QStringLiteral("mnuRpt(1)"), [win] { reportes::prAbreReportes(win); });

    // Reportes, "Causas Epidemiológicas y &Muertes Maternas": the case-list
    // window, modal; the lists report their own failures.
    w.setHandler(QStringLiteral("mnuRpt(12)"), [win] { reportes::prAbreRepDatProd(win); });

    // Reportes, "Reportes Concentrados" (shown only under Menus/MostrarOcultos):
    // each item opens its modal report window; Pre&liminar runs the window's
    // engine, and a window whose engine is not built says so.
    {
        namespace conc = concentrated_reports;
        conc::installGeneradoresConcentrados();
        conc::installVentanasTasas();
        conc::installVentanasListas();
        for (const conc::DescripcionVentana &d : conc::ventanas()) {
            const conc::Ventana v = d.ventana;
            w.setHandler(d.item, [win, v] { conc::prAbreRepConcentrado(v, win); });
        }
    }

    // Herramientas
    // The compaction closes the child windows of this window through their own
    // close path and disables it while it runs.
    maintenance::installCompactaWindows(win, win->mdiArea());
    w.setHandler(QStringLiteral("mnuHerra(0)"), [win] { maintenance::prAbreRespaldo(win); });
    w.setHandler(QStringLiteral("mnuHerra(1)"), [] { maintenance::compactaDesdeMenu(); });
    w.setHandler(QStringLiteral("mnuHerra(2)"),
                 [win] { maintenance::prAbreActualizaCatalogos(win); });
    w.setHandler(QStringLiteral("mnuHerra(7)"), [win] { startup::prAbreUsuarios(win->mdiArea()); });
    w.setHandler(QStringLiteral("mnuHerra(9)"),
                 [win] { startup::prAbreParametrosInicioMenu(win); });

    // Herramientas, "&Envío": the send window; the send log browser under the
    // hidden menus.
    w.setHandler(QStringLiteral("mnuHerra(4)"),
                 [win] { exchange::prAbreEnvio(win, win->textoEntidad()); });
    w.setHandler(QStringLiteral("mnuBitaEnvio"),
                 [win] { exchange::prAbreBitaEnvio(win->mdiArea(), win->textoEntidad()); });
    // The reception log browser and the received-query view, under the hidden menus.
    w.setHandler(QStringLiteral("mnuBitaRecep"),
                 [win] { exchange::prAbreBitaRecep(win->mdiArea(), win->textoEntidad()); });
    w.setHandler(QStringLiteral("mnuMuestraRecepcion"),
                 [win] { exchange::prAbreMuestraRecepcion(win, db::cnBD()); });

    // Herramientas, "Codificación automatizada MMDS": the package list, whose
    // "&Nuevo" opens the package builder.
    mmds::installMmdsWindows();
    w.setHandler(QStringLiteral("mnuHerra(11)"), [win] { mmds::prAbreCodificacionMMDS(win); });
    // Herramientas, "Re&cepción": the reception window.
    w.setHandler(QStringLiteral("mnuHerra(5)"),
                 [win] { exchange::prAbreRecepcion(win, win->textoEntidad()); });

    // Archivo, "Abrir &base de INEGI": a cancelled choice is reported.
    w.fnSeleccionaBaseINEGI = &ui::fnSeleccionaBaseINEGI;

    // Ayuda
    w.setHandler(QStringLiteral("mnuAyuda(2)"), [win] {
        ui::frmAcercade about(win);
        about.exec();
    });

    // Report kinds computed outside the report run: principal causes and cause lists.
    reportes::registraReportesCausas();
    // Reportes, "Reportes Fetales" (shown only under the setting
    // Menus/MostrarOcultos): the fetal reports by state of residence.
    for (int i = 0; i < 3; ++i)
        w.setHandler(QStringLiteral("mnuReportesFetales(%1)").arg(i),
                     [i] { earlier_fetal::prReportesFetales(i); });
}

startup::StartupHooks programHooks() {
    startup::StartupHooks h;
    h.prepareWindow = [](startup::mdiPrincipal &w) { registerOpeners(w); };
    h.abreParametrosInicio = &startup::prAbreParametrosInicioArranque;
    // First configuration on a template without institutions or health units:
    // offer a catalogue package for it. The window takes no input meanwhile.
    startup::alMostrarPrimeraConfiguracion() = [](QWidget *window) {
        catalog::cierraPlantilla();
        window->setEnabled(false);
        maintenance::ofrecePaqueteCatalogos(paths::plantillaPath());
        window->setEnabled(true);
    };
    // Structure upgrades: the same pass at start-up and when the start
    // parameters switch to another existing working database.
    h.actualizaEstructura = [](int) { return maintenance::prActualizaEstructuraConAvance(); };
    startup::actualizaEstructuraAlCambiar() = h.actualizaEstructura;
    return h;
}

}  // namespace duvo::app
