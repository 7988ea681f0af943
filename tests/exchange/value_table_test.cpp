// The value checks of a received package walked whole: every storage class
// (integer, real, text, blob, null) in a text column and in a numeric column,
// at the column's width, one over and far over, through both readers of a
// package: the set-wise copy of a SQLite package, and the row-by-row read that
// an Access package takes.
//
// Three readers: a SQLite package whose certificate table has untyped columns
// (each value keeps its storage class), the same package as the send writes it
// (the column types of our schema: a number written into a text column is
// already text, and the table, laid out as ours, may come over whole), and the
// row-by-row read of an Access package. The expectations are the same for the
// three.
//
// Access packages: no Access writer exists here, so an Access file with chosen
// values cannot be made. An Access package is read by the reader program into a
// SQLite copy whose columns are INTEGER, REAL, TEXT or BLOB by the Access
// column's type, and that copy is then read row by row; every row below runs
// that row-by-row read over a SQLite package of untyped columns, which hands it
// each storage class as the reader's copy would. What only the Access parser
// does (the Jet pages) is not reached by these rows.
#include <gtest/gtest.h>

#include <string>

#include "reception_fixture.h"
#include "table_rows.h"

using namespace duvo;
using namespace duvo::exchange;
using namespace duvo::exchange::pruebas;

