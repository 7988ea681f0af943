// The differences workbook of a reviewed reception, read back: both sheets in
// order, the four rows of a compared folio, NULL against a value, text that
// looks like a formula, the rows left out of the comparison, the fetal variant,
// the dialog's flow and a failure that leaves no file behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <map>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/testing/scripted_ui.h"
#include "exchange/review_workbook.h"
#include "formats/xlsx_reader.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::exchange;

namespace {

using CamposLibro = std::map<QString, QVariant>;

// Columns of the death review table in the order tablasTrabajo creates them. The main sheet's
// heading must repeat them exactly, so index 8 is registro_bloqueado and index 10 is accion, the
// two cells the first test reads.
const QStringList kRevisaDef = {"DEFFOLIO",         "todos",          "tipo_de_hoja",        "lugar_de_captura",
                                "codigos_de_la_cie", "banderas_de_vigilancia", "maternas_ap_22",
                                "otro_dato_diferente", "registro_bloqueado", "nuevo", "accion"};
// The fetal review columns use FETFOLIO instead of DEFFOLIO and have none of the vigilance,
// maternal or locking columns. tablasTrabajo still names the table DEFUNCIONES_REVISA.
const QStringList kRevisaFet = {"FETFOLIO",          "todos", "tipo_de_hoja", "lugar_de_captura",
                                "codigos_de_la_cie", "otro_dato_diferente", "nuevo", "accion"};

// Each test works on a freshly created database file under the data directory, opened as the
// shared cnBD connection with the schema applied. home and u are members, so they are built before
// SetUp, and each test starts with a new scripted UI.
class LibroDiferencias : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(paths::datosDir()));
        const QString bd = QDir(paths::datosDir()).filePath(QStringLiteral("DUVO1209.mdb"));
        ASSERT_TRUE(QFile(bd).open(QIODevice::WriteOnly));  // an empty file, given the schema below
        QString err;
        // The connection must be open before applySchema, which builds the main tables on the
        // empty file. The error text is printed when either step fails.
        ASSERT_TRUE(db::openCnBD(bd, &err))
            << err.toStdString();
        QSqlError e;
        ASSERT_TRUE(db::applySchema(db::cnBD(), &e)) << e.text().toStdString();
    }
    // Each test opens cnBD in SetUp and closes it here, so the TEMP tables made by tablasTrabajo
    // belong to that one test.
    void TearDown() override { db::closeCnBD(); }

    // The review table and the received copies, as the reception leaves them.
    void tablasTrabajo(bool fetal) {
        // Every review column is declared TEXT. The column list comes from kRevisaFet or
        // kRevisaDef, as the caller chooses.
        QStringList cols;
        for (const QString &c : fetal ? kRevisaFet : kRevisaDef) cols << c + QStringLiteral(" TEXT");
        ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("CREATE TEMP TABLE DEFUNCIONES_REVISA (") +
                                             cols.join(QStringLiteral(", ")) + ')'));
        // WHERE 0 selects no row, so DEFUNCIONESORIG starts empty but has the columns of the main
        // table. copia relies on that match for its INSERT ... SELECT *. The fetal copy keeps the
        // same table name.
        ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("CREATE TEMP TABLE DEFUNCIONESORIG AS SELECT * FROM main.") +
                                             (fetal ? "DEFFETAL" : "DEFUNCIONES") + QStringLiteral(" WHERE 0")));
    }
    // Builds one parameterized INSERT from the map. std::map iterates in key order, so column
    // names, placeholders and bound values stay aligned. Example: {DEFSEXO: "1", DEFEDAD: 45}
    // gives INSERT INTO t (DEFEDAD,DEFSEXO) VALUES (?,?), bound to 45 and "1".
    static void inserta(const QString &tabla, const CamposLibro &campos) {
        QStringList cols, marcas;
        QVariantList vals;
        for (const auto &[k, v] : campos) {
            cols << k;
            marcas << QStringLiteral("?");
            vals << v;
        }
        QSqlError e;
        ASSERT_TRUE(db::exec(db::cnBD(),
                             QStringLiteral("INSERT INTO ") + tabla + " (" + cols.join(',') + ") VALUES (" +
                                 marcas.join(',') + ')',
                             vals, &e))
            << e.text().toStdString();
    }
    // A stored death record and its received copy, `recibido` changed on top.
    static void par(const QString &folio, const CamposLibro &existente, const CamposLibro &recibido) {
        // The folio and the capture state 09 are written over existente, so a caller can neither
        // omit nor change them. The received copy is taken only after this insert, from the stored
        // row.
        CamposLibro e = existente;
        e["DEFFOLIO"] = folio;
        e["CEDOCAPT"] = QStringLiteral("09");
        inserta(QStringLiteral("main.DEFUNCIONES"), e);
        copia(false, folio, recibido);
    }
    // The received copy of a stored record (defaults included), `cambios` on top.
    static void copia(bool fetal, const QString &folio, const CamposLibro &cambios) {
        // The received copy starts as the stored row itself, schema defaults included, so only the
        // columns in cambios differ. A folio with no stored row yields no copy, and the updates
        // then touch nothing.
        const QString t = fetal ? QStringLiteral("DEFFETAL") : QStringLiteral("DEFUNCIONES");
        const QString f = fetal ? QStringLiteral("FETFOLIO") : QStringLiteral("DEFFOLIO");
        ASSERT_TRUE(db::exec(db::cnBD(),
                             QStringLiteral("INSERT INTO temp.DEFUNCIONESORIG SELECT * FROM main.") + t +
                                 QStringLiteral(" WHERE ") + f + QStringLiteral(" = ?"),
                             {folio}));
        // One UPDATE runs per changed column. The column name is spliced into the SQL; only the
        // value and the folio are bound.
        for (const auto &[k, v] : cambios)
            ASSERT_TRUE(db::exec(db::cnBD(),
                                 QStringLiteral("UPDATE temp.DEFUNCIONESORIG SET ") + k + QStringLiteral(" = ? WHERE ") +
                                     f + QStringLiteral(" = ?"),
                                 {v, folio}));
    }
    static void fila(const QString &folio, const QVariant &bloqueo, const QVariant &nuevo,
                     const QVariant &accion = {}) {
        inserta(QStringLiteral("temp.DEFUNCIONES_REVISA"), {{"DEFFOLIO", folio},
                                                            {"todos", QStringLiteral("X")},
                                                            {"registro_bloqueado", bloqueo},
                                                            {"nuevo", nuevo},
                                                            {"accion", accion}});
    }
    QString ruta(const QString &nombre) const { return QDir(paths::datosDir()).filePath(nombre); }
    // Uses EXPECT, not ASSERT, so a sheet that cannot be read gives empty data, and the caller's
    // row-count ASSERT is what stops the test.
    static formats::XlsxSheetData hoja(const QString &archivo, const QString &nombre) {
        formats::XlsxSheetData d;
        QString err;
        EXPECT_TRUE(formats::readXlsxSheet(archivo, nombre, &d, &err)) << err.toStdString();
        return d;
    }
    // Turns a row's cells into text so that a whole row compares against one QStringList.
    static QStringList textos(const QList<QVariant> &fila) {
        QStringList r;
        for (const QVariant &v : fila) r << v.toString();
        return r;
    }

    test::TempHome home;
    ui::ScriptedUi u;
};

