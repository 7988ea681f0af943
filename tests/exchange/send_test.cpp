// The send packages: names, the rows each selection takes, the package's
// tables opened from the written archive, the failures that keep the package
// database, the profile rule, the duplicate-folio warning and the place fields.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <map>
#include <set>

#include "catalog_lookup/template_picker.h"
#include "catalog_lookup/testing/scripted_picker_opener.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "common/session.h"
#include "common/testing/scripted_ui.h"
#include "common/work_folder.h"
#include "common/working_db.h"
#include "exchange/send.h"
#include "exchange/send_log.h"
#include "exchange/send_package.h"
#include "formats/archive.h"
#include "formats/package_db.h"
#include "test_support.h"
#include "send_fixture.h"

using namespace duvo;
using namespace duvo::exchange;
using namespace duvo::exchange::pruebas;

namespace {

class Envio : public EnvioBase {
protected:
    void SetUp() override {
        EnvioBase::SetUp();
        if (HasFatalFailure()) return;
        // 1: own place 09/03, external cause, a date of the period.
        defuncion("000000001", "1", columnas({{"CEDOCAPT", "09"}, {"DEFENT_DEF", "09"}, {"DEFJUR_DEF", "03"},
                                       {"DEFSITIO", "01"}, {"DEFCAUSABAS", "X599"},
                                       {"DEFFECH_DEF", "15/03/2012"}}));
        // 2: another state, created in 09/03.
        defuncion("000000002", "1", columnas({{"CEDOCAPT", "15"}, {"DEFENT_DEF", "15"}, {"DEFJUR_DEF", "01"},
                                       {"DEFEDOCAPT_CRE", "09"}, {"DEFJURCAPT_CRE", "03"},
                                       {"DEFCAUSABAS", "I219"}, {"DEFFECH_DEF", "01/01/2012"}}));
        // 3: another state, received through 09/03 (history only).
        defuncion("000000003", "1", columnas({{"CEDOCAPT", "15"}, {"DEFCAUSABAS", "W000"},
                                       {"DEFFECH_DEF", "99/99/9999"}}));
        // 1 again, another sheet type, last changed in 09/03.
        defuncion("000000001", "2", columnas({{"CEDOCAPT", "15"}, {"DEFENT_DEF", "15"},
                                       {"DEFEDOCAPT", "09"}, {"DEFJURCAPT", "03"},
                                       {"DEFFECH_DEF", "15/03/2012"}}));
        // 5: the forensic service of state 09, municipality 010.
        defuncion("000000005", "1", columnas({{"CEDOCAPT", "09"}, {"DEFSITIO", "44"},
                                       {"DEFEDOCAPT_CRE", "09"}, {"DEFNIVCAPT_CRE", "4"},
                                       {"DEFMPOCAPT_CRE", "010"}, {"DEFCAUSABAS", "Y200"},
                                       {"DEFFECH_DEF", "99/03/2012"}}));
        // 6 to 9: coded dates of other years, half-known dates, other causes.
        defuncion("000000006", "1", columnas({{"CEDOCAPT", "09"}, {"DEFCAUSABAS", "V019"},
                                       {"DEFFECH_DEF", "99/99/2011"}}));
        defuncion("000000007", "1", columnas({{"CEDOCAPT", "09"}, {"DEFCAUSABAS", "X019"},
                                       {"DEFFECH_DEF", "15/99/2012"}}));
        defuncion("000000008", "1", columnas({{"CEDOCAPT", "09"}, {"DEFCAUSABAS", "I10X"},
                                       {"DEFFECH_DEF", "88/88/8888"}}));
        defuncion("000000009", "1", columnas({{"CEDOCAPT", "09"}, {"DEFCAUSABAS", "V899"},
                                       {"DEFFECH_DEF", "88/88/8888"}}));
        QSqlError e;
        ASSERT_TRUE(db::exec(db::cnBD(),
                             QStringLiteral("INSERT INTO DEFUNCIONES_BITACORA (DEFFOLIO, DEFEDOCAPT, "
                                            "DEFJURCAPT) VALUES ('000000003', '09', '03')"),
                             {}, &e));
        ASSERT_TRUE(db::exec(db::cnBD(),
                             QStringLiteral("INSERT INTO DEFFETAL (FETFOLIO) VALUES ('100000001'), "
                                            "('100000002'), ('100000003')"),
                             {}, &e));
        ASSERT_TRUE(db::exec(db::cnBD(),
                             QStringLiteral("INSERT INTO DEFUNCIONESBorradosCancelados (DEFFOLIO) "
                                            "VALUES ('000000099'), ('000000098')"),
                             {}, &e));
        ASSERT_TRUE(db::exec(db::cnBD(),
                             QStringLiteral("INSERT INTO DEFFETALBorradosCancelados (FETFOLIO) "
                                            "VALUES ('100000099')"),
                             {}, &e));

    }
};

}  // namespace

TEST(EnvioNombre, StemIsTheDatabaseMiddleDateAndTime) {
    EXPECT_EQ(medioNombreBD(QStringLiteral("/DUVO1209_01.mdb")), QStringLiteral("1209_01"));
    const ArchivosEnvio a = nombraEnvio(QStringLiteral("/DUVO1209_01.mdb"),
                                        QDateTime(QDate(2012, 3, 25), QTime(14, 30, 5)),
                                        QStringLiteral("/tmp/x"));
    EXPECT_EQ(a.raiz, QStringLiteral("1209_01_25032012_143005"));
    EXPECT_EQ(a.nombreZip, QStringLiteral("ENVIOCD1209_01_25032012_143005.ZIP"));
    EXPECT_EQ(a.nombreBase, QStringLiteral("ENVIOCD1209_01_25032012_143005.mdb"));
    EXPECT_EQ(a.rutaZip, QStringLiteral("/tmp/x/ENVIOCD1209_01_25032012_143005.ZIP"));
    // A second later, another name.
    EXPECT_NE(nombraEnvio(QStringLiteral("/DUVO1209_01.mdb"),
                          QDateTime(QDate(2012, 3, 25), QTime(14, 30, 6)), QStringLiteral("/tmp/x"))
                  .raiz,
              a.raiz);
}

