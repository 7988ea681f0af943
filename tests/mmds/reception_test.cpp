/*
 * Tests the reception of MMDS result files. Helpers write a result in dBASE or in Visual FoxPro
 * form, queue its path as the scripted ui's file choice and call recibeResultadoMMDS. The review
 * hook is replaced to open the real review window and let each test type into its boxes and click
 * its buttons. The tests check the code helpers, which certificates get codes, the package mark
 * and messages, rollback on failure, and that both working tables are gone afterwards. The review
 * window's box checks, key filter and save are also driven directly over working tables the test
 * builds itself.
 */
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "../formats/fox_table.h"
#include "formats/dbase.h"
#include "mmds/reception.h"
#include "mmds/review.h"
#include "mmds/windows/review_window.h"
#include "mmds_fixture.h"

using namespace duvo;
using namespace duvo::mmds;

namespace {

// One row of a result file: FOLCERT and the fields that differ from empty.
using Fila = QMap<QString, QString>;

// Cause descriptions get 120 characters and every other field 50, in both writers.
int anchoCampo(const QString &c) { return c.startsWith(QLatin1String("CAUSA")) ? 120 : 50; }

class MmdsReception : public test::MmdsFixture {
protected:
    // Catalogue entries let the review window show names for these keys. I10 is stored only as
    // I10X.
    void SetUp() override {
        MmdsFixture::SetUp();
        sql("INSERT INTO CatCIE10 (Clave, Nombre) VALUES ('I10X', 'HIPERTENSION ESENCIAL'), "
            "('J189', 'NEUMONIA'), ('C349', 'TUMOR MALIGNO DEL PULMON'), ('A09X', 'DIARREA')");
        // The hook records each review type, shows a window over the records and lets the test's
        // revisa act on it. It then returns what iCancelaRevisionMMDS() gives after those clicks.
        abreRevisionMMDS() = [this](TipoRevision tipo, const QList<RegistroRevision> &regs) {
            abiertas << tipo;
            frmVisorMMDSRecibe w(tipo, regs, db_);
            w.show();
            if (revisa) revisa(tipo, w);
            return iCancelaRevisionMMDS();
        };
    }
    // Cleared so no later test calls a hook that captures this fixture.
    void TearDown() override { abreRevisionMMDS() = nullptr; }

    // A result file written by our dBASE writer.
    QString lotDbase(const QString &nombre, const QList<Fila> &filas) {
        const QString ruta = home_.file(nombre);
        QList<formats::DbfField> campos;
        // Every field of camposResultado is written as a character field, in that order.
        for (const QString &c : camposResultado()) campos << formats::DbfField{c, 'C', anchoCampo(c), 0};
        formats::DbfWriter w;
        QString e;
        EXPECT_TRUE(w.open(ruta, campos, QDate(2012, 6, 15), &e)) << e.toStdString();
        for (const Fila &f : filas) {
            QList<QVariant> v;
            // A field the row lacks is written as an empty QVariant.
            for (const QString &c : camposResultado()) v << f.value(c);
            EXPECT_TRUE(w.appendRecord(v, &e)) << e.toStdString();
        }
        EXPECT_TRUE(w.close(&e)) << e.toStdString();
        return ruta;
    }
    // The same rows as a Visual FoxPro table.
    QString lotFox(const QString &nombre, const QList<Fila> &filas) {
        QList<test::FoxField> campos;
        for (const QString &c : camposResultado()) campos << test::FoxField{c, 'C', anchoCampo(c), true};
        QList<QStringList> rows;
        for (const Fila &f : filas) {
            QStringList r;
            // A field the row lacks is written as an empty string, matching the dBASE variant.
            for (const QString &c : camposResultado()) r << (f.contains(c) ? f.value(c) : QString());
            rows << r;
        }
        const QString ruta = home_.file(nombre);
        QFile out(ruta);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(test::foxTable(campos, rows));
        return ruta;
    }
    void recibe(const QString &ruta) {
        // The path is queued as the file dialog's answer, and an empty path stands for a cancelled
        // dialog.
        ui_.files.enqueue(ruta);
        recibeResultadoMMDS(db_, home_.file(QString()));
    }
    // n picks the nth certificate of the folio in insertion order, for folios that have two
    // sheets.
    QString col(const QString &folio, const QString &c, int n = 0) {
        return db::scalar(db_,
                          QStringLiteral("SELECT ") + c +
                              QStringLiteral(" FROM DEFUNCIONES WHERE DEFFOLIO = ? ORDER BY rowid "
                                             "LIMIT 1 OFFSET ?"),
                          {folio, n})
            .toString();
    }
    QVariant colV(const QString &folio, const QString &c) {
        return db::scalar(db_, QStringLiteral("SELECT ") + c + QStringLiteral(" FROM DEFUNCIONES WHERE DEFFOLIO = ?"), {folio});
    }
    QString recibido(const QString &n) {
        return db::scalar(db_, "SELECT RECIBIDO FROM DEF_PAQUETESMMDS WHERE CONSECUTIVO = ?", {n}).toString();
    }
    // True while either working table remains. Every reception is expected to drop both.
    bool tablasTrabajo() { return db::tableExists(db_, "DEF_RECIBEMMDS") || db::tableExists(db_, "DEF_RECIBEMMDS_MARCA_EDICION"); }

