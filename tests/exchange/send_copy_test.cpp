// How a send copies the death certificates it selects: every row once, in the
// place of its selection whatever the row ids, read back column for column as
// the working table holds it; the package's table made without writing the
// schema by hand, or made from its whole definition when that definition does
// not allow the copy into its stored columns first.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"
#include "exchange/send_package.h"
#include "send_fixture.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::exchange;
using namespace duvo::exchange::pruebas;

namespace {

// The selection of a jurisdiction's send (09/03) a row falls in.
enum Cual { Ninguna = -1, Lugar = 0, Sellos = 1, Historia = 2 };

// A jurisdiction's send of state 09: its own place, its capture stamps, its
// reception history.
QList<Condicion> jurisdiccion0903() {
    SeleccionLugar s;
    s.estado = QStringLiteral("09");
    s.perfil = QStringLiteral("2");
    s.entidad = QStringLiteral("09");
    s.jurisdiccion = QStringLiteral("03");
    return condicionesCompletas(s);
}

// A death certificate with row id `rowid` (none: the next) that only selection
// `cual` takes, with a cause and dates so that its derived columns have values.
void certificado(QSqlDatabase d, std::optional<qint64> rowid, const QString &folio, Cual cual) {
    QStringList cols = {QStringLiteral("DEFFOLIO"), QStringLiteral("DEFTIPFORM"), QStringLiteral("CEDOCAPT"),
                        QStringLiteral("DEFENT_DEF"), QStringLiteral("DEFJUR_DEF"), QStringLiteral("DEFCAUSABAS"),
                        QStringLiteral("DEFFECH_DEF"), QStringLiteral("DEFFECH_NAC")};
    QVariantList vals = {folio, QStringLiteral("1"), QStringLiteral("09"), QStringLiteral("09"),
                         cual == Lugar ? QStringLiteral("03") : QStringLiteral("05"),
                         QStringLiteral("X59") + folio.right(1), QStringLiteral("15/03/2012"),
                         QStringLiteral("02/11/1950")};
    if (cual == Sellos) {
        cols << QStringLiteral("DEFEDOCAPT") << QStringLiteral("DEFJURCAPT");
        vals << QStringLiteral("09") << QStringLiteral("03");
    }
    if (rowid) {
        cols << QStringLiteral("rowid");
        vals << *rowid;
    }
    QStringList marcas;
    for (int i = 0; i < cols.size(); ++i) marcas << QStringLiteral("?");
    QSqlError e;
    ASSERT_TRUE(db::exec(d,
                         QStringLiteral("INSERT INTO DEFUNCIONES (") + cols.join(',') + QStringLiteral(") VALUES (") +
                             marcas.join(',') + ')',
                         vals, &e))
        << e.text().toStdString();
    if (cual == Historia) {
        ASSERT_TRUE(db::exec(d,
                             QStringLiteral("INSERT INTO DEFUNCIONES_BITACORA (DEFFOLIO, DEFEDOCAPT_CRE, "
                                            "DEFJURCAPT_CRE) VALUES (?, '09', '03')"),
                             {folio}, &e))
            << e.text().toStdString();
    }
}

// Every row a statement reads, every column by name.
std::vector<QVariantMap> filasLeidas(QSqlDatabase d, const QString &sql, const QVariantList &valores = {}) {
    std::vector<QVariantMap> out;
    QSqlQuery q(d);
    EXPECT_TRUE(db::execQuery(q, sql, valores)) << q.lastError().text().toStdString();
    while (q.next()) {
        QVariantMap fila;
        for (int i = 0; i < q.record().count(); ++i) fila[q.record().fieldName(i)] = q.value(i);
        out.push_back(fila);
    }
    return out;
}

// The copy a package was written by, and whether its connection was defensive.
struct Escrito {
    std::optional<FalloEnvio> fallo;
    std::optional<CopiaDefunciones> copia;
    bool defensiva = false;
};

Escrito escribeObservado(const QString &fuente, const QString &paquete, const QList<Condicion> &condiciones) {
    Escrito r;
    observaCopia() = [&](CopiaDefunciones c, QSqlDatabase d) {
        r.copia = c;
        int on = 0;
        if (::sqlite3 *h = db::sqliteHandle(d)) sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, -1, &on);
        r.defensiva = on == 1;
    };
    OrdenPaquete o;
    o.rutaBD = fuente;
    o.rutaBase = paquete;
    o.condiciones = condiciones;
    o.conFetales = false;
    r.fallo = escribePaquete(o);
    observaCopia() = nullptr;
    return r;
}

}  // namespace

