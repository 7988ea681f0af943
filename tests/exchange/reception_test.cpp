// The reception of packages: the mode matrix, the merge of new records and the
// replacement with their duplicate rules and counters, the history, the
// sender's claim, hostile packages (each refused with the data folder and the
// zip's folder untouched) and a failed merge that leaves the database as it was.
#include <gtest/gtest.h>

#include <QTimer>

#include <archive.h>
#include <archive_entry.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTest>
#include <QDirIterator>
#include <QProcess>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <random>

#include "catalog_lookup/template_picker.h"
#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/read_only.h"
#include "common/session.h"
#include "common/work_folder.h"
#include "common/testing/scripted_ui.h"
#include "exchange/reception.h"
#include "exchange/reception_form.h"
#include "exchange/windows/reception_window.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include "exchange/send_package.h"
#include "formats/archive.h"
#include "formats/package_db.h"
#include "startup/param_form.h"
#include "test_support.h"
#include "reception_fixture.h"

using namespace duvo;
using namespace duvo::exchange;
using namespace duvo::exchange::pruebas;

namespace {

// A zip written entry by entry, links and odd names included.
struct Miembro {
    QByteArray nombre;
    QByteArray datos;
    bool enlace = false;
};
void zipCrudo(const QString &ruta, const QList<Miembro> &miembros) {
    archive *a = archive_write_new();
    archive_write_set_format_zip(a);
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(ruta).constData()), ARCHIVE_OK);
    for (const Miembro &m : miembros) {
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname(e, m.nombre.constData());
        if (m.enlace) {
            archive_entry_set_filetype(e, AE_IFLNK);
            archive_entry_set_symlink(e, m.datos.constData());
            archive_entry_set_size(e, 0);
        } else {
            archive_entry_set_filetype(e, AE_IFREG);
            archive_entry_set_size(e, m.datos.size());
        }
        archive_entry_set_perm(e, 0644);
        archive_write_header(a, e);
        if (!m.enlace) archive_write_data(a, m.datos.constData(), m.datos.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}


TEST(MatrizRecepcion, EveryCell) {
    // receiving profile -> the cells for senders 0, 1, 2, 3, 4 and other; a
    // trailing '*' marks the history.
    const std::map<int, std::vector<const char *>> tabla = {
        {0, {"12*", "12*", "12*", "11*", "11*", "12*"}},
        {1, {"13", "12*", "12*", "11*", "11*", "12*"}},
        {2, {"13", "13", "12*", "11*", "11*", "11*"}},
        {3, {"13", "13", "13", "11", "10", "13"}},
        {4, {"13", "13", "13", "10", "11", "13"}},
    };
    for (const auto &[rec, celdas] : tabla)
        for (int c = 0; c < 6; ++c) {
            for (int rem : c < 5 ? std::vector<int>{c} : std::vector<int>{-1, 5, 7}) {
                const ResultadoMatriz m = matrizRecepcion(rec, rem);
                const QString esperado = QString::fromLatin1(celdas[c]);
                EXPECT_EQ(m.modo, esperado.left(2).toInt()) << rec << "/" << rem;
                EXPECT_EQ(m.historial, esperado.endsWith('*')) << rec << "/" << rem;
            }
        }
}

TEST(MatrizRecepcion, ReplacementColumns) {
    EXPECT_EQ(columnasReemplazo(false).size(), 130);
    for (const char *c : {"CEDOCAPT", "DEFFOLIO", "DEFFOLIOCO", "DEFUSU_CRE", "DEFCLUESCAPT", "DEFPRIMERA_AM"})
        EXPECT_FALSE(columnasReemplazo(false).contains(QString::fromLatin1(c))) << c;
    for (const char *c : {"DEFTIPFORM", "DEFMODIFICABE", "DEFFECH_DEF", "CAUSA6A"})
        EXPECT_TRUE(columnasReemplazo(false).contains(QString::fromLatin1(c))) << c;
    EXPECT_FALSE(columnasReemplazo(true).contains(QStringLiteral("FETFOLIO")));
    EXPECT_TRUE(columnasReemplazo(true).contains(QStringLiteral("USUAR_CRE")));
}

// A read-only user is refused the reception before anything is read.
TEST_F(Recibe, AReadOnlyUserReceivesNothing) {
    FormaRecepcion forma;
    forma.ruta = paquete({cert("000000001", "1")});
    duvo::test::SoloConsulta soloConsulta;
    Recepciones(forma).recibe(false);
    EXPECT_EQ(u.messages(), QStringList{textoSoloConsulta(QStringLiteral("recibir paquetes"))});
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 0);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA")), 0);
    EXPECT_FALSE(QDir(carpetaPrivada(session().sRutaDatos)).exists());
}

// A health unit's package at the state office: new records only, history
// kept once; received again it adds nothing.
TEST_F(Recibe, NewRecordsAtTheStateOfficeAndAgain) {
    const QString zip = paquete({cert("000000001", "1"), cert("000000002", "1"),
                                 // a new folio as original and green sheet: the original stays
                                 cert("000000003", "1"), cert("000000003", "2", {{"DEFINSTCAPT_CRE", "02"}}),
                                 // only green sheets: not received
                                 cert("000000004", "2"), cert("000000004", "2", {{"DEFINSTCAPT_CRE", "02"}}),
                                 // two originals of other places: both stay
                                 cert("000000005", "1"), cert("000000005", "1", {{"DEFINSTCAPT_CRE", "02"}}),
                                 // a green sheet received once: it stays
                                 cert("000000006", "2")},
                                {"000000001"});
    ResultadoRecepcion r = recibe(zip);
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_EQ(r.modo, ModoNuevos);
    EXPECT_TRUE(r.historial);
    EXPECT_EQ(r.cuentas.nuevos, 6);
    EXPECT_EQ(r.efectuada, std::optional<bool>(true));
    EXPECT_EQ(r.mensaje, QStringLiteral("Proceso de recepción de base de datos terminado"));
    EXPECT_EQ(filas(QStringLiteral("SELECT DEFFOLIO || DEFTIPFORM FROM DEFUNCIONES ORDER BY 1")),
              (QStringList{"0000000011", "0000000021", "0000000031", "0000000051", "0000000051", "0000000062"}));
    // Every received record is in the history, dropped copies included.
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA")), 9);
    EXPECT_EQ(estados.last(), QStringLiteral("Listo....."));
    for (const char *t : {"DEFUNCIONESORIG", "DEF_BC", "DEFUNCIONES_BP", "DEF_SINDUPLICAR"})
        EXPECT_FALSE(db::tableExists(db::cnBD(), QString::fromLatin1(t))) << t;
    EXPECT_FALSE(QDir(carpetaPrivada(session().sRutaDatos)).exists());
    // Nor the work folder it was in, emptied.
    EXPECT_FALSE(QFileInfo::exists(CarpetaTrabajo::raiz(session().sRutaDatos)));
    EXPECT_TRUE(QFile::exists(zip));

    r = recibe(zip);
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_EQ(r.cuentas.nuevos, 0);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 6);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA")), 9);

    // A null among the matching columns never matches: appended again.
    r = recibe(paquete({cert("000000001", "1", {{"DEFFOLIOCO", "<null>"}})}));
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    r = recibe(paquete({cert("000000001", "1", {{"DEFFOLIOCO", "<null>"}})}));
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA")), 11);
}

// Package text is data: a name that reads like SQL is stored as it came, and
// a package column the program does not know is ignored.
TEST_F(Recibe, TextThatLooksLikeSqlIsData) {
    const QString nombre = QStringLiteral("'); DROP TABLE DEFUNCIONES;--");
    const ResultadoRecepcion r = recibe(paquete({cert("000000002", "1", {{"DEFNOMBRE", nombre}})}, {},
                                                [](QSqlDatabase p) {
                                                    p.exec(QStringLiteral("ALTER TABLE DEFUNCIONES ADD COLUMN "
                                                                          "\"x'); DROP TABLE DEFUNCIONES;--\" TEXT"));
                                                }));
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_EQ(filas(QStringLiteral("SELECT DEFNOMBRE FROM DEFUNCIONES")), QStringList{nombre});
}

