// Saving and loading death certificates on a working database.

#include <QSqlQuery>

#include "record_fixture.h"

namespace duvo::death_record::test {
namespace {

using duvo::test::FixedClock;

// Reads a column by name as text; a SQL NULL also reads as an empty string here, so checks that
// must tell NULL from empty text use isNullCol as well.
QString col(const QSqlRecord &r, const char *c) {
    return r.value(QString::fromLatin1(c)).toString();
}
// True only for a SQL NULL, not for an empty text, which lets the tests prove that empty values
// are stored as "" or 0 rather than left NULL.
bool isNullCol(const QSqlRecord &r, const char *c) {
    return r.value(QString::fromLatin1(c)).isNull();
}

// The place columns of the movement rows that match `where`, group by group:
// received from, sent to, created at, changed at; each group level,
// institution, state, jurisdiction, municipality, CLUES.
QStringList lugaresMovimiento(QSqlDatabase db, const QString &where) {
    // Builds 24 names, four groups of the six place columns, by adding each group's suffix, from
    // "DEFNIVCAPT_RECIBE_DE" to "DEFCLUESCAPT"; the empty suffix gives the change's own place
    // columns.
    QStringList cols;
    for (const char *grupo : {"_RECIBE_DE", "_ENVIA_A", "_CRE", ""})
        for (const char *lugar : {"DEFNIVCAPT", "DEFINSTCAPT", "DEFEDOCAPT", "DEFJURCAPT",
                                  "DEFMPOCAPT", "DEFCLUESCAPT"})
            cols << QLatin1String(lugar) + QLatin1String(grupo);
    QSqlQuery q(db);
    // The condition is pasted into the SQL text as written, so only conditions written by the
    // tests belong here.
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) +
                       QStringLiteral(" FROM DEFUNCIONESMovimientos WHERE ") + where));
    QStringList out;
    // No matching row gives an empty list, which can never equal an expected list of 24 texts, so
    // the comparison fails.
    if (!q.next()) return out;
    for (int i = 0; i < cols.size(); ++i) out << q.value(i).toString();
    // A second matching row is a failure; the list returned describes only the first row.
    EXPECT_FALSE(q.next()) << "one row only";
    return out;
}

// One group of six empty place texts; expectations join four groups with + so that they line up
// with the 24 columns read above.
const QStringList kSinLugar = {"", "", "", "", "", ""};

// Every bound control gives a value that the round trip must keep.
RegistroCertDef todoDistinto() {
    // Starts from a certificate that passes the checks, with its own folio, so only the bound
    // values differ from the other tests.
    RegistroCertDef r = RecordDb::completo(QStringLiteral("240000777"));
    int n = 0;
    for (const FieldDef &f : camposCertDef()) {
        // Index 0 is skipped because it holds the folio, which the test reads back through
        // txtdatos[0] to find the row.
        if (!f.bound() || f.kind != ControlKind::Txt || f.index == 0) continue;
        if (f.form == StorageForm::Number) {
            // Number fields get 10 + (n mod 80), so values run 11, 12, … 89, 10 and then repeat,
            // cut from the right to the field's width; with width 1, 11 is stored as "1".
            r.txtdatos[f.index] = QString::number(10 + (++n % 80)).right(f.width);
        } else if (f.width >= 3) {
            // Text fields of width 3 or more get "V" plus the index, cut from the right, so index
            // 42 gives "V42" while index 105 gives "105".
            r.txtdatos[f.index] = (QStringLiteral("V") + QString::number(f.index)).right(f.width);
        } else {
            // Boxes narrower than 3 get only the last digit of their index, which fits any width
            // of 1 or more.
            r.txtdatos[f.index] = QString::number(f.index % 10);
        }
    }
    // These overwrite the generated names so that quotes and accented letters must pass through as
    // bound values and come back unchanged.
    r.txtdatos[1] = QStringLiteral("JOSÉ D'ARTAGNAN");  // an apostrophe goes in as a value
    r.txtdatos[2] = QStringLiteral("O'BRIEN");
    // A text shaped like SQL statements must be stored and loaded back as plain text, with the
    // table still present.
    r.txtdatos[92] = QStringLiteral("CAYÓ; DROP TABLE DEFUNCIONES; --'");
    // The coded hour "99:99" must come back as typed, as the NULL-loading test also expects.
    r.mskDatos[2] = QStringLiteral("99:99");
    // Sets boxes 2, 4 and 6 and clears 3 and 5, so both states of every box are checked.
    for (int i = 2; i <= 6; ++i) r.chkOpcion[i] = (i % 2) == 0;
    return r;
}