// The package's row ids place each selection's rows after the previous
// selection's, each in the working table's row id order, whatever the row ids
// the working table holds: at either end, with gaps wider than a block, one
// row, one selection alone, selections interleaved, row ids below one or too
// far apart for one pass (then a pass for each selection). Each package row is
// the working row it stands for, every column read back.
TEST_F(EnvioBase, EachRowIdLayoutKeepsEverySelectionsRowsInOrder) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    const struct {
        const char *nombre;
        std::vector<std::pair<qint64, Cual>> filas;
    } casos[] = {
        {"the first selection holds the last row id, the second the first", {{1, Sellos}, {2, Ninguna}, {3, Lugar}}},
        {"the last selection holds the first row id, the first the last",
         {{1, Historia}, {2, Sellos}, {3, Lugar}}},
        {"gaps wider than a block", {{3, Lugar}, {10, Historia}, {11, Sellos}, {40000, Lugar}, {100001, Sellos},
                                     {100002, Ninguna}, {250000, Historia}}},
        {"one row", {{7, Sellos}}},
        {"every selection empty but the second", {{2, Sellos}, {4, Ninguna}, {9, Sellos}}},
        {"every selection empty but the last", {{5, Historia}, {6, Historia}, {8, Historia}}},
        {"all rows in the first selection", {{1, Lugar}, {2, Lugar}, {3, Lugar}}},
        {"selections interleaved", {{1, Historia}, {2, Sellos}, {3, Lugar}, {4, Historia}, {5, Sellos}, {6, Lugar},
                                    {7, Ninguna}, {8, Lugar}}},
        {"row ids from zero down", {{-5, Sellos}, {0, Lugar}, {3, Historia}, {4, Lugar}}},
        {"row ids too far apart for one pass", {{1, Sellos}, {2, Historia}, {kMax, Lugar}}},
    };
    const QString paquete = home.file(QStringLiteral("paquete.mdb"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("DELETE FROM DEFUNCIONES")));
        ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("DELETE FROM DEFUNCIONES_BITACORA")));
        std::vector<std::pair<Cual, qint64>> esperado;
        for (size_t i = 0; i < c.filas.size(); ++i) {
            const auto [rowid, cual] = c.filas[i];
            certificado(db::cnBD(), rowid, QStringLiteral("%1").arg(i + 1, 9, 10, QLatin1Char('0')), cual);
            if (cual != Ninguna) esperado.emplace_back(cual, rowid);
        }
        std::sort(esperado.begin(), esperado.end());

        const Escrito e = escribeObservado(session().sRutaBD, paquete, jurisdiccion0903());
        ASSERT_FALSE(e.fallo) << e.fallo->texto().toStdString();
        std::vector<QVariantMap> trabajo;
        for (const auto &[cual, rowid] : esperado) {
            const auto fila = filasLeidas(db::cnBD(), QStringLiteral("SELECT * FROM DEFUNCIONES WHERE rowid = ?"), {rowid});
            ASSERT_EQ(fila.size(), 1u);
            trabajo.push_back(fila.front());
        }
        QString err;
        ASSERT_TRUE(db::openFile(paquete, QStringLiteral("paquete"), &err)) << err.toStdString();
        EXPECT_EQ(filasLeidas(QSqlDatabase::database(QStringLiteral("paquete")),
                      QStringLiteral("SELECT * FROM DEFUNCIONES ORDER BY rowid")),
                  trabajo);
        db::closeConnection(QStringLiteral("paquete"));
    }
}