    static Fila fila(const QString &folio, const QString &causa, const QString &codigo,
                     const QString &basica = {}) {
        // The basic cause is split after three characters, so "C349" gives "C34" and "9", and
        // "I10" gives "I10" and "".
        return Fila{{"FOLCERT", folio}, {"CAUSA11", causa}, {"CODCAU11", codigo},
                    {"CAUSADEF", basica.left(3)}, {"DESDOBLA", basica.mid(3)}};
    }

    QList<TipoRevision> abiertas;
    std::function<void(TipoRevision, frmVisorMMDSRecibe &)> revisa;
};

}  // namespace

TEST(MmdsCodes, CompletesThreeCharacterCodesWithX) {
    // Only three-character codes in a space-separated list get an X. Shorter and longer ones stay,
    // and the spacing is kept as given, such as the double space in "C349  D48".
    const struct { const char *in, *out; } casos[] = {
        {"I10", "I10X"}, {"I10 J189", "I10X J189"}, {"A09 R57 I10", "A09X R57X I10X"},
        {"C349  D48", "C349  D48X"}, {"A1 B22 C333", "A1 B22X C333"}, {"", ""}, {"I10 ", "I10X "}};
    for (const auto &c : casos) EXPECT_EQ(fnCompletaCodigosX(c.in), c.out) << c.in;
    // The store: three characters get their X, four stay, lists are completed.
    EXPECT_EQ(completaCodigo("I10"), "I10X");
    EXPECT_EQ(completaCodigo("I10X"), "I10X");
    EXPECT_EQ(completaCodigo("A1"), "A1");
    EXPECT_EQ(completaCodigo("I10 J189"), "I10X J189");
}

TEST(MmdsCodes, NeoplasmSelectionByWordOrCodeRange) {
    // Words match whatever their case or accents, as "cáncer de mama" shows.
    const struct { const char *texto; bool sale; } palabras[] = {
        {"TUMOR MALIGNO DE PULMON", true}, {"cáncer de mama", true}, {"LEUCEMIA AGUDA", true},
        {"MIOMATOSIS UTERINA", true}, {"INFARTO", false}, {"", false}};
    for (const auto &c : palabras) EXPECT_EQ(mencionaNeoplasia(QString::fromUtf8(c.texto)), c.sale) << c.texto;
    const struct { const char *codigo; bool sale; } codigos[] = {
        {"C00", true}, {"C349 J189", true}, {"J189 C349", false}, {"D48X", true},
        {"D48X9", false}, {"D489", true}, {"B99X", false}, {"", false}};
    for (const auto &c : codigos) EXPECT_EQ(codigoNeoplasia(c.codigo), c.sale) << c.codigo;
}