TEST_F(RecordDb, NewCertificateGetsCreationStampsPlaceFlagsAndMovementRow) {
    // The clock fixes "today" for the stamps, which is why the creation date is expected as
    // 10/03/2025.
    FixedClock clock(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    RegistroCertDef r = completo();
    r.txtdatos[113] = QStringLiteral("003");  // weight "003" is stored as 3
    r.txtdatos[11] = QLatin1String("");       // empty grams are stored as 0
    r.chkOpcion[4] = true;                    // rectified
    r.chkOpcion[5] = true;                    // state lock
    r.txtdatos[103] = QStringLiteral("OF12");
    r.mskDatos[4] = fechaVacia();  // untouched registration date

    // The context comes from the fixture's session, so the creation place is level 2, institution
    // 01, state 09, jurisdiction 05, an empty municipality and the fixture's CLUES.
    const ResultadoGrabado res = grabaAlta(db, r, ContextoCaptura::deSesion());
    ASSERT_TRUE(res.ok) << s(res.mensaje);

    const QSqlRecord row = fila(QStringLiteral("240000123"));
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(col(row, "CEDOCAPT"), "09");
    EXPECT_EQ(col(row, "DEFNIVCAPT_CRE"), "2");
    EXPECT_EQ(col(row, "DEFINSTCAPT_CRE"), "01");
    EXPECT_EQ(col(row, "DEFEDOCAPT_CRE"), "09");
    EXPECT_EQ(col(row, "DEFJURCAPT_CRE"), "05");
    EXPECT_EQ(col(row, "DEFMPOCAPT_CRE"), "");  // empty parameter: empty text, not null
    EXPECT_FALSE(isNullCol(row, "DEFMPOCAPT_CRE"));
    EXPECT_EQ(col(row, "DEFCLUESCAPT_CRE"), "DFSSA001234");
    // The user name is kept five characters wide: the fixture's three-letter name comes back with
    // two trailing spaces.
    EXPECT_EQ(col(row, "DEFUSU_CRE"), "ana  ");
    EXPECT_EQ(col(row, "DEFFEC_CRE"), "10/03/2025");
    EXPECT_EQ(col(row, "DEFTIPFORM"), "1");
    // 0 because 10/03/2025 falls before the session's closing date of 31/03/2025.
    EXPECT_EQ(row.value("DEFEXTEMPORANEO").toInt(), 0);
    EXPECT_EQ(col(row, "DEFPRIMERA_AM"), "1");
    EXPECT_EQ(col(row, "DEFRECTIFICA"), "1");
    // The state lock follows chkOpcion[5]; DEFMODIFICABF stays "0" here and becomes "1" in the
    // edit test that sets chkOpcion[6].
    EXPECT_EQ(col(row, "DEFMODIFICABE"), "1");
    EXPECT_EQ(col(row, "DEFMODIFICABF"), "0");
    EXPECT_EQ(col(row, "DEFOFICIAL"), "OF12");
    EXPECT_EQ(col(row, "DEFFECH_REG"), "__/__/____");
    EXPECT_EQ(row.value("DEFPESOKG").toInt(), 3);
    EXPECT_EQ(row.value("DEFPESOM").toInt(), 0);
    EXPECT_FALSE(isNullCol(row, "DEFPESOM"));
    EXPECT_EQ(col(row, "CAUSA1"), "");  // codes of a new record: empty texts
    EXPECT_EQ(col(row, "DESCAUSA1A"), "");
    EXPECT_TRUE(isNullCol(row, "DEFUSU_MOD"));  // modification stamps untouched

    QSqlQuery m(db);
    // A new certificate gets exactly one movement row, checked by the final
    // EXPECT_FALSE(m.next()).
    ASSERT_TRUE(m.exec(QStringLiteral("SELECT * FROM DEFUNCIONESMovimientos")));
    ASSERT_TRUE(m.next());
    const QSqlRecord mov = m.record();
    EXPECT_EQ(col(mov, "DEFFOLIO"), "240000123");
    EXPECT_EQ(col(mov, "STATUS_A"), "A");
    EXPECT_EQ(col(mov, "STATUS_B"), "");
    // An empty sent-to level marks the row as still pending, and the edit tests find that row
    // again by this column.
    EXPECT_EQ(col(mov, "DEFNIVCAPT_ENVIA_A"), "");
    EXPECT_EQ(col(mov, "DEFTIPFORM"), "1");
    EXPECT_EQ(col(mov, "DEFUSU_CRE"), "ana  ");
    EXPECT_EQ(col(mov, "DEFFEC_CRE"), "10/03/2025");
    EXPECT_EQ(col(mov, "DEFNIVCAPT_CRE"), "2");
    EXPECT_EQ(col(mov, "DEFCLUESCAPT_CRE"), "DFSSA001234");
    EXPECT_EQ(col(mov, "DEFUSU_MOD"), "");
    // The change place columns stay empty until the first change is saved.
    EXPECT_EQ(col(mov, "DEFNIVCAPT"), "");
    EXPECT_FALSE(m.next());
}

// The mark is 1 only when today is after the closing date; the closing day itself counts as on
// time.
TEST_F(RecordDb, LateCaptureMarkComparesTodayWithTheClosingDate) {
    struct Caso {
        QDate hoy;
        int esperado;
    } casos[] = {
        {QDate(2025, 3, 30), 0},  // before the closing date 31/03/2025
        {QDate(2025, 3, 31), 0},  // on it
        {QDate(2025, 4, 1), 1},   // the day after
    };
    int folio = 1;
    for (const Caso &c : casos) {
        // Gives the distinct folios 240000001 to 240000003, so each case stores and reads back its
        // own row.
        const QString f = QStringLiteral("24000000") + QString::number(folio++);
        // ctx() replaces only today; the closing date stays at the session's 31/03/2025.
        ASSERT_TRUE(grabaAlta(db, completo(f), ctx(c.hoy)).ok);
        EXPECT_EQ(fila(f).value("DEFEXTEMPORANEO").toInt(), c.esperado) << s(c.hoy.toString());
    }
}

// Every bound control must keep its value through an insert, a load and an update that changes
// nothing.
TEST_F(RecordDb, EveryBoundColumnSurvivesSaveLoadAndUnchangedUpdate) {
    const RegistroCertDef r = todoDistinto();
    const ContextoCaptura c = ctx();
    ASSERT_TRUE(grabaAlta(db, r, c).ok);

    RegistroCertDef cargado;
    QSqlError e;
    // llaveDesde asks the lambda for each key column by name, so the key is read from the stored
    // row and not rebuilt from the record.
    const LlaveCertificado llave =
        llaveDesde([&](const QString &k) { return fila(r.txtdatos[0]).value(k); });
    ASSERT_TRUE(cargaCertDef(db, llave, &cargado, &e)) << s(db::errorText(e));
    EXPECT_EQ(cargado.tipoHojaReg, "1");
    // The key's death date is the value of mask 1, so changing that mask later changes the key.
    EXPECT_EQ(cargado.llave.DEFFECH_DEF, r.mskDatos[1]);
    EXPECT_EQ(cargado.llave.DEFCLUESCAPT, "DFSSA001234");

    // Compares the text of every bound control except labels against the values that were saved.
    auto mismo = [&](const RegistroCertDef &a, const char *cuando) {
        for (const FieldDef &f : camposCertDef()) {
            if (!f.bound() || f.kind == ControlKind::Label) continue;
            EXPECT_EQ(a.texto(f), r.texto(f)) << cuando << " " << f.column;
        }
    };
    mismo(cargado, "after insert");

    // Stored again unchanged: every column keeps its value, the hidden second
    // entries and the codes included.
    session().sTipoHojaSel = QStringLiteral("1");
    // Passing the loaded key as the original key makes this an update of the same row in place.
    ASSERT_TRUE(grabaCambios(db, cargado, cargado.llave, c).ok);
    RegistroCertDef otra;
    ASSERT_TRUE(cargaCertDef(db, cargado.llave, &otra));
    mismo(otra, "after update");
    // Still one row: the update did not insert a second certificate.
    EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONES")), 1);
}

// Box 111 has no column, so the value typed into it is dropped and the reloaded record shows an
// empty box.
TEST_F(RecordDb, HiddenBoxWithoutColumnIsNeverStored) {
    RegistroCertDef r = completo();
    r.txtdatos[111] = QStringLiteral("XX");
    ASSERT_TRUE(grabaAlta(db, r, ctx()).ok);
    // registroDesdeRecord turns a raw row into a record without going through cargaCertDef.
    RegistroCertDef cargado = registroDesdeRecord(fila(r.txtdatos[0]));
    EXPECT_EQ(cargado.txtdatos[111], "");
}

TEST_F(RecordDb, NullColumnsLoadAsEmptyControlsAndCodedDatesUnchanged) {
    // A direct insert bypasses grabaAlta, so every column not named here stays NULL, including the
    // name, the age and most dates.
    ASSERT_TRUE(db::exec(
        db, QStringLiteral("INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFFECH_DEF, "
                           "DEFNIVCAPT_CRE, DEFINSTCAPT_CRE, DEFEDOCAPT_CRE, DEFJURCAPT_CRE, "
                           "DEFMPOCAPT_CRE, DEFCLUESCAPT_CRE, DEFTIPFORM, DEFHORA, DEFFECH_CER, "
                           "DEFVEREPI) VALUES ('09','240000500','99/99/9999','1','01','09','05',"
                           "'','','2','99:99','5/3/2025','2')")));
    const RegistroCertDef r = registroDesdeRecord(fila(QStringLiteral("240000500")));
    // A NULL date loads as the empty mask text.
    EXPECT_EQ(r.mskDatos[0], "__/__/____");
    EXPECT_EQ(r.mskDatos[1], "99/99/9999");
    EXPECT_EQ(r.mskDatos[2], "99:99");
    // The stored '5/3/2025' has no leading zeros; it is read as a calendar date and shown in
    // two-digit form.
    EXPECT_EQ(r.mskDatos[3], "05/03/2025");  // a calendar date reads dd/mm/yyyy
    EXPECT_EQ(r.mskDatos[4], "__/__/____");
    EXPECT_EQ(r.txtdatos[10], "");
    EXPECT_EQ(r.txtdatos[1], "");
    EXPECT_FALSE(r.chkOpcion[2]);
    EXPECT_FALSE(r.chkOpcion[4]);
    // The record's sheet type comes from the stored DEFTIPFORM '2'.
    EXPECT_EQ(r.tipoHojaReg, "2");
    EXPECT_EQ(r.llave.DEFMPOCAPT, "");  // an unset municipality is the empty text of the key

    // Saved back without touching the dates: their mask texts are stored, not nulls.
    RegistroCertDef cambiado = r;
    cambiado.txtdatos[1] = QStringLiteral("PEDRO");
    // The selected sheet type matches the stored "2", so this update changes the name only and not
    // the sheet.
    session().sTipoHojaSel = QStringLiteral("2");
    ASSERT_TRUE(grabaCambios(db, cambiado, r.llave, ContextoCaptura::deSesion()).ok);
    const QSqlRecord row = fila(QStringLiteral("240000500"));
    EXPECT_EQ(col(row, "DEFFECH_NAC"), "__/__/____");
    EXPECT_EQ(col(row, "DEFFECH_DEF"), "99/99/9999");
    // The inserted '2' comes back as '0' after the record is loaded and saved again.
    EXPECT_EQ(col(row, "DEFVEREPI"), "0");
    // The age that was NULL is saved as 0 from its empty box, the same as an insert stores it.
    EXPECT_EQ(row.value("DEFEDAD").toInt(), 0);  // empty number box: 0, as the insert stores it
    EXPECT_FALSE(isNullCol(row, "DEFEDAD"));
    EXPECT_EQ(col(row, "DEFNOMBRE"), "PEDRO");
    RegistroCertDef otra;
    ASSERT_TRUE(cargaCertDef(db, r.llave, &otra));
    EXPECT_EQ(otra.txtdatos[1], "PEDRO");
}

// Stores one certificate under the fixture's place and user, loads it into stored, and then moves
// the session to another user, jurisdiction 07 and level 1, so that creation and change places
// differ.
class RecordDbEdit : public RecordDb {
protected:
    void SetUp() override {
        RecordDb::SetUp();
        // The clock lives only inside SetUp, so only the creation date is fixed at 10/03/2025;
        // each edit test chooses its own day through the context.
        FixedClock clock(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        ASSERT_TRUE(grabaAlta(db, completo(), ContextoCaptura::deSesion()).ok);
        // folio is a member initialised when the object is built, so it is already set when SetUp
        // runs and the lambda reads it.
        ASSERT_TRUE(cargaCertDef(
            db, llaveDesde([&](const QString &k) { return fila(folio).value(k); }), &stored));
        session().UsuarioActual.Nom_Usu = QStringLiteral("bertolda");
        session().sEstadoActual = QStringLiteral("09");
        session().sJurActual = QStringLiteral("07");
        session().iPerfilAcceso = 1;
    }
    // The place of the change: level 1 of institution 01, state 09,
    // jurisdiction 07, municipality 039 and the unit's CLUES.
    ContextoCaptura ctxCambio(const QDate &hoy = QDate(2025, 3, 10)) {
        // Built from the session as SetUp left it; the municipality is set because the session's
        // municipality is empty.
        ContextoCaptura c = ctx(hoy);
        c.sMpoCaptura = QStringLiteral("039");
        return c;
    }
    // Expected values for the change group, in the order lugaresMovimiento reads them: level,
    // institution, state, jurisdiction, municipality, CLUES.
    const QStringList lugarCambio = {"1", "01", "09", "07", "039", "DFSSA001234"};
    // The default folio of completo(), so it names the certificate stored in SetUp.
    const QString folio = QStringLiteral("240000123");
    // The certificate as loaded, and its llave is the original key for every change.
    RegistroCertDef stored;
};

TEST_F(RecordDbEdit, ChangedDeathDateIsFoundByTheStoredDateAndStampsTheChange) {
    RegistroCertDef r = stored;
    // Moves the death date from the stored 05/03/2025 to 04/03/2025, so the row must be found by
    // the old key and not by the new values.
    r.mskDatos[1] = QStringLiteral("04/03/2025");
    r.txtdatos[1] = QStringLiteral("JUANA");
    r.chkOpcion[6] = true;
    // 02/04/2025 is after the closing date, yet the late mark stays 0 because it is set only when
    // the certificate is created.
    const ResultadoGrabado res = grabaCambios(db, r, stored.llave, ctxCambio(QDate(2025, 4, 2)));
    ASSERT_TRUE(res.ok) << s(res.mensaje);

    // No row is left under the old date: the key columns were changed in place, not copied.
    EXPECT_TRUE(fila(folio, QStringLiteral("05/03/2025")).isEmpty());
    const QSqlRecord row = fila(folio, QStringLiteral("04/03/2025"));
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(col(row, "DEFNOMBRE"), "JUANA");
    // The new user's eight-letter name is cut to five characters.
    EXPECT_EQ(col(row, "DEFUSU_MOD"), "berto");
    EXPECT_EQ(col(row, "DEFFEC_MOD"), "02/04/2025");
    EXPECT_EQ(col(row, "DEFNIVCAPT"), "1");
    EXPECT_EQ(col(row, "DEFJURCAPT"), "07");
    EXPECT_EQ(col(row, "DEFMODIFICABF"), "1");
    EXPECT_EQ(col(row, "DEFPRIMERA_AM"), "1");
    // Creation stamps, place and late mark stay.
    EXPECT_EQ(col(row, "DEFUSU_CRE"), "ana  ");
    EXPECT_EQ(col(row, "DEFFEC_CRE"), "10/03/2025");
    EXPECT_EQ(col(row, "DEFJURCAPT_CRE"), "05");
    EXPECT_EQ(col(row, "DEFNIVCAPT_CRE"), "2");
    EXPECT_EQ(row.value("DEFEXTEMPORANEO").toInt(), 0);

    // The folio's pending movement row is marked changed; no second row.
    EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONESMovimientos")), 1);
    QSqlQuery m(db);
    ASSERT_TRUE(
        m.exec(QStringLiteral("SELECT STATUS_A, STATUS_B, DEFUSU_CRE, DEFUSU_MOD, DEFFEC_MOD, "
                              "DEFJURCAPT FROM DEFUNCIONESMovimientos")) &&
        m.next());
    // The creation status "A" stays, and the second status records the change as "M".
    EXPECT_EQ(m.value(0).toString(), "A");
    EXPECT_EQ(m.value(1).toString(), "M");
    EXPECT_EQ(m.value(2).toString(), "ana  ");
    EXPECT_EQ(m.value(3).toString(), "berto");
    EXPECT_EQ(m.value(4).toString(), "02/04/2025");
    EXPECT_EQ(m.value(5).toString(), "07");
    // Every place column: the creation place stays, the change's place is written.
    const QStringList lugarAlta = {"2", "01", "09", "05", "", "DFSSA001234"};
    // "1 = 1" selects every row; the single row must hold empty received-from and sent-to groups,
    // the creation place and the change place.
    EXPECT_EQ(lugaresMovimiento(db, QStringLiteral("1 = 1")),
              kSinLugar + kSinLugar + lugarAlta + lugarCambio);
}

TEST_F(RecordDbEdit, ChangedSheetTypeIsWrittenAndAFolioWithoutPendingMovementGetsItsOwnRow) {
    // The pending row was sent on: the edit logs a row of its own.
    ASSERT_TRUE(
        db::exec(db, QStringLiteral("UPDATE DEFUNCIONESMovimientos SET DEFNIVCAPT_ENVIA_A = '1'")));
    // A sheet type different from the stored "1" is written even though no other value changes.
    ContextoCaptura c = ctxCambio();
    c.sTipoHojaSel = QStringLiteral("2");
    ASSERT_TRUE(grabaCambios(db, stored, stored.llave, c).ok);

    const QSqlRecord row = fila(folio);
    EXPECT_EQ(col(row, "DEFTIPFORM"), "2");
    EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONES")), 1);
    QSqlQuery m(db);
    ASSERT_TRUE(
        m.exec(QStringLiteral("SELECT STATUS_A, STATUS_B, DEFTIPFORM, DEFUSU_CRE, DEFUSU_MOD "
                              "FROM DEFUNCIONESMovimientos WHERE DEFNIVCAPT_ENVIA_A = ''")) &&
        m.next());
    // The new row carries only the change: no creation status and no creation user.
    EXPECT_EQ(m.value(0).toString(), "");
    EXPECT_EQ(m.value(1).toString(), "M");
    EXPECT_EQ(m.value(2).toString(), "2");
    EXPECT_EQ(m.value(3).toString(), "");
    EXPECT_EQ(m.value(4).toString(), "berto");
    EXPECT_FALSE(m.next());
    // Every place column: only the change's place is written.
    EXPECT_EQ(lugaresMovimiento(db, QStringLiteral("DEFNIVCAPT_ENVIA_A = ''")),
              kSinLugar + kSinLugar + kSinLugar + lugarCambio);
}

TEST_F(RecordDbEdit, ChangeGivingTheKeyOfAnotherCertificateIsRefusedAndChangesNothing) {
    // A second sheet of the same folio, stored with another death date.
    RegistroCertDef otro = completo();
    // Same folio with a different death date, so its key differs and the insert is accepted.
    otro.mskDatos[1] = QStringLiteral("06/03/2025");
    // Restores the creation place that SetUp replaced, since jurisdiction and level are part of
    // the key that must collide later.
    ContextoCaptura mismoLugar = ctx();
    mismoLugar.sJurActual = QStringLiteral("05");
    mismoLugar.iPerfilAcceso = 2;
    ASSERT_TRUE(grabaAlta(db, otro, mismoLugar).ok);

    RegistroCertDef r = stored;
    // Moving the stored certificate to 06/03/2025 would give it exactly the key of the second
    // sheet.
    r.mskDatos[1] = QStringLiteral("06/03/2025");
    r.txtdatos[1] = QStringLiteral("CAMBIADO");
    // Counted before the change so the test can show that the refused change logged nothing.
    const int movimientos = cuenta(QStringLiteral("DEFUNCIONESMovimientos"));
    const ResultadoGrabado res = grabaCambios(db, r, stored.llave, ctx());
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.falla, FallaGrabado::LlaveDuplicada);
    // The lines of the message are separated by carriage returns.
    EXPECT_EQ(res.mensaje,
              "Los cambios solicitados no pueden ser realizados \r"
              "debido a que los cambios en la FECHA DE LA DEFUNCIÓN \r"
              "o el TIPO DE HOJA, han generado que este registro \r"
              "sea idéntico a uno ya existente.\r\r"
              "VERIFIQUE LOS REGISTROS EXISTENTES Y VUELVA A INTENTARLO.\r\r");
    EXPECT_EQ(res.titulo, "");
    // The original row under its old date keeps its name, so nothing of the refused change was
    // written.
    EXPECT_EQ(col(fila(folio, QStringLiteral("05/03/2025")), "DEFNOMBRE"), "JUAN");
    EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONESMovimientos")), movimientos);
}

TEST_F(RecordDbEdit, UpdateThatFindsNoRowIsAFailure) {
    // A jurisdiction no row has makes the original key match nothing.
    LlaveCertificado otra = stored.llave;
    otra.DEFJURCAPT = QStringLiteral("99");
    const ResultadoGrabado res = grabaCambios(db, stored, otra, ctx());
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.falla, FallaGrabado::RegistroNoHallado);
    // No modification stamp was written and the movement row's second status stays empty.
    EXPECT_EQ(col(fila(folio), "DEFUSU_MOD"), "");
    QSqlQuery m(db);
    ASSERT_TRUE(m.exec(QStringLiteral("SELECT STATUS_B FROM DEFUNCIONESMovimientos")) && m.next());
    EXPECT_EQ(m.value(0).toString(), "");
}

