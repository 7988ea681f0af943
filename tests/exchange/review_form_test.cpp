// The review window of a reviewed reception: the buttons' state as one table,
// the filters, the actions on one row and on the whole filter, "&Iniciar" with
// its checks and the keep-coding setting, "Cance&lar" and the close box, and
// the side-by-side view of one folio.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "exchange/review_form.h"
#include "exchange/windows/review_window.h"
#include "modal_driver.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::exchange;

namespace {

// Settings key for the keep-coding choice. QSettings outlives a test run, so SetUp and TearDown
// both remove it and each test starts with it absent.
const char *kAjuste = "EnvioRecepcion/MantenerCIEExistente";

// ------------------------------------------------------------------ the buttons' state

QString marcas(const EstadoBotones &s) {
    // Renders the eight button flags as a string of '1' and '0', so a whole row of buttons is
    // compared in one expectation. For example, "00001101" means only Iniciar, Cancelar and Excel
    // are enabled.
    QString r;
    for (bool b : s.habilitado) r += b ? QLatin1Char('1') : QLatin1Char('0');
    return r;
}

// Builds a review row with a fixed folio and the four flag columns. An empty string marks a flag
// as absent, so "B" versus "" is the only difference between a locked row and an unlocked one.
FilaRevision fila(const char *th, const char *lc, const char *b, const char *nuevo) {
    FilaRevision f;
    f.folio = QStringLiteral("000000001");
    f.th = QString::fromLatin1(th);
    f.lc = QString::fromLatin1(lc);
    f.b = QString::fromLatin1(b);
    f.nuevo = QString::fromLatin1(nuevo);
    return f;
}

TEST(EstadoBotones, OneTableOfSituations) {
    // `ambas` and `desbloqueada` hold the same values; they name two situations that must yield
    // the same buttons, as the table rows for them show.
    const FilaRevision nueva = fila("", "", "", "N"), bloqueada = fila("TH", "LC", "B", ""),
                       ambas = fila("TH", "LC", "", ""), soloLC = fila("", "LC", "", ""),
                       desbloqueada = fila("TH", "LC", "", "");
    struct Caso {
        const char *nombre;
        const FilaRevision *fila;
        qint64 filas;
        bool fetal, todos, aplicar;
        int perfil;
        const char *botones;  // btnAccion 0..7: A S C 3 Iniciar Cancelar Revisar Excel
        const char *caption3;
        bool visible3;
    };
    const Caso casos[] = {
        {"new row", &nueva, 3, false, true, false, 1, "00001101", "Des&bloquear", true},
        {"locked row", &bloqueada, 3, false, true, false, 1, "00011101", "Des&bloquear", true},
        {"TH and LC", &ambas, 3, false, true, false, 1, "11111111", "&Bloquear", true},
        {"LC alone", &soloLC, 3, false, true, false, 1, "01111111", "&Bloquear", true},
        {"unlocked by the reviewer", &desbloqueada, 3, false, true, false, 1, "11111111", "&Bloquear", true},
        {"profile 2", &ambas, 3, false, true, false, 2, "11101111", "&Bloquear", true},
        {"profile 2 locked", &bloqueada, 3, false, true, false, 2, "00001101", "Des&bloquear", true},
        {"another filter", &ambas, 3, false, false, false, 0, "11110111", "&Bloquear", true},
        {"fetal", &ambas, 3, true, true, false, 1, "11101111", "Des&bloquear", false},
        {"fetal new", &nueva, 3, true, true, false, 1, "00001101", "Des&bloquear", false},
        {"empty grid", nullptr, 0, false, true, false, 1, "00001101", "Des&bloquear", true},
        {"rows, none current", nullptr, 3, false, true, false, 1, "11111111", "Des&bloquear", true},
        {"whole filter, new current", &nueva, 3, false, false, true, 1, "11110101", "&Bloquear", true},
        {"whole filter, locked current", &bloqueada, 3, false, false, true, 1, "11110101", "Des&bloquear", true},
        {"whole filter after a pass", nullptr, 3, false, false, true, 1, "11100101", "Des&bloquear", true},
        {"whole filter, fetal", &nueva, 3, true, false, true, 1, "11100101", "Des&bloquear", false},
    };
    // Each case feeds the pure function `estadoBotones` directly, with no window or database, so
    // the table covers every combination cheaply.
    for (const Caso &c : casos) {
        EntradaBotones e;
        e.fetal = c.fetal;
        e.perfil = c.perfil;
        e.filtroTodos = c.todos;
        e.aplicarATodos = c.aplicar;
        e.filas = c.filas;
        e.fila = c.fila;
        const EstadoBotones s = estadoBotones(e);
        EXPECT_EQ(marcas(s), QLatin1String(c.botones)) << c.nombre;
        EXPECT_EQ(s.captionBloqueo, QString::fromUtf8(c.caption3)) << c.nombre;
        EXPECT_EQ(s.bloqueoVisible, c.visible3) << c.nombre;
        EXPECT_EQ(s.aplicarHabilitado, !c.todos) << c.nombre;
        // In the fetal variant, filter options 4, 5 and 7 are disabled; every other option stays
        // enabled in both variants.
        for (int i = 0; i < kFiltros; ++i)
            EXPECT_EQ(s.filtroHabilitado[i], !(c.fetal && (i == 4 || i == 5 || i == 7))) << c.nombre << " option " << i;
    }
}

// ------------------------------------------------------------------ the controller

// The window as the controller sees it.
struct Forma : VisorRecepcionForm {
    // Records what the controller pushes to its window. `actual` starts at -2 so a test can tell
    // "never set" apart from -1, which means no current row; `cerrada` stays empty until the
    // controller closes the window.
    QString caption;
    EstadoBotones estado;
    int filtro = -1, actual = -2, cargas = 0;
    bool mantener = false, aplicar = false;
    std::optional<DecisionRevision> cerrada;
    QList<VistaRevision> vistas;
    void setCaption(const QString &c) override { caption = c; }
    void aplicaEstado(const EstadoBotones &s) override { estado = s; }
    void setFiltro(int o) override { filtro = o; }
    void filasCargadas() override { ++cargas; }
    // Row changes are not recorded; the tests read the current row through `setFilaActual`
    // instead.
    void filaCambiada(int) override {}
    void setFilaActual(int f) override { actual = f; }
    void setMantenerCie(bool m) override { mantener = m; }
    void setAplicarATodos(bool m) override { aplicar = m; }
    void muestraRevision(const VistaRevision &v) override { vistas << v; }
    void cierra(DecisionRevision d) override { cerrada = d; }
};

class Revision : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own database file inside a temporary home, under a fixed connection
        // name. A schema failure aborts the test and prints the driver's error text.
        cn = test::openScratch(home.file(QStringLiteral("w.db")), QStringLiteral("revision_ventana"));
        QSqlError e;
        ASSERT_TRUE(db::applySchema(cn, &e)) << e.text().toStdString();
        QSettings().remove(QLatin1String(kAjuste));
        // Profile 1 is the default here; the lock and fetal tests change it before opening.
        ctx.perfilReceptor = 1;
    }
    void TearDown() override {
        QSettings().remove(QLatin1String(kAjuste));
        // The test's handle is dropped before the named connection is closed, so nothing still
        // holds it at that point.
        cn = QSqlDatabase();
        db::closeConnection(QStringLiteral("revision_ventana"));
    }
    // On failure the message carries the SQL and the database error. Because ASSERT inside a void
    // helper only leaves the helper, the calling test goes on after a failed statement.
    void run(const QString &sql, const QVariantList &v = {}) {
        QSqlError e;
        ASSERT_TRUE(db::exec(cn, sql, v, &e)) << sql.toStdString() << ": " << e.text().toStdString();
    }
    // Sets `ctx.fetal` first, because `revisa` and `valor` choose columns by it. The copy "WHERE
    // 0" takes the main table's columns but none of its rows. The fetal review table has FETFOLIO
    // and no lock column.
    void tablas(bool fetal = false) {
        ctx.fetal = fetal;
        run(QStringLiteral("CREATE TEMP TABLE DEFUNCIONESORIG AS SELECT * FROM main.") +
            (fetal ? QStringLiteral("DEFFETAL") : QStringLiteral("DEFUNCIONES")) + QStringLiteral(" WHERE 0"));
        run(fetal ? QStringLiteral("CREATE TEMP TABLE DEFUNCIONES_REVISA (FETFOLIO TEXT, todos TEXT, tipo_de_hoja TEXT, "
                                   "lugar_de_captura TEXT, codigos_de_la_cie TEXT, otro_dato_diferente TEXT, "
                                   "nuevo TEXT, accion TEXT)")
                  : QStringLiteral("CREATE TEMP TABLE DEFUNCIONES_REVISA (DEFFOLIO TEXT, todos TEXT, tipo_de_hoja TEXT, "
                                   "lugar_de_captura TEXT, codigos_de_la_cie TEXT, banderas_de_vigilancia TEXT, "
                                   "maternas_ap_22 TEXT, otro_dato_diferente TEXT, registro_bloqueado TEXT, "
                                   "nuevo TEXT, accion TEXT)"));
    }
    // One review row; "-" stands for NULL.
    void revisa(const char *folio, const char *th, const char *lc, const char *odd, const char *b, const char *n,
                const char *accion) {
        // "-" becomes a NULL value, while "" stays an empty string. The tests rely on the two
        // being different: an empty action or lock is not the same as a NULL one.
        const auto v = [](const char *s) {
            return QString::fromLatin1(s) == QLatin1String("-") ? QVariant() : QVariant(QString::fromLatin1(s));
        };
        // The fetal insert has no `registro_bloqueado` column, so the lock argument is ignored in
        // that variant.
        if (ctx.fetal)
            run(QStringLiteral("INSERT INTO DEFUNCIONES_REVISA (FETFOLIO, tipo_de_hoja, lugar_de_captura, "
                               "otro_dato_diferente, nuevo, accion) VALUES (?, ?, ?, ?, ?, ?)"),
                {v(folio), v(th), v(lc), v(odd), v(n), v(accion)});
        else
            run(QStringLiteral("INSERT INTO DEFUNCIONES_REVISA (DEFFOLIO, tipo_de_hoja, lugar_de_captura, "
                               "otro_dato_diferente, registro_bloqueado, nuevo, accion) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {v(folio), v(th), v(lc), v(odd), v(b), v(n), v(accion)});
    }
    // A death record with its key in main.DEFUNCIONES or DEFUNCIONESORIG.
    void cert(const char *tabla, const QString &folio, const QString &hoja, const QList<QPair<QString, QVariant>> &mas = {}) {
        // Every record gets the same fixed key columns, with the sheet type in DEFTIPFORM; the
        // extra pairs are appended after them in the given order.
        QStringList cols{"CEDOCAPT", "DEFFOLIO", "DEFFECH_DEF", "DEFNIVCAPT_CRE", "DEFINSTCAPT_CRE",
                         "DEFEDOCAPT_CRE", "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE", "DEFTIPFORM"};
        QVariantList v{"09", folio, "15/03/2012", "3", "01", "09", "03", "010", "X1", hoja};
        for (const auto &[c, x] : mas) {
            cols << c;
            v << x;
        }
        // One placeholder per value: with the ten base columns, "?," repeated ten times and
        // chopped by one leaves ten question marks.
        run(QStringLiteral("INSERT INTO ") + QLatin1String(tabla) + " (" + cols.join(',') + ") VALUES (" +
                QStringLiteral("?,").repeated(v.size()).chopped(1) + ')',
            v);
    }
    // Column `col` of the review row of that folio ("<null>" for NULL).
    QString valor(const char *folio, const char *col) {
        // The column name is pasted into the SQL, so only the fixed names used by these tests go
        // through here.
        QSqlQuery q(cn);
        q.prepare(QStringLiteral("SELECT ") + QLatin1String(col) + QStringLiteral(" FROM DEFUNCIONES_REVISA WHERE ") +
                  (ctx.fetal ? QStringLiteral("FETFOLIO") : QStringLiteral("DEFFOLIO")) + QStringLiteral(" = ?"));
        q.addBindValue(QString::fromLatin1(folio));
        // "<missing>" covers both a failed query and a folio with no review row. NULL reads as
        // "<null>", so an empty result means a stored empty string.
        if (!q.exec() || !q.next()) return QStringLiteral("<missing>");
        return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
    }
    QStringList folios(const VisorRecepcion &v) {
        QStringList r;
        for (const FilaRevision &f : v.filas()) r << f.folio;
        return r;
    }
    // Returns -1 when the folio is not in the current grid, for example because the active filter
    // hides it.
    int indice(const VisorRecepcion &v, const char *folio) {
        for (int i = 0; i < v.filas().size(); ++i)
            if (v.filas().at(i).folio == QLatin1String(folio)) return i;
        return -1;
    }
    // The controller is built on the fixture's `forma`, connection and context, then opened.
    // Opening is what loads the rows and pushes the first state to `forma`.
    std::unique_ptr<VisorRecepcion> abre() {
        auto v = std::make_unique<VisorRecepcion>(forma, cn, ctx);
        v->abre();
        return v;
    }

    // `u` is the scripted interface the tests inspect: it records every box and message and hands
    // out queued answers.
    test::TempHome home;
    ui::ScriptedUi u;
    QSqlDatabase cn;
    ContextoRevision ctx;
    Forma forma;
};

// Rows cover each flag: folio 1 has TH, LC and an action; 2 has LC and ODD with no action; 3 is
// locked; 4 is new; 5 has TH, an empty lock and an empty action.
TEST_F(Revision, FiltersNarrowTheGrid) {
    tablas();
    revisa("1", "TH", "LC", "-", "-", "-", "C");
    revisa("2", "-", "LC", "ODD", "-", "-", "-");  // needs an action
    revisa("3", "-", "-", "ODD", "B", "-", "-");   // locked
    revisa("4", "-", "-", "-", "-", "N", "-");     // new
    revisa("5", "TH", "-", "-", "", "-", "");      // unlocked by the reviewer, withdrawn proposal
    auto v = abre();
    EXPECT_EQ(forma.filtro, kFiltroTodos);
    EXPECT_EQ(folios(*v), (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(forma.caption, QStringLiteral("Muestra Consulta. Registro: 1 de 5"));
    const struct {
        int opcion;
        QStringList esperados;
    } casos[] = {{1, {"1", "5"}}, {2, {"1", "2"}}, {6, {"2", "3"}}, {7, {"3"}}, {8, {"2", "5"}}, {4, {}}, {0, {"1", "2", "3", "4", "5"}}};
    for (const auto &c : casos) {
        v->filtra(c.opcion);
        EXPECT_EQ(folios(*v), c.esperados) << "option " << c.opcion;
        EXPECT_EQ(forma.estado.habilitado[kIniciar], c.opcion == kFiltroTodos) << "option " << c.opcion;
        EXPECT_EQ(forma.actual, c.esperados.isEmpty() ? -1 : 0);
    }
    // Under a filter with no rows the action buttons do nothing.
    v->filtra(4);
    // With an empty grid the buttons show no "no selection" box and open no view. With rows but no
    // current row, a box is shown instead, as the next test checks.
    for (int b : {kAdicionar, kSobreescribir, kCopiar, kBloqueo, kRevisar}) v->boton(b);
    EXPECT_TRUE(u.calls.isEmpty());
    EXPECT_TRUE(forma.vistas.isEmpty());
}

TEST_F(Revision, ActionsOnTheCurrentRow) {
    tablas();
    revisa("1", "TH", "LC", "-", "-", "-", "C");
    revisa("2", "-", "LC", "-", "-", "-", "-");
    revisa("3", "-", "-", "-", "-", "N", "-");
    auto v = abre();
    // The opened grid's current row is folio 1, so A replaces its C.
    v->boton(kAdicionar);
    EXPECT_EQ(valor("1", "accion"), QStringLiteral("A"));
    v->seleccionaFila(indice(*v, "2"));
    // Folio 2 has no TH, so A leaves its action NULL, while S is accepted.
    v->boton(kAdicionar);  // not offered without TH and LC
    EXPECT_EQ(valor("2", "accion"), QStringLiteral("<null>"));
    v->boton(kSobreescribir);
    EXPECT_EQ(valor("2", "accion"), QStringLiteral("S"));
    // The lock toggles: B, then an empty string rather than NULL. The caption flips with it, and
    // Copiar stays off while the row is locked.
    v->boton(kBloqueo);
    EXPECT_EQ(valor("2", "registro_bloqueado"), QStringLiteral("B"));
    EXPECT_EQ(forma.estado.captionBloqueo, QStringLiteral("Des&bloquear"));
    EXPECT_FALSE(forma.estado.habilitado[kCopiar]);
    v->boton(kBloqueo);
    EXPECT_EQ(valor("2", "registro_bloqueado"), QString());
    EXPECT_EQ(forma.estado.captionBloqueo, QStringLiteral("&Bloquear"));
    // A new row offers nothing.
    v->seleccionaFila(indice(*v, "3"));
    // For a new row, none of the four buttons writes anything; both columns stay NULL.
    for (int b : {kAdicionar, kSobreescribir, kCopiar, kBloqueo}) v->boton(b);
    EXPECT_EQ(valor("3", "accion"), QStringLiteral("<null>"));
    EXPECT_EQ(valor("3", "registro_bloqueado"), QStringLiteral("<null>"));
    // No current row: the box, nothing changes.
    v->seleccionaFila(-1);
    EXPECT_EQ(forma.caption, QStringLiteral("Muestra Consulta. Registro: 0 de 3"));
    v->boton(kCopiar);
    EXPECT_EQ(u.lastBox()->text, QStringLiteral("No hay registros seleccionados"));
    EXPECT_EQ(u.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(valor("1", "accion"), QStringLiteral("A"));
    // Cleared so that `lastBox` below is the box from Revisar, not the one from Copiar.
    u.clear();
    v->boton(kRevisar);
    EXPECT_EQ(u.lastBox()->text, QStringLiteral("No hay registros seleccionados"));
    EXPECT_TRUE(forma.vistas.isEmpty());
}

TEST_F(Revision, PassesOverTheFilter) {
    tablas();
    revisa("1", "TH", "LC", "-", "-", "-", "C");   // gets A
    revisa("2", "-", "LC", "-", "-", "-", "S");    // LC without TH: keeps S
    revisa("3", "TH", "LC", "-", "B", "-", "-");   // locked: keeps nothing
    revisa("4", "TH", "-", "-", "-", "-", "-");    // outside the LC filter
    revisa("5", "-", "LC", "-", "-", "N", "-");    // new, in the filter
    auto v = abre();
    v->marcaAplicarATodos(true);  // refused under "Todos"
    EXPECT_FALSE(v->aplicarATodos());
    // Filter 2 (the LC rows) holds folios 1, 2, 3 and 5; folio 4 has TH only and falls outside it.
    v->filtra(2);
    v->marcaAplicarATodos(true);
    // The A pass changes only rows that have both TH and LC and are not locked: folio 1. Folio 2
    // keeps S, locked folio 3 stays NULL, and folio 4 is not touched.
    v->boton(kAdicionar);
    EXPECT_EQ(valor("1", "accion"), QStringLiteral("A"));
    EXPECT_EQ(valor("2", "accion"), QStringLiteral("S"));
    EXPECT_EQ(valor("3", "accion"), QStringLiteral("<null>"));
    EXPECT_EQ(valor("4", "accion"), QStringLiteral("<null>"));
    // The pass clears the box and leaves no current row.
    EXPECT_FALSE(v->aplicarATodos());
    EXPECT_FALSE(forma.aplicar);
    EXPECT_EQ(v->filaActual(), -1);
    EXPECT_EQ(forma.actual, -1);

    // "C" over the filter overwrites every unlocked row's action.
    v->marcaAplicarATodos(true);
    // Unlike C on a single new row, which changes nothing, the C pass also writes the new folio 5.
    // Only the locked folio 3 keeps NULL.
    v->boton(kCopiar);
    for (const char *f : {"1", "2", "5"}) EXPECT_EQ(valor(f, "accion"), QStringLiteral("C")) << f;
    EXPECT_EQ(valor("3", "accion"), QStringLiteral("<null>"));

    // "S" under the lock filter changes no row.
    v->filtra(kFiltroBloqueado);
    // The lock filter shows only folio 3, which is locked, so S changes nothing there.
    v->marcaAplicarATodos(true);
    v->boton(kSobreescribir);
    EXPECT_EQ(valor("3", "accion"), QStringLiteral("<null>"));

    // Locking the filter from an unlocked current row skips new folios.
    v->filtra(2);
    // With unlocked folio 1 current, the lock pass sets B on folios 1 and 2, leaves 3 locked,
    // skips the new folio 5, and does not reach folio 4 outside the filter.
    v->seleccionaFila(indice(*v, "1"));
    v->marcaAplicarATodos(true);
    v->boton(kBloqueo);
    for (const char *f : {"1", "2", "3"}) EXPECT_EQ(valor(f, "registro_bloqueado"), QStringLiteral("B")) << f;
    EXPECT_EQ(valor("5", "registro_bloqueado"), QStringLiteral("<null>"));
    EXPECT_EQ(valor("4", "registro_bloqueado"), QStringLiteral("<null>"));
    // The lock pass takes its direction from the current row: none, no pass.
    v->marcaAplicarATodos(true);
    // The previous pass left no current row, so the lock button is off even though the box is
    // ticked.
    EXPECT_FALSE(v->estado().habilitado[kBloqueo]);
    // From a locked current row it unlocks the filter.
    v->seleccionaFila(indice(*v, "1"));
    // Folio 1 is now locked, so the same pass runs the other way and leaves an empty lock on
    // folios 1 to 3.
    v->marcaAplicarATodos(true);
    v->boton(kBloqueo);
    for (const char *f : {"1", "2", "3"}) EXPECT_EQ(valor(f, "registro_bloqueado"), QString()) << f;
}

TEST_F(Revision, AStateOfficeKeepsTheNationalLock) {
    tablas();
    // Both folios are stored with DEFMODIFICABF, 1 on the first and 0 on the second; both start
    // locked in the review table.
    cert("main.DEFUNCIONES", "000000001", "1", {{"DEFMODIFICABF", "1"}});
    cert("main.DEFUNCIONES", "000000002", "1", {{"DEFMODIFICABF", "0"}});
    revisa("000000001", "TH", "LC", "-", "B", "-", "-");
    revisa("000000002", "TH", "LC", "-", "B", "-", "-");
    for (int perfil : {1, 0}) {
        ctx.perfilReceptor = perfil;
        // Locks are reset at the start of each pass of the loop, because the previous profile's
        // run has unlocked rows.
        run(QStringLiteral("UPDATE DEFUNCIONES_REVISA SET registro_bloqueado = 'B'"));
        u.clear();
        auto v = abre();
        // Under profile 1, folio 1 (DEFMODIFICABF 1) stays locked both from the single-row press
        // and from the pass, while folio 2 unlocks. Under profile 0 both unlock.
        v->boton(kBloqueo);  // the current row: the nationally locked folio
        EXPECT_EQ(valor("000000001", "registro_bloqueado"), perfil == 1 ? QStringLiteral("B") : QString()) << perfil;
        v->filtra(kFiltroBloqueado);
        v->marcaAplicarATodos(true);
        v->boton(kBloqueo);
        EXPECT_EQ(valor("000000002", "registro_bloqueado"), QString()) << perfil;
        EXPECT_EQ(valor("000000001", "registro_bloqueado"), perfil == 1 ? QStringLiteral("B") : QString()) << perfil;
        if (perfil == 1) {
            // Profile 1 produces two messages over the two presses; the last names the folio that
            // stayed locked and not the one that was unlocked. Profile 0 shows nothing.
            ASSERT_EQ(u.messages().size(), 2);
            EXPECT_TRUE(u.lastMessage().contains(QStringLiteral("000000001")));
            EXPECT_FALSE(u.lastMessage().contains(QStringLiteral("000000002")));
        } else {
            EXPECT_TRUE(u.calls.isEmpty());
        }
    }
}

TEST_F(Revision, IniciarWaitsForEveryAction) {
    tablas();
    // Folio 1 is stored both in main and in the received copy, so adding it again would repeat its
    // key.
    cert("main.DEFUNCIONES", "000000001", "1");
    cert("DEFUNCIONESORIG", "000000001", "1");
    // An empty action counts as no action. The locked folio 2 and the new folio 3 need none.
    revisa("000000001", "TH", "LC", "-", "-", "-", "");   // withdrawn proposal
    revisa("000000002", "-", "-", "ODD", "B", "-", "-");  // locked: needs nothing
    revisa("000000003", "-", "-", "-", "-", "N", "-");    // new: needs nothing
    auto v = abre();
    // Iniciar refuses with a Critical box and does not close the window.
    v->boton(kIniciar);
    EXPECT_EQ(u.lastBox()->text, textoSinAccion());
    EXPECT_TRUE(u.lastBox()->text.startsWith(QStringLiteral("Todavía hay registros sin acción establecida")));
    EXPECT_EQ(u.lastBox()->icon, ui::Icon::Critical);
    EXPECT_FALSE(forma.cerrada);
    // An unlocked row needs an action too.
    v->filtra(kFiltroSinAccion);
    EXPECT_EQ(folios(*v), QStringList{"000000001"});
    v->filtra(kFiltroTodos);
    // Unlocking folio 2 turns it into a row that needs an action, so it joins the no-action
    // filter.
    v->seleccionaFila(indice(*v, "000000002"));
    v->boton(kBloqueo);
    v->filtra(kFiltroSinAccion);
    EXPECT_EQ(folios(*v), (QStringList{"000000001", "000000002"}));
    // "A" that would repeat the stored key is refused by name.
    v->marcaAplicarATodos(true);
    // These presses give folio 1 an A and the other row an S, so every row has an action before
    // Iniciar.
    v->seleccionaFila(0);
    v->boton(kAdicionar);
    v->seleccionaFila(1);
    v->boton(kSobreescribir);
    v->filtra(kFiltroTodos);
    u.clear();
    v->boton(kIniciar);
    // The A on folio 1 would repeat the stored key, so Iniciar names that folio in its box and
    // stays open.
    EXPECT_EQ(u.lastBox()->text, textoAdicionRepetida({"000000001"}));
    EXPECT_FALSE(forma.cerrada);
    // C on the current first row replaces the refused A. Iniciar then closes with Aceptada,
    // showing no box.
    v->boton(kCopiar);  // the current row is the first
    u.clear();
    v->boton(kIniciar);
    EXPECT_TRUE(u.calls.isEmpty());
    EXPECT_EQ(forma.cerrada, DecisionRevision::Aceptada);
    EXPECT_EQ(v->decision(), DecisionRevision::Aceptada);
    EXPECT_EQ(valor("000000001", "accion"), QStringLiteral("C"));
}

TEST_F(Revision, KeepCodingSetting) {
    tablas();
    revisa("1", "TH", "LC", "-", "-", "-", "S");
    // Reading a row: the stored value, the expected box state on opening, the box state at
    // Iniciar, the queued answer, and the stored value afterwards.
    struct Caso {
        QVariant guardado;  // invalid: absent
        bool abre;          // the box on opening
        bool marca;         // the box at "&Iniciar"
        std::optional<ui::Answer> respuesta;  // none: no question
        QString queda;      // the setting afterwards ("" absent)
    };
    // Only "1" opens the box ticked; blank spaces count as unticked. The question is asked only
    // when the box at Iniciar differs from the opening state. "Yes" stores the new state: absent
    // becomes "1", and "1" becomes "0". "No" keeps the old value, and an unasked case leaves the
    // setting as stored.
    const Caso casos[] = {
        {QVariant(), false, false, std::nullopt, QString()},
        {QStringLiteral("   "), false, false, std::nullopt, QStringLiteral("   ")},
        {QStringLiteral("1"), true, true, std::nullopt, QStringLiteral("1")},
        {QStringLiteral("0"), false, true, ui::Answer::No, QStringLiteral("0")},
        {QVariant(), false, true, ui::Answer::Yes, QStringLiteral("1")},
        {QStringLiteral("1"), true, false, ui::Answer::Yes, QStringLiteral("0")},
    };
    int n = 0;
    for (const Caso &c : casos) {
        ++n;
        QSettings().remove(QLatin1String(kAjuste));
        if (c.guardado.isValid()) QSettings().setValue(QLatin1String(kAjuste), c.guardado);
        u.clear();
        // A fresh window per case, so the box and close state from the previous case cannot leak
        // into this one.
        forma = Forma{};
        auto v = abre();
        EXPECT_EQ(forma.mantener, c.abre) << n;
        v->marcaMantenerCie(c.marca);
        if (c.respuesta) u.answers.enqueue(*c.respuesta);
        v->boton(kIniciar);
        if (c.respuesta) {
            ASSERT_EQ(u.calls.size(), 1) << n;
            EXPECT_EQ(u.lastBox()->text, QStringLiteral("¿Desea guardar el cambio al parámetro \r'Privilegiar "
                                                        "codificación existente', \rpara su uso posterior?"));
            EXPECT_EQ(u.lastBox()->icon, ui::Icon::Question);
            EXPECT_EQ(u.lastBox()->buttons, ui::Buttons::YesNo);
        } else {
            EXPECT_TRUE(u.calls.isEmpty()) << n;
        }
        EXPECT_EQ(QSettings().value(QLatin1String(kAjuste)).toString(), c.queda) << n;
        // The box state at Iniciar is reported whether or not it was saved, and Iniciar accepts in
        // every case.
        EXPECT_EQ(v->mantenerCieIniciar(), std::optional<bool>(c.marca)) << n;
        EXPECT_EQ(forma.cerrada, DecisionRevision::Aceptada) << n;
    }
}

TEST_F(Revision, CancelarEmptiesTheTable) {
    tablas();
    revisa("1", "TH", "LC", "-", "-", "-", "S");
    revisa("2", "-", "-", "ODD", "-", "-", "-");
    auto v = abre();
    // An action taken before Cancelar does not stop it: every review row is deleted, the window
    // closes as Cancelada, and no box is shown.
    v->boton(kAdicionar);
    v->boton(kCancelar);
    EXPECT_EQ(forma.cerrada, DecisionRevision::Cancelada);
    EXPECT_EQ(db::scalar(cn, QStringLiteral("SELECT count(*) FROM DEFUNCIONES_REVISA")).toInt(), 0);
    EXPECT_TRUE(u.calls.isEmpty());
}

TEST_F(Revision, FetalVariant) {
    tablas(true);
    revisa("1", "TH", "LC", "-", "-", "-", "-");
    revisa("2", "TH", "-", "ODD", "-", "-", "S");
    revisa("3", "TH", "-", "-", "-", "N", "-");
    // Even at profile 0 the fetal review hides and disables the lock button and disables filter
    // options 4, 5 and 7.
    ctx.perfilReceptor = 0;
    auto v = abre();
    EXPECT_FALSE(forma.estado.bloqueoVisible);
    EXPECT_FALSE(forma.estado.habilitado[kBloqueo]);
    for (int o : {4, 5, 7}) EXPECT_FALSE(forma.estado.filtroHabilitado[o]) << o;
    EXPECT_EQ(columnasGrid(true), (QStringList{"Folio", "TH", "LC", "CIE", "ODD", "Nuevo", "Accion"}));
    v->filtra(5);  // disabled: nothing changes
    EXPECT_EQ(v->filtro(), kFiltroTodos);
    v->filtra(1);
    v->marcaAplicarATodos(true);
    // Under the TH filter, folio 1 gets A because it also has LC; folio 2 keeps its S.
    v->boton(kAdicionar);
    EXPECT_EQ(valor("1", "accion"), QStringLiteral("A"));
    EXPECT_EQ(valor("2", "accion"), QStringLiteral("S"));
    v->marcaAplicarATodos(true);
    // The C pass writes all three rows, including the new folio 3, so the no-action filter comes
    // out empty and Iniciar accepts.
    v->boton(kCopiar);
    for (const char *f : {"1", "2", "3"}) EXPECT_EQ(valor(f, "accion"), QStringLiteral("C")) << f;
    v->filtra(kFiltroSinAccion);
    EXPECT_TRUE(v->filas().isEmpty());
    v->filtra(kFiltroTodos);
    v->boton(kIniciar);
    EXPECT_EQ(forma.cerrada, DecisionRevision::Aceptada);
}

TEST_F(Revision, SideBySideShowsBothRecordsAndTheirDifferences) {
    tablas();
    // The folio is stored twice; the first stored row is compared.
    cert("main.DEFUNCIONES", "000000001", "1", {{"DEFNOMBRE", "ANA"}, {"DEFAPEPATER", QVariant()}, {"DEFCURP", QVariant()}});
    cert("main.DEFUNCIONES", "000000001", "2", {{"DEFNOMBRE", "OTRA"}});
    cert("DEFUNCIONESORIG", "000000001", "1", {{"DEFNOMBRE", "Ana"}, {"DEFAPEPATER", ""}, {"DEFCURP", QVariant()}});
    cert("main.DEFUNCIONES", "000000002", "1", {{"DEFNOMBRE", "IGUAL"}});
    cert("DEFUNCIONESORIG", "000000002", "1", {{"DEFNOMBRE", "IGUAL"}});
    revisa("000000001", "-", "-", "ODD", "-", "-", "-");
    revisa("000000002", "-", "-", "ODD", "-", "-", "-");
    auto v = abre();
    v->boton(kRevisar);
    // A single press yields one view with both stored rows of the folio and its one received row.
    ASSERT_EQ(forma.vistas.size(), 1);
    const VistaRevision a = forma.vistas.first();
    const int nombre = int(a.columnas.indexOf(QStringLiteral("DEFNOMBRE")));
    ASSERT_GE(nombre, 0);
    ASSERT_EQ(a.existentes.size(), 2);
    ASSERT_EQ(a.recibidos.size(), 1);
    EXPECT_EQ(a.existentes.at(0).at(nombre), QStringLiteral("ANA"));
    EXPECT_EQ(a.existentes.at(1).at(nombre), QStringLiteral("OTRA"));
    EXPECT_EQ(a.recibidos.at(0).at(nombre), QStringLiteral("Ana"));
    // Letter case and NULL against the empty text differ; two NULLs do not.
    EXPECT_EQ(a.columnasDiferentes, (QStringList{"DEFNOMBRE", "DEFAPEPATER"}));
    ASSERT_EQ(a.existentesDif.size(), 2);
    // Column 1 of the differences is DEFAPEPATER. NULL stays a null string on the stored side,
    // while the received side holds an empty, non-null string.
    EXPECT_TRUE(a.existentesDif.at(0).at(1).isNull());
    EXPECT_EQ(a.recibidosDif.at(0).at(1), QString());
    EXPECT_FALSE(a.recibidosDif.at(0).at(1).isNull());

    // Nothing differs: the differences grid is empty.
    v->seleccionaFila(1);
    v->boton(kRevisar);
    ASSERT_EQ(forma.vistas.size(), 2);
    EXPECT_TRUE(forma.vistas.at(1).columnasDiferentes.isEmpty());
    EXPECT_TRUE(forma.vistas.at(1).existentesDif.isEmpty());
    EXPECT_EQ(forma.vistas.at(1).existentes.size(), 1);
    // Neither scratch name is left in the temporary schema, nor in any table `tableExists` finds,
    // after the views are built.
    for (const char *t : {"DEF_R_1", "DEF_R_2"})
        EXPECT_FALSE(db::scalar(cn, QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name = ?"),
                                {QString::fromLatin1(t)})
                         .toInt() ||
                     db::tableExists(cn, QString::fromLatin1(t)))
            << t;

    // The view: every row labelled by where it comes from.
    frmVisorRevisa w(a);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Revisa registros"));
    EXPECT_EQ(w.completos->rowCount(), 3);
    EXPECT_EQ(w.completos->headerData(0, Qt::Vertical).toString(), QStringLiteral("Registros existente"));
    EXPECT_EQ(w.completos->headerData(1, Qt::Vertical).toString(), QStringLiteral("Registros existente"));
    EXPECT_EQ(w.completos->headerData(2, Qt::Vertical).toString(), QStringLiteral("Registros en recepción"));
    EXPECT_EQ(w.diferencias->columnCount(), 2);
    EXPECT_EQ(w.diferencias->headerData(0, Qt::Horizontal).toString(), QStringLiteral("DEFNOMBRE"));
}

// ------------------------------------------------------------------ the window

TEST_F(Revision, CloseBoxEqualsCancelar) {
    tablas();
    revisa("1", "TH", "LC", "-", "-", "-", "S");
    // The window is built over the same connection and context the controller tests use.
    frmVisorRecepcion w(cn, ctx);
    EXPECT_EQ(w.objectName(), QStringLiteral("frmVisorRecepcion"));
    // The window has no close-button hint, yet `close()` still behaves like Cancelar: it rejects,
    // records Cancelada and empties the review table.
    EXPECT_FALSE(w.windowFlags() & Qt::WindowCloseButtonHint);
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Muestra Consulta. Registro: 1 de 1"));
    EXPECT_EQ(w.dbgSeleccion->model()->rowCount(), 1);
    EXPECT_TRUE(w.optFiltro[0]->isChecked());
    EXPECT_FALSE(w.Check1[1]->isEnabled());
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(w.visor().decision(), DecisionRevision::Cancelada);
    EXPECT_EQ(db::scalar(cn, QStringLiteral("SELECT count(*) FROM DEFUNCIONES_REVISA")).toInt(), 0);
}

// The review window driven by its keys, shown and active: each action's
// access key acts on the current row, the arrows move it, Enter presses
// nothing (no button is the default).
TEST_F(Revision, TheWindowsKeys) {
    tablas();
    revisa("1", "TH", "LC", "-", "-", "-", "-");
    revisa("2", "-", "LC", "ODD", "-", "-", "-");
    revisa("3", "-", "-", "ODD", "-", "-", "-");
    // Key clicks go to the window handle, so the window must be shown and active before any key is
    // sent.
    const auto activa = [](QWidget &w) {
        w.show();
        QApplication::setActiveWindow(&w);
        return QTest::qWaitForWindowActive(&w);
    };
    {
        frmVisorRecepcion w(cn, ctx);
        ASSERT_TRUE(activa(w));
        // The grid has focus on opening, which is what lets Down move the current row.
        EXPECT_TRUE(w.dbgSeleccion->hasFocus());
        for (QPushButton *b : std::as_const(w.btnAccion)) EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
        const Qt::KeyboardModifiers alt = Qt::AltModifier, nada = Qt::NoModifier;
        const struct {
            const char *que;
            Qt::Key tecla;
            Qt::KeyboardModifiers mods;
            const char *folio, *columna, *valor;
            const char *caption;
        } casos[] = {
            {"Alt+A adds", Qt::Key_A, alt, "1", "accion", "A", "Registro: 1 de 3"},
            {"Down moves", Qt::Key_Down, nada, "1", "accion", "A", "Registro: 2 de 3"},
            {"Alt+S overwrites", Qt::Key_S, alt, "2", "accion", "S", "Registro: 2 de 3"},
            {"Alt+B locks", Qt::Key_B, alt, "2", "registro_bloqueado", "B", "Registro: 2 de 3"},
            {"Alt+B unlocks", Qt::Key_B, alt, "2", "registro_bloqueado", "", "Registro: 2 de 3"},
            {"Down again", Qt::Key_Down, nada, "3", "accion", "<null>", "Registro: 3 de 3"},
            {"Alt+C copies", Qt::Key_C, alt, "3", "accion", "C", "Registro: 3 de 3"},
            {"Enter presses nothing", Qt::Key_Return, nada, "3", "accion", "C", "Registro: 3 de 3"},
        };
        for (const auto &c : casos) {
            SCOPED_TRACE(c.que);
            QTest::keyClick(w.windowHandle(), c.tecla, c.mods);
            QTest::qWait(c.mods == alt ? 300 : 0);  // an access key clicks after a moment
            QApplication::processEvents();
            EXPECT_EQ(valor(c.folio, c.columna), QString::fromLatin1(c.valor));
            // Only the end of the title is checked; the earlier part matches the caption format
            // seen in the controller tests.
            EXPECT_TRUE(w.windowTitle().endsWith(QString::fromLatin1(c.caption))) << w.windowTitle().toStdString();
            EXPECT_TRUE(w.isVisible());
            EXPECT_TRUE(u.messages().isEmpty()) << u.lastMessage().toStdString();
        }
    }
}

// Esc does what "Cance&lar" does in every state of the window: with rows and
// without, deaths and fetal, after an action, under another filter, after the
// side-by-side view of a folio was shown (Esc there closes that view alone):
// the review table is emptied, the review ends cancelled.
TEST_F(Revision, EscDoesWhatCancelarDoes) {
    // The window is shown and made active so that Esc and access keys reach it.
    const auto activa = [](QWidget &w) {
        w.show();
        QApplication::setActiveWindow(&w);
        return QTest::qWaitForWindowActive(&w);
    };
    const auto alt = [](frmVisorRecepcion &w, Qt::Key k) {
        QTest::keyClick(w.windowHandle(), k, Qt::AltModifier);
        QTest::qWait(300);  // an access key clicks after a moment
        QApplication::processEvents();
    };
    // Seven states, each tried with both Esc and Alt+L, on freshly built tables.
    const struct Estado {
        const char *nombre;
        bool fetal, filas;
        std::function<void(frmVisorRecepcion &)> antes;
    } estados[] = {
        {"rows, on opening", false, true, {}},
        {"no rows", false, false, {}},
        {"fetal rows", true, true, {}},
        {"fetal, no rows", true, false, {}},
        {"after an action", false, true, [&](frmVisorRecepcion &w) { alt(w, Qt::Key_A); }},
        {"under another filter", false, true, [](frmVisorRecepcion &w) { w.optFiltro[1]->click(); }},
        {"after a folio's differences were shown", false, true,
         [&](frmVisorRecepcion &w) {
             // The driver handles the next modal view window: it marks that the view was seen and
             // presses Esc inside it.
             test::ModalDriver driver;
             bool vista = false;
             driver.next<frmVisorRevisa>([&](frmVisorRevisa &r) {
                 vista = true;
                 // Esc in the view closes it, not the review.
                 QTest::keyClick(r.windowHandle(), Qt::Key_Escape);
             });
             alt(w, Qt::Key_R);
             // The wait ends once the view has appeared and is no longer the active modal window,
             // up to five seconds. The review must still be open with both rows.
             EXPECT_TRUE(QTest::qWaitFor(
                 [&] { return vista && !qobject_cast<frmVisorRevisa *>(QApplication::activeModalWidget()); }, 5000));
             EXPECT_TRUE(w.isVisible());
             EXPECT_EQ(db::scalar(cn, QStringLiteral("SELECT count(*) FROM DEFUNCIONES_REVISA")).toInt(), 2);
             // The review window is activated again so that the exit key below reaches it and not
             // the closed view.
             ASSERT_TRUE(activa(w));
         }},
    };
    const struct {
        const char *nombre;
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
    } salidas[] = {{"Esc", Qt::Key_Escape, Qt::NoModifier}, {"Alt+L", Qt::Key_L, Qt::AltModifier}};
    for (const Estado &e : estados) {
        for (const auto &salida : salidas) {
            SCOPED_TRACE(std::string(e.nombre) + ", " + salida.nombre);
            // Both temporary tables are dropped and rebuilt for every run, because the previous
            // exit emptied them and the fetal variant changes their columns.
            run(QStringLiteral("DROP TABLE IF EXISTS temp.DEFUNCIONESORIG"));
            run(QStringLiteral("DROP TABLE IF EXISTS temp.DEFUNCIONES_REVISA"));
            tablas(e.fetal);
            if (e.filas) {
                revisa("1", "TH", "LC", "-", "-", "-", "-");
                revisa("2", "-", "LC", "ODD", "-", "-", "-");
            }
            frmVisorRecepcion w(cn, ctx);
            ASSERT_TRUE(activa(w));
            if (e.antes) e.antes(w);
            QTest::keyClick(w.windowHandle(), salida.tecla, salida.mods);
            // The window may close after event processing, so the check waits up to two seconds
            // for it to be hidden.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000)) << "the review stayed up";
            EXPECT_EQ(w.result(), QDialog::Rejected);
            EXPECT_EQ(w.visor().decision(), DecisionRevision::Cancelada);
            EXPECT_EQ(db::scalar(cn, QStringLiteral("SELECT count(*) FROM DEFUNCIONES_REVISA")).toInt(), 0);
            EXPECT_TRUE(u.messages().isEmpty()) << u.lastMessage().toStdString();
        }
    }
}

TEST_F(Revision, TheInstalledWindowIsTheReviewer) {
    tablas();
    revisa("1", "TH", "LC", "-", "-", "-", "-");
    revisa("2", "TH", "-", "-", "-", "-", "S");
    // After installation, the reviewer slot opens `frmVisorRecepcion` modally, and the driver's
    // script runs inside that window.
    installReceptionReviewWindows();
    test::ModalDriver driver;
    driver.next<frmVisorRecepcion>([](frmVisorRecepcion &w) {
        // The filter by its option, the whole filter by its box, then "A".
        w.optFiltro[1]->click();
        EXPECT_FALSE(w.btnAccion[kIniciar]->isEnabled());
        EXPECT_TRUE(w.Check1[1]->isEnabled());
        w.Check1[1]->click();
        w.btnAccion[kAdicionar]->click();
        EXPECT_FALSE(w.Check1[1]->isChecked());
        EXPECT_FALSE(w.dbgSeleccion->selectionModel()->currentIndex().isValid());
        w.optFiltro[0]->click();
        w.Check1[0]->click();
        w.btnAccion[kIniciar]->click();
    });
    u.answers.enqueue(ui::Answer::No);
    bool mantener = false;
    EXPECT_EQ(revisorRecepcionSlot().get().revisa(cn, ctx, &mantener), DecisionRevision::Aceptada);
    // The reviewer still reports the ticked box through `mantener`, even though the answer
    // declined to save it.
    EXPECT_TRUE(mantener);
    EXPECT_EQ(valor("1", "accion"), QStringLiteral("A"));
    EXPECT_EQ(valor("2", "accion"), QStringLiteral("S"));
}

}  // namespace