TEST_F(LibroDiferencias, BothSheetsInOrderWithTheFourRowsOfEachComparedFolio) {
    tablasTrabajo(false);
    par(QStringLiteral("F"), {{"DEFSEXO", "1"}, {"DEFEDAD", 45}}, {{"DEFSEXO", "2"}, {"DEFEDAD", 46}});
    // Left out of the comparison: new, locked, unlocked by the reviewer.
    par(QStringLiteral("B"), {{"DEFSEXO", "1"}}, {{"DEFSEXO", "2"}});
    par(QStringLiteral("D"), {{"DEFSEXO", "1"}}, {{"DEFSEXO", "2"}});
    // The review rows are written in the order F, N, B, D, and the main sheet keeps that order,
    // with F on sheet row 1 and B on sheet row 3. F has accion S. N has no stored record. B is
    // locked with B, and D with an empty text.
    fila(QStringLiteral("F"), {}, {}, QStringLiteral("S"));
    fila(QStringLiteral("N"), {}, QStringLiteral("N"));
    fila(QStringLiteral("B"), QStringLiteral("B"), {});
    fila(QStringLiteral("D"), QStringLiteral(""), {});

    const QString archivo = ruta(QStringLiteral("libro.xlsx"));
    const ResultadoDiferencias r = escribeDiferencias(db::cnBD(), false, archivo);
    ASSERT_TRUE(r.ok) << r.descripcion.toStdString();
    // Only F is compared, so folios counts one even though the review table has four rows.
    EXPECT_EQ(r.folios, 1);

    QStringList hojas;
    QString err;
    ASSERT_TRUE(formats::listXlsxSheets(archivo, &hojas, &err));
    EXPECT_EQ(hojas, QStringList({"Tabla_principal", "Diferencias_Registros"}));

    const auto principal = hoja(archivo, hojaTablaPrincipal());
    // The main sheet holds the heading plus one row for each of the four review rows, compared or
    // not.
    ASSERT_EQ(principal.rows.size(), 5);
    EXPECT_EQ(textos(principal.rows[0]), kRevisaDef);
    EXPECT_EQ(principal.rows[1].value(0).toString(), QStringLiteral("F"));
    EXPECT_EQ(principal.rows[1].value(10).toString(), QStringLiteral("S"));
    EXPECT_EQ(principal.rows[3].value(8).toString(), QStringLiteral("B"));

    const auto difs = hoja(archivo, hojaDiferencias());
    // The heading plus the four rows of F alone: its folio, the names of the differing columns,
    // the stored values and the received ones. B and D, though their records differ, add nothing.
    ASSERT_EQ(difs.rows.size(), 5);
    const QStringList cabeza = textos(difs.rows[0]);
    // The heading is a fixed run of 150 names, c1 to c150, however few columns differ.
    ASSERT_EQ(cabeza.size(), 150);
    EXPECT_EQ(cabeza.first(), QStringLiteral("c1"));
    EXPECT_EQ(cabeza.last(), QStringLiteral("c150"));
    EXPECT_EQ(textos(difs.rows[1]), QStringList({"F"}));
    // Only the two changed columns appear, each in its own cell from the third on, after the folio
    // and the row's label.
    EXPECT_EQ(textos(difs.rows[2]), QStringList({"F", "Campos de base de datos", "DEFSEXO", "DEFEDAD"}));
    EXPECT_EQ(textos(difs.rows[3]), QStringList({"F", "Registro existente", "1", "45"}));
    EXPECT_EQ(textos(difs.rows[4]), QStringList({"F", "Registro recibido", "2", "46"}));
    // Numbers go in as text too.
    EXPECT_EQ(difs.rows[3][3].typeId(), QMetaType::QString);
}