TEST_F(MmdsReception, ReviewsThenStoresCodesMarksThePackageInBothFileVariants) {
    // Variant 0 writes the file with the dBASE writer, variant 1 as a FoxPro table. Both must give
    // the same result.
    for (int variante = 0; variante < 2; ++variante) {
        SCOPED_TRACE(variante);
        sql("DELETE FROM DEFUNCIONES");
        sql("DELETE FROM DEF_PAQUETESMMDS");
        abiertas.clear();
        ui_.clear();
        cert("120000001");
        cert("120000002");
        // This certificate starts with a code and a set edit mark. Both must be replaced, because
        // its row is not edited.
        cert("120000003", {{"CAUSA1", "X99X"}, {"DEFPRIMERA_AM", "1"}});
        paquete("0007");
        const QList<Fila> filas{
            fila("120000001", "HIPERTENSION Y NEUMONIA", "I10 J189", "I10"),
            fila("120000002", "TUMOR MALIGNO DE PULMON", "C349", "C349"),
            fila("120000003", "HIPERTENSION", "I10", "I10")};
        const QString ruta = variante == 0 ? lotDbase("MMDS0007.lot", filas) : lotFox("MMDS0007.lot", filas);
        // The long-codes window holds only folio 120000001, the one row with two codes. Shortening
        // its box 202 counts as an edit. The neoplasm window names C349 from the catalogue.
        // btnAccion[3] lets the reception go on.
        revisa = [](TipoRevision tipo, frmVisorMMDSRecibe &w) {
            if (tipo == TipoRevision::CodigosLargos) {
                EXPECT_EQ(w.windowTitle(), "Revisar paquete de codificación DUVO - MMDS. Registro 1 de 1");
                EXPECT_EQ(w.txtdatos[202]->text(), "I10 J189");
                EXPECT_EQ(w.txtdatos[0]->text(), "120000001");
                w.txtdatos[202]->setText("I10");
            } else {
                EXPECT_TRUE(w.windowTitle().startsWith("Revisar paquete de codificación CANCER DUVO - MMDS."));
                EXPECT_EQ(w.lblDatos[202]->text(), "TUMOR MALIGNO DEL PULMON");
            }
            w.btnAccion[3]->click();
        };
        recibe(ruta);
        // Long codes are reviewed first, then neoplasms.
        EXPECT_EQ(abiertas, (QList<TipoRevision>{TipoRevision::CodigosLargos, TipoRevision::Neoplasias}));
        EXPECT_EQ(ui_.lastMessage(), "Archivo recibido exitosamente\n\nSe guardaron los códigos "
                                     "de 3 de 3 registros del archivo.");
        EXPECT_EQ(ui_.status(), "Archivo recibido exitosamente");
        // The edited I10 is stored completed as I10X, and the edit sets DEFPRIMERA_AM to 1.
        EXPECT_EQ(col("120000001", "CAUSA1"), "I10X");
        EXPECT_EQ(col("120000001", "DEFPRIMERA_AM"), "1");
        EXPECT_EQ(col("120000001", "DESCAUSA1"), "HIPERTENSION Y NEUMONIA");
        EXPECT_EQ(col("120000003", "CAUSA1"), "I10X");
        EXPECT_EQ(col("120000003", "DEFPRIMERA_AM"), "0");
        // A basic cause of three characters is stored as it came.
        EXPECT_EQ(col("120000003", "DEFCAUSABAS"), "I10");
        EXPECT_EQ(col("120000002", "CAUSA1"), "C349");
        // No review saved the second part II line of the unreviewed row.
        EXPECT_TRUE(colV("120000003", "CAUSA6").isNull());
        EXPECT_EQ(recibido("0007"), "Si");
        EXPECT_FALSE(tablasTrabajo());
    }
}

