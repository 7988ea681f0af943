// The earlier form's field model: a full row round-trips through the boxes and
// a save leaves the row's other columns as they were; the inserts and updates
// of the earlier form; the bound-column check; the boxes' character classes.

#include "common/db/column_sets.h"
#include "earlier_fetal_fixture.h"
#include "fetal_capture/record_store.h"

namespace duvo::earlier_fetal::test {
namespace {

namespace fc = fetal_capture;

// The session context has its time replaced by the fixture's fixed moment, so every stamp it
// writes is the same known text.
fc::ContextoFetal contexto() {
    fc::ContextoFetal c = fc::ContextoFetal::deSesion();
    c.ahora = QDateTime(QDate(2025, 3, 10), QTime(9, 15, 7));
    return c;
}

// Lists the DEFFETAL columns that are bound to earlier-form boxes; the round-trip test skips these
// when it checks that other columns were left alone.
QStringList columnasLigadas() {
    QStringList l;
    for (const CajaAnterior &c : cajasAnteriores()) l << c.columnName();
    return l;
}

using EarlierFetalModel = EarlierFetalDb;

TEST_F(EarlierFetalModel, AFullRowRoundTripsAndASaveLeavesTheOtherColumnsUntouched) {
    // Every column of the row holds a text of its own, the current form's
    // items and the stamps included; no sheet type: a row of the earlier form.
    const QStringList todas = db::columnsets::deffetal();
    QStringList marcas;
    QVariantList v;
    // Each ordinary column gets "v" plus the first eight characters of its name, so a value
    // written into the wrong column shows up. For example, MADNOMBRE holds "vMADNOMBR".
    for (const QString &c : todas) {
        marcas << QStringLiteral("?");
        if (c == QLatin1String("FETFOLIO"))
            v << QStringLiteral("250000123");
        else if (c == QLatin1String("idTipoHojaCertificado"))
            v << QVariant();
        else
            v << QStringLiteral("v") + c.left(8);
    }
    QSqlError e;
    // There is one placeholder per column, in the same order as todas, so v.at(i) is the value
    // inserted into todas.at(i); the final loop relies on this.
    ASSERT_TRUE(db::exec(db,
                         QStringLiteral("INSERT INTO DEFFETAL (") + todas.join(',') +
                             QStringLiteral(") VALUES (") + marcas.join(',') + ')',
                         v, &e))
        << s(db::errorText(e));

    QSqlRecord fila;
    ASSERT_TRUE(fc::fnAbreRegistroFetal(db, QStringLiteral("250000123"), &fila));
    const ValoresCajas leidas = cajasDesdeFila(fila);
    // Matching sizes mean every box produced a value, with no two boxes sharing an index.
    ASSERT_EQ(leidas.size(), int(cajasAnteriores().size()));
    for (const CajaAnterior &c : cajasAnteriores())
        EXPECT_EQ(leidas.value(c.indice), fila.value(c.columnName()).toString()) << c.columna;
    // Box 66 carries the mother's death-certificate folio.
    EXPECT_EQ(cajaAnterior(66)->columnName(), QStringLiteral("MADCERDEF"));

    // Written back unchanged, then with every box changed.
    ValoresCajas nuevas = cajasCompletas(QStringLiteral("250000123"));
    // The first update writes back exactly what was read. The second writes cajasCompletas, so
    // every bound column ends up with a new value.
    ASSERT_TRUE(fc::sbActualizaFormatoAnterior(db, QStringLiteral("250000123"),
                                               columnasParaGrabar(leidas), contexto())
                    .ok);
    ASSERT_TRUE(fc::sbActualizaFormatoAnterior(db, QStringLiteral("250000123"),
                                               columnasParaGrabar(nuevas), contexto())
                    .ok);

    QSqlRecord despues;
    ASSERT_TRUE(fc::fnAbreRegistroFetal(db, QStringLiteral("250000123"), &despues));
    EXPECT_EQ(cajasDesdeFila(despues), nuevas);
    const QStringList ligadas = columnasLigadas();
    // The loop runs by index so that v.at(i) lines up with todas.at(i).
    for (int i = 0; i < todas.size(); ++i) {
        const QString c = todas.at(i);
        if (ligadas.contains(c)) continue;
        // The update stamps the user name padded with trailing spaces to "ana  ", and stamps the
        // context time as day/month/year hour:minute:second.
        if (c == QLatin1String("USUAR_MOD")) {
            EXPECT_EQ(despues.value(c).toString(), QStringLiteral("ana  "));
        } else if (c == QLatin1String("FETFEC_MOD")) {
            EXPECT_EQ(despues.value(c).toString(), QStringLiteral("10/03/2025 09:15:07"));
        } else {
            // Null-ness is checked as well as text, so a NULL column that came back as an empty
            // string still fails.
            EXPECT_EQ(despues.value(c).isNull(), v.at(i).isNull()) << s(c);
            EXPECT_EQ(despues.value(c).toString(), v.at(i).toString()) << s(c);
        }
    }
}

TEST_F(EarlierFetalModel, AnInsertStampsTheRowAndLeavesItsSheetTypeEmpty) {
    const ValoresCajas cajas = cajasCompletas(QStringLiteral("250000777"));
    const fc::ResultadoGrabado r = fc::sbInsertaFormatoAnterior(
        db, QStringLiteral("250000777"), columnasParaGrabar(cajas), contexto());
    ASSERT_TRUE(r.ok) << s(r.mensaje);
    QSqlRecord fila;
    ASSERT_TRUE(fc::fnAbreRegistroFetal(db, QStringLiteral("250000777"), &fila));
    EXPECT_EQ(cajasDesdeFila(fila), cajas);
    EXPECT_TRUE(fc::esFormatoAnterior(fila));
    EXPECT_TRUE(fila.value("idTipoHojaCertificado").isNull());
    // The state column takes the session's sEstadoActual, "05".
    EXPECT_EQ(fila.value("edo").toString(), QStringLiteral("05"));
    for (const char *c : {"USUAR_CRE", "USUAR_MOD"})
        EXPECT_EQ(fila.value(c).toString(), QStringLiteral("ana  ")) << c;
    for (const char *c : {"FETFEC_CRE", "FETFEC_MOD"})
        EXPECT_EQ(fila.value(c).toString(), QStringLiteral("10/03/2025 09:15:07")) << c;

    // The same folio again is refused and writes nothing.
    EXPECT_FALSE(fc::sbInsertaFormatoAnterior(db, QStringLiteral("250000777"),
                                              columnasParaGrabar(cajas), contexto())
                     .ok);
    // A count of one shows the refused second insert added no row.
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 1);
}

TEST_F(EarlierFetalModel, AnUpdateNeverTouchesARowOfTheCurrentFormNorAColumnOutsideDeffetal) {
    // A non-empty sheet type makes this a current-form row. The update reports RegistroNoHallado,
    // and the mother's name stays "ANA", showing nothing was written.
    guarda(QStringLiteral("250000001"), QStringLiteral("1"), QStringLiteral("ANA"));
    const fc::ResultadoGrabado r = fc::sbActualizaFormatoAnterior(
        db, QStringLiteral("250000001"), columnasParaGrabar(cajasCompletas()), contexto());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.falla, fc::FallaGrabado::RegistroNoHallado);
    EXPECT_EQ(valor(QStringLiteral("250000001"), QStringLiteral("MADNOMBRE")).toString(),
              QStringLiteral("ANA"));