// A selection's certificates go into their stored columns and the derived
// ones are added after, for today's definition, on a connection that refuses
// any direct write to the schema. A definition that does not allow it (a
// unique column or constraint, a column that is the row id, a derived column
// before a stored one, a stored derived column) has its rows copied into the
// whole definition. Either way the package's table has the columns the
// definition gives, each row is the working row, every column read back, and
// a table made from our own definition takes the package's rows whole, as the
// receiver's copy does.
TEST(EnvioCopia, TheStoredColumnsFirstWhenTheDefinitionAllowsItElseTheWholeDefinition) {
    duvo::test::TempHome home;
    QFile f(db::schemaPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << db::schemaPath().toStdString();
    const QString hoy = QString::fromUtf8(f.readAll());
    const QString cabeza = QStringLiteral("CREATE TABLE IF NOT EXISTS DEFUNCIONES (\n");
    const QString ultimaGuardada = QStringLiteral("    DEFCAUSACOMP           VARCHAR(4) COLLATE NOCASE,\n");
    const QString causa = QStringLiteral(
        "    DEFCAUSA               VARCHAR(4) COLLATE NOCASE GENERATED ALWAYS AS (substr(DEFCAUSABAS, 1, 3)) VIRTUAL,\n");
    const qsizetype i0 = hoy.indexOf(QStringLiteral(",\n    CONSTRAINT PrimaryKey PRIMARY KEY (CEDOCAPT, DEFFOLIO"));
    ASSERT_TRUE(hoy.contains(cabeza) && hoy.contains(ultimaGuardada) && hoy.contains(causa) && i0 > 0);
    const QString llave = hoy.mid(i0, hoy.indexOf(QLatin1Char(')'), i0) - i0 + 1);
    // Today's schema with each text replaced in turn.
    const auto cambia = [&](std::initializer_list<std::pair<QString, QString>> cambios) {
        QString t = hoy;
        for (const auto &[de, a] : cambios) t.replace(de, a);
        return t;
    };
    const struct {
        const char *nombre;
        QString esquema;
        CopiaDefunciones copia;
    } casos[] = {
        {"today's definition", hoy, CopiaDefunciones::EnPartes},
        {"a unique constraint", cambia({{llave, QStringLiteral(",\n    UNIQUE (DEFFOLIO, DEFTIPFORM)") + llave}}),
         CopiaDefunciones::Completa},
        {"a unique column",
         cambia({{ultimaGuardada, QStringLiteral("    DEFCAUSACOMP           VARCHAR(4) COLLATE NOCASE UNIQUE,\n")}}),
         CopiaDefunciones::Completa},
        {"a column that is the row id",
         cambia({{llave, QString()}, {cabeza, cabeza + QStringLiteral("    DEFNUMERO INTEGER PRIMARY KEY,\n")}}),
         CopiaDefunciones::Completa},
        {"a derived column before a stored one", cambia({{causa, QString()}, {ultimaGuardada, causa + ultimaGuardada}}),
         CopiaDefunciones::Completa},
        {"a stored derived column", cambia({{causa, QString(causa).replace(QStringLiteral("VIRTUAL"), QStringLiteral("STORED"))}}),
         CopiaDefunciones::Completa},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir programa;
        ASSERT_TRUE(programa.isValid());
        QFile s(QDir(programa.path()).filePath(QStringLiteral("schema.sql")));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(c.esquema.toUtf8());
        s.close();
        duvo::test::ScopedEnv dir("DUVO_PROGRAM_DIR", programa.path().toLocal8Bit());

        const QString fuente = QDir(programa.path()).filePath(QStringLiteral("trabajo.mdb"));
        const QString paquete = QDir(programa.path()).filePath(QStringLiteral("paquete.mdb"));
        {
            QSqlDatabase t = duvo::test::openScratch(fuente, QStringLiteral("trabajo"));
            QSqlError e;
            ASSERT_TRUE(db::applySchema(t, &e)) << db::errorText(e).toStdString();
            // Row ids in the opposite order of the selections.
            certificado(t, std::nullopt, QStringLiteral("000000001"), Historia);
            certificado(t, std::nullopt, QStringLiteral("000000002"), Ninguna);
            certificado(t, std::nullopt, QStringLiteral("000000003"), Sellos);
            certificado(t, std::nullopt, QStringLiteral("000000004"), Lugar);
            certificado(t, std::nullopt, QStringLiteral("000000005"), Historia);
        }
        db::closeConnection(QStringLiteral("trabajo"));

        const Escrito e = escribeObservado(fuente, paquete, jurisdiccion0903());
        ASSERT_FALSE(e.fallo) << e.fallo->texto().toStdString();
        EXPECT_EQ(e.copia, c.copia);
        EXPECT_TRUE(e.defensiva);

        QSqlDatabase t = duvo::test::openScratch(fuente, QStringLiteral("trabajo"));
        QSqlDatabase p = duvo::test::openScratch(paquete, QStringLiteral("paquete"));
        EXPECT_EQ(db::scalar(p, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        EXPECT_EQ(filasLeidas(p, QStringLiteral("SELECT * FROM DEFUNCIONES ORDER BY DEFFOLIO")),
                  filasLeidas(t, QStringLiteral("SELECT * FROM DEFUNCIONES WHERE DEFFOLIO <> '000000002' ORDER BY DEFFOLIO")));
        // The receiver's table: our own definition without its key.
        QSqlDatabase r = duvo::test::openScratch(QDir(programa.path()).filePath(QStringLiteral("recibe.mdb")),
                                                 QStringLiteral("recibe"));
        ASSERT_TRUE(db::exec(r, db::definicionSinLlave(
                                    db::scalar(t, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'DEFUNCIONES'"))
                                        .toString())));
        EXPECT_EQ(formaRecibida(p), formaRecibida(r));
        if (c.copia == CopiaDefunciones::EnPartes) {
            // SQLite transfers the records whole (the statement would fail
            // otherwise: it names no columns, and derived ones take no value)
            // in a few steps a record, where a copy value by value takes at
            // least one for each of the many columns.
            ASSERT_TRUE(db::exec(r, QStringLiteral("ATTACH DATABASE ? AS paquete"), {paquete}));
            ::sqlite3 *h = db::sqliteHandle(r);
            sqlite3_stmt *q = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(h, "INSERT INTO main.DEFUNCIONES SELECT * FROM paquete.DEFUNCIONES", -1, &q,
                                         nullptr),
                      SQLITE_OK)
                << sqlite3_errmsg(h);
            EXPECT_EQ(sqlite3_step(q), SQLITE_DONE) << sqlite3_errmsg(h);
            EXPECT_EQ(sqlite3_changes64(h), 4);
            EXPECT_LT(sqlite3_stmt_status(q, SQLITE_STMTSTATUS_VM_STEP, 0), 16 * (sqlite3_changes64(h) + 8));
            sqlite3_finalize(q);
        }
        t = p = r = QSqlDatabase();
        for (const char *n : {"trabajo", "paquete", "recibe"}) db::closeConnection(QLatin1String(n));
    }
}
