// Saving, changing and deleting fetal certificates, and the store's look-ups.

#include "common/db/column_sets.h"
#include "fetal_fixture.h"

namespace duvo::fetal_capture::test {
namespace {

// Reads a column as text. A column name the record lacks yields an empty string.
QString col(const QSqlRecord &r, const char *c) { return r.value(QString::fromLatin1(c)).toString(); }

// Builds a record from the form, using the session's current state, and sets the sheet type (the
// original "1" unless told otherwise).
RegistroFetal registroDe(const FormaFetal &f, const QString &hoja = QStringLiteral("1")) {
    RegistroFetal r;
    AsignaVariables(f, session().sEstadoActual, &r);
    r.idTipoHojaCertificado = hoja;
    return r;
}

// The insert writes its columns in the same order as the first 95 stored columns of DEFFETAL.
TEST(FetalColumns, InsertOrderIsTheStoredOrderOfDeffetal) {
    EXPECT_EQ(nombresColumnasFetal(), db::columnsets::deffetal().mid(0, 95));
}

// An insert stamps the creator and the modifier with the same user and moment from ctx, in
// dd/MM/yyyy hh:mm:ss form. A column no field writes, such as PRODTIPPART, stays null.
TEST_F(FetalDb, InsertStampsBothUsersAndMomentsThenUpdateRewritesOnlyTheModification) {
    RegistroFetal r = registroDe(formaCompleta());
    const ResultadoGrabado alta = sbInsertaDatos(db, r, ctx());
    ASSERT_TRUE(alta.ok) << s(alta.mensaje);
    EXPECT_EQ(r.usuario, "ana  ");
    EXPECT_EQ(r.fechaHora, "10/03/2025 09:15:07");

    QSqlRecord row = fila(QStringLiteral("250000123"));
    EXPECT_EQ(col(row, "USUAR_CRE"), "ana  ");
    EXPECT_EQ(col(row, "USUAR_MOD"), "ana  ");
    EXPECT_EQ(col(row, "FETFEC_CRE"), "10/03/2025 09:15:07");
    EXPECT_EQ(col(row, "FETFEC_MOD"), "10/03/2025 09:15:07");
    EXPECT_EQ(col(row, "edo"), "05");
    EXPECT_EQ(col(row, "idTipoHojaCertificado"), "1");
    EXPECT_EQ(col(row, "PRODSEXO"), "2");
    EXPECT_EQ(col(row, "PRODDIA"), "05");
    EXPECT_TRUE(row.value("PRODTIPPART").isNull());  // written by no field of this capture

    // Another user at another installation state changes it later.
    session().UsuarioActual.Nom_Usu = QStringLiteral("luisfernando");
    session().sEstadoActual = QStringLiteral("07");
    FormaFetal f = formaCompleta();
    f.texto[QStringLiteral("txt_15_c")] = QStringLiteral("DESPRENDIMIENTO");
    f.lista[QStringLiteral("cbo_15_c")] = 2;
    f.texto[QStringLiteral("txt_15_CIE_c")] = QStringLiteral("B010");
    RegistroFetal cambio = registroDe(f, QStringLiteral("2"));
    // An explicit moment shows that FETFEC_MOD takes the time from ctx, while the creation columns
    // keep their first values.
    const ResultadoGrabado res =
        sbActualizaDatos(db, cambio, ctx(QDateTime(QDate(2025, 4, 1), QTime(17, 0, 0))));
    ASSERT_TRUE(res.ok) << s(res.mensaje);

    row = fila(QStringLiteral("250000123"));
    EXPECT_EQ(col(row, "USUAR_CRE"), "ana  ");
    EXPECT_EQ(col(row, "FETFEC_CRE"), "10/03/2025 09:15:07");
    EXPECT_EQ(col(row, "USUAR_MOD"), "luisf");
    EXPECT_EQ(col(row, "FETFEC_MOD"), "01/04/2025 17:00:00");
    EXPECT_EQ(col(row, "edo"), "05");
    EXPECT_EQ(col(row, "idTipoHojaCertificado"), "2");
    EXPECT_EQ(col(row, "FETCAUSAC_DESC"), "DESPRENDIMIENTO");
    EXPECT_EQ(col(row, "FETCAUSAC"), "B010");
    EXPECT_EQ(col(row, "FETTIPCAUSAC"), "2");
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 1);
}

// Apostrophes and SQL text are stored exactly as given, and the leading zero of the folio is kept.
// fnExisteFolioFetal returns the folio when found and "0" otherwise, so "12345678" does not match
// "012345678".
TEST_F(FetalDb, ApostrophesAndLeadingZeroFolioGoThroughEveryOperation) {
    FormaFetal f = formaCompleta(QStringLiteral("012345678"));
    f.texto[QStringLiteral("txt_17m")] = QStringLiteral("D'ARTAGNAN'); DROP TABLE DEFFETAL; --");
    RegistroFetal r = registroDe(f);
    ASSERT_TRUE(sbInsertaDatos(db, r, ctx()).ok);

    EXPECT_EQ(fnExisteFolioFetal(db, QStringLiteral("012345678")), "012345678");
    EXPECT_EQ(fnExisteFolioFetal(db, QStringLiteral("12345678")), "0");
    QSqlRecord row = fila(QStringLiteral("012345678"));
    EXPECT_EQ(col(row, "FETFOLIO"), "012345678");
    EXPECT_EQ(col(row, "MADAPEPATER"), "O'BRIEN");
    EXPECT_EQ(col(row, "MADAPEMATER"), "D'ARTAGNAN'); DROP TABLE DEFFETAL; --");

    r.setTexto(QStringLiteral("MADNOMBRE"), QStringLiteral("MA'RÍA"));
    ASSERT_TRUE(sbActualizaDatos(db, r, ctx()).ok);
    EXPECT_EQ(col(fila(QStringLiteral("012345678")), "MADNOMBRE"), "MA'RÍA");

    ASSERT_TRUE(sbEliminaFolio(db, QStringLiteral("012345678"), ctx()).ok);
    EXPECT_EQ(fnExisteFolioFetal(db, QStringLiteral("012345678")), "0");
}

// A record holding only its folio stores "0" in every code column and "" in every text column. No
// column is null.
TEST_F(FetalDb, BlankCertificateStoresEmptyTextsAndZeroCodesNeverNull) {
    RegistroFetal r;
    r.FETFOLIO = QStringLiteral("250000001");
    ASSERT_TRUE(sbInsertaDatos(db, r, ctx()).ok);
    const QSqlRecord row = fila(QStringLiteral("250000001"));
    for (const ColumnaFetal &c : columnasFetal()) {
        SCOPED_TRACE(c.columna);
        EXPECT_FALSE(row.value(c.nombre()).isNull());
        if (c.tipo == TipoColumna::Codigo) {
            EXPECT_EQ(row.value(c.nombre()).toString(), "0");
        } else if (c.tipo == TipoColumna::Texto) {
            EXPECT_EQ(row.value(c.nombre()).toString(), "");
        }
    }
}

// A second insert of the same folio fails with LlaveDuplicada. Its message starts with the method
// name and carries the INSERT statement. The first row, with MADNOMBRE "MARÍA", is untouched.
// muestraFallaFetal shows that failure in a Critical box under the result's title.
TEST_F(FetalDb, InsertOfAStoredFolioIsRefusedWithItsMessageAndChangesNothing) {
    RegistroFetal r = registroDe(formaCompleta());
    ASSERT_TRUE(sbInsertaDatos(db, r, ctx()).ok);
    RegistroFetal otro = registroDe(formaCompleta());
    otro.setTexto(QStringLiteral("MADNOMBRE"), QStringLiteral("OTRA"));
    const ResultadoGrabado res = sbInsertaDatos(db, otro, ctx());
    EXPECT_FALSE(res.ok);
    EXPECT_EQ(res.falla, FallaGrabado::LlaveDuplicada);
    EXPECT_EQ(res.titulo, "Erro Inserta Datos");
    EXPECT_TRUE(res.mensaje.startsWith(QStringLiteral("Erro : (sbInsertaDatos) \r"))) << s(res.mensaje);
    EXPECT_TRUE(res.mensaje.contains(QStringLiteral("----> \rINSERT INTO DEFFETAL"))) << s(res.mensaje);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 1);
    EXPECT_EQ(col(fila(QStringLiteral("250000123")), "MADNOMBRE"), "MARÍA");

