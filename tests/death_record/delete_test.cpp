// Deleting a certificate with its deletion-log row.
#include "record_fixture.h"

namespace duvo::death_record::test {

namespace {
// Tests deleting, changing and loading a certificate by its key, together with the deletion-log
// table DEFUNCIONESBorradosCancelados. llaveDe reads a stored row through the fixture and builds
// the key from that row's columns, so each test acts on the key exactly as stored. The tests check
// that a delete removes only the keyed row and logs it once. They also check that a refusal or a
// failed delete leaves no log row, and that a key matching several rows is reported without
// writing anything.
LlaveCertificado llaveDe(RecordDb &t, const QString &folio, const QString &fecha) {
    const QSqlRecord row = t.fila(folio, fecha);
    // The lambda reads by column name, so llaveDesde alone decides which columns make up the key.
    return llaveDesde([&](const QString &k) { return row.value(k); });
}
}  // namespace

TEST_F(RecordDb, DeleteRemovesOnlyTheCertificateShownAndLogsItOnce) {
    // Two certificates share the folio (another date of death): only one goes.
    ASSERT_TRUE(grabaAlta(db, completo(), ctx()).ok);
    // The same record with another date of death, so the two rows differ only in that key column.
    RegistroCertDef otra = completo();
    otra.mskDatos[1] = QStringLiteral("04/03/2025");
    ASSERT_TRUE(grabaAlta(db, otra, ctx()).ok);
    ASSERT_EQ(cuenta("DEFUNCIONES"), 2);

    // The key is read from the 05/03/2025 row, so the 04/03/2025 row must survive.
    const ResultadoGrabado res = borraCertDef(db, llaveDe(*this, "240000123", "05/03/2025"), ctx());
    ASSERT_TRUE(res.ok) << s(res.mensaje);
    EXPECT_EQ(cuenta("DEFUNCIONES"), 1);
    EXPECT_FALSE(fila("240000123", "04/03/2025").isEmpty());
    QSqlQuery q(db);
    ASSERT_TRUE(
        q.exec("SELECT DEFFOLIO, DEFUSU_MOD, DEFFEC_MOD, DEFNIVCAPT, DEFINSTCAPT, DEFEDOCAPT, "
               "DEFJURCAPT, DEFMPOCAPT, DEFCLUESCAPT FROM DEFUNCIONESBorradosCancelados"));
    ASSERT_TRUE(q.next());
    // The user reads back blank-padded, so the comparison is on the exact stored text.
    const QStringList expected = {"240000123", "ana  ", "10/03/2025", "2",          "01",
                                  "09",        "05",    "",           "DFSSA001234"};
    for (int i = 0; i < expected.size(); ++i) EXPECT_EQ(q.value(i).toString(), expected.at(i)) << i;
    // Exactly one log row is written for one delete.
    EXPECT_FALSE(q.next());
}

TEST_F(RecordDb, DeleteThatFindsNothingOrFailsWritesNothing) {
    ASSERT_TRUE(grabaAlta(db, completo(), ctx()).ok);
    const LlaveCertificado llave = llaveDe(*this, "240000123", "05/03/2025");

    // A key no row has: refused, no log row.
    LlaveCertificado otra = llave;
    // Changing one key column gives a key that matches no stored row.
    otra.DEFTIPFORM = "2";
    ResultadoGrabado res = borraCertDef(db, otra, ctx());
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.falla, FallaGrabado::RegistroNoHallado);
    EXPECT_EQ(cuenta("DEFUNCIONESBorradosCancelados"), 0);

    // The delete itself fails after the log row: the log row goes too.
    ASSERT_TRUE(db::exec(db,
                         "CREATE TRIGGER falla BEFORE DELETE ON DEFUNCIONES "
                         "BEGIN SELECT RAISE(ABORT, 'no se puede'); END"));
    // The trigger's RAISE text reaches res.mensaje. A log count of zero then shows that the log
    // insert is undone along with the failed delete.
    res = borraCertDef(db, llave, ctx());
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.falla, FallaGrabado::ErrorBaseDatos);
    EXPECT_TRUE(res.mensaje.contains("no se puede"));
    EXPECT_EQ(cuenta("DEFUNCIONES"), 1);
    EXPECT_EQ(cuenta("DEFUNCIONESBorradosCancelados"), 0);

    // A read-only user deletes nothing.
    ASSERT_TRUE(db::exec(db, "DROP TRIGGER falla"));
    ContextoCaptura c = ctx();
    // The read-only flag refuses before any write, as the unchanged count shows.
    c.soloConsulta = true;
    res = borraCertDef(db, llave, c);
    EXPECT_EQ(res.falla, FallaGrabado::SoloConsulta);
    EXPECT_EQ(cuenta("DEFUNCIONES"), 1);
}