// The trigger aborts the movement insert that follows the certificate insert; the certificate must
// be rolled back with it.
TEST_F(RecordDb, FailureInTheMiddleOfASaveLeavesNothingWritten) {
    // The movement log refuses its row: the certificate must not stay behind.
    ASSERT_TRUE(
        db::exec(db, QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON DEFUNCIONESMovimientos "
                                    "BEGIN SELECT RAISE(ABORT, 'movimiento rechazado'); END")));
    const ResultadoGrabado res = grabaAlta(db, completo(), ctx());
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.falla, FallaGrabado::ErrorBaseDatos);
    // The message joins a database error number and the error text with " -- ", the same form the
    // duplicate-key test checks.
    EXPECT_TRUE(res.mensaje.contains(QStringLiteral(" -- ")));
    EXPECT_TRUE(res.mensaje.contains(QStringLiteral("movimiento rechazado")));
    EXPECT_EQ(res.titulo, "Certificados de Defunción -- Alta");
    EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONES")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONESMovimientos")), 0);
}

// The pending movement row is updated after the certificate itself, so this trigger fails the save
// only after the content update, and that update must be rolled back.
TEST_F(RecordDbEdit, FailureAfterTheContentUpdateRollsTheChangeBack) {
    ASSERT_TRUE(
        db::exec(db, QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON DEFUNCIONESMovimientos "
                                    "BEGIN SELECT RAISE(ABORT, 'bitacora llena'); END")));
    RegistroCertDef r = stored;
    r.txtdatos[1] = QStringLiteral("CAMBIADO");
    const ResultadoGrabado res = grabaCambios(db, r, stored.llave, ctx());
    EXPECT_FALSE(res.ok);
    const QSqlRecord row = fila(folio);
    EXPECT_EQ(col(row, "DEFNOMBRE"), "JUAN");
    EXPECT_EQ(col(row, "DEFUSU_MOD"), "");
}

