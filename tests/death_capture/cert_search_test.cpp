// The certificate search over the capture controller's browse set: the search
// menu's buttons, the predefined searches, the record search, the filter and
// the table window's hand-over, with the windows replaced by a recorder.
#include <gtest/gtest.h>

#include "capture_fixture.h"
#include "death_capture/search_link.h"
#include "search_queries/cert_search.h"
#include "search_queries/cert_table.h"

namespace duvo::capture::test {
namespace {

// Stands in for the search windows: each call only records the name of the window asked for, so a
// test sees which menu buttons open which window without showing any.
class RecordedWindows : public search::SearchWindows {
public:
    void menu(search::BrowseTarget &) override { calls << "menu"; }
    void buscaRegistro(search::BrowseTarget &) override { calls << "buscar"; }
    void filtro(search::BrowseTarget &) override { calls << "filtrar"; }
    void exporta(search::BrowseTarget &) override { calls << "exportar"; }
    void tabla(search::BrowseTarget &) override { calls << "tabla"; }
    QStringList calls;
};

class CertSearchTest : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // Clears the session's kept certificate selection and its bound values, so no filter from
        // an earlier test carries into this one.
        session().sSQLCertDef.clear();
        session().sSQLCertDefBinds.clear();
    }
    // Five certificates: 2 and 4 without a basic cause (one empty, one null);
    // 4 has no presumed intent, 5 an external cause.
    void fiveCertificates() {
        insert({{"DEFFOLIO", "120000001"},
                {"DEFCAUSABAS", "A000"},
                {"DEFPRESUNT", "8"},
                {"DEFSEXO", "1"},
                {"DEFEDAD", 40}});
        insert({{"DEFFOLIO", "120000002"},
                {"DEFCAUSABAS", ""},
                {"DEFPRESUNT", "8"},
                {"DEFSEXO", "2"},
                {"DEFEDAD", 75}});
        insert({{"DEFFOLIO", "120000003"},
                {"DEFCAUSABAS", "B000"},
                {"DEFPRESUNT", "8"},
                {"DEFSEXO", "2"},
                {"DEFEDAD", 61}});
        insert({{"DEFFOLIO", "120000004"},
                {"DEFCAUSABAS", QVariant()},
                {"DEFPRESUNT", QVariant()},
                {"DEFSEXO", "2"},
                {"DEFEDAD", 30}});
        insert({{"DEFFOLIO", "120000005"},
                {"DEFCAUSABAS", QVariant()},
                {"DEFPRESUNT", "1"},
                {"DEFSEXO", "1"},
                {"DEFEDAD", 80}});
    }
    // Text box 0 holds the folio of the certificate the capture window shows.
    QString shownFolio() { return c.txt(0); }

    RecordedWindows windows;
    // Installs the recorder in the search-windows slot for the fixture's life; declared after
    // windows, it is destroyed first, so the slot is given back before the recorder goes.
    ScopedOverride<search::SearchWindows> useWindows{search::searchWindowsSlot(), &windows};
    // The controller c seen as the browse target that the search functions act on.
    BusquedaCaptura target{c};
};

TEST_F(CertSearchTest, WithAnEmptyBrowseSetOnlyExportTableAndRemoveFilterAct) {
    browse();
    ASSERT_EQ(target.recordCount(), 0);
    // Clicks all nine menu buttons on an empty table: only two open a window, remove filter (4)
    // sets the selection back to the whole table, and the predefined searches (6 to 8) show no
    // message.
    for (int i = 0; i < 9; ++i) search::clickMenuBusqueda(target, i);
    EXPECT_EQ(windows.calls, QStringList({"exportar", "tabla"}));
    EXPECT_EQ(session().sSQLCertDef, "Select * From DEFUNCIONES");
    EXPECT_EQ(form.position, "0 de 0");
    EXPECT_TRUE(sui.messages().isEmpty());

    fiveCertificates();
    browse();
    windows.calls.clear();
    for (int i : {0, 1, 2, 3, 5}) search::clickMenuBusqueda(target, i);
    // With rows, the five buttons clicked record four windows.
    EXPECT_EQ(windows.calls, QStringList({"buscar", "filtrar", "exportar", "tabla"}));
}

