// Code-to-description look-ups: every mode, the special codes, the statement
// look-up and its refusals.
#include "catalog_fixture.h"

#include "catalog_lookup/lookups.h"
#include "common/paths.h"

using namespace duvo;
using namespace duvo::catalog;
using duvo::test::CatalogTest;

namespace {
const QString kNo = QStringLiteral("CVE INEXISTENTE");

struct Case {
    const char *a, *b, *c;
    int mode;
    const char *expect;  // nullptr: CVE INEXISTENTE
};
}  // namespace

class LookupTest : public CatalogTest {};

TEST_F(LookupTest, StateModes) {
    const Case cases[] = {
        {"36", "", "", 4, "EXTRANJERO"},      {"88", "", "", 4, "NO APLICA"},
        {"88", "", "", 0, nullptr},           {"33", "", "", 0, "ESTADOS UNIDOS DE NORTEAMERICA"},
        {"36", "", "", 0, "EXTRANJERO"},      {"99", "", "", 0, "SE IGNORA"},
        {"33", "", "", 2, nullptr},           {"99", "", "", 2, nullptr},
        {"32", "", "", 2, "ZACATECAS"},       {"00", "", "", 2, "NO ESPECIFICADO"},
        {"36", "", "", 1, nullptr},           {"88", "", "", 1, nullptr},
        {"35", "", "", 1, "OTROS PAISES"},    {"34", "", "", 3, nullptr},
        {"36", "", "", 3, nullptr},           {"99", "", "", 3, "SE IGNORA"},
        {"1", "", "", 0, nullptr},  // not padded: no row until padded
        {"", "", "", 0, nullptr},   // an empty code is asked as it is
        {"7", "", "", 17, nullptr}, // any other mode behaves as 0
        {"01", "", "", 17, "AGUASCALIENTES"},
    };
    for (const Case &c : cases) {
        QSqlError err;
        const QString got = fnDescripcionEstado(QString::fromUtf8(c.a), c.mode, &err);
        EXPECT_FALSE(err.isValid());
        EXPECT_EQ(got, c.expect ? QString::fromUtf8(c.expect) : kNo)
            << "state " << c.a << " mode " << c.mode;
    }
}

