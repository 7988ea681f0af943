// The MMDS package builder: the file read back through the dBASE reader, its
// header against the golden bytes, the log row, the walk from the starting
// folio, and the builds that stop with nothing written.
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>

#include "common/read_only.h"
#include "formats/dbase.h"
#include "mmds/package_builder.h"
#include "mmds/packages.h"
#include "mmds_fixture.h"

using namespace duvo;
using namespace duvo::mmds;
using formats::CodePage;
using E = ResultadoPaquete::Estado;

namespace {

// Fixture for the package builder: every build gets the same fixed date, so the log row's date
// always reads 15/06/2012, and the builder writes into the fixture's folder and database.
class MmdsBuilder : public test::MmdsFixture {
protected:
    // Quantity and starting folio are passed as the text a form would give, so tests can send
    // empty or out-of-range strings; the defaults are package number 0001, no flags and
    // Windows1252.
    ResultadoPaquete genera(const QString &cantidad, const QString &folio, bool banderas = false,
                            const QString &numero = QStringLiteral("0001"),
                            CodePage pagina = CodePage::Windows1252) {
        return generaPaquete(db_, {numero, cantidad, folio, banderas}, carpeta_, pagina,
                             QDate(2012, 6, 15));
    }
    // Reads a built package back from the fixture's folder. A read error fails the test but still
    // returns the table, which may then be empty, so callers that index records should first
    // assert its size.
    formats::DbfTable lee(const QString &archivo = QStringLiteral("MMDS0001.dbf")) {
        formats::DbfTable t;
        QString err;
        EXPECT_TRUE(formats::readDbf(QDir(carpeta_).filePath(archivo), &t, &err))
            << err.toStdString();
        return t;
    }
    // The value of a field in a record read back.
    static QString campo(const formats::DbfTable &t, int fila, const char *nombre) {
        // Looks the field up by name on each call; an unknown name adds a failure and returns an
        // empty string instead of indexing out of range.
        for (int i = 0; i < t.fields.size(); ++i)
            if (t.fields.at(i).name == QLatin1String(nombre))
                return t.records.at(fila).at(i).toString();
        ADD_FAILURE() << "no field " << nombre;
        return {};
    }
    // Gives the first log row's first seven columns as text, or an empty list when no package was
    // logged. In the first test they are number, date, flags, first folio, last folio, count and
    // file name.
    QStringList filaLog() {
        QSqlQuery q(db_);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM DEF_PAQUETESMMDS")));
        QStringList out;
        if (q.next())
            for (int i = 0; i < 7; ++i) out << q.value(i).toString();
        return out;
    }
    // A refused build must leave both no log row and no file in the folder.
    void nadaEscrito() {
        EXPECT_EQ(filasPaquetes(), 0);
        EXPECT_TRUE(archivos().isEmpty()) << archivos().join(',').toStdString();
    }
};

}  // namespace

