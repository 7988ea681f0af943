// The export query window without widgets: the chosen columns, the run's
// checks and statements, the work table GenConsul, and the exports of its rows
// to a database file, an Excel workbook and a dBASE table, with the targets
// that are refused and the files that a failed or cancelled export leaves.
#include "search_fixture.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include "common/paths.h"
#include "formats/dbase.h"
#include "formats/xlsx_reader.h"
#include "search_queries/gen_consultas.h"
#include "search_queries/query_export.h"

namespace duvo::search::test {

namespace {

class ExportQuery : public SearchDb {
protected:
    void SetUp() override {
        SearchDb::SetUp();
        consultaExportada() = ConsultaExportada();
        insert({{"DEFFOLIO", "120000003"}, {"DEFNOMBRE", "ÁNGEL"}, {"DEFSEXO", "1"}, {"DEFEDAD", "70"}});
        insert({{"DEFFOLIO", "120000001"}, {"DEFNOMBRE", "MARÍA"}, {"DEFSEXO", "2"}, {"DEFEDAD", "45"}});
        insert({{"DEFFOLIO", "120000002"}, {"DEFNOMBRE", "JOSÉ"}, {"DEFSEXO", "1"}, {"DEFEDAD", "9"}});
        ASSERT_TRUE(QDir().mkpath(paths::datosDir()));
    }
    bool genConsulExists() { return db::tempTableExists(db_, QStringLiteral("GenConsul")); }

    // A grid run over DEFFOLIO, DEFNOMBRE for the men, in folio order.
    void runMen(GeneradorConsultas &g, FormatoSalida f) {
        g.agrega(QStringLiteral("DEFNOMBRE"));
        g.agrega(QStringLiteral("DEFFOLIO"));
        ASSERT_EQ(g.ejecuta(QStringLiteral("DEFSEXO"), QStringLiteral("="), QStringLiteral("1"), {},
                            QStringLiteral("DEFFOLIO"), false, f),
                  f == FormatoSalida::Imprimir ? GeneradorConsultas::Resultado::Imprimir
                                               : GeneradorConsultas::Resultado::Grid);
    }
};

}  // namespace

TEST_F(ExportQuery, ColumnChoiceRefusesRepeatsByWholeNameAndNeedsASelectionToRemove) {
    GeneradorConsultas g(db_);
    EXPECT_TRUE(g.agrega(QStringLiteral("DEFFOLIOCO")));
    EXPECT_TRUE(g.agrega(QStringLiteral("DEFFOLIO")));
    EXPECT_FALSE(g.agrega(QStringLiteral("deffolio")));
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("Ya agrego este campo: DEFFOLIO"));
    EXPECT_EQ(ui_.lastBox()->title, QStringLiteral("Genera Consultas"));
    EXPECT_EQ(g.seleccion(), (QStringList{"DEFFOLIOCO", "DEFFOLIO"}));
    EXPECT_FALSE(g.quita(-1));
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("No ha seleccionado ningún campo"));
    EXPECT_TRUE(g.quita(0));
    EXPECT_EQ(g.seleccion(), QStringList{"DEFFOLIO"});
    g.agregaTodas();
    EXPECT_EQ(g.seleccion(), g.columnas().nombres());
    g.quitaTodas();
    EXPECT_TRUE(g.seleccion().isEmpty());
}