TEST(EnvioPerfil, WhoMaySendForWhichProfile) {
    const struct {
        int usuario;
        const char *permitidos;  // of "01234"
    } casos[] = {{0, "01234"}, {1, "234"}, {2, "34"}, {3, ""}, {4, ""}};
    for (const auto &c : casos) {
        EXPECT_TRUE(perfilPermitido(c.usuario, QString())) << c.usuario;
        for (char p : std::string("01234"))
            EXPECT_EQ(perfilPermitido(c.usuario, QString(QChar(p))),
                      std::string(c.permitidos).find(p) != std::string::npos)
                << c.usuario << " " << p;
    }
}

TEST_F(Envio, FullSendWritesEveryTableAndRemovesThePackageDatabase) {
    session().iPerfilAcceso = 1;
    // Another workstation's send in progress in the same (shared) folder:
    // this installation never recorded it, and leaves it alone.
    const QString ajena = QDir(destino).filePath(QStringLiteral(".ENVIOCD0901_25032012_143000.ZIP.0123abcd.part"));
    {
        QFile f(ajena);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The user's own mask (the process itself runs under 077).
    const mode_t mascara = ::umask(022);
    const bool aceptado = forma.envios.cmdAceptar();
    ::umask(mascara);
    ASSERT_TRUE(aceptado) << u.lastMessage().toStdString();
    EXPECT_TRUE(QFileInfo::exists(zip()));
    EXPECT_TRUE(QFileInfo::exists(ajena));
    // The package outside Datos takes the user's mask; the database inside it
    // is the user's alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(zip()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    {
        archive *a = archive_read_new();
        archive_read_support_format_zip(a);
        ASSERT_EQ(archive_read_open_filename(a, QFile::encodeName(zip()).constData(), 10240), ARCHIVE_OK);
        archive_entry *e = nullptr;
        ASSERT_EQ(archive_read_next_header(a, &e), ARCHIVE_OK);
        EXPECT_EQ(archive_entry_perm(e), 0600u);
        archive_read_free(a);
    }
    EXPECT_FALSE(QFileInfo::exists(baseEnDatos()));
    EXPECT_TRUE(u.lastMessage().contains(QStringLiteral("Total DEFUNCIONES = 6")));
    EXPECT_TRUE(u.lastMessage().contains(QStringLiteral("Total DEFUNCIONES FETALES = 3")));
    EXPECT_EQ(u.status(), QStringLiteral("Listo.........."));

    QSqlDatabase d = abrePaquete();
    for (const char *t : {"DEFUNCIONES", "DEFFETAL", "DEFUNCIONESBorradosCancelados",
                          "DEFFETALBorradosCancelados", "GENERADEFUNCIONES"})
        EXPECT_TRUE(db::tableExists(d, QLatin1String(t))) << t;
    // Every column of the sender's table, in its order.
    EXPECT_EQ(db::columns(d, QStringLiteral("DEFUNCIONES")),
              db::columns(db::cnBD(), QStringLiteral("DEFUNCIONES")));
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT count(*) FROM DEFFETAL")).toInt(), 3);
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT count(*) FROM DEFUNCIONESBorradosCancelados")).toInt(), 2);
    // The fetal deletion log travels with the fetal certificates.
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT FETFOLIO FROM DEFFETALBorradosCancelados")).toString(),
              QStringLiteral("100000099"));
    QSqlQuery q(d);
    q.exec(QStringLiteral("SELECT AnoActual, Clues_Captura, EstadoActual, FechaCierre, JurActual, "
                          "Lugar_Captura, Mpo_Captura, Perfil_Acceso FROM GENERADEFUNCIONES"));
    ASSERT_TRUE(q.next());
    QStringList vals;
    for (int i = 0; i < 8; ++i) vals << q.value(i).toString();
    EXPECT_EQ(vals, (QStringList{"2012", "", "09", "15/02/2013", "03", "01", "010", "1"}));
    EXPECT_FALSE(q.next());
    q = QSqlQuery();
    // The reader of packages from other offices takes it as it is.
    {
        QString err;
        auto lector = formats::PackageDb::open(d.databaseName(), &err);
        ASSERT_TRUE(lector) << err.toStdString();
        EXPECT_EQ(lector->format(), formats::PackageDbFormat::SQLite);
        for (const char *t : {"DEFUNCIONES", "DEFFETAL", "DEFUNCIONESBorradosCancelados",
                              "GENERADEFUNCIONES"})
            EXPECT_FALSE(lector->findTable(QLatin1String(t)).isEmpty()) << t;
        int n = 0;
        ASSERT_TRUE(lector->readRows(QStringLiteral("DEFUNCIONES"),
                                     [&](const QVariantList &) { return ++n, true; }, &err));
        EXPECT_EQ(n, 6);
    }
    // No key and no index travel (a key's own index included).
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index'")).toInt(), 0);
    d = QSqlDatabase();
    cierraPaquete();
}