TEST_F(LibroDiferencias, NullAgainstAValueIsListedAndFormulasStayText) {
    tablasTrabajo(false);
    // DEFAPEPATER is NULL in both records and must not be listed.
    par(QStringLiteral("F"), {{"DEFNOMBRE", "=1+1"}, {"DEFAPEMATER", QVariant()}},
        {{"DEFNOMBRE", "=SUM(A1:A2)"}, {"DEFAPEMATER", "LOPEZ"}});
    // F is compared because it has no lock and is not new.
    fila(QStringLiteral("F"), {}, {});
    const QString archivo = ruta(QStringLiteral("libro.xlsx"));
    ASSERT_TRUE(escribeDiferencias(db::cnBD(), false, archivo).ok);
    const auto difs = hoja(archivo, hojaDiferencias());
    ASSERT_EQ(difs.rows.size(), 5);
    const QStringList nombres = textos(difs.rows[2]);
    const int nombre = int(nombres.indexOf(QStringLiteral("DEFNOMBRE")));
    const int materno = int(nombres.indexOf(QStringLiteral("DEFAPEMATER")));
    // Columns 0 and 1 hold the folio and the label, so any listed field sits at index 2 or above.
    ASSERT_GE(nombre, 2);
    ASSERT_GE(materno, 2);
    EXPECT_FALSE(nombres.contains(QStringLiteral("DEFAPEPATER")));
    // Both formula-like texts come back as the same strings, so they were stored as text and not
    // evaluated.
    EXPECT_EQ(difs.rows[3].value(nombre), QVariant(QStringLiteral("=1+1")));
    EXPECT_EQ(difs.rows[4].value(nombre), QVariant(QStringLiteral("=SUM(A1:A2)")));
    EXPECT_EQ(difs.rows[3].value(materno).toString(), QString());  // NULL: the empty text
    EXPECT_EQ(difs.rows[4].value(materno).toString(), QStringLiteral("LOPEZ"));
}