    muestraFallaFetal(res);
    ASSERT_NE(scripted.lastBox(), nullptr);
    EXPECT_EQ(scripted.lastBox()->icon, ui::Icon::Critical);
    EXPECT_EQ(scripted.lastBox()->title, "Erro Inserta Datos");
}

// An update or delete of a folio that is not stored reports RegistroNoHallado, each under its own
// title. Neither writes a certificate row or a log row.
TEST_F(FetalDb, UpdateAndDeleteOfAFolioNotStoredFailAndWriteNothing) {
    RegistroFetal r = registroDe(formaCompleta(QStringLiteral("250000999")));
    const ResultadoGrabado upd = sbActualizaDatos(db, r, ctx());
    EXPECT_FALSE(upd.ok);
    EXPECT_EQ(upd.falla, FallaGrabado::RegistroNoHallado);
    EXPECT_EQ(upd.titulo, "Erro Inserta Datos new ");
    EXPECT_TRUE(upd.mensaje.startsWith(QStringLiteral("Erro :"))) << s(upd.mensaje);

    const ResultadoGrabado del = sbEliminaFolio(db, QStringLiteral("250000999"), ctx());
    EXPECT_FALSE(del.ok);
    EXPECT_EQ(del.falla, FallaGrabado::RegistroNoHallado);
    EXPECT_EQ(del.titulo, "Erro sbEliminaFolio ");
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 0);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETALBorradosCancelados")), 0);
}