TEST_F(ExportQuery, RunNeedsAConditionColumnAndAChosenColumnAndBuildsTheStatements) {
    GeneradorConsultas g(db_);
    // A condition column is needed even when the criteria box holds the condition.
    EXPECT_EQ(g.ejecuta({}, "=", "1", "DEFSEXO = '1'", {}, false, FormatoSalida::Excel),
              GeneradorConsultas::Resultado::Detenido);
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("Debe primero seleccionar al menos un campo de condición..."));
    EXPECT_EQ(g.ejecuta("DEFSEXO", "=", "1", {}, {}, false, FormatoSalida::Excel),
              GeneradorConsultas::Resultado::Detenido);
    EXPECT_EQ(ui_.lastMessage(), QStringLiteral("Debe primero seleccionar al menos un campo para la tabla..."));
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
    EXPECT_TRUE(consultaExportada().sSQLConsultaInto.isEmpty());

    runMen(g, FormatoSalida::Excel);
    const ConsultaExportada &ce = consultaExportada();
    EXPECT_EQ(ce.columnasGrid, (QStringList{"DEFNOMBRE", "DEFFOLIO"}));
    EXPECT_TRUE(ce.sSQLConsulta.contains(QStringLiteral("ORDER BY")));
    QSqlQuery q(db_);
    ASSERT_TRUE(db::execQuery(q, ce.sSQLConsulta, ce.binds));
    QStringList filas;
    while (q.next()) filas << q.value(0).toString() + "|" + q.value(1).toString();
    EXPECT_EQ(filas, (QStringList{"JOSÉ|120000002", "ÁNGEL|120000003"}));

    // A box of line breaks and blanks: every certificate, ordered descending.
    g.quitaTodas();
    g.agrega("DEFFOLIO");
    ASSERT_EQ(g.ejecuta("DEFSEXO", "=", "1", "  \r\n \r\n", "DEFFOLIO", true, FormatoSalida::Access),
              GeneradorConsultas::Resultado::Grid);
    ASSERT_TRUE(db::execQuery(q, ce.sSQLConsulta, ce.binds));
    filas.clear();
    while (q.next()) filas << q.value(0).toString();
    EXPECT_EQ(filas, (QStringList{"120000003", "120000002", "120000001"}));

    // A print run leaves the grid statement of the last grid run.
    const QString grid = ce.sSQLConsulta;
    ASSERT_EQ(g.ejecuta("DEFSEXO", "=", "2", {}, {}, false, FormatoSalida::Imprimir),
              GeneradorConsultas::Resultado::Imprimir);
    EXPECT_EQ(ce.sSQLConsulta, grid);
    EXPECT_NE(ce.sSQLConsultaInto, grid);

    // Nothing found, and a hand-written condition that is not a plain reading.
    EXPECT_EQ(g.ejecuta("DEFSEXO", "=", "9", {}, {}, false, FormatoSalida::Excel),
              GeneradorConsultas::Resultado::Detenido);
    EXPECT_EQ(g.ejecuta("DEFSEXO", "=", "1", "1=1); DELETE FROM DEFUNCIONES; --", {}, false,
                        FormatoSalida::Excel),
              GeneradorConsultas::Resultado::Detenido);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEFUNCIONES"), 3);
    EXPECT_EQ(ce.sSQLConsulta, grid);
}

TEST_F(ExportQuery, ARunawayConditionIsCancelledAndAHugeValueIsNotBuilt) {
    ASSERT_TRUE(db::exec(db_, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFTIPFORM, DEFEDAD) "
        "SELECT '09', printf('5%08d', i), '1', i FROM n")));
    GeneradorConsultas g(db_);
    g.agrega(QStringLiteral("DEFFOLIO"));
    // A self cross join that would run for hours: the run is cancelled from
    // the window's button.
    ui_.cancelAtCheck = 3;
    EXPECT_EQ(g.ejecuta("DEFSEXO", "=", "1",
                        "EXISTS (SELECT 1 FROM DEFUNCIONES a, DEFUNCIONES b, DEFUNCIONES c, "
                        "DEFUNCIONES d, DEFUNCIONES e WHERE a.DEFEDAD + b.DEFEDAD + c.DEFEDAD + "
                        "d.DEFEDAD + e.DEFEDAD < 0)",
                        {}, false, FormatoSalida::Excel),
              GeneradorConsultas::Resultado::Detenido);
    EXPECT_EQ(ui_.cancelables.size(), 1);
    EXPECT_EQ(ui_.lastMessage(), kConsultaCancelada);
    // One function call asked for a value of hundreds of megabytes gives up at
    // the length limit instead of building it (zeroblob() is refused before it
    // allocates anything, so the check stays quick under the sanitizers too).
    ui_.cancelAtCheck = -1;
    EXPECT_EQ(g.ejecuta("DEFSEXO", "=", "1",
                        "length(zeroblob(300000000)) > 10000000", {}, false,
                        FormatoSalida::Excel),
              GeneradorConsultas::Resultado::Detenido);
    // The connection is as it was afterwards: a plain run works.
    EXPECT_EQ(g.ejecuta("DEFSEXO", "=", "1", "DEFEDAD = 7", {}, false, FormatoSalida::Excel),
              GeneradorConsultas::Resultado::Grid);
    EXPECT_FALSE(genConsulExists());
}