// New records land the same whether the package's table is laid out as ours
// or not (a column the program does not know, two columns in each other's
// place): every column by its name, stored alike, folios that differ only in
// letter case told apart as before, repeated copy sheets dropped.
TEST_F(Recibe, NewRecordsAreStoredAlikeWhateverThePackagesLayout) {
    const QList<Campos> registros = {
        cert("A00000001", "1", {{"DEFPESOKG", "3.5"}, {"DEFEDAD", "40"}, {"DEFAPEPATER", "PÉREZ"}, {"DEFAPEMATER", ""}}),
        cert("a00000001", "2", {{"DEFINSTCAPT_CRE", "02"}}),
        cert("000000002", "1", {{"DEFEDAD", "<null>"}}),
        cert("000000003", "2"),
        cert("000000003", "2", {{"DEFINSTCAPT_CRE", "02"}}),
    };
    const auto volcado = [&](const QString &tabla) {
        QStringList cols;
        for (const QString &c : db::columns(db::cnBD(), tabla)) cols << QStringLiteral("quote(") + c + ')';
        return filas(QStringLiteral("SELECT ") + cols.join(QStringLiteral(" || '|' || ")) + QStringLiteral(" FROM ") +
                     tabla + QStringLiteral(" ORDER BY rowid"));
    };
    const struct {
        const char *nombre;
        std::function<void(QSqlDatabase)> cambia;
    } casos[] = {
        {"as sent", {}},
        {"with a column the program does not know",
         [](QSqlDatabase p) { p.exec(QStringLiteral("ALTER TABLE DEFUNCIONES ADD COLUMN OTRA TEXT")); }},
        {"with its names in lower case",
         [](QSqlDatabase p) {
             QStringList cols;
             QSqlQuery q(p);
             q.exec(QStringLiteral("SELECT name FROM pragma_table_xinfo('DEFUNCIONES')"));
             while (q.next()) cols << q.value(0).toString();
             q = QSqlQuery();
             ASSERT_FALSE(cols.isEmpty());
             for (const QString &c : cols)
                 EXPECT_TRUE(db::exec(p, QStringLiteral("ALTER TABLE DEFUNCIONES RENAME COLUMN ") + c +
                                             QStringLiteral(" TO ") + c.toLower()));
         }},
        // The first structure version's table (its derived columns stored,
        // without the ISO date of death added since), names in lower case.
        {"laid out as the first structure version, in lower case",
         [&](QSqlDatabase p) {
             QString ddl;
             {
                 QSqlDatabase v1 = test::openScratch(home.file(QStringLiteral("v1.mdb")), QStringLiteral("v1"),
                                                     test::fixtureText(QStringLiteral("schema-v1.sql")));
                 ddl = db::scalar(v1, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'DEFUNCIONES'"))
                           .toString();
             }
             db::closeConnection(QStringLiteral("v1"));
             ASSERT_FALSE(ddl.isEmpty());
             ddl = ddl.toLower().replace(QStringLiteral("create table defunciones"), QStringLiteral("CREATE TABLE D2"));
             const QString cols = db::columnsets::defunciones().join(',');
             for (const QString &sql : {ddl, QStringLiteral("INSERT INTO D2 (") + cols + ") SELECT " + cols +
                                                 " FROM DEFUNCIONES",
                                        QStringLiteral("DROP TABLE DEFUNCIONES"),
                                        QStringLiteral("ALTER TABLE D2 RENAME TO defunciones")})
                 EXPECT_TRUE(db::exec(p, sql)) << sql.toStdString();
             EXPECT_FALSE(db::columns(p, QStringLiteral("DEFUNCIONES")).contains(QStringLiteral("deffech_def_iso")));
         }},
        {"with two columns in each other's place",
         [](QSqlDatabase p) {
             QString ddl = db::scalar(p, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'DEFUNCIONES'"))
                               .toString();
             ddl.replace(QStringLiteral("DEFNOMBRE "), QStringLiteral("@ "))
                 .replace(QStringLiteral("DEFAPEPATER "), QStringLiteral("DEFNOMBRE "))
                 .replace(QStringLiteral("@ "), QStringLiteral("DEFAPEPATER "))
                 .replace(QStringLiteral("CREATE TABLE DEFUNCIONES"), QStringLiteral("CREATE TABLE D2"));
             const QString cols = db::columns(p, QStringLiteral("DEFUNCIONES")).join(',');
             for (const QString &sql : {ddl, QStringLiteral("INSERT INTO D2 (") + cols + ") SELECT " + cols +
                                                 " FROM DEFUNCIONES",
                                        QStringLiteral("DROP TABLE DEFUNCIONES"),
                                        QStringLiteral("ALTER TABLE D2 RENAME TO DEFUNCIONES")})
                 EXPECT_TRUE(db::exec(p, sql)) << sql.toStdString();
         }},
    };
    QStringList certificados, historia;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("DELETE FROM DEFUNCIONES")));
        ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("DELETE FROM DEFUNCIONES_BITACORA")));
        const ResultadoRecepcion r = recibe(paquete(registros, {}, c.cambia));
        ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
        EXPECT_EQ(r.modo, ModoNuevos);
        EXPECT_EQ(r.cuentas.nuevos, 3);
        EXPECT_EQ(filas(QStringLiteral("SELECT DEFFOLIO || DEFTIPFORM || ':' || DEFNOMBRE || ':' || "
                                       "coalesce(DEFAPEPATER, 'null') FROM DEFUNCIONES ORDER BY rowid")),
                  (QStringList{"A000000011:RECIBIDO:PÉREZ", "a000000012:RECIBIDO:null", "0000000021:RECIBIDO:null"}));
        if (certificados.isEmpty()) {
            certificados = volcado(QStringLiteral("DEFUNCIONES"));
            historia = volcado(QStringLiteral("DEFUNCIONES_BITACORA"));
            continue;
        }
        EXPECT_EQ(volcado(QStringLiteral("DEFUNCIONES")), certificados);
        EXPECT_EQ(volcado(QStringLiteral("DEFUNCIONES_BITACORA")), historia);
    }
}

// Values are judged as numbers and dates are: a blank number is stored empty,
// a spaced decimal number passes, a date that is no real date skips the year
// test; a text that is no plain decimal number ("nan", "-INF", hexadecimal, a
// word) and an infinite stored number are refused, and the refusal names the
// wrong folios, each once, in package order, and the columns of the values
// that are no number.
TEST_F(Recibe, ValueChecksNameTheFolios) {
    ResultadoRecepcion r = recibe(paquete({cert("000000002", "1", {{"DEFEDAD", " +10.0 "}, {"DEFFECH_DEF", "30/02/2011"}}),
                                           cert("000000003", "1", {{"DEFEDAD", "  "}})}));
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_EQ(filas(QStringLiteral("SELECT DEFFOLIO || ':' || coalesce(trim(DEFEDAD), 'null') FROM DEFUNCIONES "
                                   "WHERE DEFFOLIO > '000000001' ORDER BY 1")),
              (QStringList{"000000002:10", "000000003:null"}));

    r = recibe(paquete({cert("000000005", "1", {{"DEFEDAD", "12abc"}}), cert("000000004", "1", {{"DEFEDAD", "1.2.3"}}),
                        cert("000000005", "2", {{"DEFEDAD", "x"}, {"DEFINSTCAPT_CRE", "02"}}),
                        cert("000000006", "1", {{"DEFSEXO", "MUY LARGO"}}), cert("000000007", "1", {{"DEFEDAD", "nan"}}),
                        cert("000000008", "1", {{"DEFEDAD", "-INF"}}), cert("000000010", "1"),
                        cert("000000011", "1", {{"DEFEDAD", "0x1A"}, {"DEFTALLA_CM", "1,5"}})},
                       {}, [](QSqlDatabase p) {
                           db::exec(p, QStringLiteral("UPDATE DEFUNCIONES SET DEFEDAD = 9e999 "
                                                      "WHERE DEFFOLIO = '000000010'"));
                       }));
    EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Rechazada);
    EXPECT_TRUE(r.mensaje.endsWith(QStringLiteral("\r\rValores más largos que su campo en los folios: 000000006"
                                                  "\r\rValores no numéricos en campos numéricos en los folios: "
                                                  "000000005, 000000004, 000000007, 000000008, 000000010, "
                                                  "000000011 (campos: DEFEDAD, DEFTALLA_CM)")))
        << r.mensaje.toStdString();
}

// Both readers of a package (set-wise for SQLite, row by row as an Access
// package is read) judge widths alike: a text as long as its field passes,
// counted in characters, not bytes; one character more is refused with its
// folio named, and so is a cancelled folio longer than a folio.
TEST_F(Recibe, BothReadersJudgeWidthsAlike) {
    const QString a40(40, QLatin1Char('A')), n40(40, QChar(0x00D1)), a41(41, QLatin1Char('A'));
    const struct {
        const char *nombre;
        QList<Campos> registros;
        QStringList cancelados;
        QString nombreGuardado;  // the stored name, or empty
        const char *folios;      // the folios a refusal names, "" when received
    } casos[] = {
        {"as long as its field", {cert("000000002", "1", {{"DEFNOMBRE", a40}})}, {"000000009"}, a40, ""},
        {"as long in two-byte characters", {cert("000000002", "1", {{"DEFNOMBRE", n40}})}, {}, n40, ""},
        {"one character more", {cert("000000002", "1"), cert("000000003", "1", {{"DEFNOMBRE", a41}})}, {}, {},
         "000000003"},
        {"a sex of two characters", {cert("000000004", "1", {{"DEFSEXO", "12"}})}, {}, {}, "000000004"},
        {"a cancelled folio of ten characters", {cert("000000002", "1")}, {"0000000010"}, {}, "0000000010"},
    };
    for (const bool filaPorFila : {false, true})
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(filaPorFila ? "row by row: " : "set-wise: ") + c.nombre);
            ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("DELETE FROM DEFUNCIONES")));
            leePaqueteFilaPorFila() = filaPorFila;
            const ResultadoRecepcion r = recibe(paquete(c.registros, c.cancelados));
            if (!*c.folios) {
                ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
                EXPECT_EQ(filas(QStringLiteral("SELECT DEFNOMBRE FROM DEFUNCIONES")), QStringList{c.nombreGuardado});
                continue;
            }
            EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Rechazada);
            EXPECT_TRUE(r.mensaje.endsWith(QStringLiteral("Valores más largos que su campo en los folios: ") +
                                           QLatin1String(c.folios)))
                << r.mensaje.toStdString();
            EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 0);
        }
}