TEST_F(LibroDiferencias, NothingToCompareOrNothingDifferent) {
    tablasTrabajo(false);
    // With only a new folio in the review table there is nothing to compare.
    fila(QStringLiteral("N"), {}, QStringLiteral("N"));
    const QString archivo = ruta(QStringLiteral("libro.xlsx"));
    ASSERT_TRUE(escribeDiferencias(db::cnBD(), false, archivo).ok);
    EXPECT_EQ(hoja(archivo, hojaDiferencias()).rows.size(), 1);  // the heading row alone

    // Identical records: the four rows with only the folio and the labels.
    par(QStringLiteral("I"), {{"DEFSEXO", "1"}}, {});
    fila(QStringLiteral("I"), {}, {});
    ASSERT_TRUE(escribeDiferencias(db::cnBD(), false, archivo).ok);
    const auto difs = hoja(archivo, hojaDiferencias());
    ASSERT_EQ(difs.rows.size(), 5);
    // Sheet rows 2 and 4 stop after the label, since no column differs.
    EXPECT_EQ(textos(difs.rows[2]), QStringList({"I", "Campos de base de datos"}));
    EXPECT_EQ(textos(difs.rows[4]), QStringList({"I", "Registro recibido"}));
}

TEST_F(LibroDiferencias, FetalReviewComparesEveryRowButNewOnes) {
    tablasTrabajo(true);
    // Unlike par, this sets no capture state.
    const auto parFetal = [](const QString &folio, const QString &existente, const QString &recibido) {
        inserta(QStringLiteral("main.DEFFETAL"), {{"FETFOLIO", folio}, {"PRODSEXO", existente}});
        copia(true, folio, {{"PRODSEXO", recibido}});
    };
    parFetal(QStringLiteral("100000001"), QStringLiteral("1"), QStringLiteral("2"));
    // This review row gives no nuevo value, so folio 100000001 is compared. The fetal table has no
    // lock column.
    inserta(QStringLiteral("temp.DEFUNCIONES_REVISA"), {{"FETFOLIO", QStringLiteral("100000001")}});
    inserta(QStringLiteral("temp.DEFUNCIONES_REVISA"),
            {{"FETFOLIO", QStringLiteral("100000002")}, {"nuevo", QStringLiteral("N")}});
    const QString archivo = ruta(QStringLiteral("fetal.xlsx"));
    const ResultadoDiferencias r = escribeDiferencias(db::cnBD(), true, archivo);
    ASSERT_TRUE(r.ok) << r.descripcion.toStdString();
    EXPECT_EQ(textos(hoja(archivo, hojaTablaPrincipal()).rows.value(0)), kRevisaFet);
    const auto difs = hoja(archivo, hojaDiferencias());
    ASSERT_EQ(difs.rows.size(), 5);
    // The fetal comparison lists PRODSEXO under the same labels as the death comparison.
    EXPECT_EQ(textos(difs.rows[2]), QStringList({"100000001", "Campos de base de datos", "PRODSEXO"}));
    EXPECT_EQ(textos(difs.rows[4]), QStringList({"100000001", "Registro recibido", "2"}));
}