TEST_F(ExportQuery, EachFormatWritesTheRowsAndHeadingsInTheChosenOrderAndDropsTheWorkTable) {
    GeneradorConsultas g(db_);
    const QString dir = paths::datosDir();

    runMen(g, FormatoSalida::Excel);
    ui_.files.enqueue(dir + "/hombres.xlsx");
    EXPECT_EQ(asignaDatos(db_), ResultadoGuardar::Exportado);
    formats::XlsxSheetData s;
    QString err;
    QStringList hojas;
    ASSERT_TRUE(formats::listXlsxSheets(dir + "/hombres.xlsx", &hojas, &err)) << err.toStdString();
    EXPECT_EQ(hojas, QStringList{"ExcelTabla"});
    ASSERT_TRUE(formats::readXlsxSheet(dir + "/hombres.xlsx", "ExcelTabla", &s, &err));
    EXPECT_EQ(s.rows, (QList<QList<QVariant>>{{"DEFNOMBRE", "DEFFOLIO"},
                                              {"JOSÉ", "120000002"},
                                              {"ÁNGEL", "120000003"}}));
    EXPECT_FALSE(genConsulExists());

    consultaExportada().formato = FormatoSalida::Dbase;
    ui_.files.enqueue(dir + "/HOMBRES");  // no extension: the format's is added
    EXPECT_EQ(asignaDatos(db_), ResultadoGuardar::Exportado);
    formats::DbfTable t;
    ASSERT_TRUE(formats::readDbf(dir + "/HOMBRES.dbf", &t, &err)) << err.toStdString();
    ASSERT_EQ(t.fields.size(), 2);
    EXPECT_EQ(t.fields[0].name, "DEFNOMBRE");
    EXPECT_EQ(t.fields[0].length, 40) << "the declared width";
    EXPECT_EQ(t.records, (QList<QList<QVariant>>{{"JOSÉ", "120000002"}, {"ÁNGEL", "120000003"}}));

    consultaExportada().formato = FormatoSalida::Access;
    ui_.files.enqueue(dir + "/consulta.anual.mdb");
    EXPECT_EQ(asignaDatos(db_), ResultadoGuardar::Exportado);
    {
        QSqlDatabase out = duvo::test::openScratch(dir + "/consulta.anual.mdb", "salida");
        QSqlQuery q(out);
        ASSERT_TRUE(q.exec("SELECT DEFNOMBRE, DEFFOLIO FROM consulta ORDER BY rowid"));
        QStringList filas;
        while (q.next()) filas << q.value(0).toString() + "|" + q.value(1).toString();
        EXPECT_EQ(filas, (QStringList{"JOSÉ|120000002", "ÁNGEL|120000003"}));
        EXPECT_EQ(db::scalar(out, "SELECT COUNT(*) FROM sqlite_master WHERE type='table'").toInt(), 1);
    }
    QSqlDatabase::removeDatabase("salida");
    EXPECT_FALSE(genConsulExists());
    // Nothing but the three files is left in the folder.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"HOMBRES.dbf", "consulta.anual.mdb", "hombres.xlsx"}));
}

// An export to a folder of the user's choosing takes the mode the user's own
// mask gives a new file, in every format, while the process itself runs under
// 077 as the program's start leaves it: a file in Datos (or below it) stays the
// user's alone, and a folder whose name only begins like Datos's is not inside.
TEST_F(ExportQuery, AnExportOutsideDatosTakesTheUsersOwnMask) {
    const QString vecina = paths::datosDir() + "2";
    ASSERT_TRUE(QDir().mkpath(vecina));
    ASSERT_TRUE(QDir().mkpath(paths::datosDir() + "/sub"));
    // The user starts the program with 022; its start restricts the process.
    const mode_t delProceso = ::umask(022);
    paths::restrictNewFilesToUser();
    ASSERT_EQ(paths::umaskDelUsuario(), 022u) << "another test restricted the process first";
    const mode_t restringida = ::umask(077);
    EXPECT_EQ(restringida, 077u);
    GeneradorConsultas g(db_);
    runMen(g, FormatoSalida::Excel);
    const struct {
        QString carpeta;
        mode_t modo;
    } carpetas[] = {
        {home_.path(), 0644},
        {vecina, 0644},
        {paths::datosDir(), 0600},
        {paths::datosDir() + "/sub", 0600},
    };
    for (const auto &[carpeta, modo] : carpetas) {
        for (const auto &[formato, nombre] : {std::pair{FormatoSalida::Excel, "fuera.xlsx"},
                                              std::pair{FormatoSalida::Dbase, "fuera.dbf"},
                                              std::pair{FormatoSalida::Access, "fuera.mdb"}}) {
            const QString ruta = carpeta + "/" + QString::fromLatin1(nombre);
            SCOPED_TRACE(ruta.toStdString());
            consultaExportada().formato = formato;
            ui_.files.enqueue(ruta);
            ASSERT_EQ(asignaDatos(db_), ResultadoGuardar::Exportado) << ui_.lastMessage().toStdString();
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(ruta).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, modo);
        }
    }
    ::umask(delProceso);
}