TEST_F(MmdsReception, CancellingTheSecondWindowStoresNothing) {
    cert("120000001", {{"CAUSA1", "K359"}});
    paquete("0007");
    // The first window edits and continues, and the second is left with btnAccion[5]. Nothing is
    // stored, the package stays unreceived, the working tables are dropped and no status is left.
    const QString ruta = lotDbase("MMDS0007.lot", {fila("120000001", "TUMOR", "C349 I10", "C349")});
    revisa = [](TipoRevision tipo, frmVisorMMDSRecibe &w) {
        if (tipo == TipoRevision::CodigosLargos) {
            w.txtdatos[202]->setText("C349");
            w.btnAccion[3]->click();
        } else {
            w.btnAccion[5]->click();
        }
    };
    recibe(ruta);
    EXPECT_EQ(abiertas.size(), 2);
    EXPECT_EQ(col("120000001", "CAUSA1"), "K359");
    EXPECT_EQ(recibido("0007"), "No");
    EXPECT_FALSE(tablasTrabajo());
    EXPECT_FALSE(ui_.lastMessage().startsWith("Archivo recibido exitosamente"));
    EXPECT_EQ(ui_.status(), "") << "no progress text outlives the reception";
}

TEST_F(MmdsReception, FileNamesDecideThePackageOrAskFirst) {
    cert("120000001");
    paquete("0007");
    paquete("0008");
    // Lower case names the package too.
    recibe(lotDbase("mmds0007.lot", {fila("120000001", "HIPERTENSION", "I10")}));
    EXPECT_EQ(recibido("0007"), "Si");
    EXPECT_EQ(col("120000001", "CAUSA1"), "I10X");
    // A number with no package, or another name, asks first; No stores nothing.
    for (const char *nombre : {"MMDS0099.lot", "resultado.dbf"}) {
        SCOPED_TRACE(nombre);
        const QString ruta = lotDbase(nombre, {fila("120000001", "NEUMONIA", "J189")});
        ui_.answers.enqueue(ui::Answer::No);
        recibe(ruta);
        EXPECT_EQ(ui_.calls.last().buttons, ui::Buttons::YesNo);
        EXPECT_EQ(col("120000001", "CAUSA1"), "I10X");
        ui_.answers.enqueue(ui::Answer::Yes);
        recibe(ruta);
        EXPECT_EQ(col("120000001", "CAUSA1"), "J189");
        // Restores CAUSA1 so the next name is checked from the same state.
        sql("UPDATE DEFUNCIONES SET CAUSA1 = 'I10X'");
    }
    EXPECT_EQ(recibido("0008"), "No");
    // A cancelled dialog does nothing.
    ui_.clear();
    // An empty path acts as a cancelled dialog: no message at all.
    recibe(QString());
    EXPECT_TRUE(ui_.messages().isEmpty());
}

// A result that stores nothing is no success and receives no package: a file
// without rows, and one whose folios no certificate has.
TEST_F(MmdsReception, AResultThatStoresNothingMarksNoPackageAndSaysSo) {
    cert("120000001", {{"CAUSA1", "K359"}});
    paquete("0001");
    const struct {
        const char *what;
        QList<Fila> filas;
        QString mensaje;
    } casos[] = {
        {"no rows", {},
         "El archivo MMDS0001.lot no tiene registros: no se guardó nada.\n"
         "El paquete 0001 no se marcó como recibido."},
        {"no folio has a certificate",
         {fila("999999998", "X", "I10"), fila("999999999", "X", "I10")},
         "No se guardó ningún registro del archivo MMDS0001.lot (0 de 2): ninguno de sus folios "
         "tiene certificado.\nEl paquete 0001 no se marcó como recibido."},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.what);
        ui_.clear();
        // A known status is set so the test can see reception clear it.
        ui_.setStatus("Listo");
        // No progress text is left beside the box that says nothing was stored.
        QString estadoConCaja = "?";
        // Captures the status at the moment the exclamation box shows. It stays "?" if no such box
        // appears.
        ui_.onShow = [&](const ui::UiCall &c) {
            if (c.title == "Recepción MMDS - DUVO" && c.icon == ui::Icon::Exclamation) estadoConCaja = ui_.status();
        };
        recibe(lotFox("MMDS0001.lot", k.filas));
        ui_.onShow = nullptr;
        EXPECT_EQ(estadoConCaja, "");
        EXPECT_TRUE(abiertas.isEmpty());
        EXPECT_EQ(recibido("0001"), "No");
        EXPECT_EQ(ui_.lastMessage(), k.mensaje);
        EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Exclamation);
        EXPECT_EQ(ui_.status(), "");
        EXPECT_EQ(col("120000001", "CAUSA1"), "K359");
        EXPECT_FALSE(tablasTrabajo());
    }
}