// A larger package whose wrong values lie all along it: both readers name
// the same first ten folios, each once, in package order, whatever part of
// the package holds them.
TEST_F(Recibe, WrongValuesAlongALargePackageAreNamedInOrder) {
    QList<Campos> registros;
    QStringList esperados;
    for (int i = 1; i <= 40; ++i) {
        const QString folio = QStringLiteral("%1").arg(i, 9, 10, QLatin1Char('0'));
        const bool malo = i % 3 == 0;
        registros << cert(folio, "1", malo ? Campos{{"DEFSEXO", "MUY LARGO"}} : Campos{});
        if (malo && esperados.size() < 10) esperados << folio;
        // The copy sheet of a wrong folio, far from it: named once, where it
        // first came.
        if (i == 27) registros << cert("000000003", "2", {{"DEFSEXO", "MUY LARGO"}, {"DEFINSTCAPT_CRE", "02"}});
    }
    for (const bool filaPorFila : {false, true}) {
        SCOPED_TRACE(filaPorFila ? "row by row" : "set-wise");
        leePaqueteFilaPorFila() = filaPorFila;
        const ResultadoRecepcion r = recibe(paquete(registros));
        EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Rechazada);
        EXPECT_TRUE(r.mensaje.endsWith(QStringLiteral("\r\rValores más largos que su campo en los folios: ") +
                                       esperados.join(QStringLiteral(", "))))
            << r.mensaje.toStdString();
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 0);
    }
}

// The state's package at a health unit: asked, then replaced.
TEST_F(Recibe, ReplacementAtAHealthUnit) {
    session().iPerfilAcceso = 3;
    emisor.iPerfilAcceso = 1;
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000001", "1", {{"DEFNOMBRE", "VIEJO"},
                                                                              {"DEFUSU_CRE", "ana"}}));
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000007", "1"));
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000008", "1"));
    const QString zip = paquete({cert("000000001", "1", {{"DEFNOMBRE", "NUEVO"}, {"DEFUSU_CRE", "luis"}}),
                                 cert("000000002", "1")},
                                {"000000001", "000000007", "000000009", "000000009"});
    decisor.reemplazo = false;
    ResultadoRecepcion r = recibe(zip);
    EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Cancelada);
    ASSERT_EQ(decisor.preguntas.size(), 1);
    EXPECT_TRUE(decisor.preguntas[0].contains(QStringLiteral("estatal")));
    EXPECT_TRUE(decisor.preguntas[0].contains(QStringLiteral("1 registros se borran")));
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 3);

    decisor.reemplazo = true;
    r = recibe(zip);
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_EQ(r.modo, ModoReemplazo);
    EXPECT_FALSE(r.historial);
    EXPECT_EQ(r.cuentas.copiados, 1);
    EXPECT_EQ(r.cuentas.nuevos, 1);
    EXPECT_EQ(r.cuentas.cancelados, 3);  // 7 and twice 9; 1 is carried
    EXPECT_EQ(filas(QStringLiteral("SELECT DEFFOLIO || DEFNOMBRE || ifnull(DEFUSU_CRE, '') FROM DEFUNCIONES "
                                   "ORDER BY 1")),
              (QStringList{"000000001NUEVOana", "000000002RECIBIDO", "000000008RECIBIDO"}));
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA")), 0);
}

// A reception that received nothing says so through the window's run: the
// replacement question answered No, and a refusal, never leave a step's
// progress text in the status panel.
TEST_F(Recibe, NothingReceivedIsSaidAndNoProgressTextStays) {
    FormaRecepcion forma;
    session().iPerfilAcceso = 3;
    emisor.iPerfilAcceso = 1;
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000001", "1"));
    forma.ruta = paquete({cert("000000001", "1", {{"DEFNOMBRE", "NUEVO"}})});
    decisor.reemplazo = false;
    Recepciones recepciones(forma, &decisor);
    recepciones.recibe(false);
    ASSERT_EQ(recepciones.ultimo().estado, ResultadoRecepcion::Estado::Cancelada);
    ASSERT_EQ(decisor.preguntas.size(), 1);
    EXPECT_EQ(u.status(), kNadaRecibido);
    EXPECT_EQ(u.messages(), QStringList{kRecepcionCancelada});
    EXPECT_EQ(u.lastBox()->icon, ui::Icon::Information);
    EXPECT_EQ(filas(QStringLiteral("SELECT DEFNOMBRE FROM DEFUNCIONES")), QStringList{"RECIBIDO"});

    // A refusal: its own message, and the status panel says nothing came in.
    u.clear();
    session().iPerfilAcceso = 4;
    emisor.iPerfilAcceso = 3;
    forma.ruta = paquete({cert("000000002", "1")});
    recepciones.recibe(false);
    ASSERT_EQ(recepciones.ultimo().estado, ResultadoRecepcion::Estado::Rechazada);
    EXPECT_TRUE(u.statusHistory.contains(QStringLiteral("Verificando versión...")));
    EXPECT_EQ(u.status(), kNadaRecibido);
    EXPECT_EQ(u.messages(), QStringList{recepciones.ultimo().mensaje});
}

// Existing folios and the duplicate steps.
TEST_F(Recibe, ExistingFoliosAndSheetTypes) {
    session().iPerfilAcceso = 3;
    emisor.iPerfilAcceso = 1;
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000001", "1"));
    // A folio stored twice (two places), received once with the first's sheet.
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000002", "1", {{"DEFNOMBRE", "A"}}));
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"),
            cert("000000002", "2", {{"DEFINSTCAPT_CRE", "02"}, {"DEFNOMBRE", "B"}}));
    const QString zip = paquete({cert("000000001", "1", {{"DEFNOMBRE", "ORIGINAL"}}),
                                 cert("000000001", "2", {{"DEFINSTCAPT_CRE", "02"}, {"DEFNOMBRE", "VERDE"}}),
                                 cert("000000002", "1", {{"DEFNOMBRE", "C"}})});
    const ResultadoRecepcion r = recibe(zip);
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_EQ(r.cuentas.copiados, 1);
    // The received original went; the stored original takes the green sheet.
    EXPECT_EQ(filas(QStringLiteral("SELECT DEFFOLIO || DEFTIPFORM || DEFNOMBRE FROM DEFUNCIONES ORDER BY 1")),
              (QStringList{"0000000012VERDE", "0000000021A", "0000000022B"}));
}

TEST_F(Recibe, RefusalsByProfileAndClaim) {
    // A health unit's package at a forensic service.
    session().iPerfilAcceso = 4;
    emisor.iPerfilAcceso = 3;
    ResultadoRecepcion r = recibe(paquete({cert("000000001", "1")}));
    EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Rechazada);
    EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("Los datos del envío provienen de una configuración")));
    EXPECT_EQ(estados.last(), QStringLiteral("Base no compatible..."));

    // A foreign state claimed at a state office: asked, No by default.
    session().iPerfilAcceso = 1;
    emisor.sEstadoActual = QStringLiteral("15");
    r = recibe(paquete({cert("000000001", "1")}));
    EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Cancelada);
    ASSERT_EQ(decisor.preguntas.size(), 1);
    EXPECT_TRUE(decisor.preguntas[0].contains(QStringLiteral("entidad 15")));
    decisor.dudoso = true;
    r = recibe(paquete({cert("000000001", "1")}));
    EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida);

    // In a replacement the failed claim refuses: a unit of jurisdiction 03
    // (its CLUES's municipality) and a jurisdiction 05.
    ASSERT_TRUE(db::execScript(db::cnBD(), QString::fromUtf8(kLugares)));
    session().iPerfilAcceso = 3;
    session().sJurActual = QStringLiteral("88");
    session().sCluesCaptura = QStringLiteral("DFSSA000003");
    emisor.iPerfilAcceso = 2;
    emisor.sEstadoActual = QStringLiteral("09");
    emisor.sJurActual = QStringLiteral("05");
    r = recibe(paquete({cert("000000009", "1")}));
    EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Rechazada);
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral("jurisdicción 05")));
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES WHERE DEFFOLIO = '000000009'")), 0);
}

// The state the sender's installation declares: any state 01 to 32, the
// national 36 and 99 are received (at a state office of another state after
// the question); any other is refused before anything is read into the
// database.
TEST_F(Recibe, TheSendersDeclaredState) {
    decisor.dudoso = true;
    const struct {
        const char *estado;
        bool recibido;
    } casos[] = {{"01", true}, {"32", true}, {"36", true}, {"99", true},
                 {"00", false}, {"33", false}, {"35", false}, {"9", false}, {"", false}};
    int folio = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.estado);
        emisor.sEstadoActual = QLatin1String(c.estado);
        const QString f = QStringLiteral("%1").arg(++folio, 9, 10, QLatin1Char('0'));
        const ResultadoRecepcion r = recibe(paquete({cert(f, "1")}));
        if (c.recibido) {
            EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
        } else {
            EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Rechazada);
            EXPECT_EQ(r.mensaje, QStringLiteral("La configuración del equipo que generó el envío no es válida "
                                                "(GENERADEFUNCIONES: EstadoActual), verifique por favor"));
        }
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES WHERE DEFFOLIO = '") + f + '\''),
                  c.recibido ? 1 : 0);
    }
}