TEST_F(RecordDb, DuplicateKeyOnInsertIsReportedWithTheDatabaseNumber) {
    ASSERT_TRUE(grabaAlta(db, completo(), ctx()).ok);
    // The same folio, date and place again breaks the unique key, and the message starts with the
    // database's error number.
    const ResultadoGrabado res = grabaAlta(db, completo(), ctx());
    EXPECT_FALSE(res.ok);
    EXPECT_TRUE(db::isUniqueViolation(res.error));
    EXPECT_TRUE(res.mensaje.startsWith(QString::number(db::errorNumber(res.error)) +
                                       QStringLiteral(" -- ")))
        << s(res.mensaje);
    EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONES")), 1);
    EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONESMovimientos")), 1);
}

TEST_F(RecordDbEdit, ReadOnlyUserChangesNothing) {
    // This right makes deSesion mark the context as read-only, which the assertion below confirms.
    session().UsuarioActual.Der_usu = QStringLiteral("Consultar");
    const ContextoCaptura c = ContextoCaptura::deSesion();
    ASSERT_TRUE(c.soloConsulta);

    // Both a new certificate and a change are refused with the read-only failure, and the counts
    // below show nothing was written.
    const ResultadoGrabado alta = grabaAlta(db, completo(QStringLiteral("240000999")), c);
    EXPECT_EQ(alta.falla, FallaGrabado::SoloConsulta);
    RegistroCertDef r = stored;
    r.txtdatos[1] = QStringLiteral("CAMBIADO");
    const ResultadoGrabado cambio = grabaCambios(db, r, stored.llave, c);
    EXPECT_EQ(cambio.falla, FallaGrabado::SoloConsulta);

    EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONES")), 1);
    EXPECT_EQ(col(fila(folio), "DEFNOMBRE"), "JUAN");
    EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONESMovimientos")), 1);
}

