/*
 * Builds SQLite databases at a frozen earlier structure version for the upgrade tests, fills them
 * through an external generator, and reduces a database to comparable text. estructura turns the
 * structure into fixed-order lines, and huellas gives a row count and SHA-1 for each table. A
 * fixture runs its schema-vN.sql in one transaction, then inserts the configuration row and checks
 * user_version. Each helper that opens a file uses its own named connection and drops its
 * QSqlDatabase copy before closing it. The lista helper flattens any query into '|'-joined rows
 * for both the structure and the fingerprint code.
 */
#include "upgrade_fixture.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "maintenance/upgrade_steps.h"
#include "test_support.h"

namespace duvo::maintenance::fixtures {

namespace {

// Reaches the raw sqlite3 handle behind the Qt driver so estructura can ask for column collations.
// It returns nullptr when the driver gives no handle whose type name is sqlite3*.
sqlite3 *handleOf(const QSqlDatabase &db) {
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.data());
    return nullptr;
}

// Runs sql and turns each result row into its first `columnas` values joined by '|'. NULL is
// written as <null> so it stays apart from an empty string: a row (ix, 1, NULL) read with 3
// columns gives "ix|1|<null>". A failing query records a test failure and yields whatever rows
// were read, which is none.
QStringList lista(QSqlDatabase db, const QString &sql, int columnas) {
    QStringList out;
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": "
                             << db::errorText(q.lastError()).toStdString();
    while (q.next()) {
        QStringList fila;
        for (int i = 0; i < columnas; ++i)
            fila << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << fila.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

// Probes schema-v1.sql through schema-v99.sql in the fixtures directory and keeps the numbers that
// exist, in ascending order. Gaps are allowed, so files v1 and v3 give {1, 3}.
QList<int> versionesCongeladas() {
    QList<int> v;
    for (int n = 1; n < 100; ++n)
        if (QFile::exists(QStringLiteral(DUVO_FIXTURES_DIR "/schema-v%1.sql").arg(n))) v << n;
    return v;
}

void creaBaseVersion(const QString &ruta, int version, int propietario) {
    const QString conn = QStringLiteral("fixture_version");
    // One transaction: a statement at a time would wait for the disk each time.
    QSqlDatabase d = duvo::test::openScratch(
        ruta, conn,
        QStringLiteral("BEGIN;\n") +
            duvo::test::fixtureText(QStringLiteral("schema-v%1.sql").arg(version)) +
            QStringLiteral("\nCOMMIT;"));
    // The configuration row names the database after the last path component, so for
    // .../Datos/DUVO1214_01.mdb NombreBD is DUVO1214_01.mdb.
    QSqlError e;
    EXPECT_TRUE(db::exec(d,
                         QStringLiteral("INSERT INTO DUVOCfgIni (IdSistema, NombreBD, Propietario, "
                                        "TipoBase, Anio, FechaCierre) VALUES (1, ?, ?, 0, 2012, "
                                        "'2013-03-31')"),
                         {QDir(ruta).dirName(), propietario}, &e))
        << db::errorText(e).toStdString();
    // The fixture script itself must set user_version; this checks that it matches the version
    // that was asked for.
    EXPECT_EQ(db::userVersion(d), version);
    // No QSqlDatabase copy of the connection is left alive when the connection is closed.
    d = QSqlDatabase();
    db::closeConnection(conn);
}

bool llenaConGenerador(const QString &ruta, int muertes, int fetales, quint64 semilla) {
#ifdef GEN_DATA_EXE
    QProcess gen;
    // Arguments are positional: the path, the death count, the fetal count, then --seed N.
    gen.start(QStringLiteral(GEN_DATA_EXE),
              {ruta, QString::number(muertes), QString::number(fetales), QStringLiteral("--seed"),
               QString::number(semilla)});
    // Success needs all three conditions: it finished within 120 s (a timeout or a crash counts as
    // failure), it exited normally, and its exit code was 0. The generator's stderr goes into the
    // failure text.
    const bool ok = gen.waitForFinished(120000) && gen.exitStatus() == QProcess::NormalExit &&
                    gen.exitCode() == 0;
    EXPECT_TRUE(ok) << gen.readAllStandardError().toStdString();
    return ok;
#else
    // When the generator is not built, every call fails the current test and returns false.
    Q_UNUSED(ruta)
    Q_UNUSED(muertes)
    Q_UNUSED(fetales)
    Q_UNUSED(semilla)
    ADD_FAILURE() << "the data generator is built with the benchmarks (DUVO_BUILD_BENCH)";
    return false;
#endif
}

void nulosDeVersion1(const QString &ruta) {
    const QString conn = QStringLiteral("fixture_nulos");
    // Expects a file that already holds certificates. rowid % 3 and rowid % 5 pick every third and
    // every fifth row, so rowid 15 loses both keys while rowid 1 keeps both.
    QSqlDatabase d = abre(ruta, conn);
    QSqlError e;
    EXPECT_TRUE(db::execScript(
        d,
        QStringLiteral("UPDATE DEFUNCIONES SET DEFMPOCAPT_CRE = NULL WHERE rowid % 3 = 0;"
                       "UPDATE DEFUNCIONES SET DEFCLUESCAPT_CRE = NULL WHERE rowid % 5 = 0;"),
        &e))
        << db::errorText(e).toStdString();
    // With fewer than 3 rows no rowid need be a multiple of 3, so the check is skipped there; an
    // empty template has nothing to null.
    if (db::scalar(d, QStringLiteral("SELECT count(*) FROM DEFUNCIONES")).toInt() >= 3) {
        EXPECT_GT(
            db::scalar(d, QStringLiteral("SELECT count(*) FROM DEFUNCIONES WHERE DEFMPOCAPT_CRE "
                                         "IS NULL"))
                .toInt(),
            0);
    }
    d = QSqlDatabase();
    cierra(conn);
}

QStringList estructura(QSqlDatabase db) {
    QStringList out;
    // Output order is fixed: the user_version line, then each table sorted case-insensitively with
    // its columns in declared order and its indexes by name, then views and triggers by name. Two
    // databases with the same structure therefore give equal lists.
    out << QStringLiteral("user_version %1").arg(db::userVersion(db));
    sqlite3 *h = handleOf(db);
    const QStringList tablas =
        lista(db,
              QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                             "LIKE 'sqlite_%' ORDER BY lower(name)"),
              1);
    for (const QString &t : tablas) {
        QSqlQuery q(db);
        // table_xinfo also lists hidden and generated columns, so those count as part of the
        // structure too.
        EXPECT_TRUE(q.exec(QStringLiteral("PRAGMA table_xinfo(%1)").arg(db::ident(t))));
        while (q.next()) {
            const QString col = q.value(1).toString();
            const char *coll = nullptr;
            sqlite3_table_column_metadata(h, "main", t.toUtf8().constData(),
                                          col.toUtf8().constData(), nullptr, &coll, nullptr,
                                          nullptr, nullptr);
            out << QStringLiteral("column %1.%2 %3 type=%4 notnull=%5 default=%6 pk=%7 coll=%8")
                       .arg(t, col, q.value(0).toString(), q.value(2).toString(),
                            q.value(3).toString(),
                            q.value(4).isNull() ? QStringLiteral("<null>") : q.value(4).toString(),
                            q.value(5).toString(), QString::fromUtf8(coll ? coll : "?"));
        }
        // Each index line holds its list entry (name|unique|origin|partial) followed by its key
        // columns only, as seqno|name|desc|coll. The filter key = 1 drops the extra rowid entry
        // that index_xinfo reports.
        for (const QString &ix :
             lista(db,
                   QStringLiteral("SELECT name, \"unique\", origin, partial FROM "
                                  "pragma_index_list('%1') ORDER BY name")
                       .arg(t),
                   4)) {
            const QString nombre = ix.section(QLatin1Char('|'), 0, 0);
            out << QStringLiteral("index %1 on %2: %3 [%4]")
                       .arg(nombre, t, ix,
                            lista(db,
                                  QStringLiteral(
                                      "SELECT seqno, name, \"desc\", coll FROM "
                                      "pragma_index_xinfo('%1') WHERE key = 1 ORDER BY seqno")
                                      .arg(nombre),
                                  4)
                                .join(QStringLiteral(", ")));
        }
    }
    // simplified() collapses whitespace in the stored SQL, so two CREATE statements that differ
    // only in spacing compare equal.
    for (const QString &v :
         lista(db,
               QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN "
                              "('view', 'trigger') ORDER BY name"),
               4))
        out << v.simplified();
    return out;
}

QMap<QString, QString> sinTablasNuevasVacias(const QMap<QString, QString> &despues,
                                             const QMap<QString, QString> &antes) {
    // The fingerprint huellas gives a table with no rows is "0:" plus the SHA-1 of no input. A
    // table in despues that is missing from antes and has exactly that value is dropped. A new
    // table that has rows stays, and then the comparison fails.
    const QString vacia = QStringLiteral("0:") +
                          QString::fromLatin1(QCryptographicHash::hash({}, QCryptographicHash::Sha1).toHex());
    QMap<QString, QString> out = despues;
    for (auto it = despues.begin(); it != despues.end(); ++it)
        if (!antes.contains(it.key()) && it.value() == vacia) out.remove(it.key());
    return out;
}

QMap<QString, QString> huellas(QSqlDatabase db,
                               const QHash<QString, QHash<QString, QString>> &expresiones) {
    QMap<QString, QString> out;
    const QStringList tablas =
        lista(db,
              QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT "
                             "LIKE 'sqlite_%' ORDER BY lower(name)"),
              1);
    for (const QString &t : tablas) {
        // Lookup is by upper-case table and column name. A column without an entry is selected as
        // its quoted identifier.
        const QHash<QString, QString> expr = expresiones.value(t.toUpper());
        QStringList cols;
        for (const QString &c : db::columns(db, t)) {
            // The derived columns of the certificates are computed from the
            // stored ones once upgraded; the fingerprint covers what is stored.
            if (t.compare(QLatin1String("DEFUNCIONES"), Qt::CaseInsensitive) == 0 &&
                db::columnsets::defGeneradas().contains(c, Qt::CaseInsensitive))
                continue;
            const QString e = expr.value(c.toUpper());
            cols << (e.isEmpty() ? db::ident(c) : e);
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Ordering by rowid makes the hash depend on row order as well as on content, so a step
        // that rewrites a table in another order changes the fingerprint.
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                               .arg(cols.join(QStringLiteral(", ")), db::ident(t))))
            << db::errorText(q.lastError()).toStdString();
        QCryptographicHash hash(QCryptographicHash::Sha1);
        qlonglong n = 0;
        while (q.next()) {
            ++n;
            for (int i = 0; i < cols.size(); ++i) {
                const QVariant v = q.value(i);
                // The type goes into the hash with the value: NULL, '' and 0 differ.
                hash.addData(QByteArray::number(v.isNull() ? -1 : v.typeId()));
                hash.addData(v.toString().toUtf8());
                // The 0x1f separator after each value keeps the values 'ab','c' apart from
                // 'a','bc'.
                hash.addData(QByteArrayView("\x1f", 1));
            }
        }
        // For example, 120 rows give "120:" followed by 40 hex digits, under the upper-case table
        // name.
        out.insert(t.toUpper(),
                   QStringLiteral("%1:%2").arg(n).arg(QString::fromLatin1(hash.result().toHex())));
    }
    return out;
}

QHash<QString, QHash<QString, QString>> expresionesPaso1() {
    QHash<QString, QString> e;
    // Each key column of DEFUNCIONES is read as COALESCE(col, ''). A version-1 file hashed this
    // way then matches the same file after step 1 has stored '' in place of its nulls, type tag
    // included.
    for (const QString &c : columnasLlaveDefunciones())
        e.insert(c, QStringLiteral("COALESCE(%1, '')").arg(c));
    return {{QStringLiteral("DEFUNCIONES"), e}};
}

QSqlDatabase abre(const QString &ruta, const QString &conexion) {
    QString err;
    // A failed open records a failure but does not stop the test. Passing false keeps
    // QSqlDatabase::database from trying to open the connection again.
    EXPECT_TRUE(db::openFile(ruta, conexion, &err)) << err.toStdString();
    return QSqlDatabase::database(conexion, false);
}

void cierra(const QString &conexion) {
    db::closeConnection(conexion);
}

QByteArray bytes(const QString &ruta) {
    QFile f(ruta);
    // A missing or unreadable path gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace duvo::maintenance::fixtures
