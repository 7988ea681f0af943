// The printed certificate: the work table's rewrites, the report run by the full
// key, the caption, the table dropped afterwards, and a PDF read back.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/testing/scripted_ui.h"
#include "reports_engine/print_certificate.h"
#include "reports_engine/report_service.h"
#include "test_support.h"

using namespace duvo;
using namespace duvo::test;

namespace {

// Builds the full key of the first SetUp row: capture state 14, folio 120000001, its date, and its
// creation level, institution, state and jurisdiction. Municipality and CLUES are '' as stored,
// and only the form type varies, so "1" and "2" pick two rows that share every other field.
LlaveCertificado llave(const QString &tipForm) {
    LlaveCertificado k;
    k.CEDOCAPT = QStringLiteral("14");
    k.DEFFOLIO = QStringLiteral("120000001");
    k.DEFFECH_DEF = QStringLiteral("02/01/2012");
    k.DEFNIVELCAPT = QStringLiteral("1");
    k.DEFINSTCAPT = QStringLiteral("00");
    k.DEFEDOCAPT = QStringLiteral("14");
    k.DEFJURCAPT = QStringLiteral("01");
    k.DEFMPOCAPT = QStringLiteral("");
    k.DEFCLUESCAPT = QStringLiteral("");
    k.DEFTIPFORM = tipForm;
    return k;
}

// Each test gets a fresh database file in a temporary home, with the schema, the seeds and a small
// set of catalogue and death rows.
class CertificateTest : public ::testing::Test {
protected:
    // The two DEFUNCIONES rows share folio, date and creation key and differ only in DEFTIPFORM,
    // so a lookup that ignored the form type would find both. The second row's sex code '7' has no
    // CatSexo row.
    void SetUp() override {
        const QString path = home.file(QStringLiteral("DUVO1214.mdb"));
        // The temporary QFile creates an empty file at the path and closes it when the statement
        // ends, before the connection opens it.
        QFile(path).open(QIODevice::WriteOnly);
        QString err;
        ASSERT_TRUE(db::openCnBD(path, &err)) << err.toStdString();
        QSqlError e;
        // The tables come first, then the seeds and the script's rows that go into them.
        ASSERT_TRUE(db::applySchema(db::cnBD(), &e)) << db::errorText(e).toStdString();
        ASSERT_TRUE(db::applySeeds(db::cnBD(), &e)) << db::errorText(e).toStdString();
        ASSERT_TRUE(db::execScript(db::cnBD(), QStringLiteral(R"(
            INSERT INTO CatSiNo VALUES ('1', 'SI'), ('2', 'NO');
            INSERT INTO CATMPO (EDO, MPO, DESCRIP) VALUES ('14', '039', 'GUADALAJARA'), ('14', '120', 'ZAPOPAN');
            INSERT INTO CATLOCAL VALUES ('14', '039', '0001', 'GUADALAJARA CENTRO');
            INSERT INTO CatCIE10 (Clave, Nombre) VALUES ('I219', 'INFARTO AGUDO DEL MIOCARDIO, SIN OTRA ESPECIFICACION');
            INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFFECH_DEF, DEFNIVCAPT_CRE, DEFINSTCAPT_CRE, DEFEDOCAPT_CRE,
                DEFJURCAPT_CRE, DEFMPOCAPT_CRE, DEFCLUESCAPT_CRE, DEFTIPFORM, DEFNOMBRE, DEFAPEPATER, DEFAPEMATER,
                DEFSEXO, DEFNACION, DEFCLV_EDA, DEFEDAD, DEFENT_HAB, DEFDEL_HAB, DEFLOC_HAB, DEFENT_DEF, DEFDEL_DEF,
                DESCAUSA1, CVETPO_C1, TIEMPO_C1, CAUSA1, DESCAUSA2, CVETPO_C2, TIEMPO_C2, DEFCAUSABAS, DEFATENCIO,
                DEFVEREPI, DEFVERMAT, DEFRECTIFICA, DEFOFICIAL, DEFLIBRONUM)
            VALUES ('14', '120000001', '02/01/2012', '1', '00', '14', '01', '', '', '1', 'JUAN', 'PEREZ', 'LOPEZ',
                '1', '', '3', 45, '14', '039', '0001', '14', '120',
                'INFARTO AGUDO DEL MIOCARDIO', '0', '2', 'I219', 'HIPERTENSION', '', '10', 'I219', '1',
                '1', '0', NULL, NULL, '');
            INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFFECH_DEF, DEFNIVCAPT_CRE, DEFINSTCAPT_CRE, DEFEDOCAPT_CRE,
                DEFJURCAPT_CRE, DEFMPOCAPT_CRE, DEFCLUESCAPT_CRE, DEFTIPFORM, DEFNOMBRE, DEFAPEPATER, DEFAPEMATER, DEFSEXO)
            VALUES ('14', '120000001', '02/01/2012', '1', '00', '14', '01', '', '', '2', 'OTRA', 'HOJA', 'VERDE', '7');
        )"),
                                   &e))
            << db::errorText(e).toStdString();
    }

    QVariantMap row(const QString &tipForm) {
        QSqlQuery q(db::cnBD());
        // The work table holds DEFTIPFORM rewritten as "<code> - <description>", so the match is
        // on the code followed by " - ", e.g. "1 - %" for the original sheet.
        q.prepare(QStringLiteral("SELECT * FROM Defunciones_Imprime WHERE DEFTIPFORM LIKE ?"));
        q.addBindValue(tipForm + QStringLiteral(" - %"));
        QVariantMap m;
        // On a failed query or no matching row the map stays empty, which callers check with
        // isEmpty or see as null values. Column names are upper-cased so lookups do not depend on
        // how the table spells them.
        if (q.exec() && q.next())
            for (int i = 0; i < q.record().count(); ++i)
                m.insert(q.record().fieldName(i).toUpper(), q.value(i));
        return m;
    }

    TempHome home;
    // Records the messages and boxes the code under test shows, read back through messages(),
    // lastMessage() and lastBox().
    ui::ScriptedUi ui;
};

}  // namespace