TEST_F(RecordDb, ValuesThatCannotBeStoredAreRefusedBeforeAnythingIsWritten) {
    struct Caso {
        const char *nombre;
        std::function<void(RegistroCertDef &, ContextoCaptura &)> prepara;
    };
    const Caso casos[] = {
        {"closing date no date",
         [](RegistroCertDef &, ContextoCaptura &c) {
             // 31 February is not a calendar date, so the closing date cannot be compared.
             c.sFechaCierre = QStringLiteral("31/02/2025");
         }},
        {"age with letters",
         [](RegistroCertDef &r, ContextoCaptura &) { r.txtdatos[10] = QStringLiteral("7O"); }},
        {"height with letters",
         [](RegistroCertDef &r, ContextoCaptura &) { r.txtdatos[115] = QStringLiteral("x"); }},
        {"weight that reads as no number",
         [](RegistroCertDef &r, ContextoCaptura &) { r.txtdatos[113] = QStringLiteral("nan"); }},
        {"age that reads as infinity",
         [](RegistroCertDef &r, ContextoCaptura &) { r.txtdatos[10] = QStringLiteral("inf"); }},
    };
    // The tables are not cleared between cases; the count stays 0 only because every refusal
    // writes nothing.
    for (const Caso &k : casos) {
        RegistroCertDef r = completo();
        ContextoCaptura c = ctx();
        k.prepara(r, c);
        const ResultadoGrabado res = grabaAlta(db, r, c);
        EXPECT_EQ(res.falla, FallaGrabado::DatoInvalido) << k.nombre;
        EXPECT_FALSE(res.mensaje.isEmpty()) << k.nombre;
        EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONES")), 0) << k.nombre;
    }
}