// Deleting removes only the named folio and logs one row holding the deleter and the date without
// time. The capture level, institution, state, jurisdiction, municipality and CLUES are taken from
// ctx.
TEST_F(FetalDb, DeleteRemovesTheRowAndLogsTheFolioWithTheDeleterAndPlace) {
    RegistroFetal r = registroDe(formaCompleta());
    ASSERT_TRUE(sbInsertaDatos(db, r, ctx()).ok);
    RegistroFetal otro = registroDe(formaCompleta(QStringLiteral("250000124")));
    ASSERT_TRUE(sbInsertaDatos(db, otro, ctx()).ok);

    ASSERT_TRUE(sbEliminaFolio(db, QStringLiteral("250000123"), ctx(QDateTime(QDate(2025, 5, 2), QTime(8, 0)))).ok);
    EXPECT_EQ(fnExisteFolioFetal(db, QStringLiteral("250000123")), "0");
    EXPECT_EQ(fnExisteFolioFetal(db, QStringLiteral("250000124")), "250000124");

    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM DEFFETALBorradosCancelados")));
    ASSERT_TRUE(q.next());
    const QSqlRecord log = q.record();
    EXPECT_EQ(col(log, "FETFOLIO"), "250000123");
    EXPECT_EQ(col(log, "DEFUSU_MOD"), "ana  ");
    EXPECT_EQ(col(log, "DEFFEC_MOD"), "02/05/2025");
    EXPECT_EQ(col(log, "DEFNIVCAPT"), "2");
    EXPECT_EQ(col(log, "DEFINSTCAPT"), "01");
    EXPECT_EQ(col(log, "DEFEDOCAPT"), "05");
    EXPECT_EQ(col(log, "DEFJURCAPT"), "03");
    EXPECT_EQ(col(log, "DEFMPOCAPT"), "");
    EXPECT_EQ(col(log, "DEFCLUESCAPT"), "CLSSA000001");
    EXPECT_FALSE(q.next());
}

// Without its log table the delete fails as ErrorBaseDatos and the certificate stays stored, so
// the row is never removed without its log.
TEST_F(FetalDb, DeleteWithoutItsLogTableDeletesNothing) {
    RegistroFetal r = registroDe(formaCompleta());
    ASSERT_TRUE(sbInsertaDatos(db, r, ctx()).ok);
    ASSERT_TRUE(db::exec(db, QStringLiteral("DROP TABLE DEFFETALBorradosCancelados")));
    const ResultadoGrabado del = sbEliminaFolio(db, QStringLiteral("250000123"), ctx());
    EXPECT_FALSE(del.ok);
    EXPECT_EQ(del.falla, FallaGrabado::ErrorBaseDatos);
    EXPECT_EQ(fnExisteFolioFetal(db, QStringLiteral("250000123")), "250000123");
}

// A user whose Der_usu is "2" gets SoloConsulta from insert, update and delete, and the table
// keeps its single row.
TEST_F(FetalDb, AReadOnlyUserCanNeitherSaveNorDelete) {
    RegistroFetal r = registroDe(formaCompleta());
    ASSERT_TRUE(sbInsertaDatos(db, r, ctx()).ok);
    session().UsuarioActual.Der_usu = QStringLiteral("2");
    RegistroFetal nuevo = registroDe(formaCompleta(QStringLiteral("250000200")));
    EXPECT_EQ(sbInsertaDatos(db, nuevo, ctx()).falla, FallaGrabado::SoloConsulta);
    EXPECT_EQ(sbActualizaDatos(db, r, ctx()).falla, FallaGrabado::SoloConsulta);
    EXPECT_EQ(sbEliminaFolio(db, QStringLiteral("250000123"), ctx()).falla, FallaGrabado::SoloConsulta);
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 1);
}