// Every path the mode matrix allows, between installations configured as the
// start-parameter window configures them (a unit keeps jurisdiction 88; its
// jurisdiction is its CLUES's), is received without an origin question; the
// national office's packages carry its own records (state 36) down.
TEST_F(Recibe, EveryAllowedPathIsReceivedWithoutAnOriginQuestion) {
    ASSERT_TRUE(db::execScript(db::cnBD(), QString::fromUtf8(kLugares)));
    const StartParameters oficina[] = {
        configura(0, {}),
        configura(1, QStringLiteral("01")),
        configura(2, QStringLiteral("01"), QStringLiteral("01")),
        configura(3, QStringLiteral("01"), {}, QStringLiteral("ASSSA000011")),
        configura(4, QStringLiteral("01"), {}, {}, QStringLiteral("001")),
    };
    EXPECT_EQ(oficina[0].sEstadoActual, QStringLiteral("36"));
    EXPECT_EQ(oficina[3].sJurActual, QStringLiteral("88"));
    EXPECT_EQ(oficina[4].sJurActual, QStringLiteral("88"));
    decisor.revision = [](QSqlDatabase, const ContextoRevision &, bool *) { return DecisionRevision::Aceptada; };
    int folio = 0;
    for (int rec = 0; rec <= 4; ++rec)
        for (int rem = 0; rem <= 4; ++rem) {
            if (matrizRecepcion(rec, rem).modo == ModoRechazo) continue;
            SCOPED_TRACE(std::to_string(rem) + " -> " + std::to_string(rec));
            static_cast<StartParameters &>(session()) = oficina[rec];
            emisor = oficina[rem];
            // A record keyed at the sender, and the records keyed in the state
            // that a national package carries beside its own.
            QList<Campos> registros;
            const auto uno = [&](const QString &estado) {
                registros << cert(QStringLiteral("%1").arg(++folio, 9, 10, QLatin1Char('0')), "1",
                                  {{"CEDOCAPT", estado}, {"DEFEDOCAPT_CRE", estado}, {"DEFENT_DEF", "01"},
                                   {"DEFNIVCAPT_CRE", QString::number(rem)}});
            };
            uno(emisor.sEstadoActual);
            if (rem == 0) uno(QStringLiteral("01"));
            decisor.preguntas.clear();
            const ResultadoRecepcion r = recibe(paquete(registros));
            EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
            for (const QString &q : decisor.preguntas)
                EXPECT_FALSE(q.startsWith(QStringLiteral("El origen"))) << q.toStdString();
        }
}

// The real mismatches: another state, another jurisdiction, records of
// another state; asked (No by default) in modes 11 and 12, refused in a
// replacement, and nothing received either way.
TEST_F(Recibe, RealMismatchesAreAskedOrRefused) {
    ASSERT_TRUE(db::execScript(db::cnBD(), QString::fromUtf8(kLugares)));
    const QString e01 = QStringLiteral("01");
    enum Fin { Recibe_, Pregunta, Rechaza };
    struct Caso {
        const char *nombre;
        StartParameters receptor, remitente;
        QString captura, ocurrencia;  // the record's capture state and state of death
        Fin fin;
        const char *texto;
        bool fetal = false;
    };
    const Caso casos[] = {
        {"a jurisdiction of another state at the state office", configura(1, e01),
         configura(2, QStringLiteral("14"), QStringLiteral("01")), QStringLiteral("14"), QStringLiteral("14"), Pregunta,
         "entidad 14"},
        {"a unit of another jurisdiction at the jurisdiction", configura(2, e01, QStringLiteral("01")),
         configura(3, e01, {}, QStringLiteral("ASSSA000033")), e01, e01, Pregunta,
         "unidad médica ASSSA000033, de la jurisdicción 02"},
        {"another jurisdiction at a unit", configura(3, e01, {}, QStringLiteral("ASSSA000011")),
         configura(2, e01, QStringLiteral("02")), e01, e01, Rechaza, "jurisdicción 02"},
        {"another jurisdiction at a forensic service", configura(4, e01, {}, {}, QStringLiteral("001")),
         configura(2, e01, QStringLiteral("02")), e01, e01, Rechaza, "jurisdicción 02"},
        {"another jurisdiction at a jurisdiction", configura(2, e01, QStringLiteral("01")),
         configura(2, e01, QStringLiteral("02")), e01, e01, Pregunta, "jurisdicción 02"},
        {"a forensic service of another jurisdiction at the jurisdiction", configura(2, e01, QStringLiteral("01")),
         configura(4, e01, {}, {}, QStringLiteral("002")), e01, e01, Pregunta, "del municipio 002"},
        {"a national package with another state's records", configura(1, e01), configura(0, {}),
         QStringLiteral("14"), QStringLiteral("14"), Rechaza, "otras entidades: 14"},
        {"a unit's package with a record keyed nationally", configura(2, e01, QStringLiteral("01")),
         configura(3, e01, {}, QStringLiteral("ASSSA000011")), QStringLiteral("36"), e01, Pregunta,
         "otras entidades: 36"},
        {"fetal records of another state", configura(1, e01), configura(2, e01, QStringLiteral("01")),
         QStringLiteral("14"), QStringLiteral("14"), Pregunta, "otras entidades: 14", true},
        // Only what the catalogue knows is compared.
        {"a unit the catalogue lacks", configura(3, e01, {}, QStringLiteral("ASSSA000099")),
         configura(2, e01, QStringLiteral("02")), e01, e01, Recibe_, ""},
    };
    int folio = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        static_cast<StartParameters &>(session()) = c.receptor;
        emisor = c.remitente;
        const QString f = QStringLiteral("%1").arg(++folio, 9, 10, QLatin1Char('0'));
        QList<Campos> registros, fetales;
        if (c.fetal)
            fetales << Campos{{"FETFOLIO", f},         {"edo", c.captura},   {"PRODANIO", "2012"},
                              {"PRODENT_OCUR", c.ocurrencia}, {"PRODMPO_OCUR", "001"}, {"PRODLOC_OCUR", "0001"},
                              {"PRODSITIO", "1"},      {"PRO_CLUES", ""},     {"idTipoHojaCertificado", "1"},
                              {"USUAR_CRE", "ana"},    {"FETFEC_CRE", "01/01/2012"}};
        else
            registros << cert(f, "1", {{"CEDOCAPT", c.captura}, {"DEFENT_DEF", c.ocurrencia}});
        decisor.preguntas.clear();
        const ResultadoRecepcion r = recibe(paquete(registros, {}, {}, fetales), c.fetal);
        const QString texto = QString::fromUtf8(c.texto);
        switch (c.fin) {
        case Recibe_:
            EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
            break;
        case Pregunta:
            EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Cancelada) << r.mensaje.toStdString();
            ASSERT_EQ(decisor.preguntas.size(), 1);
            EXPECT_TRUE(decisor.preguntas[0].contains(texto)) << decisor.preguntas[0].toStdString();
            EXPECT_TRUE(decisor.preguntas[0].endsWith(QStringLiteral("¿Desea recibirlo de todos modos?")));
            break;
        case Rechaza:
            EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Rechazada);
            EXPECT_TRUE(decisor.preguntas.isEmpty());
            EXPECT_TRUE(r.mensaje.contains(texto)) << r.mensaje.toStdString();
            EXPECT_TRUE(r.mensaje.endsWith(QStringLiteral("El envío no se recibirá.")));
            break;
        }
        const QString tabla = c.fetal ? QStringLiteral("DEFFETAL WHERE FETFOLIO") : QStringLiteral("DEFUNCIONES WHERE DEFFOLIO");
        EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM ") + tabla + QStringLiteral(" = '") + f + '\''),
                  c.fin == Recibe_ ? 1 : 0);
    }
}

TEST_F(Recibe, OlderSenderAndEmptyPackage) {
    // Without GENERADEFUNCIONES: told, then mode 12 at a state office (a
    // cancelled review: nothing changes), 13 at a health unit.
    const auto sinGenera = [](QSqlDatabase p) { p.exec(QStringLiteral("DROP TABLE GENERADEFUNCIONES")); };
    ResultadoRecepcion r = recibe(paquete({cert("000000001", "1")}, {}, sinGenera));
    EXPECT_EQ(decisor.avisos, 1);
    EXPECT_EQ(r.modo, ModoRevision);
    EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Cancelada);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 0);
    EXPECT_FALSE(db::tableExists(db::cnBD(), QStringLiteral("DEFUNCIONESORIG")));

    // An accepted review completes the reception; the older sender is
    // profile -1.
    int remitente = 0;
    decisor.revision = [&](QSqlDatabase, const ContextoRevision &ctx, bool *) {
        remitente = ctx.perfilRemitente;
        return DecisionRevision::Aceptada;
    };
    r = recibe(paquete({cert("000000001", "1")}, {}, sinGenera));
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_EQ(remitente, -1);
    EXPECT_EQ(r.cuentas.revision.n, 1);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 1);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA")), 1);

    // An empty package in mode 13 applies its cancellations.
    session().iPerfilAcceso = 3;
    emisor.iPerfilAcceso = 1;
    r = recibe(paquete({}, {"000000001"}));
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_EQ(r.cuentas.nuevos, 0);
    EXPECT_EQ(r.cuentas.copiados, 0);
    EXPECT_EQ(r.cuentas.cancelados, 1);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 0);
}


// The fetal replacement applies the sender's fetal deletion log: a folio the
// package carries is not cancelled, a folio the receiver lacks still counts;
// a package without the log (an older sender) cancels none.
TEST_F(Recibe, FetalReplacementCancelsTheSendersDeletedFolios) {
    session().iPerfilAcceso = 3;
    emisor.iPerfilAcceso = 1;
    for (const char *f : {"100000001", "100000002", "100000003"})
        inserta(db::cnBD(), QStringLiteral("DEFFETAL"), fetal(QString::fromLatin1(f), {{"PRODDOM_OCUR", "VIEJO"}}));
    const QString zip = paquete({}, {"100000003"}, {},
                                {fetal("100000001", {{"PRODDOM_OCUR", "NUEVO"}}), fetal("100000004")},
                                {"100000002", "100000001", "100000009"});
    ResultadoRecepcion r = recibe(zip, true);
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_EQ(r.modo, ModoReemplazo);
    ASSERT_EQ(decisor.preguntas.size(), 1);
    EXPECT_TRUE(decisor.preguntas[0].contains(QStringLiteral("1 registros se borran por cancelación")));
    EXPECT_EQ(r.cuentas.cancelados, 2);  // 2 and 9; 1 is carried
    EXPECT_EQ(r.cuentas.copiados, 1);
    EXPECT_EQ(r.cuentas.nuevos, 1);
    EXPECT_EQ(filas(QStringLiteral("SELECT FETFOLIO || coalesce(PRODDOM_OCUR, '') FROM DEFFETAL ORDER BY 1")),
              (QStringList{"100000001NUEVO", "100000003VIEJO", "100000004"}));

    const auto sinBitacora = [](QSqlDatabase p) { p.exec(QStringLiteral("DROP TABLE DEFFETALBorradosCancelados")); };
    decisor.preguntas.clear();
    r = recibe(paquete({}, {}, sinBitacora, {fetal("100000005")}, {"100000003"}), true);
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_EQ(r.cuentas.cancelados, 0);
    EXPECT_TRUE(decisor.preguntas[0].contains(QStringLiteral("0 registros se borran por cancelación")));
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 4);
}