TEST_F(CertSearchTest, PredefinedSearchesNarrowTheSetAndRemoveFilterRestoresIt) {
    fiveCertificates();
    browse();
    const struct {
        int kind;
        const char *folios;
    } cases[] = {{0, "120000002,120000004,120000005"}, {1, "120000002"}, {2, "120000005"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.kind);
        // Buttons 6, 7 and 8 run predefined search kinds 0, 1 and 2.
        search::clickMenuBusqueda(target, 6 + k.kind);
        QStringList found;
        for (c.rsCertDef.MoveFirst(); !c.rsCertDef.isEOF(); c.rsCertDef.MoveNext())
            found << c.rsCertDef.folio();
        EXPECT_EQ(found.join(','), k.folios);
        // The session keeps the search's own statement, so a later reopen gives the same set.
        EXPECT_EQ(session().sSQLCertDef, search::sentenciaSinCodificar(k.kind));
    }
    // The last search stands: its first certificate is shown, "1 de N".
    c.rsCertDef.MoveFirst();
    c.Actualiza_Ubicacion();
    EXPECT_EQ(form.position, "1 de 1");

    search::clickMenuBusqueda(target, 4);  // Quitar Filtro
    // Remove filter reopens all five and shows the first.
    EXPECT_EQ(form.position, "1 de 5");
    EXPECT_EQ(shownFolio(), "120000001");
    EXPECT_EQ(session().sSQLCertDef, "Select * From DEFUNCIONES");
}

TEST_F(CertSearchTest, APredefinedSearchThatFindsNothingSaysSoTwiceAndKeepsTheSet) {
    insert({{"DEFFOLIO", "120000001"}, {"DEFCAUSABAS", "A000"}});
    insert({{"DEFFOLIO", "120000002"}, {"DEFCAUSABAS", "A001"}});
    browse();
    // Moves to the second certificate so the test can see the window stay there.
    c.cmdMenu_Click(2);  // next
    session().sSQLCertDef = "Select * From DEFUNCIONES";
    // Both certificates have a basic cause, so kind 0 finds none and returns false.
    EXPECT_FALSE(search::prBuscaSinCodificar(target, 0));
    ASSERT_EQ(sui.messages().size(), 2);
    EXPECT_TRUE(sui.messages().at(0).startsWith("La consulta creada no encontro registros"));
    EXPECT_EQ(sui.messages().at(1),
              "No hay registros que cumplan la condición establecida, verifique.");
    // The window stays on the certificate it showed, and the selection is unchanged.
    EXPECT_EQ(form.position, "2 de 2");
    EXPECT_EQ(shownFolio(), "120000002");
    EXPECT_EQ(session().sSQLCertDef, "Select * From DEFUNCIONES");
}

TEST_F(CertSearchTest, RecordSearchMovesToTheFirstMatchOrStaysAndSaysSo) {
    fiveCertificates();
    browse();
    search::BuscaRegistro busca(db::cnBD());
    // DEFSEXO = 2 first matches 120000002, the second of the five.
    EXPECT_TRUE(busca.ejecuta(target, "DEFSEXO", "=", "2"));
    EXPECT_EQ(shownFolio(), "120000002");
    EXPECT_EQ(form.position, "2 de 5");
    // The search always starts from the first certificate.
    EXPECT_TRUE(busca.ejecuta(target, "DEFSEXO", "=", "2"));
    EXPECT_EQ(form.position, "2 de 5");
    // Like on a number column compares its text with the pattern as typed.
    EXPECT_TRUE(busca.ejecuta(target, "DEFEDAD", "Like", "6%"));
    EXPECT_EQ(shownFolio(), "120000003");
    EXPECT_TRUE(busca.ejecuta(target, "DEFEDAD", ">=", "80"));
    EXPECT_EQ(shownFolio(), "120000005");

    sui.clear();
    // No certificate has sex 9, so the search fails, says so, and leaves the window where it was.
    EXPECT_FALSE(busca.ejecuta(target, "DEFSEXO", "=", "9"));
    EXPECT_EQ(sui.lastMessage(),
              "No hay registros que cumplan la condición establecida, verifique.");
    EXPECT_EQ(shownFolio(), "120000005");
    EXPECT_EQ(form.position, "5 de 5");

    sui.clear();
    EXPECT_FALSE(busca.ejecuta(target, "", "=", "2"));
    EXPECT_EQ(sui.lastMessage(), "No ha seleccionado ningún campo para la consulta");
    // A missing field also beeps once.
    EXPECT_EQ(sui.beeps, 1);
    // A value with a quote is a value, nothing more.
    EXPECT_FALSE(busca.ejecuta(target, "DEFSEXO", "=", "2' OR '1'='1"));
    EXPECT_EQ(shownFolio(), "120000005");
}

