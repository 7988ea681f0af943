// The fetal certificate search: the statement of one condition (names from the
// fixed lists, the value bound), what a run lists and says, the list of
// possible values, choosing a row; Buscar through the search and a stored
// certificate that goes back unchanged.
#include <optional>

#include "controller_fixture.h"
#include "fetal_capture/fetal_search.h"
#include "fetal_capture/testing/busca_fetal_scripted.h"

namespace duvo::fetal_capture::test {
namespace {

using search::SheetTypeAnswer;

// Each case builds one statement from a column, an operator and a value, and its SQL text must
// match exactly. Comparisons add COLLATE NOCASE. "Like" wraps the value in % and escapes %, _ and
// backslash with a backslash, so 50%_a\b is bound as %50\%\_a\\b%. The value is never part of the
// SQL text, so quotes and the OR '1'='1 string reach the database only as the bound value.
TEST(FetalSearchStatement, NamesComeFromTheFixedListsAndTheValueIsBoundAsTyped) {
    // A 2000-character value checks that length alone changes neither the statement nor the bound
    // value.
    const QString largo(2000, QLatin1Char('x'));
    struct Caso {
        const char *campo, *operador;
        QString valor;
        // An empty string here means the column or operator was refused, and then valida() is
        // false.
        const char *sql;  // empty: no statement
        QString bound;
    } casos[] = {
        {"FETFOLIO", "=", "250000123",
         R"(SELECT * FROM DEFFETAL WHERE "FETFOLIO" COLLATE NOCASE = ? ORDER BY FETFOLIO)",
         "250000123"},
        {"MADAPEPATER", "<>", "O'BRIEN",
         R"(SELECT * FROM DEFFETAL WHERE "MADAPEPATER" COLLATE NOCASE <> ? ORDER BY FETFOLIO)",
         "O'BRIEN"},
        {"PRODSEXO", ">=", " 1 ",
         R"(SELECT * FROM DEFFETAL WHERE "PRODSEXO" COLLATE NOCASE >= ? ORDER BY FETFOLIO)", " 1 "},
        {"idTipoHojaCertificado", "<", "2",
         R"(SELECT * FROM DEFFETAL WHERE "idTipoHojaCertificado" COLLATE NOCASE < ? ORDER BY FETFOLIO)",
         "2"},
        {"MADNOMBRE", "Like", "O'B",
         R"(SELECT * FROM DEFFETAL WHERE "MADNOMBRE" LIKE ? ESCAPE '\' ORDER BY FETFOLIO)",
         "%O'B%"},
        {"MADNOMBRE", "Like", "50%_a\\b",
         R"(SELECT * FROM DEFFETAL WHERE "MADNOMBRE" LIKE ? ESCAPE '\' ORDER BY FETFOLIO)",
         "%50\\%\\_a\\\\b%"},
        {"MADNOMBRE", "Like", "",
         R"(SELECT * FROM DEFFETAL WHERE "MADNOMBRE" LIKE ? ESCAPE '\' ORDER BY FETFOLIO)", "%%"},
        {"MADNOMBRE", "=", largo,
         R"(SELECT * FROM DEFFETAL WHERE "MADNOMBRE" COLLATE NOCASE = ? ORDER BY FETFOLIO)", largo},
        {"MADNOMBRE", "=", "x' OR '1'='1",
         R"(SELECT * FROM DEFFETAL WHERE "MADNOMBRE" COLLATE NOCASE = ? ORDER BY FETFOLIO)",
         "x' OR '1'='1"},
        // Names that are not in the lists make no statement at all.
        {"FETFOLIO = FETFOLIO OR 1", "=", "1", "", {}},
        {"fetfolio", "=", "1", "", {}},
        {"FETFOLIO", "OR", "1", "", {}},
        {"FETFOLIO", "like", "1", "", {}},
        {"", "=", "1", "", {}},
    };
    for (const Caso &c : casos) {
        // The value is cut to 20 characters so the 2000-character case leaves a readable trace.
        SCOPED_TRACE(std::string(c.campo) + " " + c.operador + " " + s(c.valor.left(20)));
        const SentenciaFetal st = sentenciaBusquedaFetal(QString::fromLatin1(c.campo),
                                                         QString::fromLatin1(c.operador), c.valor);
        EXPECT_EQ(s(st.sql), c.sql);
        // Refused cases only need the empty SQL. Column and operator are matched exactly, case
        // included: "fetfolio" and "like" are refused, as is a column holding extra SQL.
        if (st.valida()) {
            ASSERT_EQ(st.valores.size(), 1);
            EXPECT_EQ(st.valores.at(0).toString(), c.bound);
        }
    }
    EXPECT_EQ(camposBusquedaFetal().first(), "FETFOLIO");
    // "Like" is written with a capital L, since the lowercase "like" makes no statement.
    EXPECT_EQ(operadoresBusquedaFetal(), (QStringList{"=", "<>", ">", ">=", "<", "<=", "Like"}));
    // A column name followed by more SQL gives no statement for the list of possible values.
    EXPECT_FALSE(sentenciaValoresFetal(QStringLiteral("MADNOMBRE FROM Usuarios --")).valida());
}

// Runs searches against a real DEFFETAL table holding five rows. Their surnames carry a quote, %,
// _ and blanks, and one row has a null sex code.
class BusquedaDb : public FetalDb {
public:
    void SetUp() override {
        FetalDb::SetUp();
        // Built here and not at construction, because the connection exists only once
        // FetalDb::SetUp has run.
        busqueda.emplace(db::cnBD());
        // Folio, mother's surname, sex code.
        const char *filas[][3] = {{"250000300", "O'BRIEN", "1"},
                                  {"250000120", "100%", "2"},
                                  {"250000212", "A_B", "1"},
                                  {"250000100", "AXB", nullptr},
                                  {"250000400", "  ", "2"}};
        // The fourth row binds a null QVariant, so its PRODSEXO is NULL and no equality on the sex
        // code can match it.
        for (auto &f : filas)
            ASSERT_TRUE(db::exec(db,
                                 QStringLiteral("INSERT INTO DEFFETAL (FETFOLIO, MADAPEPATER, "
                                                "PRODSEXO) VALUES (?, ?, ?)"),
                                 {QString::fromLatin1(f[0]), QString::fromLatin1(f[1]),
                                  f[2] ? QVariant(QString::fromLatin1(f[2])) : QVariant()}));
    }
    // Gives the grid's folios in grid order, which is ascending folio since every statement ends
    // in ORDER BY FETFOLIO.
    QStringList folios() {
        QStringList r;
        for (int i = 0; i < b.filas(); ++i) r << b.folioDeFila(i);
        return r;
    }
    std::optional<BusquedaFetal> busqueda;
    // A reference to the object emplaced in SetUp, so it is usable only after SetUp.
    BusquedaFetal &b = *busqueda;
};

TEST_F(BusquedaDb, HostileValuesAreLookedForAsTheyAreAndChangeNothing) {
    struct Caso {
        const char *campo, *operador;
        QString valor;
        QStringList folios;
        // When a condition finds nothing, one "nothing found" message is given and the grid lists
        // the whole table, all five folios.
        int mensajes;  // "nothing found": the whole table follows
    } casos[] = {
        {"MADAPEPATER", "Like", "'", {"250000300"}, 0},
        {"MADAPEPATER", "=", "O'BRIEN", {"250000300"}, 0},
        {"MADAPEPATER", "=", "o'brien", {"250000300"}, 0},  // text compared without case
        {"MADAPEPATER", "Like", "%", {"250000120"}, 0},
        {"MADAPEPATER", "Like", "_", {"250000212"}, 0},
        {"FETFOLIO", "Like", "12", {"250000120", "250000212"}, 0},
        {"FETFOLIO", ">", "250000212", {"250000300", "250000400"}, 0},
        {"PRODSEXO", "=", "1", {"250000212", "250000300"}, 0},
        {"MADAPEPATER",
         "=",
         "x' OR '1'='1",
         {"250000100", "250000120", "250000212", "250000300", "250000400"},
         1},
        {"MADAPEPATER",
         "Like",
         QString(5000, QLatin1Char('A')),
         {"250000100", "250000120", "250000212", "250000300", "250000400"},
         1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.operador + " " + s(c.valor.left(20)));
        scripted.clear();
        b.Ejecuta(QString::fromLatin1(c.campo), QString::fromLatin1(c.operador), c.valor);
        EXPECT_EQ(folios(), c.folios);
        EXPECT_EQ(scripted.messages().size(), c.mensajes);
        // Only runs that found nothing are checked for the "nothing found" text.
        if (c.mensajes) {
            EXPECT_EQ(s(scripted.lastMessage()), s(textoSinDatos()));
        }
    }
    // No run may change the table: the five rows are still there.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT COUNT(*) FROM DEFFETAL")), 5);
}

// A run with no column beeps and tells why in a box titled for consultations. The grid keeps the
// earlier row, but the folio chosen by Elige(0) is dropped.
TEST_F(BusquedaDb, ARunWithoutAColumnIsRefusedAndTheGridKeepsItsRows) {
    b.Ejecuta(QStringLiteral("FETFOLIO"), QStringLiteral("="), QStringLiteral("250000212"));
    ASSERT_EQ(folios(), QStringList{"250000212"});
    ASSERT_TRUE(b.Elige(0));
    b.Ejecuta(QString(), QStringLiteral("="), QStringLiteral("1"));
    EXPECT_EQ(scripted.beeps, 1);
    EXPECT_EQ(scripted.lastMessage(), textoSinCampo());
    ASSERT_TRUE(scripted.lastBox());
    EXPECT_EQ(scripted.lastBox()->title, tituloConsultas());
    EXPECT_EQ(folios(), QStringList{"250000212"});
    EXPECT_EQ(b.sFolioSeleccionado, "");  // every run starts with no folio chosen
}

// Elige fails on an empty grid, on a negative index, on a row whose folio is NULL, and past the
// last row.
TEST_F(BusquedaDb, ChoosingARowNeedsARowWithAFolio) {
    EXPECT_FALSE(b.Elige(0));  // empty grid
    EXPECT_FALSE(b.Elige(-1));
    ASSERT_TRUE(db::exec(db, QStringLiteral("INSERT INTO DEFFETAL (FETFOLIO, MADAPEPATER) "
                                            "VALUES (NULL, 'SIN FOLIO')")));
    b.Ejecuta(QStringLiteral("MADAPEPATER"), QStringLiteral("="), QStringLiteral("SIN FOLIO"));
    ASSERT_EQ(b.filas(), 1);
    EXPECT_FALSE(b.Elige(0));
    EXPECT_EQ(b.sFolioSeleccionado, "");
    // "2500" matches the five numbered folios but not the NULL one, so indices run 0 to 4 and
    // index 4 is the highest folio.
    b.Ejecuta(QStringLiteral("FETFOLIO"), QStringLiteral("Like"), QStringLiteral("2500"));
    EXPECT_FALSE(b.Elige(5));
    EXPECT_TRUE(b.Elige(4));
    EXPECT_EQ(b.sFolioSeleccionado, "250000400");
}

// Case is ignored when sorting: "abc" falls between "A_B" and "AXB" because '_' sorts before 'b'
// and 'b' before 'x'. The blank "  " surname and the NULL sex code are left out.
TEST_F(BusquedaDb, PossibleValuesAreTheColumnsNonBlankValuesInAlphabeticalOrder) {
    ASSERT_TRUE(db::exec(db, QStringLiteral("INSERT INTO DEFFETAL (FETFOLIO, MADAPEPATER) "
                                            "VALUES ('250000500', 'abc')")));
    EXPECT_EQ(b.valoresPosibles(QStringLiteral("MADAPEPATER")),
              (QStringList{"100%", "A_B", "abc", "AXB", "O'BRIEN"}));
    EXPECT_EQ(b.valoresPosibles(QStringLiteral("PRODSEXO")), (QStringList{"1", "2"}));
    EXPECT_TRUE(b.valoresPosibles(QStringLiteral("PRODPESO")).isEmpty());  // all null
    EXPECT_TRUE(b.valoresPosibles(QString()).isEmpty());
}

// Two messages: one for the condition, and one for the whole-table run that follows it and also
// finds nothing.
TEST_F(FetalDb, AnEmptyTableSaysNothingWasFoundTwiceAndListsNothing) {
    BusquedaFetal b(db::cnBD());
    b.Ejecuta(QStringLiteral("FETFOLIO"), QStringLiteral("Like"), QStringLiteral("1"));
    EXPECT_EQ(scripted.messages(), (QStringList{textoSinDatos(), textoSinDatos()}));
    EXPECT_EQ(b.filas(), 0);
    EXPECT_FALSE(b.Elige(0));
}

// With the table gone the run fails. One boxed message is given and the grid stays empty.
TEST_F(FetalDb, ADatabaseFailureIsToldAndListsNothing) {
    BusquedaFetal b(db::cnBD());
    ASSERT_TRUE(db::exec(db, QStringLiteral("DROP TABLE DEFFETAL")));
    b.Ejecuta(QStringLiteral("FETFOLIO"), QStringLiteral("="), QStringLiteral("1"));
    EXPECT_EQ(scripted.messages().size(), 1);
    ASSERT_TRUE(scripted.lastBox());
    EXPECT_EQ(scripted.lastBox()->title, tituloConsultas());
    EXPECT_EQ(b.filas(), 0);
}

// ---------------------------------------------------------------- Buscar

TEST_F(ControladorFetal, BuscarListsChoosesAndShowsTheCertificateLockedForCambios) {
    grabaNueva();
    grabaNueva(QStringLiteral("250000124"));
    si();
    si();
    ctl->Cancelar();
    // With no guion set, the search closes without a choice, and veces counts how often it was
    // opened.
    ScriptedBuscaFetal busca;
    ctl->EstadoBotones(EstadoFetal::Cancelar);
    EXPECT_TRUE(forma.boton(Boton::btnBuscar));

    // Closed without a choice: nothing is shown.
    ctl->Buscar();
    EXPECT_EQ(busca.veces, 1);
    EXPECT_EQ(ctl->estado(), EstadoFetal::Buscar);
    EXPECT_EQ(forma.texto(QStringLiteral("txtFolio")), "");

    // Both saved certificates carry O'BRIEN, which contains "'B", so there are two rows in folio
    // order and row 1 is 250000124.
    busca.guion = [](BusquedaFetal &b) {
        b.Ejecuta(QStringLiteral("MADAPEPATER"), QStringLiteral("Like"), QStringLiteral("'B"));
        ASSERT_EQ(b.filas(), 2);
        b.Elige(1);
    };
    ctl->Buscar();
    EXPECT_EQ(forma.texto(QStringLiteral("txtFolio")), "250000124");
    // The chosen certificate is shown with its frames locked; Cambios is needed before it can be
    // edited.
    EXPECT_EQ(ctl->estado(), EstadoFetal::Guardar);
    EXPECT_TRUE(marcosBloqueados());
    EXPECT_EQ(forma.texto(QStringLiteral("txt_17p")), "O'BRIEN");

    // Cambios asks for the sheet type, answered here with "1", before the frames open for editing.
    hojas.answers << SheetTypeAnswer::choose(QStringLiteral("1"));
    ctl->Cambios();
    forma.textos[QStringLiteral("txt_17p")] = QStringLiteral("D'ARCY");
    si();
    ctl->Grabar();
    EXPECT_EQ(guardado("MADAPEPATER", QStringLiteral("250000124")), "D'ARCY");
    // Only the edited certificate is saved; the other one keeps its surname.
    EXPECT_EQ(guardado("MADAPEPATER"), "O'BRIEN");
}

// Values no list or date picker can show must survive loading and saving with no edit.
TEST_F(ControladorFetal, AStoredCertificateWithUnknownCodesAndOddDatesGoesBackUnchanged) {
    grabaNueva();
    // Made elsewhere: keys no list carries, a code that is no number, and
    // date parts no picker can hold.
    ASSERT_TRUE(
        db::exec(db, QStringLiteral("UPDATE DEFFETAL SET PRODSEXO = '7', MADOCUPACI = 'X1', "
                                    "PRO_CAUVIOLE = '55', MADESCOLAR = '-3', PRODDIA = '99', "
                                    "PRODMES = '99', PRODMIN = '75', CERDIA_DEF = '0', "
                                    "CERANO_DEF = '9999'")));
    const QSqlRecord antes = fila(QStringLiteral("250000123"));

    ScriptedBuscaFetal busca;
    busca.guion = [](BusquedaFetal &b) {
        b.Ejecuta(QStringLiteral("FETFOLIO"), QStringLiteral("="), QStringLiteral("250000123"));
        b.Elige(0);
    };
    ctl->Buscar();
    ASSERT_EQ(ctl->estado(), EstadoFetal::Guardar);
    // The unknown sex code shows as the blank entry, and impossible date parts show as invalid
    // dates.
    EXPECT_EQ(forma.lista(QStringLiteral("cbo_1")), kEntradaVacia);
    EXPECT_FALSE(forma.fecha8.isValid());
    EXPECT_FALSE(forma.hora8.isValid());
    EXPECT_FALSE(forma.fecha37.isValid());

    // Saved as shown, with no edit.
    ResultadoGuardado g = guardaRegistro(db, ctl->leeForma(), ctl->registro, ctx());
    ASSERT_TRUE(g.ok());
    const QSqlRecord despues = fila(QStringLiteral("250000123"));
    for (int i = 0; i < antes.count(); ++i) {
        const QString c = antes.fieldName(i);
        // These two columns are rewritten on every save, so they are left out of the comparison.
        if (c == QLatin1String("FETFEC_MOD") || c == QLatin1String("USUAR_MOD")) continue;
        EXPECT_EQ(s(despues.value(c).toString()), s(antes.value(i).toString())) << s(c);
    }

    // A list chosen anew and a date set by the operator replace what was stored.
    forma.posiciones[QStringLiteral("cbo_1")] =
        sbBuscaValorCbo(forma.listas.value(QStringLiteral("cbo_1")), 2);
    // Setting the position alone does not register the choice; alElegir lets the new key replace
    // the stored one.
    ctl->alElegir(QStringLiteral("cbo_1"));
    forma.fecha8 = QDate(2025, 3, 4);
    ASSERT_TRUE(guardaRegistro(db, ctl->leeForma(), ctl->registro, ctx()).ok());
    EXPECT_EQ(guardado("PRODSEXO"), "2");
    // The date set as 2025-03-04 is stored as two-digit parts, "04" and "03". The untouched
    // MADOCUPACI and PRODMIN keep their odd stored values.
    EXPECT_EQ(guardado("PRODDIA"), "04");
    EXPECT_EQ(guardado("PRODMES"), "03");
    EXPECT_EQ(guardado("MADOCUPACI"), "X1");
    EXPECT_EQ(guardado("PRODMIN"), "75");

    // Another certificate shown drops the kept values.
    ctl->LimpiaDatos_CertDefFetal();
    // Clearing the window discards the stored list values, so the next certificate does not
    // inherit them.
    EXPECT_TRUE(ctl->leeForma().listaGuardada.isEmpty());
}

}  // namespace
}  // namespace duvo::fetal_capture::test