TEST_F(Recibe, FetalNewRecords) {
    const Campos f = fetal(QStringLiteral("100000001"));
    const QString zip = paquete({}, {}, {}, {f});
    const ResultadoRecepcion r = recibe(zip, true);
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_EQ(r.cuentas.nuevos, 1);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 1);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA_FETAL")), 1);
}

// Values are judged by what the package stores: widths in characters, not
// bytes; a blob as its text (for widths, numbers, keys and the year); the
// empty text where a key accepts it; a year only in a real date. A package
// carrying a column of its own is received; one lacking a column of ours is
// not (tests/exchange/package_columns_test.cpp).
TEST_F(Recibe, ValuesAndColumnsAreJudgedByWhatThePackageStores) {
    const QString largo = QStringLiteral("Valores más largos que su campo en los folios: 000000002");
    struct Caso {
        const char *nombre;
        const char *sql;   // run on the package
        QString mensaje;   // part of the refusal; empty: received
    };
    const std::vector<Caso> casos = {
        {"accented text at its width", "UPDATE DEFUNCIONES SET DEFESCOLAR = 'ÑÁ'", {}},
        {"a one-character blob of two bytes", "UPDATE DEFUNCIONES SET DEFSEXO = CAST('Ñ' AS BLOB)", {}},
        {"a two-character blob", "UPDATE DEFUNCIONES SET DEFSEXO = CAST('ÑÑ' AS BLOB)", largo},
        {"digits as a blob in a numeric column", "UPDATE DEFUNCIONES SET DEFEDAD = CAST('12' AS BLOB)", {}},
        {"the empty text where a key accepts it", "UPDATE DEFUNCIONES SET DEFINSTCAPT_CRE = ''", {}},
        {"an empty blob where a key refuses the empty text", "UPDATE DEFUNCIONES SET DEFTIPFORM = x''",
         QStringLiteral(" P R E C A U C I Ó N: ")},
        {"another year in no real date", "UPDATE DEFUNCIONES SET DEFFECH_DEF = '31/04/2011'", {}},
        {"another year as a blob", "UPDATE DEFUNCIONES SET DEFFECH_DEF = CAST('30/04/2011' AS BLOB)",
         QStringLiteral("Los datos del envío son diferentes")},
        {"the unknown year", "UPDATE DEFUNCIONES SET DEFFECH_DEF = '15/03/9999'", {}},
        // An earlier version's package lacks the columns added since; a later
        // one's may carry columns of its own.
        {"a column of ours missing", "ALTER TABLE DEFUNCIONES DROP COLUMN DEFDERECHO2",
         QStringLiteral("Columnas del formato que el envío no trae: DEFDERECHO2")},
        {"a column we do not know", "ALTER TABLE DEFUNCIONES ADD COLUMN DEFNUEVA TEXT", {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString sql = QString::fromUtf8(c.sql);
        const ResultadoRecepcion r = recibe(paquete({cert("000000002", "1")}, {}, [&](QSqlDatabase p) {
            QSqlQuery q(p);
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        }));
        if (c.mensaje.isEmpty()) {
            EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
            EXPECT_EQ(r.cuentas.nuevos, 1);
        } else {
            EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Rechazada);
            EXPECT_TRUE(r.mensaje.contains(c.mensaje)) << r.mensaje.toStdString();
        }
        ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("DELETE FROM DEFUNCIONES")));
    }
}

// Hostile and faulty packages: each refused with its message; the data folder
// and the zip's folder stay byte for byte as they were.
TEST_F(Recibe, HostilePackages) {
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000001", "1"));
    const QString stem = QString::fromLatin1(kStem);
    const QString buena = paquete({cert("000000002", "1")});
    QFile b(buena);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    // The package database inside the good zip.
    QByteArray base;
    {
        const QString ext = home.file(QStringLiteral("x"));
        QDir().mkpath(ext);
        QString err;
        ASSERT_TRUE(formats::extractMember(buena, stem + ".mdb", ext, QStringLiteral("p.mdb"),
                                           formats::kDefaultMemberLimit, &err));
        QFile f(ext + "/p.mdb");
        f.open(QIODevice::ReadOnly);
        base = f.readAll();
        QDir(ext).removeRecursively();
    }
    const QByteArray jet = test::fixtureBytes(QStringLiteral("access/jet3-four-tables.mdb"));
    ASSERT_FALSE(jet.isEmpty());

    struct Caso {
        const char *nombre;
        std::function<QString()> hace;   // writes the zip, returns its path
        const char *mensaje;             // the start of the message
        bool fetal = false;              // received as a fetal package
    };
    const QString formato = QStringLiteral("El archivo de base de datos que se solicita incoporar");
    // A column of ours renamed into one we do not know: refused, both named.
    const auto renombra = [&](const char *tabla, const char *columna, const char *nombre) {
        const QString sql = QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                                .arg(QLatin1String(tabla), QLatin1String(columna), QLatin1String(nombre));
        return [sql](QSqlDatabase p) {
            QSqlQuery q(p);
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        };
    };
    const char *renombrada =
        "El archivo de base de datos que se solicita incoporar no corresponde al formato DUVO 3, por lo que no "
        "la operación será cancelada\r\rColumnas del formato que el envío no trae: DEFEDAD\rColumnas del envío "
        "que no son del formato: DEFEDAx";
    const auto cruda = [&](const QString &zipName, QList<Miembro> ms) {
        const QString z = QDir(envios).filePath(zipName);
        QFile::remove(z);
        zipCrudo(z, ms);
        return z;
    };
    const QByteArray mdb = (stem + ".mdb").toUtf8();
    const std::vector<Caso> casos = {
        {"zip slip", [&] { return cruda(stem + ".ZIP", {{"../" + mdb, base}}); }, "1 - \rEl envío no contiene"},
        {"absolute path", [&] { return cruda(stem + ".ZIP", {{"/tmp/" + mdb, base}}); }, "1 - \rEl envío no contiene"},
        {"folder", [&] { return cruda(stem + ".ZIP", {{"Datos/" + mdb, base}}); }, "1 - \rEl envío no contiene"},
        {"link", [&] { return cruda(stem + ".ZIP", {{mdb, "/etc/passwd", true}}); }, "1 - \rEl envío no puede"},
        {"no member", [&] { return cruda(stem + ".ZIP", {{"otro.txt", "x"}}); }, "1 - \rEl envío no contiene"},
        {"named like the working database",
         [&] { return cruda(QStringLiteral("duvo1209_01.zip"), {{"DUVO1209_01.mdb", base}}); }, " P R E C A U C"},
        {"named like the template",
         [&] { return cruda(QStringLiteral("DUVO0000.ZIP"), {{"DUVO0000.mdb", base}}); }, " P R E C A U C"},
        {"not a zip",
         [&] {
             const QString z = QDir(envios).filePath(stem + ".ZIP");
             QFile f(z);
             f.open(QIODevice::WriteOnly);
             f.write("no soy un zip");
             return z;
         },
         "1 - "},
        {"not a database", [&] { return cruda(stem + ".ZIP", {{mdb, "texto"}}); }, "El archivo de base"},
        {"Access without our tables", [&] { return cruda(stem + ".ZIP", {{mdb, jet}}); }, "El archivo de base"},
        {"no certificate table",
         [&] {
             return paquete({cert("000000002", "1")}, {},
                            [](QSqlDatabase p) { p.exec(QStringLiteral("DROP TABLE DEFUNCIONES")); });
         },
         "El archivo de base"},
        // Two tables on one page: nothing the reception reads shows it.
        {"damaged SQLite file",
         [&] {
             return paquete({cert("000000002", "1")}, {}, [](QSqlDatabase p) {
                 p.exec(QStringLiteral("CREATE TABLE Z (a)"));
                 p.exec(QStringLiteral("INSERT INTO Z VALUES (1)"));
                 p.exec(QStringLiteral("PRAGMA writable_schema = ON"));
                 p.exec(QStringLiteral("UPDATE sqlite_master SET rootpage = (SELECT rootpage FROM sqlite_master "
                                       "WHERE name = 'DEFFETAL') WHERE name = 'Z'"));
             });
         },
         "El archivo de base"},
        {"view for DEFUNCIONES",
         [&] {
             return paquete({cert("000000002", "1")}, {}, [](QSqlDatabase p) {
                 p.exec(QStringLiteral("ALTER TABLE DEFUNCIONES RENAME TO D2"));
                 p.exec(QStringLiteral("CREATE VIEW DEFUNCIONES AS SELECT * FROM D2"));
             });
         },
         "El archivo de base"},
        {"no version column",
         [&] {
             return paquete({cert("000000002", "1")}, {},
                            [](QSqlDatabase p) { p.exec(QStringLiteral("ALTER TABLE DEFUNCIONES DROP COLUMN DEFUSU_CRE")),
                                                 p.exec(QStringLiteral("CREATE TABLE D2 AS SELECT DEFFOLIO, DEFTIPFORM FROM DEFUNCIONES")),
                                                 p.exec(QStringLiteral("DROP TABLE DEFUNCIONES")),
                                                 p.exec(QStringLiteral("ALTER TABLE D2 RENAME TO DEFUNCIONES")); });
         },
         "El archivo de base"},
        {"over-wide value",
         [&] {
             return paquete({cert("000000002", "1")}, {}, [](QSqlDatabase p) {
                 p.exec(QStringLiteral("UPDATE DEFUNCIONES SET DEFSEXO = 'MUY LARGO'"));
             });
         },
         "El archivo de base"},
        {"non-number", [&] { return paquete({cert("000000002", "1", {{"DEFEDAD", "diez"}})}); }, "El archivo de base"},
        {"other year", [&] { return paquete({cert("000000002", "1", {{"DEFFECH_DEF", "01/02/2011"}})}); },
         "Los datos del envío son diferentes"},
        {"empty key", [&] { return paquete({cert("000000002", "1", {{"DEFTIPFORM", ""}})}); }, " P R E C A U C I Ó N: "},
        {"claimed profile 7",
         [&] {
             return paquete({cert("000000002", "1")}, {}, [](QSqlDatabase p) {
                 p.exec(QStringLiteral("UPDATE GENERADEFUNCIONES SET Perfil_Acceso = '7'"));
             });
         },
         "La configuración del equipo"},
        {"claimed other year",
         [&] {
             return paquete({cert("000000002", "1")}, {}, [](QSqlDatabase p) {
                 p.exec(QStringLiteral("UPDATE GENERADEFUNCIONES SET AnoActual = '2011'"));
             });
         },
         "La configuración del equipo"},
        {"oversize member", [&] { return cruda(stem + ".ZIP", {{mdb, QByteArray(4096, 'x')}}); }, "1 - "},
        // A death package whose deletion log is gone (dropped, or unseen by
        // the Access reader in a damaged catalogue) would cancel nothing.
        {"no deletion log",
         [&] {
             return paquete({cert("000000002", "1")}, {QStringLiteral("000000001")}, [](QSqlDatabase p) {
                 p.exec(QStringLiteral("DROP TABLE DEFUNCIONESBorradosCancelados"));
             });
         },
         "El archivo de base"},
        {"no deletion log, read row by row",
         [&] {
             return paquete({cert("000000002", "1")}, {QStringLiteral("000000001")}, [](QSqlDatabase p) {
                 p.exec(QStringLiteral("DROP TABLE DEFUNCIONESBorradosCancelados"));
             });
         },
         "El archivo de base"},
        {"a renamed column",
         [&] { return paquete({cert("000000002", "1")}, {}, renombra("DEFUNCIONES", "DEFEDAD", "DEFEDAx")); },
         renombrada},
        {"a renamed column, read row by row",
         [&] { return paquete({cert("000000002", "1")}, {}, renombra("DEFUNCIONES", "DEFEDAD", "DEFEDAx")); },
         renombrada},
        {"a renamed fetal column",
         [&] {
             return paquete({}, {}, renombra("DEFFETAL", "MADEDAD", "MADEDAx"), {fetal(QStringLiteral("100000001"))});
         },
         "El archivo de base de datos que se solicita incoporar no corresponde al formato DUVO 3, por lo que no "
         "la operación será cancelada\r\rColumnas del formato que el envío no trae: MADEDAD\rColumnas del envío "
         "que no son del formato: MADEDAx",
         true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        OrdenRecepcion o = orden(c.hace(), c.fetal);
        if (QString::fromLatin1(c.nombre) == QLatin1String("oversize member")) o.limiteMiembro = 1024;
        leePaqueteFilaPorFila() = QString::fromLatin1(c.nombre).endsWith(QLatin1String("row by row"));
        const ResultadoRecepcion r = rechazada(o);
        leePaqueteFilaPorFila() = false;
        EXPECT_TRUE(r.mensaje.startsWith(QString::fromUtf8(c.mensaje))) << r.mensaje.toStdString();
    }
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 1);
}