TEST_F(MmdsBuilder, WritesTheEligibleFoliosInFolioOrderAndLogsThePackage) {
    // The last folio of the walk, and the one that carries the recoded items: a 90-character cause
    // that must be cut to 75 and a nine-digit capture folio that must be cut to six.
    cert("120000005", {{"DEFSEXO", "0"}, {"DEFCLV_EDA", "3"}, {"DEFEDAD", 999},
                       {"DESCAUSA1", QString(90, QLatin1Char('X'))}, {"CVETPO_C1", "5"},
                       {"TIEMPO_C1", "10"}, {"DESCAUSA5", "DIABETES"}, {"CVETPO_C5", "3"},
                       {"TIEMPO_C5", "999"}, {"DEFLUG_OCU", "09"}, {"DEFVIO_FAM", "12"},
                       {"DEFDESC_LES", "CAYÓ DE SU PROPIA ALTURA"}, {"DEFDURANTE", "5"},
                       {"DEFPRESUNT", "0"}, {"DEFDESEMPE", "9"}, {"DEFFOLIOCO", "987654321"}});
    // The starting folio, and the first record in the file.
    cert("120000002", {{"DEFCLV_EDA", "9"}, {"DEFEDAD", 999}, {"DEFLUG_OCU", "08"},
                       {"DEFVIO_FAM", "13"}});
    cert("120000003", {{"DEFCAUSABAS", "I219"}});  // coded: not in the package
    // An original and its green sheet: both rows go, the folio counts once.
    cert("120000004", {{"DEFTIPFORM", "1"}, {"DEFVIO_FAM", "00"}});
    // The green sheet has an empty basic cause, so it is still uncoded and goes too.
    cert("120000004", {{"DEFTIPFORM", "2"}, {"DEFFECH_DEF", "11/03/2012"}, {"DEFCAUSABAS", ""}});
    cert("120000001", {{"DEFCAUSABAS", "A09X"}});  // coded, before the start

    // The quantity of 50 is more than the eligible folios, so the walk ends at the last one.
    // 120000002, 120000004 and 120000005 give 3 folios but 4 records, because 120000004 has two
    // rows.
    const ResultadoPaquete r = genera(QStringLiteral("50"), QStringLiteral("120000002"));
    ASSERT_EQ(int(r.estado), int(E::Generado)) << r.mensaje.toStdString();
    EXPECT_EQ(r.cantidad, 3);
    EXPECT_EQ(r.registros, 4);
    EXPECT_EQ(r.ruta, QDir(carpeta_).filePath(QStringLiteral("MMDS0001.dbf")));
    EXPECT_EQ(archivos(), QStringList{QStringLiteral("MMDS0001.dbf")});
    EXPECT_EQ(filaLog(), (QStringList{"0001", "15/06/2012", "No", "120000002", "120000005", "3",
                                      "MMDS0001.dbf"}));

    const formats::DbfTable t = lee();
    // Every field is character type, with names and lengths in the order of camposPaquete.
    ASSERT_EQ(t.fields.size(), 43);
    for (int i = 0; i < 43; ++i) {
        EXPECT_EQ(t.fields.at(i).name, camposPaquete().at(i).name);
        EXPECT_EQ(t.fields.at(i).type, 'C');
        EXPECT_EQ(t.fields.at(i).length, camposPaquete().at(i).length);
    }
    EXPECT_EQ(t.codePage, 0x03);
    ASSERT_EQ(t.records.size(), 4);
    QStringList folios;
    // The records are sorted by folio, so 120000004 appears twice, once for each of its rows.
    for (int i = 0; i < 4; ++i) folios << campo(t, i, "FOLCERT");
    EXPECT_EQ(folios, (QStringList{"120000002", "120000004", "120000004", "120000005"}));

    // Unit 9 with 999: hours, 97; LUGLESION 08 -> 8; VIOLENCIA 13 -> 1.
    EXPECT_EQ(campo(t, 0, "EDADUNI"), "H");
    EXPECT_EQ(campo(t, 0, "EDADVALOR"), "97");
    EXPECT_EQ(campo(t, 0, "LUGLESION"), "8");
    EXPECT_EQ(campo(t, 0, "VIOLENCIA"), "1");
    EXPECT_EQ(campo(t, 0, "DURA1"), "2 HORAS");
    EXPECT_EQ(campo(t, 0, "DURA2"), "") << "a line without duration is blank";
    // Record 1 is the original of 120000004, whose family violence value "00" goes as "0".
    EXPECT_EQ(campo(t, 1, "VIOLENCIA"), "0");
    // The last folio: the recoded items, the cuts and the durations.
    EXPECT_EQ(campo(t, 3, "SEXO"), "9");
    EXPECT_EQ(campo(t, 3, "EDADUNI"), "A");
    EXPECT_EQ(campo(t, 3, "EDADVALOR"), "998");
    EXPECT_EQ(campo(t, 3, "FOLIOCAP"), "987654");
    EXPECT_EQ(campo(t, 3, "CAUSA11"), QString(75, QLatin1Char('X')));
    EXPECT_EQ(campo(t, 3, "DURA1"), "000 NO ESPECIFICADO");
    EXPECT_EQ(campo(t, 3, "CAUSA51"), "DIABETES");
    EXPECT_EQ(campo(t, 3, "DURA51"), QStringLiteral("000 AÑOS"));
    EXPECT_EQ(campo(t, 3, "LUGLESION"), "8");
    EXPECT_EQ(campo(t, 3, "VIOLENCIA"), "2");
    EXPECT_EQ(campo(t, 3, "CONDIEMB"), "0");
    EXPECT_EQ(campo(t, 3, "PRESUNTO"), "9");
    EXPECT_EQ(campo(t, 3, "OCURRIO"), "2");
    EXPECT_EQ(campo(t, 3, "SITUACION"), QStringLiteral("CAYÓ DE SU PROPIA ALTURA"));
    EXPECT_EQ(campo(t, 3, "CAUSADEF"), "");
    EXPECT_EQ(campo(t, 3, "ID"), "");
}