// Generated columns are chosen, run and exported like stored ones, with their
// declared types: the cause's category as text, the year of death as a number.
TEST_F(ExportQuery, GeneratedColumnsAreChosenAndExportedWithTheirTypes) {
    ASSERT_TRUE(db::exec(db_, "UPDATE DEFUNCIONES SET DEFCAUSABAS = 'J189' WHERE DEFFOLIO = '120000002'"));
    GeneradorConsultas g(db_);
    ASSERT_TRUE(g.agrega(QStringLiteral("DEFCAUSA")));
    ASSERT_TRUE(g.agrega(QStringLiteral("DEFANO_DEF")));
    ASSERT_EQ(g.ejecuta(QStringLiteral("DEFCAUSA"), QStringLiteral("="), QStringLiteral("J18"), {}, {},
                        false, FormatoSalida::Dbase),
              GeneradorConsultas::Resultado::Grid);
    ui_.files.enqueue(paths::datosDir() + "/causas.dbf");
    ASSERT_EQ(asignaDatos(db_), ResultadoGuardar::Exportado) << ui_.lastMessage().toStdString();
    formats::DbfTable t;
    QString err;
    ASSERT_TRUE(formats::readDbf(paths::datosDir() + "/causas.dbf", &t, &err)) << err.toStdString();
    ASSERT_EQ(t.fields.size(), 2);
    EXPECT_EQ(t.fields[0].type, 'C');
    EXPECT_EQ(t.fields[0].length, 4) << "the declared width";
    EXPECT_EQ(t.fields[1].type, 'N');
    ASSERT_EQ(t.records.size(), 1);
    EXPECT_EQ(t.records[0][0], "J18");
    EXPECT_EQ(t.records[0][1].toInt(), 2012);
}

// A database file takes its title up to the first full stop as its table
// name, whatever characters it holds; the name is quoted, never SQL.
TEST_F(ExportQuery, ADatabaseTargetTakesAnyTitleAsItsTableName) {
    GeneradorConsultas g(db_);
    runMen(g, FormatoSalida::Access);
    const struct {
        const char *archivo, *tabla;
    } casos[] = {
        {"Defunciones 2012 (enero).mdb", "Defunciones 2012 (enero)"},
        {"resultado#1.mdb", "resultado#1"},
        {"'; DROP TABLE x.mdb", "'; DROP TABLE x"},
        {"com\"illas.v2.mdb", "com\"illas"},
        {"sqlite.mdb", "sqlite"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.archivo);
        EXPECT_EQ(nombreTablaExportacion(QString::fromUtf8(c.archivo)), QString::fromUtf8(c.tabla));
        const QString ruta = paths::datosDir() + "/" + QString::fromUtf8(c.archivo);
        ui_.files.enqueue(ruta);
        ASSERT_EQ(asignaDatos(db_), ResultadoGuardar::Exportado) << ui_.lastMessage().toStdString();
        {
            QSqlDatabase out = duvo::test::openScratch(ruta, "salida");
            EXPECT_EQ(db::scalar(out, "SELECT group_concat(name) FROM sqlite_master WHERE type='table'")
                          .toString(),
                      QString::fromUtf8(c.tabla));
            EXPECT_EQ(db::scalar(out, "SELECT COUNT(*) FROM " + db::ident(QString::fromUtf8(c.tabla)))
                          .toInt(),
                      2);
        }
        QSqlDatabase::removeDatabase("salida");
    }
    for (const char *reservado : {"sqlite_master.mdb", "SQLITE_x.mdb", ".mdb", "/datos/"})
        EXPECT_EQ(nombreTablaExportacion(QString::fromUtf8(reservado)), QString()) << reservado;
}