// Whatever road a record comes by, each value must fit its field's width and
// number range; the refusal names the field and nothing is written.
TEST_F(RecordDb, ValuesBeyondTheirFieldAreRefused) {
    struct Caso {
        const char *nombre;
        ControlKind kind;
        int index;
        QString valor;
        const char *mensaje;  // empty: stored
    };
    // An empty message marks a value that fits; a 40-character name and age 999 are the upper
    // bounds that must still be stored.
    const Caso casos[] = {
        {"name of 100,000 characters", ControlKind::Txt, 1, QString(100000, QLatin1Char('A')),
         "El campo 1. Nombre (s) admite a lo más 40 caracteres (tiene 100000), verifique...."},
        {"age 1e20", ControlKind::Txt, 10, QStringLiteral("1e20"),
         "El campo Edad admite números de 0 a 999 (\"1e20\"), verifique...."},
        {"negative age", ControlKind::Txt, 10, QStringLiteral("-1"), "El campo Edad admite números de 0 a 999"},
        {"weight of 1000 kg", ControlKind::Txt, 113, QStringLiteral("1000"),
         "El campo 6. PESO (Kgs.) admite números de 0 a 999"},
        {"height of 10 m", ControlKind::Txt, 114, QStringLiteral("10"), "El campo 7. TALLA Mts. admite números de 0 a 9 (\"10\")"},
        {"cause description of 101", ControlKind::Txt, causaIndice(1, 1, 0), QString(101, QLatin1Char('X')),
         "El campo 20. Causa I  b) segunda anotación, descripción admite a lo más 100 caracteres"},
        {"folio of 10 digits", ControlKind::Txt, 0, QStringLiteral("2400001234"), "El campo FOLIO admite a lo más 9"},
        {"death date too long", ControlKind::Msk, 1, QStringLiteral("01/02/20255"),
         "El campo 17. FECHA DE DEFUNCIÓN admite a lo más 10"},
        {"name of exactly 40", ControlKind::Txt, 1, QString(40, QLatin1Char('B')), ""},
        {"age 999", ControlKind::Txt, 10, QStringLiteral("999"), ""},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nombre);
        // Cleared for every case because the accepted cases store the same folio and would
        // collide.
        db::exec(db, QStringLiteral("DELETE FROM DEFUNCIONES"));
        db::exec(db, QStringLiteral("DELETE FROM DEFUNCIONESMovimientos"));
        RegistroCertDef r = completo();
        // setTexto addresses a control by kind and index, so date masks are checked the same way
        // as text boxes.
        r.setTexto({k.kind, k.index}, k.valor);
        const ResultadoGrabado res = grabaAlta(db, r, ctx());
        if (QString::fromUtf8(k.mensaje).isEmpty()) {
            EXPECT_TRUE(res.ok) << s(res.mensaje);
            continue;
        }
        EXPECT_EQ(res.falla, FallaGrabado::DatoInvalido);
        // Only the start of each message is compared; the ones that are given in full end with the
        // value or its length.
        EXPECT_TRUE(res.mensaje.startsWith(QString::fromUtf8(k.mensaje))) << s(res.mensaje);
        EXPECT_EQ(res.titulo, tituloAlta());
        EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONES")), 0);
        EXPECT_EQ(cuenta(QStringLiteral("DEFUNCIONESMovimientos")), 0);
    }
}