namespace {

// Rebuilds the package's DEFUNCIONES with untyped columns, so that a value
// keeps the storage class it is written with, as a package of another layout
// (or the reader's copy of an Access package) may hold it.
void sinTipos(QSqlDatabase p) {
    const QStringList cols = db::columns(p, QStringLiteral("DEFUNCIONES"));
    const QString lista = cols.join(QStringLiteral(", "));
    for (const QString &sql :
         {QStringLiteral("CREATE TABLE D2 (") + lista + ')',
          QStringLiteral("INSERT INTO D2 (") + lista + QStringLiteral(") SELECT ") + lista + QStringLiteral(" FROM DEFUNCIONES"),
          QStringLiteral("DROP TABLE DEFUNCIONES"), QStringLiteral("ALTER TABLE D2 RENAME TO DEFUNCIONES")})
        ASSERT_TRUE(db::exec(p, sql)) << sql.toStdString();
}

enum FinValor { Pasa, Ancho, Numero };

struct CasoValor {
    const char *nombre;
    const char *columna;  // DEFCAUSABAS: text, 4 wide; DEFEDAD: numeric
    const char *valor;    // an SQL expression for the package's value
    FinValor fin;
    const char *guardado; // quote() of the stored value, when it passes
};

// Text column DEFCAUSABAS VARCHAR(4); numeric column DEFEDAD NUMERIC, which
// declares no width: its "one over" and "far over" rows are numbers longer
// than any width, and pass (a width cannot be broken where none is declared).
const CasoValor kCasosValor[] = {
    // text column, integer
    {"TextoEnteroAlAncho", "DEFCAUSABAS", "1234", Pasa, "'1234'"},
    {"TextoEnteroUnoMas", "DEFCAUSABAS", "12345", Ancho, nullptr},
    {"TextoEnteroMuyLargo", "DEFCAUSABAS", "123456789012345678", Ancho, nullptr},
    {"TextoEnteroNegativoAlAncho", "DEFCAUSABAS", "-123", Pasa, "'-123'"},
    // text column, real
    {"TextoRealAlAncho", "DEFCAUSABAS", "12.5", Pasa, "'12.5'"},
    {"TextoRealUnoMas", "DEFCAUSABAS", "123.5", Ancho, nullptr},
    {"TextoRealMuyLargo", "DEFCAUSABAS", "1.5e300", Ancho, nullptr},
    {"TextoRealEnteroAlAncho", "DEFCAUSABAS", "12.0", Pasa, "'12.0'"},
    {"TextoRealEnteroUnoMas", "DEFCAUSABAS", "125.0", Ancho, nullptr},
    // text column, text
    {"TextoTextoAlAncho", "DEFCAUSABAS", "'X599'", Pasa, "'X599'"},
    {"TextoTextoAlAnchoDosBytes", "DEFCAUSABAS", "'ÑÑÑÑ'", Pasa, "'ÑÑÑÑ'"},
    {"TextoTextoUnoMas", "DEFCAUSABAS", "'X5990'", Ancho, nullptr},
    {"TextoTextoUnoMasDosBytes", "DEFCAUSABAS", "'ÑÑÑÑÑ'", Ancho, nullptr},
    {"TextoTextoMuyLargo", "DEFCAUSABAS", "printf('%.300c', 'X')", Ancho, nullptr},
    {"TextoTextoVacio", "DEFCAUSABAS", "''", Pasa, "''"},
    // text column, blob (read as its text)
    {"TextoBlobAlAncho", "DEFCAUSABAS", "CAST('X599' AS BLOB)", Pasa, "'X599'"},
    {"TextoBlobAlAnchoDosBytes", "DEFCAUSABAS", "CAST('ÑÑÑÑ' AS BLOB)", Pasa, "'ÑÑÑÑ'"},
    {"TextoBlobUnoMas", "DEFCAUSABAS", "CAST('X5990' AS BLOB)", Ancho, nullptr},
    {"TextoBlobMuyLargo", "DEFCAUSABAS", "CAST(printf('%.300c', 'X') AS BLOB)", Ancho, nullptr},
    // text column, null
    {"TextoNulo", "DEFCAUSABAS", "NULL", Pasa, "NULL"},
    // numeric column, integer
    {"NumeroEntero", "DEFEDAD", "40", Pasa, "40"},
    {"NumeroEnteroMuyLargo", "DEFEDAD", "123456789012345678", Pasa, "123456789012345678"},
    // numeric column, real
    {"NumeroReal", "DEFEDAD", "40.5", Pasa, "40.5"},
    {"NumeroRealMuyLargo", "DEFEDAD", "1.5e300", Pasa, "1.5e+300"},
    // numeric column, text
    {"NumeroTextoDigitos", "DEFEDAD", "'40'", Pasa, "40"},
    {"NumeroTextoConBlancos", "DEFEDAD", "' 40 '", Pasa, "40"},
    {"NumeroTextoDecimal", "DEFEDAD", "'40.5'", Pasa, "40.5"},
    {"NumeroTextoMuyLargo", "DEFEDAD", "'123456789012345678901234567890'", Pasa, "1.23456789012345677879e+29"},
    {"NumeroTextoBlanco", "DEFEDAD", "'   '", Pasa, "NULL"},
    {"NumeroTextoVacio", "DEFEDAD", "''", Pasa, "NULL"},
    {"NumeroTextoNoNumero", "DEFEDAD", "'40a'", Numero, nullptr},
    {"NumeroTextoLetras", "DEFEDAD", "'CUARENTA'", Numero, nullptr},
    // one rule from the check to the copy: Unicode blanks around a number, a
    // NUL inside one, a value that is no finite number
    {"NumeroTextoEspacioDuro", "DEFEDAD", "char(160) || '12' || char(160)", Pasa, "12"},
    {"NumeroTextoEspacioIdeografico", "DEFEDAD", "char(12288) || '12'", Pasa, "12"},
    {"NumeroTextoSoloEspacioDuro", "DEFEDAD", "char(160)", Pasa, "NULL"},
    {"NumeroTextoConNulo", "DEFEDAD", "'12' || char(0) || 'x'", Numero, nullptr},
    {"NumeroTextoInfinito", "DEFEDAD", "'1' || printf('%.400c', '0')", Numero, nullptr},
    {"NumeroRealInfinito", "DEFEDAD", "9e999", Numero, nullptr},
    // numeric column, blob (read as its text)
    {"NumeroBlobDigitos", "DEFEDAD", "CAST('40' AS BLOB)", Pasa, "40"},
    {"NumeroBlobNoNumero", "DEFEDAD", "CAST('4O' AS BLOB)", Numero, nullptr},
    {"NumeroBlobConNulo", "DEFEDAD", "CAST('12' || char(0) || 'x' AS BLOB)", Numero, nullptr},
    {"NumeroBlobEspacioDuro", "DEFEDAD", "CAST(char(160) || '12' AS BLOB)", Pasa, "12"},
    // numeric column, null
    {"NumeroNulo", "DEFEDAD", "NULL", Pasa, "NULL"},
};

enum Lector { SqliteSinTipos, SqliteComoEnviado, Access };
const char *const kNombreLector[] = {"SQLite_", "SQLiteComoEnviado_", "Access_"};

struct CasoLector {
    CasoValor valor;
    Lector lector;
    std::string nombreFila() const { return std::string(kNombreLector[lector]) + valor.nombre; }
};

std::vector<CasoLector> casosValor() {
    std::vector<CasoLector> r;
    for (const Lector l : {SqliteSinTipos, SqliteComoEnviado, Access})
        for (const CasoValor &c : kCasosValor) r.push_back({c, l});
    return r;
}

class ValorTabla : public Recibe, public ::testing::WithParamInterface<CasoLector> {};

TEST_P(ValorTabla, Row) {
    const CasoValor &c = GetParam().valor;
    const Lector lector = GetParam().lector;
    leePaqueteFilaPorFila() = lector == Access;
    const QString columna = QLatin1String(c.columna);
    const QString sql =
        QStringLiteral("UPDATE DEFUNCIONES SET ") + columna + QStringLiteral(" = ") + QString::fromUtf8(c.valor);
    const ResultadoRecepcion r = recibe(paquete({cert(QStringLiteral("000000002"), "1")}, {}, [&](QSqlDatabase p) {
        if (lector != SqliteComoEnviado) sinTipos(p);
        QSqlQuery q(p);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }));
    switch (c.fin) {
    case Pasa:
        ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
        EXPECT_EQ(r.cuentas.nuevos, 1);
        EXPECT_EQ(filas(QStringLiteral("SELECT quote(") + columna + QStringLiteral(") FROM DEFUNCIONES")),
                  QStringList{QString::fromUtf8(c.guardado)});
        break;
    case Ancho:
    case Numero:
        EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Rechazada);
        EXPECT_TRUE(r.mensaje.endsWith(
            (c.fin == Ancho ? QStringLiteral("\r\rValores más largos que su campo en los folios: ")
                            : QStringLiteral("\r\rValores no numéricos en campos numéricos en los folios: ")) +
            QStringLiteral("000000002") + (c.fin == Numero ? QStringLiteral(" (campos: DEFEDAD)") : QString())))
            << r.mensaje.toStdString();
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 0);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Valores, ValorTabla, ::testing::ValuesIn(casosValor()), NombreFila());

}  // namespace