// Damaged packages with an Access database, made from a fixed seed (the member
// changed before it was zipped, the zip's own bytes changed, the zip cut
// short): each is refused with a message, never a crash or a hang, and neither
// the data folder nor the zip's folder changes. A member the Access reader
// cannot finish is told as damaged.
TEST_F(Recibe, DamagedAccessPackagesAreRefusedWithAMessage) {
    const formats::AccessReadLimits limites = formats::accessReadLimits();
    formats::accessReadLimits().stallSeconds = 1;
    formats::accessReadLimits().wallSeconds = 20;
    struct Repone {
        formats::AccessReadLimits l;
        ~Repone() { formats::accessReadLimits() = l; }
    } repone{limites};

    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000001", "1"));
    const QString stem = QString::fromLatin1(kStem);
    const QByteArray mdb = (stem + ".mdb").toUtf8();
    const QByteArray jet = test::fixtureBytes(QStringLiteral("access/jet3-four-tables.mdb"));
    const QString zip = QDir(envios).filePath(stem + ".ZIP");
    const auto escribe = [&](const QByteArray &bytes) {
        QFile f(zip);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    };
    const auto empaca = [&](const QByteArray &miembro) {
        QFile::remove(zip);
        zipCrudo(zip, {{mdb, miembro}});
        QFile f(zip);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray buena = empaca(jet);

    std::mt19937 rng(58);
    const auto cambia = [&](QByteArray b, int n) {
        for (int k = 0; k < n; ++k) b[qsizetype(rng() % b.size())] = char(rng() % 256);
        return b;
    };
    QByteArray lazo = jet;
    lazo[0x18DE6] = char(0xA1);  // the reader's parser loops on it
    QList<QByteArray> zips{empaca(lazo)};
    for (int i = 0; i < 20; ++i) zips << empaca(cambia(jet, 1 + int(rng() % 8)));
    for (int i = 0; i < 20; ++i) zips << cambia(buena, 1 + int(rng() % 8));
    for (int i = 0; i < 6; ++i) zips << buena.left(qsizetype(rng() % buena.size()));

    for (int i = 0; i < zips.size(); ++i) {
        SCOPED_TRACE(i);
        escribe(zips[i]);
        const ResultadoRecepcion r = rechazada(orden(zip));
        EXPECT_FALSE(r.mensaje.isEmpty());
        if (i == 0) {
            EXPECT_EQ(r.mensaje, QStringLiteral("El archivo de base de datos del paquete está dañado: no se pudo "
                                                "leer ") +
                                     stem + QStringLiteral(".mdb (la lectura dejó de avanzar)."));
        }
    }
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES")), 1);
}

// A merge that fails, at its last step or in a statement half-way (after
// the cancellations and the replacement ran), leaves the database as it was
// and says why.
TEST_F(Recibe, FailedMergeChangesNothing) {
    session().iPerfilAcceso = 3;
    emisor.iPerfilAcceso = 1;
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000001", "1", {{"DEFNOMBRE", "VIEJO"}}));
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000003", "1"));
    const QString zip = paquete({cert("000000001", "1", {{"DEFNOMBRE", "NUEVO"}}), cert("000000002", "1")},
                                {"000000003"});
    const struct {
        const char *nombre;
        std::function<void()> falla;
        const char *mensaje;  // a part of the message
    } casos[] = {
        {"the last step", [] { inyectaFallaFusion() = [] { return QStringLiteral("disco lleno"); }; },
         "1 - \rdisco lleno"},
        {"the insert of the new records",
         [] {
             ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("CREATE TEMP TRIGGER falla_nuevo BEFORE INSERT ON "
                                                             "main.DEFUNCIONES BEGIN SELECT RAISE(ABORT, "
                                                             "'insercion forzada'); END")));
         },
         "insercion forzada"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        c.falla();
        const ResultadoRecepcion r = recibe(zip);
        inyectaFallaFusion() = nullptr;
        db::exec(db::cnBD(), QStringLiteral("DROP TRIGGER IF EXISTS temp.falla_nuevo"));
        EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Fallida);
        EXPECT_TRUE(r.mensaje.contains(QString::fromUtf8(c.mensaje))) << r.mensaje.toStdString();
        EXPECT_EQ(r.efectuada, std::optional<bool>(false));
        EXPECT_EQ(filas(QStringLiteral("SELECT DEFFOLIO || DEFNOMBRE FROM DEFUNCIONES ORDER BY 1")),
                  (QStringList{"000000001VIEJO", "000000003RECIBIDO"}));
        EXPECT_FALSE(db::tableExists(db::cnBD(), QStringLiteral("DEFUNCIONESORIG")));
        EXPECT_FALSE(QDir(carpetaPrivada(session().sRutaDatos)).exists());
    }
}

}  // namespace