TEST_F(MmdsReception, TwoSheetsOfOneFolioBothReceiveAndAFolioWithoutCertificateIsNamed) {

    // Two sheets share the folio. Both must be emptied by the row with empty codes, and so must
    // the stored basic cause.
    cert("120000001", {{"DEFTIPFORM", "1"}, {"CAUSA1", "A09X"}, {"DEFCAUSABAS", "A09X"}});
    cert("120000001", {{"DEFTIPFORM", "2"}, {"CAUSA1", "A09X"}});
    cert("120000005");
    paquete("0002");
    // A row with empty codes empties the record's codes; a folio without a
    // certificate is named.
    recibe(lotDbase("MMDS0002.lot", {fila("120000001", "", ""), fila("999999999", "X", "I10")}));
    EXPECT_EQ(col("120000001", "CAUSA1", 0), "");
    EXPECT_EQ(col("120000001", "CAUSA1", 1), "");
    EXPECT_EQ(col("120000001", "DEFCAUSABAS"), "");
    EXPECT_EQ(ui_.lastMessage(), "Archivo recibido exitosamente\n\nSe guardaron los códigos de 1 "
                                 "de 2 registros del archivo.\n\nEstos folios del archivo no "
                                 "tienen certificado y no se guardaron:\n999999999");
    // One stored row out of two is enough to mark the package received and report success.
    EXPECT_EQ(recibido("0002"), "Si");
    EXPECT_EQ(col("120000005", "CAUSA1"), "");
}

TEST_F(MmdsReception, SecondReceptionResetsTheEditMark) {
    cert("120000001");
    paquete("0003");
    const QString ruta = lotDbase("MMDS0003.lot", {fila("120000001", "HTA NEUMONIA", "I10 J189")});
    // The first reception edits box 202, so the mark becomes 1. The second accepts the codes
    // unchanged, which sets the mark back to 0 and stores the full completed list.
    revisa = [](TipoRevision, frmVisorMMDSRecibe &w) {
        w.txtdatos[202]->setText("J189");
        w.btnAccion[3]->click();
    };
    recibe(ruta);
    EXPECT_EQ(col("120000001", "DEFPRIMERA_AM"), "1");
    revisa = [](TipoRevision, frmVisorMMDSRecibe &w) { w.btnAccion[3]->click(); };
    recibe(ruta);
    EXPECT_EQ(col("120000001", "DEFPRIMERA_AM"), "0");
    EXPECT_EQ(col("120000001", "CAUSA1"), "I10X J189");
}

