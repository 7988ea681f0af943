// The certificate columns a received package must carry: every column that
// every structure version of the table has. A package lacking any of them is
// refused before anything is staged, the missing columns named, and nothing
// changes; names are compared without regard to letter case.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "maintenance/upgrade_steps.h"
#include "reception_fixture.h"

using namespace duvo;
using namespace duvo::exchange;
using namespace duvo::exchange::pruebas;

namespace {

const QString kSinColumnas = QStringLiteral(
    "El archivo de base de datos que se solicita incoporar no corresponde al formato DUVO 3, por lo que no la "
    "operación será cancelada\r\rColumnas del formato que el envío no trae: ");

// The table made again without the columns `quita` (either letter case),
// every other column kept with its rows, `otra` added when given, names in
// lower case when asked. A column others are computed from can go too.
std::function<void(QSqlDatabase)> sinColumnas(const QString &tabla, const QStringList &quita, bool minusculas = false,
                                              const QString &otra = {}) {
    return [=](QSqlDatabase p) {
        QStringList cols;
        QSqlQuery q(p);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT name FROM pragma_table_xinfo('") + tabla + QStringLiteral("')")));
        while (q.next()) {
            const QString c = q.value(0).toString();
            if (!quita.contains(c, Qt::CaseInsensitive))
                cols << db::ident(c) + QStringLiteral(" AS ") + db::ident(minusculas ? c.toLower() : c);
        }
        q = QSqlQuery();
        if (!otra.isEmpty()) cols << QStringLiteral("'x' AS ") + db::ident(otra);
        for (const QString &sql : {QStringLiteral("CREATE TABLE T2 AS SELECT ") + cols.join(',') +
                                       QStringLiteral(" FROM ") + tabla,
                                   QStringLiteral("DROP TABLE ") + tabla,
                                   QStringLiteral("ALTER TABLE T2 RENAME TO ") + tabla}) {
            QSqlError e;
            EXPECT_TRUE(db::exec(p, sql, {}, &e)) << sql.toStdString() << ": " << e.text().toStdString();
        }
    };
}

}  // namespace

// Every column of both certificate tables the reception reads, in turn, then several at once, in
// another letter case, beside a column we do not know, and read row by row:
// refused with the columns named, the data folder and the zip's folder as
// they were (the reception's own helper checks both byte for byte).
TEST_F(Recibe, APackageLackingAColumnOfEveryVersionIsRefusedNamingIt) {
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000001", "1"));
    inserta(db::cnBD(), QStringLiteral("DEFFETAL"), fetal(QStringLiteral("100000009")));
    struct Caso {
        QString nombre;
        bool fetal;
        std::function<void(QSqlDatabase)> cambia;
        QString nombradas;  // what the message names after kSinColumnas
        bool filaPorFila = false;
    };
    QList<Caso> casos;
    // No column of either table was added by a later structure version: a
    // package must carry each one.
    ASSERT_TRUE(maintenance::columnasAgregadas(QStringLiteral("DEFFETAL")).isEmpty());
    // The derived columns are no row of it: the reception computes them.
    for (const QString &c : db::columnsets::defuncionesEscritas()) {
        ASSERT_FALSE(maintenance::columnasAgregadas(QStringLiteral("DEFUNCIONES")).contains(c));
        casos << Caso{c, false, sinColumnas(QStringLiteral("DEFUNCIONES"), {c}), c};
    }
    for (const QString &c : db::columnsets::deffetal())
        casos << Caso{c, true, sinColumnas(QStringLiteral("DEFFETAL"), {c}), c};
    const QString dos = QStringLiteral("DEFSEXO, DEFEDAD");
    casos << Caso{QStringLiteral("two at once, named in the table's order"), false,
                  sinColumnas(QStringLiteral("DEFUNCIONES"), {QStringLiteral("DEFEDAD"), QStringLiteral("DEFSEXO")}),
                  dos}
          << Caso{QStringLiteral("two at once, read row by row"), false,
                  sinColumnas(QStringLiteral("DEFUNCIONES"), {QStringLiteral("DEFEDAD"), QStringLiteral("DEFSEXO")}),
                  dos, true}
          << Caso{QStringLiteral("names in lower case"), false,
                  sinColumnas(QStringLiteral("DEFUNCIONES"), {QStringLiteral("DEFEDAD")}, true),
                  QStringLiteral("DEFEDAD")}
          << Caso{QStringLiteral("fetal names in lower case"), true,
                  sinColumnas(QStringLiteral("DEFFETAL"), {QStringLiteral("PRODPESO")}, true),
                  QStringLiteral("PRODPESO")}
          << Caso{QStringLiteral("beside a column we do not know"), false,
                  sinColumnas(QStringLiteral("DEFUNCIONES"), {QStringLiteral("DEFEDAD"), QStringLiteral("DEFSEXO")},
                              false, QStringLiteral("EDAD_NUEVA")),
                  dos + QStringLiteral("\rColumnas del envío que no son del formato: EDAD_NUEVA")}
          << Caso{QStringLiteral("in lower case beside a column we do not know"), false,
                  sinColumnas(QStringLiteral("DEFUNCIONES"), {QStringLiteral("DEFEDAD")}, true,
                              QStringLiteral("edad_nueva")),
                  QStringLiteral("DEFEDAD\rColumnas del envío que no son del formato: edad_nueva")};

    const QString muertes = basePaquete({cert("000000002", "1")});
    const QString base = home.file(QStringLiteral("muertes.mdb"));
    ASSERT_TRUE(QFile::rename(muertes, base));
    const QString fetales = basePaquete({}, {}, {fetal(QStringLiteral("100000001"))});
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre.toStdString());
        leePaqueteFilaPorFila() = c.filaPorFila;
        const ResultadoRecepcion r = rechazada(orden(empaca(c.fetal ? fetales : base, c.cambia), c.fetal));
        leePaqueteFilaPorFila() = false;
        EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Rechazada);
        EXPECT_EQ(r.mensaje, kSinColumnas + c.nombradas);
        EXPECT_EQ(r.titulo, QStringLiteral("Envío de Información"));
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 1);
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 1);
    }
}