// The window: the empty box, the counters of modes 11 and 13, the review
// frame cleared by a new reception, the chooser and what leaving asks for.
namespace {
TEST_F(Recibe, WindowCountersAndLeaving) {
    recepcionEfectuada() = false;
    frmRecepcion w(QStringLiteral("2012 "), nullptr, &decisor);
    EXPECT_EQ(w.SSTab1->tabText(0), QStringLiteral("2012 "));
    EXPECT_TRUE(w.cmdAceptarFetal->isDefault());
    w.cmdAceptar->click();
    ASSERT_FALSE(u.calls.isEmpty());
    EXPECT_EQ(u.calls.last().text,
              QStringLiteral("No ha seleccionado el archivo *.zip a recibir de Defunciones, verifique."));
    w.setPaquete(QStringLiteral("   "));
    w.cmdAceptarFetal->click();
    EXPECT_EQ(u.calls.last().text, QStringLiteral("Primero debe elegir la base de datos\r"));

    // The chooser: a cancel leaves the box alone.
    u.files.enqueue(QString());
    w.cmdUbicacion->click();
    EXPECT_EQ(w.paquete(), QStringLiteral("   "));
    const QString zip = paquete({cert("000000001", "1")});
    u.files.enqueue(zip);
    w.cmdUbicacion->click();
    EXPECT_EQ(w.paquete(), zip);

    w.muestraRevision(true);
    w.setDato(20, QStringLiteral("9"));
    w.cmdAceptar->click();
    EXPECT_EQ(u.calls.last().text, QStringLiteral("Proceso de recepción de base de datos terminado"));
    EXPECT_FALSE(w.revisionVisible());
    EXPECT_EQ(w.lblDatos[20]->text(), QString());
    EXPECT_EQ(w.lblDatos[5]->text(), QString());  // until a replacement writes it again
    EXPECT_EQ(w.lblDatos[6]->text(), QStringLiteral("1"));
    for (int n : {9, 7, 3, 10}) EXPECT_EQ(w.lblDatos[n]->text(), QStringLiteral("N.A.")) << n;
    EXPECT_TRUE(recepcionEfectuada());

    session().iPerfilAcceso = 3;
    emisor.iPerfilAcceso = 1;
    w.setPaquete(paquete({cert("000000001", "1"), cert("000000002", "1")}, {"000000005"}));
    w.cmdAceptar->click();
    EXPECT_EQ(w.lblDatos[5]->text(), QStringLiteral("Info. Copiada"));
    EXPECT_EQ(w.lblDatos[6]->text(), QStringLiteral("1"));
    EXPECT_EQ(w.lblDatos[9]->text(), QStringLiteral("1"));
    EXPECT_EQ(w.lblDatos[7]->text(), QStringLiteral("0"));
    EXPECT_EQ(w.lblDatos[10]->text(), QStringLiteral("1"));

    w.cmdSalir->click();
    EXPECT_TRUE(w.compactar());
    // Esc leaves from the box and the other buttons, never from "Recibir &Fetal".
    w.show();
    QTest::keyClick(w.cmdAceptarFetal, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(w.txtDatos2, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    frmRecepcion otra(QStringLiteral("2012 "), nullptr, &decisor);
    otra.show();
    otra.close();  // the close box: no compaction
    EXPECT_FALSE(otra.compactar());
    recepcionEfectuada() = false;
}
}  // namespace

// The reception window driven by its keys alone, shown and active, one run
// after another on the same window: each run ends with the window free (the
// next key must reach it), its status saying how it ended and its box. The
// read of a package that never ends is stopped with Esc, as a user would.
namespace {
TEST_F(Recibe, TheWindowsKeysAndHowEachRunEnds) {
    const formats::AccessReadLimits limites = formats::accessReadLimits();
    formats::accessReadLimits().stallSeconds = 20;
    formats::accessReadLimits().wallSeconds = 40;
    struct Repone {
        formats::AccessReadLimits l;
        ~Repone() {
            formats::accessReadLimits() = l;
            inyectaFallaFusion() = nullptr;
        }
    } repone{limites};
    u.realEvents = true;
    recepcionEfectuada() = false;
    session().iPerfilAcceso = 3;
    emisor.iPerfilAcceso = 1;
    const QString bueno = paquete({cert("000000001", "1")});
    // A package whose reader loops: its read ends only when it is stopped.
    const QString lazo = home.file(QStringLiteral("lazo/")) + QString::fromLatin1(kStem) + QStringLiteral(".ZIP");
    QDir().mkpath(QFileInfo(lazo).absolutePath());
    {
        QByteArray jet = test::fixtureBytes(QStringLiteral("access/jet3-four-tables.mdb"));
        jet[0x18DE6] = char(0xA1);
        zipCrudo(lazo, {{QByteArray(kStem) + ".mdb", jet}});
    }

    frmRecepcion w(QStringLiteral("2012 "), nullptr, &decisor);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.txtDatos2->setFocus();
    QTimer esc;
    QObject::connect(&esc, &QTimer::timeout, [&] {
        if (u.runsAlive() == 0) return;
        esc.stop();
        QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
    });
    const Qt::KeyboardModifiers alt = Qt::AltModifier, nada = Qt::NoModifier;
    const QString terminado = QStringLiteral("Proceso de recepción de base de datos terminado");
    const struct {
        const char *que;
        std::function<void()> prepara;
        Qt::Key tecla;
        Qt::KeyboardModifiers mods;
        QString mensaje;  // how the box begins; empty: no box
        QString estado;   // the status after; null: unchanged
        bool corrio;      // the reception ran (the window was disabled for it)
    } casos[] = {
        {"Enter with no package: the default is the fetal one", [&] { w.setPaquete({}); }, Qt::Key_Return, nada,
         "No ha seleccionado el archivo *.zip a recibir de Fetales, verifique.", {}, false},
        {"Alt+R with no package", [] {}, Qt::Key_R, alt,
         "No ha seleccionado el archivo *.zip a recibir de Defunciones, verifique.", {}, false},
        {"Alt+F with no package", [] {}, Qt::Key_F, alt,
         "No ha seleccionado el archivo *.zip a recibir de Fetales, verifique.", {}, false},
        {"Alt+E chooses the package", [&] { u.files.enqueue(bueno); }, Qt::Key_E, alt, {}, {}, false},
        {"Alt+R receives", [] {}, Qt::Key_R, alt, terminado, "Listo.....", true},
        {"a merge that fails", [&] { inyectaFallaFusion() = [] { return QStringLiteral("disco lleno"); }; },
         Qt::Key_R, alt, "1 - \rdisco lleno", "", true},
        {"a replacement declined",
         [&] {
             inyectaFallaFusion() = nullptr;
             decisor.reemplazo = false;
         },
         Qt::Key_R, alt, kRecepcionCancelada, kNadaRecibido, true},
        {"a read stopped with Esc",
         [&] {
             w.setPaquete(lazo);
             // Esc once the read watches for it, as a user who waits.
             esc.start(20);
         },
         Qt::Key_R, alt, "Se canceló la lectura del archivo de base de datos del paquete", kNadaRecibido, true},
        {"a refused package", [&] { session().iPerfilAcceso = 4; emisor.iPerfilAcceso = 3; w.setPaquete(paquete({cert("000000002", "1")})); },
         Qt::Key_R, alt, {}, kNadaRecibido, true},
    };
    bool ocupadaAlMostrar = false;
    u.onShow = [&](const ui::UiCall &) { ocupadaAlMostrar = !w.cmdSalir->isEnabled(); };
    // Mid-run (the replacement question) nothing of the window takes input.
    int preguntas = 0;
    decisor.alPreguntar = [&] {
        ++preguntas;
        for (QWidget *b : {static_cast<QWidget *>(w.SSTab1), static_cast<QWidget *>(w.cmdAceptarFetal),
                           static_cast<QWidget *>(w.cmdAceptar), static_cast<QWidget *>(w.cmdSalir)})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString() << " enabled while the run asks";
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        c.prepara();
        u.clear();
        u.setStatus(QStringLiteral("antes"));
        ocupadaAlMostrar = false;
        QTest::keyClick(w.windowHandle(), c.tecla, c.mods);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !u.calls.isEmpty() && u.calls.last().kind != "status"; }, 30000)) << "!u.calls.isEmpty() && u.calls.last().kind != \"status\"";
        if (!c.mensaje.isEmpty()) {
            EXPECT_TRUE(u.lastMessage().startsWith(c.mensaje)) << u.lastMessage().toStdString();
        }
        EXPECT_EQ(u.status(), c.estado.isNull() ? QStringLiteral("antes") : c.estado);
        EXPECT_FALSE(ocupadaAlMostrar) << "its box came up over a disabled window";
        EXPECT_EQ(u.statusHistory.size() > 2, c.corrio);
        for (QWidget *b : {static_cast<QWidget *>(w.SSTab1), static_cast<QWidget *>(w.cmdAceptarFetal),
                           static_cast<QWidget *>(w.cmdAceptar), static_cast<QWidget *>(w.cmdSalir)})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(u.busy_, 0);
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_GE(preguntas, 2);
    decisor.alPreguntar = nullptr;
    // Esc on the default button leaves nothing; Alt+S leaves.
    w.cmdAceptarFetal->setFocus();
    QTest::keyClick(w.windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(w.windowHandle(), Qt::Key_S, alt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 2000)) << "!w.isVisible()";
    recepcionEfectuada() = false;
}
}  // namespace