TEST_F(MmdsReception, BadFilesAndFailedStoresChangeNothing) {
    cert("120000001", {{"CAUSA1", "K359"}});
    cert("120000002", {{"CAUSA1", "K359"}});
    paquete("0004");
    // A folio twice, a missing field, a damaged file: refused, named.
    recibe(lotDbase("MMDS0004.lot", {fila("120000001", "A", "I10"), fila("120000001", "B", "J189")}));
    EXPECT_TRUE(ui_.lastMessage().contains("120000001")) << ui_.lastMessage().toStdString();
    {
        QFile f(home_.file("MMDS0004.lot"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A table with FOLCERT alone lacks a required field, and the message names FOLIOCAP.
        f.write(test::foxTable({{"FOLCERT", 'C', 10, false}}, {{"120000001"}}));
    }
    recibe(home_.file("MMDS0004.lot"));
    EXPECT_TRUE(ui_.lastMessage().contains("FOLIOCAP")) << ui_.lastMessage().toStdString();
    {
        QFile f(home_.file("MMDS0004.lot"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Bytes that are no table give a critical box.
        f.write("not a table at all");
    }
    recibe(home_.file("MMDS0004.lot"));
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
    // A header that counts no records while the file holds them is damaged,
    // not an empty result.
    {
        const QString ruta = lotDbase("MMDS0004.lot", {fila("120000001", "A", "I10")});
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // In dBASE the record count is the 32-bit value at offset 4. Zeroing it while record data
        // remains must read as a damaged file.
        f.seek(4);
        f.write(QByteArray(4, '\0'));
        f.close();
        ui_.clear();
        recibe(ruta);
        EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
        EXPECT_TRUE(ui_.lastMessage().contains("encabezado dice 0 registros"))
            << ui_.lastMessage().toStdString();
        EXPECT_FALSE(ui_.lastMessage().contains("exitosamente"));
    }
    // An error while storing the second row rolls back the first.
    sql("CREATE TRIGGER falla BEFORE UPDATE ON DEFUNCIONES WHEN NEW.DEFFOLIO = '120000002' "
        "BEGIN SELECT RAISE(ABORT, 'forzado'); END");
    recibe(lotDbase("MMDS0004.lot", {fila("120000001", "A", "I10"), fila("120000002", "B", "J189")}));
    EXPECT_TRUE(ui_.lastMessage().contains("forzado")) << ui_.lastMessage().toStdString();
    EXPECT_EQ(col("120000001", "CAUSA1"), "K359");
    EXPECT_EQ(col("120000002", "CAUSA1"), "K359");
    EXPECT_EQ(recibido("0004"), "No");
    EXPECT_FALSE(tablasTrabajo());
    EXPECT_TRUE(abiertas.isEmpty());
}

TEST_F(MmdsReception, ReviewBoxChecksLabelsAndKeys) {
    cert("120000001", {{"DEFSEXO", "7"}});
    QSqlError e;
    // The working tables are built directly, without a reception, to drive the window and its
    // reviewer.
    ASSERT_TRUE(creaTablasRecepcion(db_, &e));
    Fila f = fila("120000001", "HTA", "I10 J189", "I10");
    f.insert("CAUSA51", "NEUMONIA");
    f.insert("CODCAU51", "J189");
    ASSERT_TRUE(insertaFilasRecepcion(db_, {f}, &e));
    QList<RegistroRevision> regs;
    ASSERT_TRUE(registrosRevision(db_, TipoRevision::CodigosLargos, &regs, &e));
    ASSERT_EQ(regs.size(), 1);
    frmVisorMMDSRecibe w(TipoRevision::CodigosLargos, regs, db_);
    w.show();
    // An unknown key shows blank; a list finds no name; boxes 210 and 212 start alike.
    EXPECT_EQ(w.lblDatos[16]->text(), "");
    EXPECT_EQ(w.lblDatos[202]->text(), "");
    EXPECT_EQ(w.txtdatos[212]->text(), "J189");
    EXPECT_EQ(w.lblDatos[212]->text(), "NEUMONIA");
    // The basic cause is looked up as it stands.
    EXPECT_EQ(w.lblDatos[213]->text(), "");
    // Each case gives the box, its text, the text of its paired description box, the expected
    // message (null means valid) and the expected label (null means unchecked).
    const struct {
        int caja;
        const char *texto, *pareja, *mensaje, *etiqueta;
    } casos[] = {
        {202, "I10", "HTA", nullptr, "HIPERTENSION ESENCIAL"},
        {202, "I10 J189", "HTA", "El código de la afección no existe, verifique.", ""},
        {202, "", "HTA", "Complete el código faltante, el campo de descripción correspondiente indica una afección", nullptr},
        {202, "I1", "HTA", "La longitud mínima de los códigos son tres dígitos", nullptr},
        {202, "I1", "", "El código de la afección no existe, verifique.", ""},
        {202, "", "", nullptr, ""},
        {201, "", "", nullptr, nullptr},
        {213, "", "", nullptr, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.texto) + "/" + c.pareja);
        w.txtdatos[c.caja]->setText(c.texto);
        // A code box's description partner is the box before it, except box 201, whose partner is
        // 202.
        w.txtdatos[c.caja == 201 ? 202 : c.caja - 1]->setText(c.pareja);
        ui_.clear();
        const bool ok = w.revisor().validaCaja(c.caja);
        EXPECT_EQ(ok, c.mensaje == nullptr);
        if (c.mensaje) {
            EXPECT_EQ(ui_.lastMessage(), QString::fromUtf8(c.mensaje));
        }
        if (c.etiqueta) {
            EXPECT_EQ(w.lblDatos[c.caja]->text(), c.etiqueta);
        }
    }
    // An empty description beside a code is refused.
    w.txtdatos[201]->setText("");
    w.txtdatos[202]->setText("I10");
    EXPECT_FALSE(w.revisor().validaCaja(201));
    EXPECT_EQ(ui_.lastMessage(), "Complete la descripción faltante, el campo de código correspondiente no está vacío");
    // Key filter.
    EXPECT_EQ(filtraTecla(201, QChar(0xF1)), std::optional<QChar>(QChar(0xD1)));
    EXPECT_EQ(filtraTecla(201, QChar(0xE1)), std::nullopt);
    EXPECT_EQ(filtraTecla(201, ' '), std::optional<QChar>(' '));
    EXPECT_EQ(filtraTecla(202, ' '), std::nullopt);
    EXPECT_EQ(filtraTecla(202, 'i'), std::optional<QChar>('I'));
    EXPECT_EQ(filtraTecla(213, '\''), std::nullopt);
    // A save that fails keeps the coder on the record with the edit.
    w.txtdatos[201]->setText("HTA");
    w.txtdatos[202]->setText("J189");
    // Dropping the mark table makes the save fail. The window must stay open with the edit, and
    // the working row must keep its old codes.
    sql("DROP TABLE DEF_RECIBEMMDS_MARCA_EDICION");
    ui_.clear();
    w.btnAccion[3]->click();
    EXPECT_EQ(ui_.lastBox()->icon, ui::Icon::Critical);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.txtdatos[202]->text(), "J189");
    EXPECT_EQ(db::scalar(db_, "SELECT CODCAU11 FROM DEF_RECIBEMMDS").toString(), "I10 J189");
    // Nothing else drops the working tables this test built.
    eliminaTablasRecepcion(db_);
}

TEST_F(MmdsReception, SaveWritesBoxesVerbatimAndMarksOnlyCodeChanges) {
    cert("012000001");
    QSqlError e;
    ASSERT_TRUE(creaTablasRecepcion(db_, &e));
    ASSERT_TRUE(insertaFilasRecepcion(db_, {fila("012000001", "HTA", "I10 J189")}, &e));
    QStringList cajas(13);
    // The apostrophe must be stored verbatim.
    cajas[0] = "O'BRIEN SYNDROME";
    cajas[1] = "I10 J189";
    const QStringList cargados{"I10 J189", "", "", "", "", "", ""};
    // The code box equals the loaded codes, so no edit mark is written.
    ASSERT_TRUE(grabaRevision(db_, "012000001", cajas, cargados, &e));
    EXPECT_EQ(db::scalar(db_, "SELECT COUNT(*) FROM DEF_RECIBEMMDS_MARCA_EDICION").toInt(), 0);
    EXPECT_EQ(db::scalar(db_, "SELECT CAUSA11 FROM DEF_RECIBEMMDS").toString(), "O'BRIEN SYNDROME");
    cajas[1] = "I10";
    // I10 differs from the loaded "I10 J189", so the folio is marked.
    ASSERT_TRUE(grabaRevision(db_, "012000001", cajas, cargados, &e));
    EXPECT_EQ(db::scalar(db_, "SELECT DEFFOLIO FROM DEF_RECIBEMMDS_MARCA_EDICION").toString(), "012000001");
    // A list too long for the certificate is refused, naming the folio.
    cajas[1] = "A01 A02 A03 A04 A05 A06 A07 A08";
    ASSERT_TRUE(grabaRevision(db_, "012000001", cajas, cargados, &e));
    QString error;
    EXPECT_FALSE(guardaCodigos(db_, std::nullopt, nullptr, &error));
    EXPECT_TRUE(error.contains("012000001"));
    EXPECT_TRUE(db::tableExists(db_, "DEF_RECIBEMMDS"));
    eliminaTablasRecepcion(db_);
}