// Each selection takes its rows and no other's: a jurisdiction's send holds
// none of another jurisdiction's records of the same state, and the forensic
// service's send takes the municipality chosen ("777": every one).
TEST_F(Envio, EachSelectionTakesItsRows) {
    // 10: state 09, jurisdiction 05 by its own place, its stamps and its history.
    defuncion("000000010", "1", columnas({{"CEDOCAPT", "09"}, {"DEFENT_DEF", "09"}, {"DEFJUR_DEF", "05"},
                                   {"DEFEDOCAPT_CRE", "09"}, {"DEFJURCAPT_CRE", "05"},
                                   {"DEFCAUSABAS", "I10X"}, {"DEFFECH_DEF", "15/03/2012"}}));
    ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("INSERT INTO DEFUNCIONES_BITACORA (DEFFOLIO, DEFEDOCAPT, "
                                                    "DEFJURCAPT) VALUES ('000000010', '09', '05')")));
    // 11 and 12: the forensic service of state 09 in municipalities 020 and
    // 010, deaths at a site other than its own.
    defuncion("000000011", "1", columnas({{"CEDOCAPT", "09"}, {"DEFSITIO", "01"}, {"DEFEDOCAPT_CRE", "09"},
                                   {"DEFNIVCAPT_CRE", "4"}, {"DEFMPOCAPT_CRE", "020"},
                                   {"DEFCAUSABAS", "I10X"}, {"DEFFECH_DEF", "10/02/2012"}}));
    defuncion("000000012", "1", columnas({{"CEDOCAPT", "09"}, {"DEFSITIO", "03"}, {"DEFEDOCAPT", "09"},
                                   {"DEFNIVCAPT", "4"}, {"DEFMPOCAPT", "010"},
                                   {"DEFCAUSABAS", "I10X"}, {"DEFFECH_DEF", "11/02/2012"}}));
    const std::set<QString> todas = {"000000001/1", "000000001/2", "000000002/1", "000000003/1",
                                     "000000005/1", "000000006/1", "000000007/1", "000000008/1",
                                     "000000009/1", "000000010/1", "000000011/1", "000000012/1"};
    const struct {
        const char *nombre;
        const char *estado, *perfil, *sitio, *entidad, *jur, *mpo;
        std::set<QString> esperadas;
    } casos[] = {
        {"own state", "09", "", "", "", "", "",
         {"000000001/1", "000000005/1", "000000006/1", "000000007/1", "000000008/1", "000000009/1",
          "000000010/1", "000000011/1", "000000012/1"}},
        {"national: every record", "36", "", "", "", "", "", todas},
        // Own place, capture stamps, reception history; the second sheet type
        // of folio 1 (found by its stamps) is not dropped.
        {"jurisdiction 09/03", "09", "2", "", "09", "03", "",
         {"000000001/1", "000000001/2", "000000002/1", "000000003/1"}},
        {"jurisdiction 09/05", "09", "2", "", "09", "05", "", {"000000010/1"}},
        {"forensic service, every municipality", "09", "4", "08", "09", "88", "777",
         {"000000005/1", "000000011/1", "000000012/1"}},
        {"forensic service, municipality 010", "09", "4", "08", "09", "88", "010", {"000000005/1", "000000012/1"}},
        {"forensic service, municipality 020", "09", "4", "08", "09", "88", "020", {"000000005/1", "000000011/1"}},
        {"national profile without a site: every folio", "36", "0", "", "36", "88", "888", todas},
    };
    session().iPerfilAcceso = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        duvo::test::FixedClock r{QDateTime(QDate(2012, 3, 25), QTime(14, 30, 5))};
        QFile::remove(zip());
        forma.textos[CajaEstado] = QLatin1String(c.estado);
        forma.textos[CajaPerfil] = QLatin1String(c.perfil);
        forma.textos[CajaSitio] = QLatin1String(c.sitio);
        forma.textos[CajaEntidad] = QLatin1String(c.entidad);
        forma.textos[CajaJurisdiccion] = QLatin1String(c.jur);
        forma.textos[CajaMunicipio] = QLatin1String(c.mpo);
        forma.textos[CajaClues] = QString();
        ASSERT_TRUE(forma.envios.prGeneraEnvio()) << u.lastMessage().toStdString();
        QSqlDatabase d = abrePaquete();
        EXPECT_EQ(filas(d), c.esperadas);
        EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT count(*) FROM DEFFETAL")).toInt(), 3);
        d = QSqlDatabase();
        cierraPaquete();
    }
    // A forensic service sends its own area, as with blank fields, whatever
    // its locked frame shows.
    session().iPerfilAcceso = 4;
    duvo::test::FixedClock r{QDateTime(QDate(2012, 3, 25), QTime(14, 30, 5))};
    QFile::remove(zip());
    forma.textos[CajaEstado] = QStringLiteral("09");
    forma.textos[CajaPerfil] = QStringLiteral("4");
    forma.textos[CajaSitio] = QStringLiteral("08");
    forma.textos[CajaEntidad] = QStringLiteral("09");
    forma.textos[CajaJurisdiccion] = QStringLiteral("88");
    forma.textos[CajaMunicipio] = QStringLiteral("010");
    ASSERT_TRUE(forma.envios.prGeneraEnvio()) << u.lastMessage().toStdString();
    QSqlDatabase d = abrePaquete();
    EXPECT_EQ(filas(d), casos[0].esperadas);
    d = QSqlDatabase();
    cierraPaquete();
}

// The package holds the rows of the first selection, then those of the
// second, then those of the third, each selection's rows in the working
// table's row order across blocks of row ids (the receiver keeps the first
// row of a folio it meets twice). Rows far apart in row id fall in different
// blocks; the first selection's rows of one block have their municipalities
// of death in the opposite order, which an index on the state and
// municipality of death would follow.
TEST_F(EnvioBase, EachSelectionsRowsFollowInTheirRowOrder) {
    const auto lugar = [](const char *mpo) {
        return columnas({{"CEDOCAPT", "09"}, {"DEFENT_DEF", "09"}, {"DEFJUR_DEF", "03"}, {"DEFDEL_DEF", mpo}});
    };
    const auto sellos = columnas({{"CEDOCAPT", "09"}, {"DEFENT_DEF", "09"}, {"DEFJUR_DEF", "05"},
                                  {"DEFEDOCAPT", "09"}, {"DEFJURCAPT", "03"}});
    const auto ajeno = columnas({{"CEDOCAPT", "09"}, {"DEFENT_DEF", "09"}, {"DEFJUR_DEF", "05"}});
    const struct {
        qint64 rowid;
        const char *folio;
        QVariantMap campos;
    } filas[] = {
        {1, "000000021", sellos},          // second selection
        {2, "000000022", ajeno},           // third: its history
        {3, "000000023", lugar("050")},    // first
        {4, "000000024", ajeno},           // nothing
        {50001, "000000025", lugar("010")},
        {50002, "000000021", lugar("020")},  // the folio again, another sheet type: first
        {50003, "000000026", sellos},
        {50004, "000000027", lugar("001")},
        {90001, "000000028", ajeno},       // third
    };
    for (const auto &f : filas) {
        defuncion(QLatin1String(f.folio), f.rowid == 50002 ? QStringLiteral("2") : QStringLiteral("1"), f.campos);
        ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("UPDATE DEFUNCIONES SET rowid = ? WHERE rowid = "
                                                        "(SELECT max(rowid) FROM DEFUNCIONES)"),
                             {f.rowid}));
    }
    ASSERT_TRUE(db::exec(db::cnBD(), QStringLiteral("INSERT INTO DEFUNCIONES_BITACORA (DEFFOLIO, DEFEDOCAPT_CRE, "
                                                    "DEFJURCAPT_CRE) VALUES ('000000028', '09', '03'), "
                                                    "('000000022', '09', '03')")));
    session().iPerfilAcceso = 0;
    forma.textos[CajaPerfil] = QStringLiteral("2");
    forma.textos[CajaEntidad] = QStringLiteral("09");
    forma.textos[CajaJurisdiccion] = QStringLiteral("03");
    ASSERT_TRUE(forma.envios.prGeneraEnvio()) << u.lastMessage().toStdString();
    QSqlDatabase d = abrePaquete();
    QStringList orden;
    QSqlQuery q(d);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT DEFFOLIO || '/' || DEFTIPFORM FROM DEFUNCIONES ORDER BY rowid")));
    while (q.next()) orden << q.value(0).toString();
    EXPECT_EQ(orden, QStringList({"000000023/1", "000000025/1", "000000021/2", "000000027/1", "000000021/1",
                                  "000000026/1", "000000022/1", "000000028/1"}));
    q = QSqlQuery();
    d = QSqlDatabase();
    cierraPaquete();
}