// A certificate stored with a text wider than its box (received from elsewhere)
// can still be changed in its other fields; a new value beyond its field is not
// stored, and the change writes nothing.
TEST_F(RecordDbEdit, StoredValueWiderThanItsBoxMayStayButNotBeReplacedByAnother) {
    // 60 characters, beyond the name's 40, written directly so that the row holds a value the form
    // could not produce.
    const QString largo = QString(60, QLatin1Char('L'));
    ASSERT_TRUE(db::exec(db, QStringLiteral("UPDATE DEFUNCIONES SET DEFNOMBRE = ?"), {largo}));
    RegistroCertDef r;
    ASSERT_TRUE(cargaCertDef(db, stored.llave, &r));
    ASSERT_EQ(r.txtdatos[1], largo);
    const ContextoCaptura c = ContextoCaptura::deSesion();

    r.txtdatos[3] = QStringLiteral("LOPEZ");
    // Changing another field is accepted while the stored wide name stays as it is.
    ASSERT_TRUE(grabaCambios(db, r, stored.llave, c).ok);
    EXPECT_EQ(col(fila(folio), "DEFNOMBRE"), largo);
    EXPECT_EQ(col(fila(folio), "DEFAPEMATER"), "LOPEZ");

    // A 61-character name, which differs from the stored 60, and the age 1e20 must both be
    // refused.
    for (const auto &[indice, valor] : {std::pair{1, QString(61, QLatin1Char('M'))}, std::pair{10, QStringLiteral("1e20")}}) {
        RegistroCertDef otro = r;
        otro.txtdatos[indice] = valor;
        otro.txtdatos[3] = QStringLiteral("RUIZ");
        const ResultadoGrabado res = grabaCambios(db, otro, stored.llave, c);
        EXPECT_EQ(res.falla, FallaGrabado::DatoInvalido) << indice;
        EXPECT_EQ(res.titulo, tituloCambios());
        EXPECT_EQ(col(fila(folio), "DEFNOMBRE"), largo);
        EXPECT_EQ(col(fila(folio), "DEFAPEMATER"), "LOPEZ");
        // The refused age never reaches the row.
        EXPECT_NE(fila(folio).value("DEFEDAD").toDouble(), 1e20);
    }
}