TEST_F(CertificateTest, WorkTableRewritesCodesEmptiesAndFlags) {
    QString err;
    int rows = 0;
    // rows receives how many rows were copied into the work table.
    ASSERT_TRUE(preparaDefuncionesImprime(db::cnBD(), llave(QStringLiteral("1")), &err, &rows))
        << err.toStdString();
    EXPECT_EQ(rows, 1);  // the full key picks one of the two rows of the folio
    const QVariantMap r = row(QStringLiteral("1"));
    ASSERT_FALSE(r.isEmpty());
    // Each entry pairs a column with its printed form. Catalogue columns become "code -
    // description", and an empty or null code becomes " - ". CAUSA1, DEFCLV_EDA and DEFNOMBRE stay
    // as stored, and DEFVEREPI and DEFVERMAT print only the description.
    const std::pair<const char *, QVariant> expected[] = {
        {"DEFSEXO", QStringLiteral("1 - HOMBRE")},
        {"DEFNACION", QStringLiteral(" - ")},  // empty code, no match
        {"DEFEDAD", QStringLiteral("45 - AÑOS")},
        {"DEFCLV_EDA", QStringLiteral("3")},  // the unit itself stays bare
        {"DEFLOC_HAB", QStringLiteral("0001 - GUADALAJARA CENTRO")},
        {"DEFDEL_HAB", QStringLiteral("039 - GUADALAJARA")},
        {"DEFENT_HAB", QStringLiteral("14 - JALISCO")},
        {"DEFDEL_DEF", QStringLiteral("120 - ZAPOPAN")},
        {"DEFLOC_DEF", QStringLiteral(" - ")},  // null locality
        {"TIEMPO_C1", QStringLiteral("2 - HORAS")},
        {"TIEMPO_C2", QStringLiteral("10 - ")},  // duration with an empty unit
        {"CVETPO_C2", QStringLiteral(" - ")},
        {"CAUSA1", QStringLiteral("I219")},
        {"DESCAUSA3", QStringLiteral(" - ")},  // an empty cause line
        {"CVETPO_C3", QStringLiteral(" - ")},
        {"TIEMPO_C3", QStringLiteral(" - ")},
        {"CAUSA6A", QStringLiteral(" - ")},
        {"DEFCAUSABAS",
         QStringLiteral("I219 - INFARTO AGUDO DEL MIOCARDIO, SIN OTRA ESPECIFICACION")},
        {"DEFATENCIO", QStringLiteral("1 - SI")},
        {"DEFOFICIAL", QStringLiteral(" - ")},
        {"DEFLIBRONUM", QStringLiteral(" - ")},
        {"DEFVEREPI", QStringLiteral("SI")},
        {"DEFVERMAT", QStringLiteral("NO")},
        {"DEFRECTIFICA", QVariant()},  // null stays null
        {"DEFTIPFORM", QStringLiteral("1 - CERTIFICADO ORIGINAL (HOJA BLANCA)")},
        {"DEFNOMBRE", QStringLiteral("JUAN")},
    };
    for (const auto &[col, value] : expected) {
        const QVariant got = r.value(QLatin1String(col));
        // A null QVariant in the table means the column must stay null; every other value is
        // compared as text.
        if (value.isNull())
            EXPECT_TRUE(got.isNull()) << col;
        else
            EXPECT_EQ(got.toString(), value.toString()) << col;
    }

    // The other sheet: a code with no catalogue row keeps the code and " - ".
    ASSERT_TRUE(preparaDefuncionesImprime(db::cnBD(), llave(QStringLiteral("2")), &err, &rows));
    EXPECT_EQ(rows, 1);
    // Sex '7' has no CatSexo row, so the code is kept and the description left empty, giving "7 -
    // ".
    EXPECT_EQ(row(QStringLiteral("2")).value(QStringLiteral("DEFSEXO")), QStringLiteral("7 - "));
}