// A send with a profile copies its rows one by one, a whole national send
// takes the table as it stands: both packages have the same certificates'
// table as a receiver reads it (derived columns in their places), and a
// profile's package reads every column, derived ones included, as the working
// table does.
TEST_F(Envio, AProfilesPackageHoldsItsRowsAsTheWorkingTableAndItsDefinition) {
    const auto filasEnteras = [](QSqlDatabase d) {
        std::map<QString, QVariantMap> out;
        QSqlQuery q(d);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT DEFFOLIO || '/' || DEFTIPFORM, * FROM DEFUNCIONES")));
        while (q.next()) {
            QVariantMap campos;
            for (int i = 1; i < q.record().count(); ++i) campos[q.record().fieldName(i)] = q.value(i);
            out[q.value(0).toString()] = campos;
        }
        return out;
    };
    session().iPerfilAcceso = 0;
    forma.textos[CajaEstado] = QStringLiteral("36");
    ASSERT_TRUE(forma.envios.prGeneraEnvio()) << u.lastMessage().toStdString();
    const QStringList nacional = formaRecibida(abrePaquete());
    cierraPaquete();
    EXPECT_TRUE(nacional.join(QLatin1Char(' ')).contains(QStringLiteral("DEFFECH_DEF_ISO"))) << nacional.join('\n').toStdString();

    QFile::remove(zip());
    forma.textos[CajaEstado] = QStringLiteral("09");
    forma.textos[CajaPerfil] = QStringLiteral("2");
    forma.textos[CajaEntidad] = QStringLiteral("09");
    forma.textos[CajaJurisdiccion] = QStringLiteral("03");
    ASSERT_TRUE(forma.envios.prGeneraEnvio()) << u.lastMessage().toStdString();
    {
        QSqlDatabase d = abrePaquete();
        EXPECT_EQ(formaRecibida(d), nacional);
        EXPECT_EQ(db::scalar(d, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        const auto enPaquete = filasEnteras(d);
        const auto enTrabajo = filasEnteras(db::cnBD());
        EXPECT_EQ(enPaquete.size(), 4u);
        for (const auto &[clave, campos] : enPaquete) {
            SCOPED_TRACE(clave.toStdString());
            ASSERT_TRUE(enTrabajo.count(clave));
            EXPECT_TRUE(campos.contains(QStringLiteral("DEFANO_DEF")));
            EXPECT_EQ(campos, enTrabajo.at(clave));
        }
    }
    cierraPaquete();
}

// The external-causes send: the deaths of the period, and the dates coded
// "99/MM/yyyy" of its months, the last one included, "99/99/yyyy" of its
// year and the wholly coded dates.
TEST_F(Envio, ExternalCausesTakeThePeriodAndTheCodedDatesOfItsYear) {
    forma.textos[CajaPerfil] = QStringLiteral("2");  // plays no part
    forma.textos[CajaEntidad] = QStringLiteral("15");
    const struct {
        const char *desde, *hasta;
        std::set<QString> esperadas;
    } casos[] = {
        {"01/01/2012", "31/12/2012", {"000000001/1", "000000005/1", "000000009/1"}},
        // 5 died on an unknown day of March, the period's last month.
        {"01/01/2012", "31/03/2012", {"000000001/1", "000000005/1", "000000009/1"}},
        {"01/03/2012", "31/03/2012", {"000000001/1", "000000005/1", "000000009/1"}},
        {"01/04/2012", "31/12/2012", {"000000009/1"}},
        {"01/01/2012", "29/02/2012", {"000000009/1"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.desde) + " - " + c.hasta);
        QFile::remove(zip());
        forma.periodos[0] = QLatin1String(c.desde);
        forma.periodos[1] = QLatin1String(c.hasta);
        ASSERT_TRUE(forma.envios.cmdCausasExternas()) << u.lastMessage().toStdString();
        EXPECT_TRUE(u.lastMessage().endsWith(QStringLiteral("Total DEFUNCIONES = ") +
                                             QString::number(c.esperadas.size())));
        EXPECT_FALSE(u.lastMessage().contains(QStringLiteral("FETALES")));
        QSqlDatabase d = abrePaquete();
        EXPECT_EQ(filas(d), c.esperadas);
        EXPECT_FALSE(db::tableExists(d, QStringLiteral("DEFFETAL")));
        EXPECT_FALSE(db::tableExists(d, QStringLiteral("DEFFETALBorradosCancelados")));
        EXPECT_TRUE(db::tableExists(d, QStringLiteral("DEFUNCIONESBorradosCancelados")));
        EXPECT_TRUE(db::tableExists(d, QStringLiteral("GENERADEFUNCIONES")));
        d = QSqlDatabase();
        cierraPaquete();
    }
}

TEST_F(Envio, ExternalCausesWithoutAPeriodSendNothing) {
    forma.periodos[1] = QStringLiteral("__/__/____");
    EXPECT_FALSE(forma.envios.cmdCausasExternas());
    EXPECT_EQ(u.lastMessage(), QStringLiteral("No ha capturado el rango de fechas del Envio, verifique.."));
    EXPECT_FALSE(QFileInfo::exists(zip()));
    // A period that is no date is an error of the send, not a crash.
    forma.periodos[1] = QStringLiteral("31/13/2012");
    EXPECT_FALSE(forma.envios.cmdCausasExternas());
    EXPECT_TRUE(u.lastMessage().startsWith(QStringLiteral("Error en el envio de información.....")));
}

TEST_F(Envio, AnEmptySelectionStillWritesAPackage) {
    forma.textos[CajaEstado] = QStringLiteral("31");
    ASSERT_TRUE(forma.envios.prGeneraEnvio());
    EXPECT_TRUE(u.lastMessage().contains(QStringLiteral("Total DEFUNCIONES = 0")));
    QSqlDatabase d = abrePaquete();
    EXPECT_TRUE(filas(d).empty());
    EXPECT_EQ(db::columns(d, QStringLiteral("DEFUNCIONES")).size(),
              db::columns(db::cnBD(), QStringLiteral("DEFUNCIONES")).size());
    d = QSqlDatabase();
    cierraPaquete();
}

TEST_F(Envio, AFailingPackKeepsThePackageDatabaseAndSaysSo) {
    // The archive's name is taken by a folder: the archive cannot be written.
    ASSERT_TRUE(QDir().mkpath(zip()));
    EXPECT_FALSE(forma.envios.prGeneraEnvio());
    EXPECT_TRUE(u.lastMessage().startsWith(QStringLiteral("Error al realizar el Envio, verifique por favor")));
    EXPECT_TRUE(u.lastMessage().contains(QDir::toNativeSeparators(baseEnDatos())));
    EXPECT_TRUE(QFileInfo::exists(baseEnDatos()));
    EXPECT_EQ(u.status(), QString());
    QDir(zip()).removeRecursively();

    // A pack stopped part-way (injected): the same, and no archive is left.
    QFile::remove(baseEnDatos());
    inyectaFallaEmpaque() = [](const QString &) {
        return std::optional<FalloEnvio>(FalloEnvio{4, QStringLiteral("interrumpido")});
    };
    EXPECT_FALSE(forma.envios.prGeneraEnvio());
    EXPECT_TRUE(u.lastMessage().contains(QStringLiteral("4 - interrumpido")));
    EXPECT_TRUE(QFileInfo::exists(baseEnDatos()));
    EXPECT_FALSE(QFileInfo::exists(zip()));
    // The kept database is whole: it opens and holds the selection.
    QString err;
    ASSERT_TRUE(db::openFile(baseEnDatos(), QStringLiteral("paquete"), &err));
    EXPECT_EQ(db::scalar(QSqlDatabase::database(QStringLiteral("paquete")),
                         QStringLiteral("SELECT count(*) FROM DEFUNCIONES"))
                  .toInt(),
              6);
    cierraPaquete();
}

// Every way a send ends, through the window's own calls: what the status
// says, whether the window was disabled for the run, and that it is free
// again (the fixture checks that the window is free, the hourglass back to
// the arrow and no progress left in the status after every test).
TEST_F(Envio, EveryEndOfASendFreesTheWindowAndSaysItInTheStatus) {
    const QString trabajo = CarpetaTrabajo::raiz(session().sRutaDatos);
    const struct {
        const char *que;
        std::function<void()> prepara;
        bool causasExternas;
        const char *mensaje;  // how the last box begins
        int ocupaciones;      // 0: refused before anything ran
        const char *estado;   // the status after
    } casos[] = {
        {"sent", [] {}, false, "Se terminó la generación", 1, "Listo.........."},
        {"external causes sent", [] {}, true, "Se terminó la generación", 1, "Listo.........."},
        {"no destination", [this] { forma.textos[CajaCarpeta] = home.file(QStringLiteral("no-existe")); },
         false, "La carpeta ", 0, "antes"},
        {"no period", [this] { forma.periodos[1] = QStringLiteral("__/__/____"); }, true,
         "No ha capturado el rango de fechas del Envio", 0, "A T E N C I O N.........."},
        {"the work folder cannot be made",
         [&trabajo] {
             QDir(trabajo).removeRecursively();
             QFile f(trabajo);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         false, "Error en el envio de información.....", 1, ""},
        {"the archive fails, the database is kept", [this] { ASSERT_TRUE(QDir().mkpath(zip())); }, false,
         "Error al realizar el Envio, verifique por favor", 1, ""},
        {"the archive fails and the database cannot be kept",
         [this] {
             ASSERT_TRUE(QDir().mkpath(zip()));
             ASSERT_TRUE(QDir().mkpath(baseEnDatos()));
             QFile f(QDir(baseEnDatos()).filePath(QStringLiteral("x")));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         true, "Error en el envio de información.....", 1, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        forma.textos[CajaCarpeta] = destino;
        forma.periodos[1] = QStringLiteral("31/12/2012");
        QDir(destino).removeRecursively();
        QDir().mkpath(destino);
        QDir(baseEnDatos()).removeRecursively();
        QFile::remove(baseEnDatos());
        QFile::remove(trabajo);
        u.clear();
        u.setStatus(QStringLiteral("antes"));
        forma.ocupaciones = 0;
        bool ocupadaAlAvisar = false;
        u.onShow = [&](const ui::UiCall &) { ocupadaAlAvisar = ocupadaAlAvisar || forma.ocupada || u.busy_ != 0; };
        c.prepara();
        const bool listo = c.causasExternas ? forma.envios.cmdCausasExternas() : forma.envios.prGeneraEnvio();
        EXPECT_EQ(listo, QString::fromUtf8(c.mensaje).startsWith(QStringLiteral("Se terminó")));
        EXPECT_TRUE(u.lastMessage().startsWith(QString::fromUtf8(c.mensaje))) << u.lastMessage().toStdString();
        EXPECT_EQ(forma.ocupaciones, c.ocupaciones);
        EXPECT_FALSE(ocupadaAlAvisar) << "a box came up over the disabled window or the hourglass";
        EXPECT_FALSE(forma.ocupada);
        EXPECT_EQ(u.busy_, 0);
        EXPECT_EQ(u.status(), QString::fromUtf8(c.estado));
        if (c.ocupaciones > 0 && QString::fromUtf8(c.mensaje).startsWith(QStringLiteral("Error al"))) {
            // The run got as far as its progress before failing.
            EXPECT_TRUE(std::any_of(u.statusHistory.begin(), u.statusHistory.end(),
                                    [](const QString &t) { return t.endsWith(QLatin1Char('%')); }));
        }
    }
    QFile::remove(trabajo);
    QDir(baseEnDatos()).removeRecursively();
    QFile::remove(baseEnDatos());
}

TEST_F(Envio, DestinationAndProfileAreCheckedBeforeAnythingIsWritten) {
    forma.textos[CajaCarpeta] = QString();
    EXPECT_FALSE(forma.envios.prGeneraEnvio());
    EXPECT_EQ(forma.foco, int(CajaCarpeta));
    forma.textos[CajaCarpeta] = home.file(QStringLiteral("no-existe"));
    EXPECT_FALSE(forma.envios.prEnvioCausasExternas());
    EXPECT_TRUE(u.lastMessage().contains(QStringLiteral("no existe")));

    // A jurisdiction user may not send for a state.
    forma.textos[CajaCarpeta] = destino;
    session().iPerfilAcceso = 2;
    forma.textos[CajaPerfil] = QStringLiteral("1");
    forma.textos[CajaEntidad] = QStringLiteral("09");
    EXPECT_FALSE(forma.envios.prGeneraEnvio());
    EXPECT_TRUE(u.lastMessage().startsWith(QStringLiteral("Su perfil no le permite")));
    EXPECT_TRUE(QDir(paths::datosDir()).entryList({QStringLiteral("ENVIOCD*")}).isEmpty());
    EXPECT_TRUE(QDir(destino).isEmpty());
}

TEST_F(Envio, ChangingTheFolderAndCancelling) {
    u.files.enqueue(home.file(QStringLiteral("otra/")));
    forma.envios.cmdUbicacion();
    EXPECT_EQ(forma.texto(CajaCarpeta), home.file(QStringLiteral("otra")));
    u.files.enqueue(QString());
    forma.envios.cmdUbicacion();
    EXPECT_EQ(u.lastBox()->title, QStringLiteral("Herramientas DUVO"));
    EXPECT_EQ(forma.texto(CajaCarpeta), home.file(QStringLiteral("otra")));
}

TEST_F(Envio, TheChecksOfEnviarByProfile) {
    const struct {
        const char *perfil, *entidad, *sitio, *jur, *clues, *mpo;
        const char *mensaje;
        int foco;
    } casos[] = {
        {"1", "", "", "", "", "", "Especifique la Entidad Federativa", CajaEntidad},
        {"2", "09", "01", "", "", "", "Especifique la Jurisdicción Sanitaria", CajaJurisdiccion},
        {"3", "09", "", "88", "", "", "Especifique la Institución", CajaSitio},
        {"3", "09", "01", "", "X", "", "Especifique la Jurisdicción Sanitaria", CajaJurisdiccion},
        {"3", "09", "02", "88", "", "", "Especifique la CLUES", CajaClues},
        {"4", "09", "08", "88", "9997", "",
         "Especifique la localización del Servicio Médico Forense", CajaMunicipio},
    };
    for (const auto &c : casos) {
        forma.textos[CajaPerfil] = QLatin1String(c.perfil);
        forma.textos[CajaEntidad] = QLatin1String(c.entidad);
        forma.textos[CajaSitio] = QLatin1String(c.sitio);
        forma.textos[CajaJurisdiccion] = QLatin1String(c.jur);
        forma.textos[CajaClues] = QLatin1String(c.clues);
        forma.textos[CajaMunicipio] = QLatin1String(c.mpo);
        EXPECT_FALSE(forma.envios.cmdAceptar());
        EXPECT_EQ(u.lastMessage(), QString::fromUtf8(c.mensaje));
        EXPECT_EQ(forma.foco, c.foco);
    }
    // A reversed period.
    forma.textos[CajaPerfil] = QString();
    forma.periodos[0] = QStringLiteral("31/12/2012");
    forma.periodos[1] = QStringLiteral("01/01/2012");
    EXPECT_FALSE(forma.envios.cmdAceptar());
    EXPECT_EQ(u.lastMessage(),
              QStringLiteral("La Fecha Incial no puede ser mayor a la Final, verifique por favor"));
    EXPECT_TRUE(QDir(destino).isEmpty());
}

TEST_F(Envio, DuplicateFoliosAreThoseFoundMoreThanOnce) {
    // Folio 1 stands twice already; folio 40 three times.
    for (const char *t : {"1", "2", "3"})
        defuncion("000000040", QLatin1String(t), {{QStringLiteral("CEDOCAPT"), QStringLiteral("09")}});
    EXPECT_EQ(foliosDuplicados(QStringLiteral("DEFUNCIONES")), 2);
    EXPECT_EQ(foliosDuplicados(QStringLiteral("DEFFETAL")), 0);
    forma.envios.activa();
    EXPECT_EQ(forma.foco, -1);
    ASSERT_EQ(u.messages().size(), 1);
    EXPECT_EQ(u.lastMessage(),
              QStringLiteral("IMPORTANTE: \r\rLa Base de Datos de DEFUNCIONES tiene 2 folios "
                             "DUPLICADOS.Se recomienda aclarar la situación de los mismos, \rantes "
                             "de realizar envíos de información."));
}

TEST_F(Envio, LoadSetsStatePeriodFolderAndThePlaceFrameByProfile) {
    for (int perfil : {0, 1, 2, 3, 4}) {
        session().iPerfilAcceso = perfil;
        FormaEnvio f;
        f.envios.carga();
        EXPECT_EQ(f.texto(CajaEstado), QStringLiteral("09"));
        EXPECT_EQ(f.descripciones.value(CajaEstado), QStringLiteral("CIUDAD DE MÉXICO"));
        EXPECT_EQ(f.periodos[0], QStringLiteral("01/01/2012"));
        EXPECT_EQ(f.periodos[1], QStringLiteral("31/12/2012"));
        EXPECT_EQ(f.texto(CajaCarpeta), QDir::toNativeSeparators(paths::datosDir()));
        EXPECT_EQ(f.lugares, perfil < 3) << perfil;
        // A health unit and a forensic service see their own area, described.
        if (perfil >= 3) {
            EXPECT_EQ(f.texto(CajaPerfil), QString::number(perfil));
            EXPECT_EQ(f.texto(CajaSitio), QStringLiteral("01"));
            EXPECT_EQ(f.texto(CajaEntidad), QStringLiteral("09"));
            EXPECT_EQ(f.texto(CajaJurisdiccion), QStringLiteral("03"));
            EXPECT_EQ(f.texto(CajaMunicipio), QStringLiteral("010"));
            EXPECT_EQ(f.descripciones.value(CajaPerfil),
                      perfil == 3 ? QStringLiteral("UNIDAD MÉDICA")
                                  : QStringLiteral("SERVICIO MÉDICO FORENSE"));
            EXPECT_EQ(f.descripciones.value(CajaEntidad), QStringLiteral("CIUDAD DE MÉXICO"));
        } else {
            EXPECT_EQ(f.texto(CajaPerfil), QString()) << perfil;
        }
    }
}

TEST_F(Envio, ProfileDefaultsFillAndLockTheFields) {
    const struct {
        const char *perfil;
        const char *valores[5];  // institution, state, jurisdiction, municipality, CLUES
        bool abiertas[5];
    } casos[] = {
        {"0", {"", "36", "88", "888", "9997"}, {true, false, false, false, false}},
        {"1", {"", "", "88", "888", "9997"}, {true, true, false, false, false}},
        {"2", {"01", "", "", "888", "9997"}, {false, true, true, false, false}},
        {"3", {"", "", "88", "888", ""}, {true, true, false, false, true}},
        {"4", {"08", "", "88", "", "9997"}, {false, true, false, true, false}},
    };
    const int cajas[5] = {CajaSitio, CajaEntidad, CajaJurisdiccion, CajaMunicipio, CajaClues};
    session().iPerfilAcceso = 0;
    for (const auto &c : casos) {
        FormaEnvio f;
        f.vivo = true;
        f.setTexto(CajaSitio, QStringLiteral("05"));  // cleared by the profile
        f.setTexto(CajaPerfil, QLatin1String(c.perfil));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(f.texto(cajas[i]), QLatin1String(c.valores[i])) << c.perfil << " " << i;
            EXPECT_EQ(f.habilitada(cajas[i]), c.abiertas[i]) << c.perfil << " " << i;
        }
    }
    FormaEnvio f;
    f.vivo = true;
    f.setTexto(CajaPerfil, QStringLiteral("0"));
    EXPECT_EQ(f.descripciones.value(CajaPerfil), QStringLiteral("NACIONAL"));
    // A state user sees no description for the national profile.
    session().iPerfilAcceso = 1;
    f.setTexto(CajaPerfil, QStringLiteral("1"));
    f.setTexto(CajaPerfil, QStringLiteral("0"));
    EXPECT_EQ(f.descripciones.value(CajaPerfil), QString());
    EXPECT_EQ(f.texto(CajaEntidad), QStringLiteral("36"));
}

TEST_F(Envio, PlaceFieldDescriptionsAndOrderOfEntry) {
    {
        QString err;
        QSqlDatabase t = duvo::test::openScratch(paths::plantillaPath(), QStringLiteral("plantilla_prueba"));
        QSqlQuery q(t);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT OR REPLACE INTO CatSitios (IdSitio, Descrip, Inst) "
                                          "VALUES ('01', 'SECRETARIA DE SALUD', 'SSA')")));
        q = QSqlQuery();
        t.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plantilla_prueba"));
    FormaEnvio f;
    f.vivo = true;
    f.setTexto(CajaSitio, QStringLiteral("1"));
    EXPECT_EQ(f.texto(CajaSitio), QStringLiteral("01"));
    EXPECT_EQ(f.descripciones.value(CajaSitio), QStringLiteral("SECRETARIA DE SALUD"));
    f.setTexto(CajaSitio, QStringLiteral("7"));
    EXPECT_EQ(f.texto(CajaSitio), QStringLiteral("7"));
    EXPECT_EQ(f.descripciones.value(CajaSitio), QString());
    // The state office has no row of its own.
    f.setTexto(CajaEntidad, QStringLiteral("09"));
    f.setTexto(CajaMunicipio, QStringLiteral("777"));
    EXPECT_EQ(f.descripciones.value(CajaMunicipio), QStringLiteral("OFICINA ESTATAL"));
    // A state change empties an open CLUES.
    f.setTexto(CajaClues, QStringLiteral("DFSSA000001"));
    f.setTexto(CajaEntidad, QStringLiteral("15"));
    EXPECT_EQ(f.texto(CajaClues), QString());

    // Entering out of order.
    FormaEnvio g;
    EXPECT_FALSE(g.envios.entra(CajaSitio));
    EXPECT_EQ(u.lastMessage(), QStringLiteral("Especifique el Perfil"));
    EXPECT_EQ(g.foco, int(CajaPerfil));
    g.textos[CajaSitio] = QStringLiteral("01");
    g.textos[CajaEntidad] = QStringLiteral("09");
    EXPECT_FALSE(g.envios.entra(CajaClues));
    EXPECT_EQ(u.lastMessage(), QStringLiteral("Especifique la Jurisdicción Sanitaria"));
    EXPECT_EQ(g.foco, int(CajaJurisdiccion));
    g.textos[CajaJurisdiccion] = QStringLiteral("03");
    EXPECT_TRUE(g.envios.entra(CajaClues));
}

TEST_F(Envio, LeavingAFieldChecksItsCodeAndOffersThePicker) {
    catalog::ScriptedPickerOpener picker;
    FormaEnvio f;
    f.vivo = true;
    // A national state code is shown but refused; the picker writes its choice.
    f.setTexto(CajaEntidad, QStringLiteral("36"));
    const int beeps = u.beeps;
    picker.answers.enqueue(catalog::PickerAnswer::byKey(QStringLiteral("09")));
    EXPECT_FALSE(f.envios.valida(CajaEntidad));
    EXPECT_EQ(u.beeps, beeps + 1);
    EXPECT_TRUE(f.envios.sinAvance());
    EXPECT_EQ(f.texto(CajaEntidad), QStringLiteral("09"));
    for (const auto &r : catalog::ScriptedPickerOpener::rowsOf(*picker.last()))
        EXPECT_NE(r.key, QStringLiteral("36"));
    // Left again, the chosen code passes.
    EXPECT_TRUE(f.envios.valida(CajaEntidad));
    EXPECT_FALSE(f.envios.sinAvance());
    // "9" is written back as "09".
    f.setTexto(CajaEntidad, QStringLiteral("9"));
    EXPECT_TRUE(f.envios.valida(CajaEntidad));
    EXPECT_EQ(f.texto(CajaEntidad), QStringLiteral("09"));

    // A state user leaving an empty profile gets the profiles 2, 3 and 4; a
    // cancelled picker leaves the field as it was.
    session().iPerfilAcceso = 1;
    EXPECT_FALSE(f.envios.valida(CajaPerfil));
    QStringList claves;
    for (const auto &r : catalog::ScriptedPickerOpener::rowsOf(*picker.last())) claves << r.key;
    EXPECT_EQ(claves, (QStringList{"2", "3", "4"}));
    EXPECT_EQ(f.texto(CajaPerfil), QString());
    // A municipality needs its state first.
    FormaEnvio g;
    EXPECT_FALSE(g.envios.valida(CajaMunicipio));
    EXPECT_EQ(g.foco, int(CajaEntidad));
}

TEST(BitacoraEnvio, ColumnsDatesAndCaption) {
    EXPECT_EQ(columnasBitEnvio().size(), 22);
    EXPECT_EQ(columnasBitEnvio().at(1).columna, QStringLiteral("FECHA_CREA"));
    EXPECT_EQ(fechaCorta(QStringLiteral("2012-03-25")), QStringLiteral("25/03/12"));
    EXPECT_EQ(fechaCorta(QStringLiteral("25/03/2012")), QStringLiteral("25/03/12"));
    EXPECT_EQ(fechaCorta(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(tituloRegistro(3, 10), QStringLiteral("Envios.  Registro: 3 de 10"));
}

#ifdef SEND_KILL_CHILD_EXE
// A send killed at random moments over its whole run, many times: the next
// start, or the next send, leaves nothing of it behind but finished archives;
// the database folder holds what it held before.
TEST_F(Envio, AKilledSendLeavesNothingAfterTheNextStartOrSend) {
    ASSERT_TRUE(db::exec(db::cnBD(),
                         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                        "WHERE i < 3000) INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, "
                                        "DEFTIPFORM, DEFNOMBRE) SELECT '09', printf('5%08d', i), '1', "
                                        "printf('%0200d', i) FROM n")));
    db::closeCnBD();
    catalog::cierraPlantilla();
    const auto entradas = [](const QString &carpeta) {
        return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                       QDir::NoDotAndDotDot);
    };
    const QStringList datosAntes = entradas(paths::datosDir());
    // Only whole archives may stay in the destination.
    const auto soloArchivosEnteros = [&] {
        for (const QString &f : entradas(destino)) {
            SCOPED_TRACE(f.toStdString());
            EXPECT_TRUE(f.startsWith("ENVIOCD") && f.endsWith(".ZIP"));
            QList<formats::ArchiveEntry> miembros;
            QString err;
            EXPECT_TRUE(formats::listArchive(QDir(destino).filePath(f), &miembros, &err))
                << err.toStdString();
            EXPECT_EQ(miembros.size(), 1);
        }
    };
    auto arranca = [&](QProcess &p) {
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(SEND_KILL_CHILD_EXE), {session().sRutaBD, destino});
        return p.waitForStarted() && p.waitForReadyRead(20000);
    };
    // How long one whole send takes here: the kills fall inside it.
    qint64 duracion = 0;
    {
        QProcess p;
        ASSERT_TRUE(arranca(p));
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(p.waitForFinished(60000));
        duracion = std::max<qint64>(t.nsecsElapsed() / 1000, 2000);  // microseconds
        ASSERT_TRUE(p.readAll().contains("fin ok"));
    }
    QRandomGenerator azar(20261214);
    int interrumpidas = 0;
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        QProcess p;
        ASSERT_TRUE(arranca(p));
        QThread::usleep(azar.bounded(qint64(0), duracion));
        p.kill();
        p.waitForFinished();
        if (!p.readAll().contains("fin")) ++interrumpidas;
        if (i % 2 == 0) {
            // The next start.
            limpiaTemporales();
        } else {
            // The next send, to the same destination.
            OrdenPaquete o;
            o.rutaBD = session().sRutaBD;
            SeleccionLugar lugar;
            lugar.estado = QStringLiteral("36");
            o.condiciones = condicionesCompletas(lugar);
            const ResultadoEnvio r =
                generaEnvio(o, nombraEnvio(session().sNombreBD,
                                           QDateTime::currentDateTime().addDays(1), destino));
            EXPECT_FALSE(r.fallo) << r.fallo->texto().toStdString();
            EXPECT_EQ(r.cuentas.defunciones, 3009);
        }
        EXPECT_EQ(entradas(paths::datosDir()), datosAntes);
        soloArchivosEnteros();
    }
    EXPECT_GT(interrumpidas, 4);
}

