/*
 * Checks the schema that db::applySchema and db::ensureTemplate lay down. It covers every table
 * and seed row of a fresh template, refusal to touch a template file that already exists, a second
 * application that keeps existing rows, and the uniqueness rules of the keys. Each test works in
 * its own test::TempHome. Tests that open a connection give it their own name, let every handle go
 * out of scope by ending an inner block, and only then call db::closeConnection.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlQuery>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/paths.h"
#include "test_support.h"

using namespace duvo;

TEST(Schema, FreshDataFolderGetsTemplateWithEveryTableAndSeeds) {
    test::TempHome home;
    QString err;
    // ensureTemplate reports its reason through err, and streaming err into the assertion shows
    // why the template could not be made.
    ASSERT_TRUE(db::ensureTemplate(&err)) << err.toStdString();
    ASSERT_TRUE(QFile::exists(paths::plantillaPath()));

    ASSERT_TRUE(db::openFile(paths::plantillaPath(), "tpl", &err)) << err.toStdString();
    {
        QSqlDatabase d = QSqlDatabase::database("tpl");
        // The new file's userVersion must equal db::schemaVersion(), so the template is built at
        // the current schema.
        EXPECT_EQ(db::userVersion(d), db::schemaVersion());
        for (const char *t : {"DEFUNCIONES", "DEFFETAL", "Usuarios", "DUVOCfgIni",
                              "DEFUNCIONESMovimientos", "DEFUNCIONESBorradosCancelados",
                              "DEFUNCIONES_BITACORA", "CatEstados", "CATMPO", "CATLOCAL",
                              "CATJURISD", "CatJurisdMpo", "CATCLUES", "CatCIE10", "CatSitios",
                              "CatPerfil", "CatTipoHojaCertificado", "CATDEREC", "CATOCUHA",
                              "TipoSiNo_tsn", "TipoDeSexo_tds", "DEFUNCIONES_BITACORA_FETAL",
                              "BITENVIO", "BITRECEP", "CATOFI", "Capitulo", "LISTADET",
                              "LISTAMX", "PRINCAU", "GBDMORTA", "Lista_becker", "CatVig_Epi",
                              "PROGRAMA", "ENFERMED", "PROGENF", "POBLAC", "NVR36", "SEMANAS",
                              "CATGPOEDAD", "CATVARIABLES", "CatTipoCausaFet"})
            EXPECT_TRUE(db::tableExists(d, t)) << t;
        // The programme reports replace a disease number by its ICD-10 codes.
        EXPECT_TRUE(db::columns(d, "PROGRAMADESGLOCE").contains("CIE10", Qt::CaseInsensitive));
        // Seeds: the federal entities with the special codes, profiles, sheet types, config row.
        EXPECT_EQ(db::scalar(d, "SELECT count(*) FROM CatEstados").toInt(), 38);
        // The code is passed as the string "36", and that row carries the name of the whole
        // country rather than a single state.
        EXPECT_EQ(db::scalar(d, "SELECT Descrip FROM CatEstados WHERE Edo = ?", {"36"}).toString(),
                  "ESTADOS UNIDOS MEXICANOS");
        EXPECT_EQ(db::scalar(d, "SELECT count(*) FROM CatPerfil").toInt(), 5);
        // Sheet type 2 is compared as the quoted text '2'.
        EXPECT_EQ(db::scalar(d, "SELECT Descrip FROM CatTipoHojaCertificado WHERE "
                                "IdTipoHojaCertificado = '2'").toString(),
                  "CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)");
        // Exactly one configuration row with IdSistema = 1 is seeded, the row the working-database
        // tests read from.
        EXPECT_EQ(db::scalar(d, "SELECT count(*) FROM DUVOCfgIni WHERE IdSistema = 1").toInt(), 1);
        // Catalogues filled by the update package ship empty.
        EXPECT_EQ(db::scalar(d, "SELECT count(*) FROM CatCIE10").toInt(), 0);
    }
    db::closeConnection("tpl");
    // No temporary file is left beside it.
    const QStringList left = QDir(paths::datosDir()).entryList(QDir::Files | QDir::Hidden);
    // QDir::Hidden also counts dot-named temporary copies, so any leftover from building the
    // template would show up here beside DUVO0000.mdb.
    EXPECT_EQ(left, QStringList{"DUVO0000.mdb"});
}

TEST(Schema, ExistingTemplateIsNeverReplacedEvenWhenDamaged) {
    test::TempHome home;
    ASSERT_TRUE(paths::ensureDataDirs());
    {
        QFile f(paths::plantillaPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Text without a database header stands in the template's place, as a damaged or foreign
        // file would.
        f.write("this is not a database at all, but somebody's file");
    }
    const QByteArray before = test::fileBytes(paths::plantillaPath());
    QString err;
    // ensureTemplate must fail, name the file in its reason, and leave every byte unchanged: an
    // existing template is never rebuilt over.
    EXPECT_FALSE(db::ensureTemplate(&err));
    EXPECT_TRUE(err.contains("DUVO0000.mdb")) << err.toStdString();
    EXPECT_EQ(test::fileBytes(paths::plantillaPath()), before);
}

TEST(Schema, ApplyingTwiceKeepsRowsAndKeysCompareWithoutCase) {
    test::TempHome home;
    {
        QSqlDatabase d = test::openScratch(home.file("s.db"), "s");
        QSqlError e;
        ASSERT_TRUE(db::applySchema(d, &e)) << db::errorText(e).toStdString();
        // The CLUES value is written in lower case. The upper-case lookup below then proves both
        // that the row survived the second applySchema and that the key compares without case.
        ASSERT_TRUE(db::exec(d, "INSERT INTO CATCLUES (CLUES, NOM_UNI) VALUES ('dfssa000001', 'X')",
                             {}, &e));
        ASSERT_TRUE(db::applySchema(d, &e)) << db::errorText(e).toStdString();
        EXPECT_EQ(db::scalar(d, "SELECT NOM_UNI FROM CATCLUES WHERE CLUES = ?", {"DFSSA000001"})
                      .toString(),
                  "X");
        // The same key in upper case is rejected as a unique violation, so values that differ only
        // in case cannot both be stored.
        EXPECT_FALSE(db::exec(d, "INSERT INTO CATCLUES (CLUES) VALUES ('DFSSA000001')", {}, &e));
        EXPECT_TRUE(db::isUniqueViolation(e));
    }
    db::closeConnection("s");
}

TEST(Schema, DeathCertificateKeyHasTenColumns) {
    test::TempHome home;
    {
        QSqlDatabase d = test::openScratch(home.file("k.db"), "k");
        QSqlError e;
        ASSERT_TRUE(db::applySchema(d, &e));
        // The key columns get fixed values except DEFTIPFORM, which is bound as the single
        // parameter. Each insert therefore differs only in that column, and the empty strings
        // still take part in the key because they are not NULL.
        const QString ins =
            "INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFFECH_DEF, DEFNIVCAPT_CRE, "
            "DEFINSTCAPT_CRE, DEFEDOCAPT_CRE, DEFJURCAPT_CRE, DEFMPOCAPT_CRE, DEFCLUESCAPT_CRE, "
            "DEFTIPFORM) VALUES ('09','120000001','01/02/2012','1','01','09','03','','',?)";
        ASSERT_TRUE(db::exec(d, ins, {"1"}, &e)) << db::errorText(e).toStdString();
        EXPECT_TRUE(db::exec(d, ins, {"2"}, &e));    // another sheet of the same folio
        EXPECT_FALSE(db::exec(d, ins, {"1"}, &e));   // all ten equal: duplicate
        EXPECT_TRUE(db::isUniqueViolation(e));
    }
    db::closeConnection("k");
}