TEST_F(CertSearchTest, FilterNarrowsTheSetAndIsKeptForTheNextReopen) {
    fiveCertificates();
    browse();
    search::FiltroConsulta filtro(db::cnBD());
    // A non-blank condition box replaces field, operator and value; sex 2 with ages 75 and 61
    // leaves folios 2 and 3.
    EXPECT_TRUE(filtro.ejecuta(target, "DEFSEXO", "=", "", "DEFSEXO = 2 And DEFEDAD > 60"));
    EXPECT_EQ(form.position, "1 de 2");
    EXPECT_EQ(shownFolio(), "120000002");
    // The capture window reopens the same set after a save.
    ASSERT_TRUE(c.prAbreRsCertDef(session().sSQLCertDef, session().sSQLCertDefBinds));
    EXPECT_EQ(c.rsCertDef.RecordCount(), 2);

    // An empty box runs the one comparison, its value bound.
    EXPECT_TRUE(filtro.ejecuta(target, "DEFSEXO", "=", "1", "   "));
    EXPECT_EQ(form.position, "1 de 2");
    EXPECT_EQ(session().sSQLCertDefBinds, QVariantList({"1"}));
    // A box of line breaks only filters nothing out.
    EXPECT_TRUE(filtro.ejecuta(target, "DEFSEXO", "=", "1", "\r\n\r\n"));
    EXPECT_EQ(form.position, "1 de 5");
}

TEST_F(CertSearchTest, HostileOrFailingFiltersChangeNothing) {
    fiveCertificates();
    browse();
    search::FiltroConsulta filtro(db::cnBD());
    // Sex 2 keeps folios 2, 3 and 4; moving next puts the window at "2 de 3" before the bad
    // filters run.
    ASSERT_TRUE(filtro.ejecuta(target, "DEFSEXO", "=", "2", ""));
    c.cmdMenu_Click(2);
    const QString before = session().sSQLCertDef;
    // A second statement, a subquery on another table, a condition that matches nothing and a
    // broken expression: each is refused with a message, and the position and the session
    // selection stay as they were.
    for (const char *h :
         {"1=1; DELETE FROM DEFUNCIONES", "DEFSEXO IN (SELECT Nom_Usu FROM Usuarios)",
          "DEFSEXO = '7'", "DEFSEXO = ("}) {
        SCOPED_TRACE(h);
        sui.clear();
        EXPECT_FALSE(filtro.ejecuta(target, "DEFSEXO", "=", "2", h));
        EXPECT_FALSE(sui.messages().isEmpty());
        EXPECT_EQ(form.position, "2 de 3");
        EXPECT_EQ(session().sSQLCertDef, before);
    }
    // The DELETE in the first filter never ran.
    EXPECT_EQ(count("SELECT count(*) FROM DEFUNCIONES"), 5);
    sui.clear();
    // Even with a condition box, a filter without a field is refused.
    EXPECT_FALSE(filtro.ejecuta(target, "", "=", "2", "DEFSEXO = '1'"));
    EXPECT_EQ(sui.lastMessage(), "No ha seleccionado ningún campo para la consulta");
}

TEST_F(CertSearchTest, TheTableHandsTheChosenFolioToTheCaptureWindow) {
    fiveCertificates();
    insert({{"DEFFOLIO", "120000003"}, {"DEFCAUSABAS", "C000"}});  // a folio twice
    browse();
    // In folio order the set is 1, 2, 3, 3, 4, 5, and AsignaDatos stops on the first of the pair,
    // position 3 of 6.
    search::AsignaDatos(target, "120000003");
    EXPECT_EQ(form.position, "3 de 6");
    // A folio the (filtered) set does not hold leaves it on its last certificate.
    search::FiltroConsulta filtro(db::cnBD());
    // Sex 1 leaves folios 1 and 5.
    ASSERT_TRUE(filtro.ejecuta(target, "DEFSEXO", "=", "1", ""));
    search::AsignaDatos(target, "120000002");
    EXPECT_EQ(form.position, "2 de 2");
    EXPECT_EQ(shownFolio(), "120000005");
}

TEST_F(CertSearchTest, BuscarOpensTheSearchMenuOnceLinked) {
    // Saves the controller's search hook so the linking done here can be undone at the end.
    auto saved = CaptureController::abreBusqueda();
    enlazaBusquedaCertificados();
    fiveCertificates();
    browse();
    // Once linked, button 8 is enabled and opens the search menu through the recorder.
    EXPECT_TRUE(form.buttonEnabled(8));
    c.cmdMenu_Click(8);
    EXPECT_EQ(windows.calls, QStringList({"menu"}));
    // Puts the hook back as it was, so later tests are not affected by the linking.
    CaptureController::abreBusqueda() = saved;
}

}  // namespace
}  // namespace duvo::capture::test