#ifdef RECEPTION_KILL_CHILD_EXE
// A reception killed with every statement of its merge run but not committed:
// the working database is as it was, whole, without work tables.
namespace {
TEST_F(Recibe, AKilledMergeLeavesTheDatabaseAsItWas) {
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000001", "1", {{"DEFNOMBRE", "VIEJO"}}));
    inserta(db::cnBD(), QStringLiteral("DEFUNCIONES"), cert("000000003", "1"));
    emisor.iPerfilAcceso = 1;
    const QString zip = paquete({cert("000000001", "1", {{"DEFNOMBRE", "NUEVO"}}), cert("000000002", "1")},
                                {"000000003"});
    const QStringList antes = filas(QStringLiteral("SELECT DEFFOLIO || DEFNOMBRE FROM DEFUNCIONES ORDER BY 1"));
    db::closeCnBD();
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(RECEPTION_KILL_CHILD_EXE), {session().sRutaBD, zip, session().sRutaDatos});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray salida;
    while (!salida.contains("fusion") && p.waitForReadyRead(20000)) salida += p.readAll();
    ASSERT_TRUE(salida.contains("fusion")) << salida.toStdString();
    p.kill();
    p.waitForFinished();
    QString err;
    ASSERT_TRUE(db::openCnBD(session().sRutaBD, &err)) << err.toStdString();
    EXPECT_EQ(filas(QStringLiteral("SELECT DEFFOLIO || DEFNOMBRE FROM DEFUNCIONES ORDER BY 1")), antes);
    EXPECT_EQ(db::scalar(db::cnBD(), QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_FALSE(db::tableExists(db::cnBD(), QStringLiteral("DEFUNCIONESORIG")));
    // The private folder the kill left goes with the next reception.
    EXPECT_TRUE(QDir(carpetaPrivada(session().sRutaDatos)).exists());
    session().iPerfilAcceso = 3;
    const ResultadoRecepcion r = recibe(zip);
    ASSERT_EQ(r.estado, ResultadoRecepcion::Estado::Recibida) << r.mensaje.toStdString();
    EXPECT_FALSE(QDir(carpetaPrivada(session().sRutaDatos)).exists());
    EXPECT_EQ(filas(QStringLiteral("SELECT DEFFOLIO || DEFNOMBRE FROM DEFUNCIONES ORDER BY 1")),
              (QStringList{"000000001NUEVO", "000000002RECIBIDO"}));
}
}  // namespace
#endif

// The reviewed reception from end to end: a jurisdiction's package at a state
// office is classified, decided by a scripted reviewer and applied, with the
// review counters on the window; a cancelled review changes nothing; an error
// inside the application leaves every stored record as it was.
namespace {
TEST_F(Recibe, ReviewedPackageAtTheStateOffice) {
    // Stored and received records carry their creation stamps and flags, so
    // that only what a case changes differs.
    const auto rev = [](const QString &folio, const QString &tipo, Campos extra = {}) {
        Campos c = {{"DEFUSU_CRE", "ana"}, {"DEFFEC_CRE", "01/04/2012"}, {"DEFVEREPI", "0"}, {"DEFVERMAT", "0"},
                    {"DEFMODIFICABE", "0"}, {"DEFMODIFICABF", "0"}};
        for (const auto &[k, v] : extra) c[k] = v;
        return cert(folio, tipo, c);
    };
    QSqlDatabase cn = db::cnBD();
    inserta(cn, QStringLiteral("DEFUNCIONES"), rev("000000001", "1", {{"DEFNOMBRE", "VIEJO"}}));
    inserta(cn, QStringLiteral("DEFUNCIONES"), rev("000000002", "1"));
    inserta(cn, QStringLiteral("DEFUNCIONES"), rev("000000003", "1"));
    inserta(cn, QStringLiteral("DEFUNCIONES"), rev("000000004", "1", {{"DEFMODIFICABF", "1"}}));
    inserta(cn, QStringLiteral("DEFUNCIONES"), rev("000000005", "1"));
    inserta(cn, QStringLiteral("DEFUNCIONES"),
            rev("000000006", "1", {{"DEFMODIFICABE", "<null>"}, {"DEFMODIFICABF", "<null>"}}));
    emisor.iPerfilAcceso = 2;
    const QString zip = paquete({rev("000000001", "1", {{"DEFNOMBRE", "NUEVO"}}),
                                 rev("000000002", "2", {{"CAUSA1", "A01X"}}), rev("000000003", "1"),
                                 rev("000000004", "1", {{"DEFNOMBRE", "NUEVO"}}), rev("000000007", "1")},
                                {"000000005", "000000006", "000000001"});

    QStringList vistas;
    ContextoRevision visto;
    decisor.revision = [&](QSqlDatabase c, const ContextoRevision &ctx, bool *mantener) {
        visto = ctx;
        QSqlQuery q(c);
        q.exec(QStringLiteral("SELECT DEFFOLIO || ':' || coalesce(registro_bloqueado, '') || coalesce(nuevo, '') || ':' "
                              "|| coalesce(accion, '-') FROM DEFUNCIONES_REVISA ORDER BY DEFFOLIO"));
        while (q.next()) vistas << q.value(0).toString();
        *mantener = false;
        return DecisionRevision::Aceptada;
    };
    recepcionEfectuada() = false;
    frmRecepcion w(QStringLiteral("2012 "), nullptr, &decisor);
    w.setPaquete(zip);
    w.cmdAceptar->click();
    EXPECT_EQ(u.calls.last().text, QStringLiteral("Proceso de recepción de base de datos terminado"));
    EXPECT_EQ(vistas, (QStringList{"000000001::S", "000000002::C", "000000004:B:S", "000000007:N:-"}));
    EXPECT_EQ(visto.perfilReceptor, 1);
    EXPECT_EQ(visto.perfilRemitente, 2);
    EXPECT_EQ(visto.archivoRecibido, QString::fromLatin1(kStem));
    EXPECT_FALSE(visto.fetal);
    EXPECT_TRUE(w.revisionVisible());
    const std::map<int, const char *> etiquetas = {{20, "5"}, {12, "3"}, {26, "1"}, {28, "2"}, {30, "1"}, {32, "1"},
                                                   {34, "0"}, {19, "2"}, {22, "1"}, {24, "1"}, {13, "2"}};
    for (const auto &[k, v] : etiquetas) EXPECT_EQ(w.lblDatos[k]->text(), QString::fromLatin1(v)) << k;
    EXPECT_EQ(filas(QStringLiteral("SELECT DEFFOLIO || DEFTIPFORM || DEFNOMBRE || coalesce(CAUSA1, '') || "
                                   "coalesce(DEFMODIFICABE, 'n') || coalesce(DEFMODIFICABF, 'n') FROM DEFUNCIONES "
                                   "ORDER BY 1")),
              (QStringList{"0000000011NUEVO00", "0000000021RECIBIDOA01X00", "0000000031RECIBIDO00",
                           "0000000041RECIBIDO11", "0000000061RECIBIDOnn", "0000000071RECIBIDO00"}));
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA")), 5);
    EXPECT_TRUE(recepcionEfectuada());
    EXPECT_EQ(db::scalar(cn, QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'table'")).toInt(), 0);

    // Everything stored, rowids and storage classes included.
    const auto volcado = [&] {
        QSqlQuery q(cn);
        q.exec(QStringLiteral("SELECT rowid, * FROM DEFUNCIONES ORDER BY rowid"));
        QStringList r;
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < q.record().count(); ++i)
                f << (q.value(i).isNull() ? QStringLiteral("NULL")
                                          : QString::fromLatin1(q.value(i).typeName()) + ':' + q.value(i).toString());
            r << f.join('|');
        }
        return r;
    };

    // A cancelled review: nothing of the package is kept, the message says so.
    const QStringList antes = volcado();
    decisor.revision = [](QSqlDatabase, const ContextoRevision &, bool *) { return DecisionRevision::Cancelada; };
    recepcionEfectuada() = false;
    w.setPaquete(paquete({rev("000000008", "1"), rev("000000001", "1", {{"DEFNOMBRE", "OTRO"}})}, {"000000003"}));
    w.cmdAceptar->click();
    EXPECT_EQ(u.calls.last().text,
              QStringLiteral("La operación de recepción ha sido cancelada o no hay registros por recepcionar, verifique"));
    EXPECT_EQ(u.calls.last().title, QStringLiteral("Envío de Información"));
    EXPECT_EQ(u.calls.last().icon, ui::Icon::Exclamation);
    EXPECT_TRUE(u.statusHistory.contains(QStringLiteral("No hay registros que trabajar...")));
    EXPECT_EQ(volcado(), antes);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA")), 5);
    EXPECT_FALSE(recepcionEfectuada());
    EXPECT_EQ(w.lblDatos[20]->text(), QString());
    EXPECT_FALSE(QDir(carpetaPrivada(session().sRutaDatos)).exists());

    // An error inside the application, after cancellations, a new record and
    // a replacement went in: all of it goes back.
    QSqlError e;
    ASSERT_TRUE(db::exec(cn, QStringLiteral("CREATE TEMP TRIGGER falla_copia BEFORE UPDATE ON main.DEFUNCIONES "
                                            "WHEN NEW.DEFFOLIO = '000000002' BEGIN SELECT RAISE(ABORT, 'forzado'); END"),
                         {}, &e))
        << e.text().toStdString();
    decisor.revision = [](QSqlDatabase, const ContextoRevision &, bool *) { return DecisionRevision::Aceptada; };
    const ResultadoRecepcion r = recibe(paquete({rev("000000002", "2", {{"CAUSA1", "B03X"}}),
                                                 rev("000000007", "1", {{"DEFNOMBRE", "NUEVO"}}), rev("000000009", "1")},
                                                {"000000003"}));
    db::exec(cn, QStringLiteral("DROP TRIGGER temp.falla_copia"));
    EXPECT_EQ(r.estado, ResultadoRecepcion::Estado::Fallida);
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral("forzado"))) << r.mensaje.toStdString();
    EXPECT_FALSE(r.efectuada.has_value());
    EXPECT_TRUE(estados.contains(QStringLiteral("Copiando registros nuevos...")));
    EXPECT_EQ(volcado(), antes);
    EXPECT_EQ(n(QStringLiteral("SELECT count(*) FROM DEFUNCIONES_BITACORA")), 5);
    recepcionEfectuada() = false;
}
}  // namespace