TEST_F(RecordDb, KeyColumnsRefuseNullAndAKeyOfSeveralRowsIsToldApart) {
    // The table refuses a null in any key column.
    QSqlError e;
    // Only DEFMPOCAPT_CRE is null here, so the constraint failure shows that this column refuses
    // null.
    EXPECT_FALSE(
        db::exec(db,
                 "INSERT INTO DEFUNCIONES (CEDOCAPT, DEFFOLIO, DEFFECH_DEF, DEFMPOCAPT_CRE) "
                 "VALUES ('09', '240000999', '01/01/2025', NULL)",
                 {}, &e));
    EXPECT_TRUE(db::isConstraintError(e)) << s(db::errorText(e));

    // A table that lost its key (repaired by hand, say) holds the certificate
    // twice: a change or a delete by that key says so and writes nothing.
    ASSERT_TRUE(grabaAlta(db, completo(), ctx()).ok);
    // In SQLite, CREATE TABLE AS copies the rows but not the key, so the second INSERT stores the
    // certificate twice.
    ASSERT_TRUE(db::execScript(db,
                               "ALTER TABLE DEFUNCIONES RENAME TO DEF_VIEJA;"
                               "CREATE TABLE DEFUNCIONES AS SELECT * FROM DEF_VIEJA;"
                               "INSERT INTO DEFUNCIONES SELECT * FROM DEF_VIEJA;"
                               "DROP TABLE DEF_VIEJA;",
                               &e))
        << s(db::errorText(e));
    const LlaveCertificado llave = llaveDe(*this, "240000123", "05/03/2025");
    // The movement count is taken first, so the refused change below can be shown to add no
    // movement row.
    const int movimientos = cuenta("DEFUNCIONESMovimientos");

    ResultadoGrabado res = borraCertDef(db, llave, ctx());
    EXPECT_EQ(res.falla, FallaGrabado::LlaveRepetida);
    // The message gives the number of matching rows, here 2.
    EXPECT_EQ(res.mensaje,
              "La llave del certificado que se quiere borrar corresponde a 2 registros "
              "de la base de datos; no se borró nada.");
    EXPECT_EQ(cuenta("DEFUNCIONES"), 2);
    EXPECT_EQ(cuenta("DEFUNCIONESBorradosCancelados"), 0);

    RegistroCertDef r = completo();
    r.txtdatos[1] = QStringLiteral("CAMBIADO");
    // A change by the same key is refused the same way, and the name stays unchanged.
    res = grabaCambios(db, r, llave, ctx());
    EXPECT_EQ(res.falla, FallaGrabado::LlaveRepetida);
    EXPECT_EQ(res.mensaje,
              "La llave del certificado que se está guardando corresponde a 2 registros "
              "de la base de datos; no se guardó ningún cambio.");
    EXPECT_EQ(res.titulo, "Certificados de Defunción -- Cambios");
    EXPECT_EQ(
        db::scalar(db, "SELECT count(*) FROM DEFUNCIONES WHERE DEFNOMBRE = 'CAMBIADO'").toInt(), 0);
    EXPECT_EQ(cuenta("DEFUNCIONESMovimientos"), movimientos);
}

TEST_F(RecordDb, ReceivedCertificateIsLoadedChangedAndDeletedByItsOwnKey) {
    // Its capture state differs from its creation state.
    QSqlError e;
    ASSERT_TRUE(db::execScript(db, duvo::test::fixtureText("received_certificate.sql"), &e))
        << s(db::errorText(e));
    // The capture state and the creation state both go into the key, so loading, saving and
    // deleting must use the stored values.
    const LlaveCertificado llave = llaveDe(*this, "120000900", "05/03/2012");
    EXPECT_EQ(llave.CEDOCAPT, "14");
    EXPECT_EQ(llave.DEFEDOCAPT, "09");

    RegistroCertDef r;
    ASSERT_TRUE(cargaCertDef(db, llave, &r, &e)) << s(db::errorText(e));
    EXPECT_EQ(r.txtdatos[1], "ROSA");

    r.txtdatos[1] = "ROSALBA";
    const ResultadoGrabado cambio = grabaCambios(db, r, llave, ctx());
    ASSERT_TRUE(cambio.ok) << s(cambio.mensaje);
    const QSqlRecord row = fila("120000900");
    EXPECT_EQ(row.value("DEFNOMBRE").toString(), "ROSALBA");
    // Saving the change keeps both states as they were stored.
    EXPECT_EQ(row.value("CEDOCAPT").toString(), "14");
    EXPECT_EQ(row.value("DEFEDOCAPT_CRE").toString(), "09");

    const ResultadoGrabado baja = borraCertDef(db, llave, ctx());
    ASSERT_TRUE(baja.ok) << s(baja.mensaje);
    // Zero rows left shows that the delete matched by the received certificate's own key.
    EXPECT_EQ(cuenta("DEFUNCIONES"), 0);
}

}  // namespace duvo::death_record::test