TEST_F(LibroDiferencias, TheCommandAsksForTheFileAddsTheExtensionAndEndsQuietlyWhenCancelled) {
    tablasTrabajo(false);
    par(QStringLiteral("F"), {{"DEFSEXO", "1"}}, {{"DEFSEXO", "2"}});
    fila(QStringLiteral("F"), {}, {});
    ContextoRevision ctx;
    ctx.archivoRecibido = QStringLiteral("ENVIOCD1209_25032012_143005");

    // The scripted save dialog answers with a name that has no extension; the export must still
    // write revision.xlsx.
    u.files.enqueue(ruta(QStringLiteral("revision")));
    prExportaDiferenciasExcel(db::cnBD(), ctx);
    ASSERT_FALSE(u.calls.isEmpty());
    EXPECT_EQ(u.calls.first().kind, QStringLiteral("saveFile"));
    EXPECT_EQ(u.calls.first().title, QStringLiteral("Exportar Datos"));
    // The suggested file name is the received package's name plus .xlsx, placed in the data
    // directory.
    EXPECT_EQ(u.calls.first().text, ruta(ctx.archivoRecibido + QStringLiteral(".xlsx")));
    EXPECT_TRUE(QFile::exists(ruta(QStringLiteral("revision.xlsx"))));
    EXPECT_EQ(u.lastBox()->text, QStringLiteral("Archivo terminado"));
    EXPECT_EQ(u.lastBox()->title, QStringLiteral("Exporta a formato .XLS"));
    EXPECT_EQ(u.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(u.status(), QStringLiteral("Proceso Teminado"));
    EXPECT_EQ(u.beeps, 1);

    u.clear();
    prExportaDiferenciasExcel(db::cnBD(), ctx);  // the dialog cancelled
    EXPECT_TRUE(u.messages().isEmpty());
    EXPECT_EQ(u.beeps, 0);
    // Cancelling writes nothing, not even at the suggested path.
    EXPECT_FALSE(QFile::exists(ruta(ctx.archivoRecibido + QStringLiteral(".xlsx"))));
}

TEST_F(LibroDiferencias, AFailureIsReportedAndLeavesNoFileBehind) {
    tablasTrabajo(false);
    par(QStringLiteral("F"), {{"DEFSEXO", "1"}}, {{"DEFSEXO", "2"}});
    fila(QStringLiteral("F"), {}, {});
    // A compared folio without its received record cannot be compared.
    inserta(QStringLiteral("main.DEFUNCIONES"), {{"DEFFOLIO", QStringLiteral("G")}, {"CEDOCAPT", QStringLiteral("09")}});
    // G has a stored record and a review row but no received copy, since inserta wrote it rather
    // than par. Its comparison must fail.
    fila(QStringLiteral("G"), {}, {});
    const QString archivo = ruta(QStringLiteral("previo.xlsx"));
    {
        // An earlier file sits at the chosen path, to show that a failed export neither replaces
        // nor truncates it.
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previo");
    }
    // The listing includes hidden files, so a leftover temporary file of any name would appear as
    // a difference.
    const QStringList antes = QDir(paths::datosDir()).entryList(QDir::Files | QDir::Hidden);

    u.files.enqueue(archivo);
    // A default context is enough here, since the dialog's answer is fixed by the queue.
    prExportaDiferenciasExcel(db::cnBD(), ContextoRevision{});
    EXPECT_EQ(u.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(u.lastBox()->title, QStringLiteral("Reportes"));
    // The message begins with the code 3021 and names the failing folio G.
    EXPECT_TRUE(u.lastBox()->text.startsWith(QStringLiteral("3021 - "))) << u.lastBox()->text.toStdString();
    EXPECT_TRUE(u.lastBox()->text.contains(QStringLiteral("G")));
    EXPECT_FALSE(u.messages().contains(QStringLiteral("Archivo terminado")));
    EXPECT_EQ(u.status(), QStringLiteral("Error......"));
    // The earlier file is as it was and no temporary file is left.
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("previo"));
    EXPECT_EQ(QDir(paths::datosDir()).entryList(QDir::Files | QDir::Hidden), antes);
}

TEST(LibroDiferenciasTamano, MoreFoliosThanASheetHoldsAreRefused) {
    // A sheet of 41 rows holds the heading and 40 rows: ten folios of four rows.
    const struct {
        qint64 filas, folios;
        bool cabe;
    } casos[] = {{10, 10, true}, {40, 10, true}, {11, 11, false}, {41, 0, false}, {0, 0, true}};
    for (const auto &c : casos)
        EXPECT_EQ(problemaTamano({c.filas, c.folios}, 41).isEmpty(), c.cabe) << c.filas << " " << c.folios;
}

}  // namespace