// A send killed while its archive is being written beside its final name, in
// the destination folder: the next start removes that part file.
TEST_F(Envio, TheNextStartRemovesThePartFileOfASendKilledWhileItWrites) {
    // Names that do not compress to nothing, so the archive takes a while.
    ASSERT_TRUE(db::exec(db::cnBD(),
                         QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                        "WHERE i < 6000) INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, "
                                        "DEFTIPFORM, DEFNOMBRE) SELECT '09', printf('5%08d', i), '1', "
                                        "hex(randomblob(150)) FROM n")));
    db::closeCnBD();
    catalog::cierraPlantilla();
    const auto partes = [&] {
        return QDir(destino).entryList({QStringLiteral(".ENVIOCD*.part")}, QDir::Files | QDir::Hidden);
    };
    int enParte = 0;
    for (int i = 0; i < 40 && enParte < 3; ++i) {
        SCOPED_TRACE(i);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(SEND_KILL_CHILD_EXE), {session().sRutaBD, destino});
        ASSERT_TRUE(p.waitForStarted() && p.waitForReadyRead(20000));
        // Killed as soon as its part file shows.
        bool visto = false;
        for (;;) {
            if (!partes().isEmpty()) {
                p.kill();
                visto = true;
                break;
            }
            if (p.waitForFinished(0)) break;
            QThread::usleep(200);
        }
        p.waitForFinished();
        if (visto && !partes().isEmpty()) ++enParte;
        limpiaTemporales();  // the next start
        EXPECT_TRUE(partes().isEmpty()) << partes().join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(CarpetaTrabajo::raiz()));
    }
    EXPECT_EQ(enParte, 3);
}
#endif