// guardaRegistro looks the folio up first. Not found ("0") means insert; found means update, as
// the PRODEDAD of "31" taken from txt_2 shows. A blank folio of spaces gives FaltaFolio, ok() is
// false and nothing is written.
TEST_F(FetalDb, SavingTheWindowInsertsFirstUpdatesAfterAndNeedsAFolio) {
    RegistroFetal r;
    FormaFetal f = formaCompleta();
    r.idTipoHojaCertificado = QStringLiteral("1");
    ResultadoGuardado g = guardaRegistro(db, f, r, ctx());
    EXPECT_EQ(g.accion, ResultadoGuardado::Accion::Insertado);
    EXPECT_EQ(g.sFolioEncontrado, "0");

    f.texto[QStringLiteral("txt_2")] = QStringLiteral("31");
    g = guardaRegistro(db, f, r, ctx());
    EXPECT_EQ(g.accion, ResultadoGuardado::Accion::Actualizado);
    EXPECT_EQ(g.sFolioEncontrado, "250000123");
    EXPECT_EQ(col(fila(QStringLiteral("250000123")), "PRODEDAD"), "31");

    FormaFetal sinFolio = formaCompleta(QStringLiteral("   "));
    g = guardaRegistro(db, sinFolio, r, ctx());
    EXPECT_EQ(g.accion, ResultadoGuardado::Accion::FaltaFolio);
    EXPECT_FALSE(g.ok());
    EXPECT_EQ(cuenta(QStringLiteral("SELECT count(*) FROM DEFFETAL")), 1);
}

// sbLimpiaVariables empties the texts, zeroes the codes and clears the sheet type and edo, but
// keeps the folio, the user and the stamp.
TEST_F(FetalDb, ClearingTheBufferKeepsKeyUserAndStamp) {
    RegistroFetal r = registroDe(formaCompleta());
    ASSERT_TRUE(sbInsertaDatos(db, r, ctx()).ok);
    r.sbLimpiaVariables();
    EXPECT_EQ(r.FETFOLIO, "250000123");
    EXPECT_EQ(r.usuario, "ana  ");
    EXPECT_EQ(r.fechaHora, "10/03/2025 09:15:07");
    EXPECT_EQ(r.idTipoHojaCertificado, "");
    EXPECT_EQ(r.edo, "");
    EXPECT_EQ(r.texto(QStringLiteral("MADNOMBRE")), "");
    EXPECT_EQ(r.codigo(QStringLiteral("PRODSEXO")), 0);
}

// The sheet of an absent folio is "", as is the description of an empty id.
// fnObtenValorInstitucion maps ids to values, with "0" for an unknown id. fnObtenIdInstitucion
// maps a value back to its id, with 0 when no row has it.
TEST_F(FetalDb, SheetAndInstitutionLookUps) {
    RegistroFetal r = registroDe(formaCompleta(), QStringLiteral("2"));
    ASSERT_TRUE(sbInsertaDatos(db, r, ctx()).ok);
    EXPECT_EQ(fnObtenTipoHojaFolio(db, QStringLiteral("250000123")), "2");
    EXPECT_EQ(fnObtenTipoHojaFolio(db, QStringLiteral("250000999")), "");
    EXPECT_EQ(fnObtenDescTipoHoja(db, QStringLiteral("2")), "CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)");
    EXPECT_EQ(fnObtenDescTipoHoja(db, QString()), "");

    const struct { const char *id; const char *valor; } valores[] = {
        {"1", "1"}, {"2", "2"}, {"3", "1"}, {"99", "0"}};
    for (const auto &v : valores)
        EXPECT_EQ(fnObtenValorInstitucion(db, QString::fromLatin1(v.id)), v.valor) << v.id;
    EXPECT_EQ(fnObtenIdInstitucion(db, 2), 2);   // tis_Valor "02" is the number 2
    EXPECT_EQ(fnObtenIdInstitucion(db, 10), 10);
    EXPECT_EQ(fnObtenIdInstitucion(db, 5), 0);

    QSqlError e;
    ASSERT_TRUE(db::exec(db, QStringLiteral("DROP TABLE CatTipoHojaCertificado")));
    // With its table dropped, the description is still "", so only the error argument tells a
    // failure apart from an empty result.
    EXPECT_EQ(fnObtenDescTipoHoja(db, QStringLiteral("2"), &e), "");
    EXPECT_TRUE(e.isValid());
}

}  // namespace
}  // namespace duvo::fetal_capture::test