TEST_F(CertificateTest, KeyWithNullTextsFindsTheCertificate) {
    // The table holds no null key column (an unset municipality or CLUES is
    // ''), but the window's key may carry null texts for them.
    QSqlError e;
    // The update must fail on a constraint, which shows the column rejects null. The stored unset
    // municipality can only be '', while the key below carries null strings.
    EXPECT_FALSE(db::exec(
        db::cnBD(),
        QStringLiteral("UPDATE DEFUNCIONES SET DEFMPOCAPT_CRE = NULL WHERE DEFTIPFORM = '1'"), {},
        &e));
    EXPECT_TRUE(db::isConstraintError(e)) << db::errorText(e).toStdString();
    LlaveCertificado k = llave(QStringLiteral("1"));
    k.DEFMPOCAPT = QString();
    k.DEFCLUESCAPT = QString();
    QString err;
    int rows = 0;
    // Null and empty key texts must match alike, or the '' stored in the row would be missed.
    ASSERT_TRUE(preparaDefuncionesImprime(db::cnBD(), k, &err, &rows)) << err.toStdString();
    EXPECT_EQ(rows, 1);
}

TEST_F(CertificateTest, ReceivedCertificateIsFoundByItsOwnKey) {
    // Its capture state (14) differs from its creation state (09).
    QSqlError e;
    // The fixture's row is loaded beside the SetUp rows. Its capture state and creation state
    // differ, so the lookup must use each as its own field.
    ASSERT_TRUE(
        db::execScript(db::cnBD(), fixtureText(QStringLiteral("received_certificate.sql")), &e))
        << db::errorText(e).toStdString();
    LlaveCertificado k;
    k.CEDOCAPT = QStringLiteral("14");
    k.DEFFOLIO = QStringLiteral("120000900");
    k.DEFFECH_DEF = QStringLiteral("05/03/2012");
    k.DEFNIVELCAPT = QStringLiteral("2");
    k.DEFINSTCAPT = QStringLiteral("01");
    k.DEFEDOCAPT = QStringLiteral("09");
    k.DEFJURCAPT = QStringLiteral("05");
    k.DEFMPOCAPT = QStringLiteral("039");
    k.DEFCLUESCAPT = QStringLiteral("JCSSA000123");
    // Form type "1" is the same as the SetUp certificate's, so only the other key fields keep the
    // JUAN row out.
    k.DEFTIPFORM = QStringLiteral("1");
    QString err;
    int rows = 0;
    ASSERT_TRUE(preparaDefuncionesImprime(db::cnBD(), k, &err, &rows)) << err.toStdString();
    EXPECT_EQ(rows, 1);
    // ROSA as the only work-table row shows that the SetUp certificate with the same form type was
    // left out.
    EXPECT_EQ(row(QStringLiteral("1")).value(QStringLiteral("DEFNOMBRE")), QStringLiteral("ROSA"));
}