TEST_F(RecordDb, WindowEntryPointsShowTheFailureInACriticalBox) {
    // The window entry point saves through the session and shows no message when it succeeds.
    ASSERT_TRUE(fnGrabaAltaCertDef(completo()));
    EXPECT_TRUE(scripted.messages().isEmpty());
    // A second save of the same certificate fails on the duplicate key and is shown as a critical
    // box with the title of a new certificate.
    EXPECT_FALSE(fnGrabaAltaCertDef(completo()));
    ASSERT_NE(scripted.lastBox(), nullptr);
    EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(scripted.lastBox()->title, "Certificados de Defunción -- Alta");
    // The busy counter is back at zero after the failure.
    EXPECT_EQ(scripted.busy_, 0);

    // The edit finds its row by the session's stored key.
    RegistroCertDef cargado = registroDesdeRecord(fila(QStringLiteral("240000123")));
    // The change entry point finds the row through the session's original key, so it is set before
    // the call.
    session().LlaveOriginal = cargado.llave;
    cargado.txtdatos[3] = QStringLiteral("LOPEZ");
    EXPECT_TRUE(fnGrabaCambiosCertDef(cargado));
    EXPECT_EQ(col(fila(QStringLiteral("240000123")), "DEFAPEMATER"), "LOPEZ");
}

}  // namespace
}  // namespace duvo::death_record::test