// Two certificates fix the record count that the file-size check below relies on.
TEST_F(MmdsBuilder, HeaderMatchesTheGoldenBytes) {
    cert("120000001");
    cert("120000002");
    ASSERT_EQ(int(genera(QStringLiteral("100"), QStringLiteral("120000001")).estado),
              int(E::Generado));
    QFile f(QDir(carpeta_).filePath(QStringLiteral("MMDS0001.dbf")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A dBASE header: 32 bytes, then one 32-byte descriptor for each of the 43 fields, then the
    // terminator byte.
    const QByteArray header = f.read(32 + 43 * 32 + 1);
    // Drops '#' comments and all whitespace from the golden file before decoding it from hex.
    const QByteArray golden =
        QByteArray::fromHex(test::fixtureText(QStringLiteral("mmds/package_header.hex"))
                                .remove(QRegularExpression(QStringLiteral("#[^\\n]*")))
                                .remove(QRegularExpression(QStringLiteral("\\s")))
                                .toLatin1());
    // Compares spaced hex rather than raw bytes, so a failure shows which byte differs.
    EXPECT_EQ(header.toHex(' '), golden.toHex(' '));
    // The records follow: two of 1 + 1,510 bytes, then the end marker.
    EXPECT_EQ(f.size(), header.size() + 2 * 1511 + 1);
}

// The coded 120000003 is skipped, so the package ends at 120000002 with 2 folios, even though the
// quantity allowed 100.
TEST_F(MmdsBuilder, AShorterListGivesAShorterPackage) {
    cert("120000001");
    cert("120000002");
    cert("120000003", {{"DEFCAUSABAS", "I219"}});
    const ResultadoPaquete r = genera(QStringLiteral("100"), QStringLiteral("120000001"));
    ASSERT_EQ(int(r.estado), int(E::Generado));
    EXPECT_EQ(filaLog().mid(3, 3), (QStringList{"120000001", "120000002", "2"}));
}

// 501 eligible certificates are inserted and committed before any build. The folio is "12" plus i
// padded to seven digits: i = 1 gives 120000001 and i = 500 gives 120000500.
TEST_F(MmdsBuilder, QuantityStopsTheWalkAndFiveHundredIsTheMost) {
    {
        db::Transaction t(db_);
        for (int i = 1; i <= 501; ++i)
            cert(QStringLiteral("12%1").arg(i, 7, 10, QLatin1Char('0')));
        ASSERT_TRUE(t.commit());
    }
    // A quantity of 500 stops the walk at 120000500, leaving the 501st out.
    const ResultadoPaquete r = genera(QStringLiteral("500"), QStringLiteral("120000001"));
    ASSERT_EQ(int(r.estado), int(E::Generado));
    EXPECT_EQ(r.cantidad, 500);
    EXPECT_EQ(r.folioFinal, QStringLiteral("120000500"));
    EXPECT_EQ(lee().records.size(), 500);
    // 501 is refused even under a fresh number, so the refusal comes from the quantity and not
    // from reuse; the log still holds only the first package.
    EXPECT_EQ(int(genera(QStringLiteral("501"), QStringLiteral("120000001"), false,
                         QStringLiteral("0002"))
                      .estado),
              int(E::Error));
    EXPECT_EQ(filasPaquetes(), 1);
}

// 120000002 has both flags at "0", 120000003 is coded and 120000004 has one flag set.
TEST_F(MmdsBuilder, StartingFolioMustItselfBeEligible) {
    cert("120000002", {{"DEFVEREPI", "0"}, {"DEFVERMAT", "0"}});
    cert("120000003", {{"DEFCAUSABAS", "I219"}});
    cert("120000004", {{"DEFVERMAT", "1"}});
    // Below every eligible folio, coded, and without a flag when the flag box is on.
    for (const char *folio : {"120000001", "120000003"})
        EXPECT_EQ(int(genera(QStringLiteral("10"), QString::fromLatin1(folio)).estado),
                  int(E::FolioNoElegible))
            << folio;
    // The starting folio exists, but with the flag box on it is not eligible.
    EXPECT_EQ(int(genera(QStringLiteral("10"), QStringLiteral("120000002"), true).estado),
              int(E::FolioNoElegible));
    // An empty quantity and a folio of "0" count as missing parameters.
    EXPECT_EQ(int(genera(QString(), QStringLiteral("120000002")).estado),
              int(E::FaltanParametros));
    EXPECT_EQ(int(genera(QStringLiteral("10"), QStringLiteral("0")).estado),
              int(E::FaltanParametros));
    nadaEscrito();
    // With the flag box on, only flagged certificates go.
    const ResultadoPaquete r = genera(QStringLiteral("10"), QStringLiteral("120000004"), true);
    ASSERT_EQ(int(r.estado), int(E::Generado));
    EXPECT_EQ(r.cantidad, 1);
    // Without it, the flags play no part.
    const ResultadoPaquete r2 =
        genera(QStringLiteral("10"), QStringLiteral("120000002"), false, QStringLiteral("0002"));
    ASSERT_EQ(int(r2.estado), int(E::Generado));
    EXPECT_EQ(r2.cantidad, 2);
}

// Four certificates, each with one value that has no place in the package, and a fifth that is
// fine. Every problem is collected before the build is refused.
TEST_F(MmdsBuilder, ValuesThatCannotTravelStopTheBuildWithNothingWritten) {
    cert("120000001", {{"DEFLUG_OCU", "10"}});
    cert("120000002", {{"DEFVIO_FAM", "14"}});
    cert("120000003", {{"DEFEDAD", 1000}});
    cert("120000004", {{"DESCAUSA2", QStringLiteral("CAUSA → OTRA")}});
    cert("120000005");
    const ResultadoPaquete r = genera(QStringLiteral("10"), QStringLiteral("120000001"));
    ASSERT_EQ(int(r.estado), int(E::ValoresInvalidos));
    QStringList vistos;
    for (const Problema &p : r.problemas) vistos << p.folio + QLatin1Char(' ') + p.campo;
    EXPECT_EQ(vistos, (QStringList{"120000001 LUGLESION", "120000002 VIOLENCIA",
                                   "120000003 EDADVALOR", "120000004 CAUSA21"}));
    nadaEscrito();
    // The message quotes the folio, the field and the rejected value, and names the code page in
    // use.
    const QString m = mensajeProblemas(r.problemas);
    EXPECT_TRUE(m.contains(QStringLiteral("Folio 120000001, LUGLESION: \"10\""))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("Windows-1252"))) << m.toStdString();
    // IBM850 has no arrow either; a page that lacks Ó refuses SITUACION too.
    cert("120000006", {{"DEFDESC_LES", QStringLiteral("€")}});
    const ResultadoPaquete r850 =
        genera(QStringLiteral("10"), QStringLiteral("120000005"), false, QStringLiteral("0001"),
               CodePage::Dos850);
    ASSERT_EQ(int(r850.estado), int(E::ValoresInvalidos));
    EXPECT_EQ(r850.problemas.first().campo, QStringLiteral("SITUACION"));
    nadaEscrito();
}

// The fixture logs package 0001, so a build with that number is refused.
TEST_F(MmdsBuilder, ANumberAlreadyUsedIsRefusedAndNoFileIsOverwritten) {
    cert("120000001");
    paquete(QStringLiteral("0001"));
    EXPECT_EQ(int(genera(QStringLiteral("10"), QStringLiteral("120000001")).estado),
              int(E::NumeroOcupado));
    {
        // A file for number 0002 that differs only in letter case still blocks that number, and it
        // is not overwritten.
        QFile f(QDir(carpeta_).filePath(QStringLiteral("mmds0002.DBF")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("otro");
    }
    EXPECT_EQ(int(genera(QStringLiteral("10"), QStringLiteral("120000001"), false,
                         QStringLiteral("0002"))
                      .estado),
              int(E::NumeroOcupado));
    EXPECT_EQ(archivos(), QStringList{QStringLiteral("mmds0002.DBF")});
    EXPECT_EQ(filasPaquetes(), 1);
}

TEST_F(MmdsBuilder, AFailedLogRowLeavesNoFile) {
    cert("120000001");
    // A trigger makes the insert of the log row fail.
    sql(QStringLiteral("CREATE TRIGGER no_log BEFORE INSERT ON DEF_PAQUETESMMDS BEGIN "
                       "SELECT RAISE(ABORT, 'sin bitacora'); END"));
    const ResultadoPaquete r = genera(QStringLiteral("10"), QStringLiteral("120000001"));
    EXPECT_EQ(int(r.estado), int(E::Error));
    EXPECT_TRUE(r.mensaje.contains(QStringLiteral("sin bitacora"))) << r.mensaje.toStdString();
    nadaEscrito();
}

namespace {

struct FormaGenerador : GeneradorMMDSForm {
    QString c = QStringLiteral("0001"), q = QStringLiteral("50"), f;
    bool b = false;
    QString archivo;
    bool cerrada = false;
    QString consecutivo() const override { return c; }
    QString cantidad() const override { return q; }
    QString folioInicial() const override { return f; }
    bool conBanderas() const override { return b; }
    void setArchivoGenerado(const QString &ruta) override { archivo = ruta; }
    void cierra() override { cerrada = true; }
};

}  // namespace

TEST_F(MmdsBuilder, GeneraShowsItsMessagesAndClosesTheWindowOnlyOnSuccess) {
    cert("120000001");
    FormaGenerador w;
    // The progress text is gone by the time a box tells how the work ended.
    QStringList estadoConCaja;
    // Records the status text at the moment each box appears, to prove the progress text was
    // cleared first.
    ui_.onShow = [&](const ui::UiCall &) { estadoConCaja << ui_.status(); };
    // The folio field is still empty, so the build is refused with a critical box.
    EXPECT_FALSE(prGeneraPaquete(w, db_, carpeta_));
    EXPECT_EQ(ui_.lastBox()->text,
              QStringLiteral("Es necesario especificar los parámetros \nde 'Folio inicial'."));
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(estadoConCaja, QStringList{QString()});
    EXPECT_TRUE(ui_.statusHistory.contains(QStringLiteral("Generando paquete")));
    ui_.onShow = nullptr;
    // A folio with no certificate is refused, and the window stays open.
    w.f = QStringLiteral("120000009");
    EXPECT_FALSE(prGeneraPaquete(w, db_, carpeta_));
    EXPECT_TRUE(ui_.lastBox()->text.startsWith(QStringLiteral("El folio especificado no existe")));
    EXPECT_FALSE(w.cerrada);
    {
        // A code page setting of UTF-8 is refused, and the message names the setting key; the
        // setting is then changed to 850.
        QSettings().setValue(QString::fromLatin1(kAjusteCodePage), QStringLiteral("UTF-8"));
        w.f = QStringLiteral("120000001");
        EXPECT_FALSE(prGeneraPaquete(w, db_, carpeta_));
        EXPECT_TRUE(ui_.lastBox()->text.contains(QStringLiteral("MMDS/CodePage")));
        QSettings().setValue(QString::fromLatin1(kAjusteCodePage), QStringLiteral("850"));
    }
    EXPECT_TRUE(prGeneraPaquete(w, db_, carpeta_));
    // EXPECT does not return early, so the setting is removed even after a failed build, and later
    // tests see the default.
    QSettings().remove(QString::fromLatin1(kAjusteCodePage));
    const QString ruta = QDir(carpeta_).filePath(QStringLiteral("MMDS0001.dbf"));
    EXPECT_EQ(ui_.lastBox()->text, QStringLiteral("El archivo fué creado en: ") + ruta);
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::None);
    EXPECT_EQ(ui_.status(), QStringLiteral("El archivo fué creado en: ") + ruta);
    EXPECT_TRUE(ui_.statusHistory.contains(QStringLiteral("Generando paquete")));
    EXPECT_EQ(w.archivo, ruta);
    EXPECT_TRUE(w.cerrada);
    // The build followed the 850 setting, so its code page byte differs from the 0x03 of the
    // default builds above.
    EXPECT_EQ(lee().codePage, 0x02);
}

TEST_F(MmdsBuilder, AReadOnlyUserBuildsNoPackage) {
    cert("120000001");
    FormaGenerador w;
    w.f = QStringLiteral("120000001");
    // With a SoloConsulta in place, the build is refused with the read-only text before anything
    // is written, and the window stays open.
    duvo::test::SoloConsulta soloConsulta;
    EXPECT_FALSE(prGeneraPaquete(w, db_, carpeta_));
    EXPECT_EQ(ui_.lastMessage(), textoSoloConsulta(QStringLiteral("generar paquetes MMDS")));
    EXPECT_TRUE(archivos().isEmpty());
    EXPECT_EQ(filasPaquetes(), 0);
    EXPECT_FALSE(w.cerrada);
}