TEST_F(LookupTest, MunicipalityModes) {
    // 777 refused in every mode; 888 only with mode 4; 999 refused only with mode 2.
    const Case cases[] = {
        {"01", "777", "", 0, nullptr}, {"01", "777", "", 2, nullptr}, {"01", "777", "", 4, nullptr},
        {"01", "888", "", 0, nullptr}, {"01", "888", "", 2, nullptr}, {"01", "888", "", 4, "NO APLICA"},
        {"01", "999", "", 0, "SE IGNORA"}, {"01", "999", "", 2, nullptr}, {"01", "999", "", 4, "SE IGNORA"},
        {"01", "002", "", 2, "ASIENTOS"}, {"02", "002", "", 0, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fnDescripcionMunicipio(QString::fromUtf8(c.a), QString::fromUtf8(c.b), c.mode),
                  c.expect ? QString::fromUtf8(c.expect) : kNo)
            << c.a << "/" << c.b << " mode " << c.mode;
}

TEST_F(LookupTest, LocalityModes) {
    const Case cases[] = {
        {"01", "001", "8888", 2, nullptr}, {"01", "001", "9999", 2, nullptr},
        {"01", "001", "8888", 0, "NO APLICA"}, {"01", "001", "9999", 0, "SE IGNORA"},
        {"01", "001", "0004", 2, "SAN ANTONIO"}, {"01", "002", "0004", 0, nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fnDescripcionLocalidad(QString::fromUtf8(c.a), QString::fromUtf8(c.b),
                                         QString::fromUtf8(c.c), c.mode),
                  c.expect ? QString::fromUtf8(c.expect) : kNo)
            << c.a << "/" << c.b << "/" << c.c << " mode " << c.mode;
}

TEST_F(LookupTest, JurisdictionDependsOnTheMunicipality) {
    // a = state, b = jurisdiction, c = municipality
    const Case cases[] = {
        {"01", "99", "999", 0, "SE IGNORA"},  // 99 counts for municipality 999
        {"01", "99", "001", 0, nullptr},      // ... not for an ordinary one, even when paired
        {"01", "00", "000", 0, "NO ESPECIFICADA"},
        {"01", "88", "999", 0, nullptr},      // 88 never
        {"01", "01", "001", 0, "AGUASCALIENTES"},
        {"01", "02", "001", 0, nullptr},      // jurisdiction that does not serve the municipality
        {"02", "01", "001", 0, "ENSENADA"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fnDescripcionJurisdiccion(QString::fromUtf8(c.a), QString::fromUtf8(c.b),
                                            QString::fromUtf8(c.c)),
                  c.expect ? QString::fromUtf8(c.expect) : kNo)
            << c.a << "/" << c.b << "/" << c.c;
}

TEST_F(LookupTest, CatalogueLookUp) {
    EXPECT_EQ(fnDescripcionCatalogo(lookup("CATSEXO", "IDSexo", "2")), "MUJER");
    EXPECT_EQ(fnDescripcionCatalogo(lookup("CatSexo", "IdSexo", "3")), kNo);
    // the catalogue's not-applicable key excluded by the caller
    EXPECT_EQ(fnDescripcionCatalogo(lookup("CATOCUHA", "LLAVEOCU", "88", {"88"})), kNo);
    EXPECT_EQ(fnDescripcionCatalogo(lookup("CATOCUHA", "LLAVEOCU", "41", {"88"})), "AGRICULTORES");
    // only some keys allowed (the minutes unit of the cause grid)
    CatalogLookup minutos = lookup("CatTipoEdad", "IdTipoEdad", "3");
    minutos.allowed = {"5", "4", "8", "9"};
    EXPECT_EQ(fnDescripcionCatalogo(minutos), kNo);
    minutos.values = {"4"};
    EXPECT_EQ(fnDescripcionCatalogo(minutos), "MINUTOS");
    // another description column (health units)
    CatalogLookup clues = lookup("CatCLUES", "CLUES", "ASSSA000012", {"9997"});
    clues.column = "NOM_UNI";
    EXPECT_EQ(fnDescripcionCatalogo(clues), "CENTRO DE SALUD URBANO");
    // a Null description reads as the empty text
    EXPECT_EQ(fnDescripcionCatalogo(lookup("CATOCUHA", "LLAVEOCU", "A1")), "");
    // several key columns
    CatalogLookup loc;
    loc.table = "CATLOCAL";
    loc.keyColumns = {"EDO", "MPO", "LOC"};
    loc.values = {"01", "001", "0002"};
    EXPECT_EQ(fnDescripcionCatalogo(loc), "ARELLANO");
}

TEST_F(LookupTest, NameOfAnIcdCodeOnlyWithUpperCaseCB) {
    const CatalogLookup q = lookup("CatCIE10", "Clave", "R05X");
    EXPECT_EQ(fnDescripcionCatalogo(q, "CB"), "TOS");
    // "cb" reads Descrip, which CatCIE10 lacks: refused, not answered from Nombre
    QSqlError err;
    EXPECT_EQ(fnDescripcionCatalogo(q, "cb", &err), "");
    EXPECT_TRUE(err.isValid());
}

TEST_F(LookupTest, SeveralRowsGiveTheFirst) {
    // CatJurisdMpo has no description; CATJURISD rows of one state in key order
    CatalogLookup q;
    q.table = "CATJURISD";
    q.keyColumns = {"EDO"};
    q.values = {"01"};
    EXPECT_EQ(fnDescripcionCatalogo(q), "NO ESPECIFICADA");
}

TEST_F(LookupTest, EmptyRequestTouchesNoDatabase) {
    db_ = QSqlDatabase();
    db::closeCnBD();  // nothing open: an empty request must not need it
    QSqlError err;
    EXPECT_EQ(fnDescripcionCatalogo(CatalogLookup{}, QString(), &err), "");
    EXPECT_FALSE(err.isValid());
    EXPECT_EQ(fnDescripcionCatalogoBase(CatalogLookup{}, &err), "");
    EXPECT_FALSE(err.isValid());
    EXPECT_TRUE(ui_.calls.isEmpty());
}

TEST_F(LookupTest, QuotesInCodesAreOnlyValues) {
    EXPECT_EQ(fnDescripcionEstado("01' OR '1'='1", 4), kNo);
    EXPECT_EQ(fnDescripcionCatalogo(lookup("CatSexo", "IdSexo", "x' OR 1=1 --")), kNo);
    EXPECT_EQ(fnDescripcionMunicipio("01", "001'--", 0), kNo);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(LookupTest, NamesOutsideTheFixedListsAreRefused) {
    const CatalogLookup bad[] = {
        lookup("Usuarios", "Nom_Usu", "x"),                  // not a catalogue
        lookup("CatSexo; DROP TABLE CatSexo", "IdSexo", "1"),  // not a name
        lookup("CatSexo", "IdSexo = IdSexo OR 1", "1"),      // not a column
        lookup("CatSexo", "NoSuchColumn", "1"),
    };
    for (const CatalogLookup &q : bad) {
        QSqlError err;
        EXPECT_EQ(fnDescripcionCatalogo(q, QString(), &err), "") << q.table.toStdString();
        EXPECT_TRUE(err.isValid());
    }
    EXPECT_EQ(fnDescripcionCatalogo(lookup("CatSexo", "IdSexo", "1")), "HOMBRE");
}

TEST_F(LookupTest, DatabaseErrorGoesToTheCallerOrIsShown) {
    exec("DROP TABLE CatEstados");
    QSqlError err;
    EXPECT_EQ(fnDescripcionEstado("01", 0, &err), "");
    EXPECT_TRUE(err.isValid());
    EXPECT_TRUE(ui_.messages().isEmpty());
    // without a place for the error, the user is told
    EXPECT_EQ(fnDescripcionEstado("01", 0), "");
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_TRUE(ui_.lastMessage().contains(" - ")) << ui_.lastMessage().toStdString();
}

TEST_F(LookupTest, TemplateLookUpReadsTheTemplateWhateverIsOpen) {
    ASSERT_TRUE(paths::ensureDataDirs());
    {
        QSqlDatabase t = test::openScratch(paths::plantillaPath(), "tpl_setup");
        test::loadCatalogues(t);
        ASSERT_TRUE(db::exec(t, "UPDATE CatEstados SET DESCRIP = 'EN PLANTILLA' WHERE EDO = '01'"));
    }
    db::closeConnection("tpl_setup");
    EXPECT_EQ(fnDescripcionCatalogoBase(lookup("CatEstados", "Edo", "01")), "EN PLANTILLA");
    EXPECT_EQ(fnDescripcionCatalogo(lookup("CatEstados", "Edo", "01")), "AGUASCALIENTES");
    EXPECT_EQ(fnDescripcionCatalogoBase(lookup("CatEstados", "Edo", "77")), kNo);
    db::closeConnection(kCnPlantilla);
}

TEST_F(LookupTest, TemplateMissingIsAnError) {
    QSqlError err;
    EXPECT_EQ(fnDescripcionCatalogoBase(lookup("CatEstados", "Edo", "01"), &err), "");
    EXPECT_TRUE(err.isValid());
}