    guarda(QStringLiteral("250000002"));
    // The column name here is an SQL fragment. It is refused, and MADNOMBRE stays "MARIA", so
    // column names are checked against a known set rather than pasted into the statement.
    fc::ColumnasFetales raras = {
        {QStringLiteral("MADNOMBRE = 'X', PRODSEXO"), QStringLiteral("1")}};
    EXPECT_FALSE(
        fc::sbActualizaFormatoAnterior(db, QStringLiteral("250000002"), raras, contexto()).ok);
    fc::ColumnasFetales hoja = {{QStringLiteral("idTipoHojaCertificado"), QStringLiteral("1")}};
    EXPECT_FALSE(
        fc::sbActualizaFormatoAnterior(db, QStringLiteral("250000002"), hoja, contexto()).ok);
    EXPECT_EQ(valor(QStringLiteral("250000002"), QStringLiteral("MADNOMBRE")).toString(),
              QStringLiteral("MARIA"));
}

TEST_F(EarlierFetalModel, AMissingBoundColumnIsNamed) {
    EXPECT_TRUE(columnasFaltantes(db).isEmpty());
    // This database's DEFFETAL has only FETFOLIO and PRODSEXO. Both are bound columns, so every
    // other bound column is reported missing: the box count minus two.
    QSqlDatabase vieja = duvo::test::openScratch(
        home.file(QStringLiteral("vieja.mdb")), QStringLiteral("vieja"),
        QStringLiteral("CREATE TABLE DEFFETAL (FETFOLIO TEXT, PRODSEXO TEXT);"));
    const QStringList faltan = columnasFaltantes(vieja);
    EXPECT_EQ(faltan.size(), int(cajasAnteriores().size()) - 2);
    EXPECT_TRUE(faltan.contains(QStringLiteral("PRODTIPPART")));
    EXPECT_FALSE(faltan.contains(QStringLiteral("PRODSEXO")));
}

TEST(EarlierFetalKeys, EachBoxTakesItsOwnCharacters) {
    struct Caso {
        int caja;
        const char *texto;
        const char *tecla;
        bool admitida;
    };
    const Caso casos[] = {
        {0, "", "7", true},    {0, "", "A", false},    {11, "", "1", true}, {11, "1", ":", false},
        {11, "12", ":", true}, {11, "12", "3", false}, {12, "", "#", true}, {12, "", " ", true},
        {12, "", "ñ", true},   {30, "", "7", false},   {30, "", ".", true}, {21, "", " ", false},
        {21, "", "p", true},   {72, "", "9", true},    {49, "", "/", true}, {50, "", "-", false},
    };
    for (const Caso &c : casos) {
        // The allowed characters depend on the box and on what it already holds. In box 11, ':' is
        // refused after "1" and accepted after "12", and after "12" a digit is refused.
        const auto r = ui::admitChar(claseTeclas(c.caja, QString::fromUtf8(c.texto)),
                                     QString::fromUtf8(c.tecla).at(0));
        EXPECT_EQ(r.has_value(), c.admitida) << c.caja << " '" << c.texto << "' " << c.tecla;
    }
    // admitChar returns the character as it goes into the box, so a lowercase 'p' in box 21
    // becomes 'P'.
    EXPECT_EQ(ui::admitChar(claseTeclas(21, {}), QLatin1Char('p')), QChar('P'));
    EXPECT_EQ(pistaTecla(11, QStringLiteral("1")),
              QStringLiteral("En esta posición solo van números"));
    EXPECT_EQ(pistaTecla(11, QStringLiteral("12")), QStringLiteral("En esta posición solo van :"));
    // With nothing typed in box 8, no hint is given.
    EXPECT_TRUE(pistaTecla(8, QString()).isEmpty());
}

}  // namespace
}  // namespace duvo::earlier_fetal::test