TEST_F(ExportQuery, RefusedTargetsAndFailuresLeaveNoFileNoWorkTableAndTheWindowOpen) {
    GeneradorConsultas g(db_);
    runMen(g, FormatoSalida::Access);
    const QString dir = paths::datosDir();
    QFile plantilla(paths::plantillaPath());
    ASSERT_TRUE(plantilla.open(QIODevice::WriteOnly));
    plantilla.close();
    struct Case {
        FormatoSalida formato;
        QString target;
    };
    const QList<Case> refused = {
        {FormatoSalida::Access, db_.databaseName()},
        {FormatoSalida::Excel, paths::plantillaPath()},
        {FormatoSalida::Access, dir + "/sqlite_master.mdb"},  // a name SQLite keeps for itself
        {FormatoSalida::Access, dir + "/.mdb"},               // no name before the full stop
        {FormatoSalida::Dbase, dir + "/no/existe.dbf"},
    };
    for (const Case &c : refused) {
        consultaExportada().formato = c.formato;
        ui_.files.enqueue(c.target);
        ui_.clear();
        EXPECT_EQ(asignaDatos(db_), ResultadoGuardar::Fallo) << c.target.toStdString();
        EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
        EXPECT_FALSE(genConsulExists());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DEFUNCIONES"), 3) << "the working database is intact";

    // dBASE cuts names to ten characters: two columns that become one are refused.
    g.quitaTodas();
    g.agrega("DEFMODIFICABE");
    g.agrega("DEFMODIFICABF");
    ASSERT_EQ(g.ejecuta("DEFSEXO", "=", "1", {}, {}, false, FormatoSalida::Dbase),
              GeneradorConsultas::Resultado::Grid);
    ui_.files.enqueue(dir + "/choque.dbf");
    EXPECT_EQ(asignaDatos(db_), ResultadoGuardar::Fallo);
    EXPECT_TRUE(ui_.lastMessage().contains("DEFMODIFIC")) << ui_.lastMessage().toStdString();
    EXPECT_FALSE(genConsulExists());

    // A cancelled dialog exports nothing.
    ui_.files.enqueue(QString());
    EXPECT_EQ(asignaDatos(db_), ResultadoGuardar::Cancelado);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{"DUVO0000.mdb"});
}

TEST_F(ExportQuery, ACancelledExportLeavesAnExistingTargetAsItWas) {
    GeneradorConsultas g(db_);
    runMen(g, FormatoSalida::Excel);
    const QString target = paths::datosDir() + "/previo.xlsx";
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("previo");
    f.close();
    for (FormatoSalida formato : {FormatoSalida::Access, FormatoSalida::Excel, FormatoSalida::Dbase}) {
        consultaExportada().formato = formato;
        ui_.files.enqueue(target);
        EXPECT_EQ(asignaDatos(db_, [](qint64, qint64) { return false; }), ResultadoGuardar::Cancelado);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("previo"));
        f.close();
        EXPECT_EQ(QDir(paths::datosDir()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"previo.xlsx"});
        EXPECT_FALSE(genConsulExists());
    }
    // A finished export replaces it with a whole workbook.
    consultaExportada().formato = FormatoSalida::Excel;
    ui_.files.enqueue(target);
    EXPECT_EQ(asignaDatos(db_), ResultadoGuardar::Exportado);
    formats::XlsxSheetData s;
    ASSERT_TRUE(formats::readXlsxSheet(target, "ExcelTabla", &s, nullptr));
    EXPECT_EQ(s.rows.size(), 3);
}

TEST_F(ExportQuery, WorkTableIsDroppedWhenTheWindowCloses) {
    {
        GeneradorConsultas g(db_);
        runMen(g, FormatoSalida::Imprimir);
        QString titulo;
        QStringList cols;
        ui_.inputs.enqueue(std::nullopt);  // Cancel: an empty title
        ASSERT_TRUE(preparaReporte(db_, &titulo, &cols));
        EXPECT_TRUE(titulo.isEmpty());
        EXPECT_TRUE(genConsulExists());
        EXPECT_EQ(cols, (QStringList{"DEFNOMBRE", "DEFFOLIO"}));
    }
    EXPECT_FALSE(genConsulExists());
}

TEST(ResultNavigation, MovesBeepAtTheEndsAndTheCaptionFollows) {
    NavegacionResultado n(250);
    EXPECT_EQ(n.titulo(), QStringLiteral("Muestra Consulta. Registro: 1 de 250"));
    EXPECT_TRUE(n.mueve(2)) << "Anterior on the first row";
    EXPECT_EQ(n.posicion(), 0);
    EXPECT_FALSE(n.mueve(4));
    EXPECT_EQ(n.titulo(), QStringLiteral("Muestra Consulta. Registro: 250 de 250"));
    EXPECT_TRUE(n.mueve(3)) << "Siguiente on the last row";
    EXPECT_EQ(n.posicion(), 249);
    EXPECT_FALSE(n.mueve(2));
    EXPECT_EQ(n.posicion(), 248);
    EXPECT_FALSE(n.mueve(1));
    EXPECT_EQ(n.posicion(), 0);
    NavegacionResultado vacia(0);
    for (int b = 1; b <= 4; ++b) EXPECT_TRUE(vacia.mueve(b)) << b;
}

}  // namespace duvo::search::test