TEST_F(CertificateTest, MissingCatalogueLeavesBareCodes) {
    // With CatSexo gone the sex column keeps its bare code, with no " - ". This differs from "7 -
    // ", which appears when the catalogue exists but lacks the code.
    db::exec(db::cnBD(), QStringLiteral("DROP TABLE CatSexo"));
    QString err;
    // No rows pointer is passed here; the other rewrites still run, as DEFEDAD shows.
    ASSERT_TRUE(preparaDefuncionesImprime(db::cnBD(), llave(QStringLiteral("1")), &err))
        << err.toStdString();
    const QVariantMap r = row(QStringLiteral("1"));
    EXPECT_EQ(r.value(QStringLiteral("DEFSEXO")), QStringLiteral("1"));
    EXPECT_EQ(r.value(QStringLiteral("DEFEDAD")), QStringLiteral("45 - AÑOS"));
}

TEST_F(CertificateTest, ImprimirShowsTheCertificateAndDropsTheTable) {
    report::RecordingPresenter shown;
    // The folio box carries surrounding spaces. The window title keeps them as typed, giving two
    // spaces on each side of the folio, while the PDF file name uses the folio without them.
    ASSERT_TRUE(
        imprimeCertificado(llave(QStringLiteral("1")),
                           CajasCertificado{QStringLiteral(" 120000001 "), QStringLiteral("JUAN"),
                                            QStringLiteral("PEREZ"), QStringLiteral("LOPEZ")}))
        << ui.lastMessage().toStdString();
    // A successful print shows no message at all.
    EXPECT_TRUE(ui.messages().isEmpty());
    // The work table is dropped once the document is made.
    EXPECT_FALSE(db::tempTableExists(db::cnBD(), QStringLiteral("Defunciones_Imprime")));
    ASSERT_EQ(shown.shown.size(), 1);
    const auto &s = shown.shown.first();
    EXPECT_EQ(s.request.windowTitle,
              QStringLiteral("Certificado de Defunción:  120000001  - JUAN PEREZ LOPEZ"));
    EXPECT_EQ(s.request.title, QStringLiteral("CERTIFICADO DE DEFUNCIÓN"));
    EXPECT_EQ(QFileInfo(s.document->proposedPdfPath()).fileName(), QStringLiteral("Certificado de Defunción 120000001.pdf"));
    EXPECT_EQ(s.document->rowCount, 1);
    EXPECT_EQ(s.document->pageCount(), 1);
    // allText joins each printed line's pieces with " | ", so each entry checks a label and the
    // values printed after it on the same line. The "I  b)" line shows duration 10 with an empty
    // unit, and the empty columns as " - ".
    const QString text = s.document->allText();
    for (const char *piece :
         {"CERTIFICADO DE DEFUNCIÓN", "FOLIO: | 120000001",
          "1. Nombre (s) : | JUAN | Paterno : | PEREZ", "3. SEXO : | 1 - HOMBRE",
          "Edad : | 45 - AÑOS",
          "I  a) | INFARTO AGUDO DEL MIOCARDIO | 2 - HORAS | I219 |  -  |  -  |  - ",
          "I  b) | HIPERTENSION | 10 -  |  -  |  -  |  -  |  - ", "11.5 Entidad : | 14 - JALISCO",
          "21. CAUSA BÁSICA : | I219 - INFARTO AGUDO",
          "Caso para vigilancia epidemiológica : | SI | Caso de muerte materna : | NO",
          "Página 1 de 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();

    // Without the boxes the caption comes from the stored row.
    ASSERT_TRUE(imprimeCertificado(llave(QStringLiteral("2"))));
    // Without the boxes the caption is built from the row's stored folio and names, with single
    // spaces.
    EXPECT_EQ(shown.shown.last().request.windowTitle,
              QStringLiteral("Certificado de Defunción: 120000001 - OTRA HOJA VERDE"));
}

TEST_F(CertificateTest, FailuresAreShownAndNothingIsLeftBehind) {
    report::RecordingPresenter shown;
    LlaveCertificado gone = llave(QStringLiteral("1"));
    // A death date one day later than the stored one matches no row.
    gone.DEFFECH_DEF = QStringLiteral("03/01/2012");
    EXPECT_FALSE(imprimeCertificado(gone));
    EXPECT_EQ(ui.lastMessage(),
              QStringLiteral("No se encontró el certificado con folio 120000001."));

    // A report that cannot be made (no definition) prints nothing.
    report::reports().setDefinitionDir(home.file(QStringLiteral("vacio")));
    // With definitions read from a directory that holds no rptCertificado, the report cannot be
    // built.
    EXPECT_FALSE(imprimeCertificado(llave(QStringLiteral("1"))));
    // The directory is reset before any ASSERT can end the test, so later tests read the normal
    // definitions again.
    report::reports().setDefinitionDir(QString());
    ASSERT_NE(ui.lastBox(), nullptr);
    EXPECT_EQ(ui.lastBox()->icon, ui::Icon::Critical);
    EXPECT_TRUE(ui.lastMessage().startsWith(
        QStringLiteral("No se encontró la definición del reporte rptCertificado")));
    EXPECT_TRUE(shown.shown.isEmpty());
    // Both failures still leave the work table dropped and present nothing.
    EXPECT_FALSE(db::tempTableExists(db::cnBD(), QStringLiteral("Defunciones_Imprime")));
}

TEST_F(CertificateTest, PdfReadsBackWithItsTextAndPageCount) {
    // The test needs pdftotext from poppler-utils and is skipped without it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    report::RecordingPresenter shown;
    ASSERT_TRUE(imprimeCertificado(llave(QStringLiteral("1"))));
    ASSERT_EQ(shown.shown.size(), 1);
    // The work table is gone; the document still writes.
    const QString pdf = home.file(QStringLiteral("certificado.pdf"));
    QString err;
    // Writing the PDF after imprimeCertificado has returned shows the document no longer needs the
    // dropped work table.
    ASSERT_TRUE(shown.shown.first().document->writePdf(pdf, &err)) << err.toStdString();

    QProcess text;
    // -layout keeps the page layout in the text, and "-" sends it to standard output; each tool
    // gets up to 30 seconds to finish.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("CERTIFICADO DE DEFUNCIÓN"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("120000001")));
    EXPECT_TRUE(out.contains(QStringLiteral("45 - AÑOS")));

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
        << meta.toStdString();
    // pdfinfo reports the page size in points: 612 x 792 is 8.5 x 11 inches at 72 points per inch,
    // the Letter size.
    EXPECT_TRUE(meta.contains(QStringLiteral("612 x 792"))) << meta.toStdString();  // Letter
}

// A certificate filled as an office fills one, with catalogue descriptions as
// long as the real ones: it fits one Letter page, and every word is printed
// whole (a line breaks between words, never inside one).
TEST_F(CertificateTest, FullCertificateFitsOnePageWithWholeWords) {
    QSqlError e;
    // Fills the SetUp certificate with long catalogue descriptions, addresses and four cause
    // lines, so the page is as crowded as a real one.
    ASSERT_TRUE(db::execScript(db::cnBD(), QStringLiteral(R"(
        INSERT INTO CatNacionalidad VALUES ('1', 'MEXICANA');
        INSERT INTO CatLenguaIndigena VALUES ('2', 'NO');
        INSERT INTO CatEdoConyugal VALUES ('5', 'CASADO(A)');
        INSERT INTO CatEscolaridad VALUES ('08', 'BACHILLERATO O PREPARATORIA COMPLETA');
        INSERT INTO CATOCUHA VALUES ('83', 'OPERADORES DE MAQUINARIA INDUSTRIAL, ENSAMBLADORES, CHOFERES Y CONDUCTORES DE TRANSPORTE');
        INSERT INTO CATDEREC VALUES ('03', 'INSTITUTO DE SEGURIDAD Y SERVICIOS SOCIALES DE LOS TRABAJADORES DEL ESTADO (ISSSTE)'),
                                    ('07', 'PETRÓLEOS MEXICANOS (PEMEX), SECRETARÍA DE LA DEFENSA NACIONAL O SECRETARÍA DE MARINA');
        INSERT INTO CatSitios VALUES ('12', 'SECRETARÍA DE SALUD, HOSPITAL O CLÍNICA DE LOS SERVICIOS ESTATALES DE SALUD', '');
        INSERT INTO CATCLUES (CLUES, NOM_UNI) VALUES ('JCSSA001234', 'HOSPITAL GENERAL DE OCCIDENTE ZOQUIPAN');
        INSERT INTO CATJURISD VALUES ('14', '01', 'ZONA CENTRO GUADALAJARA');
        INSERT INTO CatCertifica VALUES ('1', 'MÉDICO TRATANTE');
        INSERT INTO CatParentesco VALUES ('03', 'ESPOSO(A) O COMPAÑERO(A)');
        INSERT INTO CatCIE10 (Clave, Nombre) VALUES
            ('E117', 'DIABETES MELLITUS NO INSULINODEPENDIENTE, CON COMPLICACIONES MÚLTIPLES');
        UPDATE DEFUNCIONES SET DEFNACION = '1', LENG_INDIG = '2', DEFEDO_CIV = '5', DEFESCOLAR = '08',
            DEFOCUPACI = '83', DEFTRABAJA = '1', DEFDERECHO = '03', DEFAFIL_DH = '12345678901', DEFDERECHO2 = '07',
            DEFCURP = 'PELJ661231HJCRPN09', DEFFECH_NAC = '31/12/1966', DEFFOL_CN = '000000000',
            DEFDOM_HAB = 'AVENIDA REVOLUCIÓN 1500 INTERIOR 4', DEFCOL_HAB = 'JARDINES DEL BOSQUE NORTE',
            DEFSITIO = '12', DEFUNIMED = 'HOSPITAL GENERAL DE OCCIDENTE', DEFCLUES = 'JCSSA001234',
            DEFDOM_DEF = 'AVENIDA ZOQUIPAN 1050', DEFCOL_DEF = 'ZOQUIPAN', DEFLOC_DEF = '0001', DEFJUR_DEF = '01',
            DEFHORA = '23:45', DEFNECROPS = '2',
            DESCAUSA1 = 'CHOQUE CARDIOGÉNICO', CVETPO_C1 = '0', TIEMPO_C1 = '6', CAUSA1 = 'R570',
            DESCAUSA2 = 'INFARTO AGUDO DEL MIOCARDIO TRANSMURAL DE LA PARED ANTERIOR', CVETPO_C2 = '1', TIEMPO_C2 = '2',
            DESCAUSA3 = 'DIABETES MELLITUS TIPO 2 CON COMPLICACIONES MÚLTIPLES', CVETPO_C3 = '3', TIEMPO_C3 = '15',
            DESCAUSA5 = 'HIPERTENSIÓN ARTERIAL SISTÉMICA', CVETPO_C5 = '9', TIEMPO_C5 = '99',
            DEFCAUSABAS = 'E117',
            DEFNOMBINFOR = 'MARÍA GUADALUPE', DEFPATINFOR = 'HERNÁNDEZ', DEFMATINFOR = 'GONZÁLEZ', DEFPARENTINFOR = '03',
            DEFCERTIFI = '1', DEFCEDCERTIFI = '1234567', DEFNOMBCERTIFI = 'ROBERTO CARLOS', DEFPATCERTI = 'VILLASEÑOR',
            DEFMATCERTI = 'CASTAÑEDA', DEFTEL_CERT = '3336543210', DEFDOMCERTIFI = 'AVENIDA ZOQUIPAN 1050, ZAPOPAN, JALISCO',
            DEFFIRMOCERT = '1', DEFFECH_CER = '03/01/2012', DEFOFICIAL = '12', DEFLIBRONUM = '3', DEFNACTARC = '1234',
            DEFENT_REG = '14', DEFDEL_REG = '039', DEFLOC_REG = '0001', DEFFECH_REG = '04/01/2012'
        WHERE DEFTIPFORM = '1';
    )"), &e)) << db::errorText(e).toStdString();
    report::RecordingPresenter shown;
    ASSERT_TRUE(imprimeCertificado(llave(QStringLiteral("1")))) << ui.lastMessage().toStdString();
    ASSERT_EQ(shown.shown.size(), 1);
    const report::Document &doc = *shown.shown.first().document;
    const QString text = doc.allText();
    // The whole crowded certificate must still fit on one page.
    EXPECT_EQ(doc.pageCount(), 1) << text.toStdString();

    // Every printed word, cut into lines and pieces.
    QSet<QString> printed;
    // Lines are split on line feeds and form feeds, then on the " | " cell separator, then on
    // spaces. A word broken across two lines would reach the set only as its pieces.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("[\\n\\f]"))))
        for (const QString &piece : line.split(QStringLiteral(" | ")))
            for (const QString &w : piece.split(QLatin1Char(' '), Qt::SkipEmptyParts)) printed.insert(w);
    QSqlQuery q(db::cnBD());
    // These are the longest texts printed: the catalogue descriptions used, the E117 cause name,
    // CatTipoEdad unit 9 for the fifth cause's duration, and the long second cause line.
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT Descrip FROM CATOCUHA UNION ALL SELECT Descrip FROM CATDEREC UNION ALL "
        "SELECT Descrip FROM CatSitios UNION ALL SELECT Descrip FROM CatEscolaridad UNION ALL "
        "SELECT NOM_UNI FROM CATCLUES UNION ALL SELECT Nombre FROM CatCIE10 WHERE Clave = 'E117' UNION ALL "
        "SELECT Descrip FROM CatTipoEdad WHERE IdTipoEdad = '9' UNION ALL SELECT Descrip FROM CatParentesco UNION ALL "
        "SELECT DESCAUSA2 FROM DEFUNCIONES WHERE DEFTIPFORM = '1'")));
    int words = 0;
    while (q.next())
        for (const QString &w : q.value(0).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            ++words;
            // Each word is checked against every word printed anywhere on the page, not within the
            // field that printed it.
            EXPECT_TRUE(printed.contains(w)) << "cut or missing: " << w.toStdString() << "\n" << text.toStdString();
        }
    // More than 60 words guards against the query returning too little for the check to mean
    // anything.
    EXPECT_GT(words, 60);
}
