/*
 * Writes and reads fetal certificates in DEFFETAL over the connection passed in. Each write first
 * turns away a read-only session, binds every value as a parameter, works inside one
 * db::Transaction and returns a ResultadoGrabado, which the caller may show with
 * muestraFallaFetal. guardaRegistro joins the parts: it looks the window's folio up with
 * fnExisteFolioFetal, fills the buffer, then updates or inserts. The current form's statements are
 * built once from the column table of record.h, and their value lists walk the same tables, so
 * each placeholder meets its value. The earlier form's statements are built on each call from
 * column names checked against DEFFETAL's column set.
 */
#include "fetal_capture/record_store.h"

#include <cmath>

#include <QSqlQuery>
#include <QStringList>

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"

namespace duvo::fetal_capture {

QString tituloInserta() { return QStringLiteral("Erro Inserta Datos"); }
QString tituloActualiza() { return QStringLiteral("Erro Inserta Datos new "); }
QString tituloElimina() { return QStringLiteral("Erro sbEliminaFolio "); }
QString textoFaltaFolio() { return QStringLiteral("Falta Folio"); }

// The moment is read once here, so every stamp written with this context carries the same time.
ContextoFetal ContextoFetal::deSesion() {
    const Session &s = session();
    ContextoFetal c;
    c.usuario5 = s.UsuarioActual.nombreCampo5();
    c.soloConsulta = s.UsuarioActual.soloConsulta();
    c.sEstadoActual = s.sEstadoActual;
    c.ahora = s.now();
    c.iPerfilAcceso = s.iPerfilAcceso;
    c.sLugarCaptura = s.sLugarCaptura;
    c.sJurActual = s.sJurActual;
    c.sMpoCaptura = s.sMpoCaptura;
    c.sCluesCaptura = s.sCluesCaptura;
    return c;
}

// Day, month and hour are zero-padded and the hour runs 0–23, so with a four-digit year the stamp
// is always 19 characters.
QString ContextoFetal::sello() const {
    return ahora.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

namespace {

// Bound text: never null, an empty field stores the empty text.
QVariant valorTexto(const QString &s) { return s.isNull() ? QVariant(QLatin1String("")) : QVariant(s); }

// Built on first use: the column names in insert order, then one "?" per name, so the i-th value
// that sbInsertaDatos collects from nombresColumnasFetal fills the i-th column.
const QString &sqlInserta() {
    static const QString s = [] {
        const QStringList &cols = nombresColumnasFetal();
        return QStringLiteral("INSERT INTO DEFFETAL (") + cols.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") +
               QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
               QLatin1Char(')');
    }();
    return s;
}

// The columns an update rewrites: every item column in insert order, then the
// modification stamps and the sheet type.
const QStringList &columnasActualiza() {
    // Keeps the Texto, Codigo, ParteFecha and ParteHora columns. It leaves out the key, users,
    // stamps, sheet and state, so USUAR_CRE, FETFEC_CRE and edo are never rewritten by an update.
    static const QStringList l = [] {
        QStringList r;
        for (const ColumnaFetal &c : columnasFetal())
            if (c.tipo != TipoColumna::Llave && c.tipo != TipoColumna::Usuario &&
                c.tipo != TipoColumna::Sello && c.tipo != TipoColumna::Hoja &&
                c.tipo != TipoColumna::Estado)
                r << c.nombre();
        // Both sqlActualiza and sbActualizaDatos walk this list, so the order here is the order of
        // the SET placeholders and of their values.
        r << QStringLiteral("USUAR_MOD") << QStringLiteral("FETFEC_MOD")
          << QStringLiteral("idTipoHojaCertificado");
        return r;
    }();
    return l;
}

// The SET part has one placeholder per entry of columnasActualiza and the WHERE key is the last
// one, which is why the caller appends FETFOLIO after the column values.
const QString &sqlActualiza() {
    static const QString s = [] {
        QStringList a;
        for (const QString &c : columnasActualiza()) a << c + QStringLiteral(" = ?");
        return QStringLiteral("UPDATE DEFFETAL SET ") + a.join(QStringLiteral(", ")) +
               QStringLiteral(" WHERE FETFOLIO = ?");
    }();
    return s;
}

// The error defaults to an invalid QSqlError for failures that come from no statement: read-only
// user, unknown column, folio not found.
ResultadoGrabado falla(FallaGrabado tipo, const QString &mensaje, const QString &titulo,
                       const QSqlError &e = QSqlError()) {
    ResultadoGrabado r;
    r.falla = tipo;
    r.mensaje = mensaje;
    r.titulo = titulo;
    r.error = e;
    return r;
}

// Only ok is set; message, title and error keep their defaults.
ResultadoGrabado exito() {
    ResultadoGrabado r;
    r.ok = true;
    return r;
}

// "Erro :" and the error, as the update and the delete report it.
ResultadoGrabado fallaBreve(const QSqlError &e, const QString &titulo) {
    // A unique-key violation is told apart as LlaveDuplicada, so a caller can tell a folio already
    // taken from any other database error.
    return falla(db::isUniqueViolation(e) ? FallaGrabado::LlaveDuplicada : FallaGrabado::ErrorBaseDatos,
                 QStringLiteral("Erro :") + db::errorText(e), titulo, e);
}

// The message holds the database error and then the whole insert statement, joined by carriage
// returns; the values are bound, so they do not appear in it.
ResultadoGrabado fallaInserta(const QSqlError &e) {
    return falla(db::isUniqueViolation(e) ? FallaGrabado::LlaveDuplicada : FallaGrabado::ErrorBaseDatos,
                 QStringLiteral("Erro : (sbInsertaDatos) \r") + db::errorText(e) +
                     QStringLiteral("----> \r") + sqlInserta(),
                 tituloInserta(), e);
}

// accion is the verb placed in the sentence: "guardar" gives "…no puede guardar certificados.".
ResultadoGrabado soloConsulta(const char *accion, const QString &titulo) {
    return falla(FallaGrabado::SoloConsulta,
                 QStringLiteral("El usuario actual sólo tiene permiso de consulta; no puede ") +
                     QString::fromUtf8(accion) + QStringLiteral(" certificados."),
                 titulo);
}

}  // namespace

ResultadoGrabado sbInsertaDatos(QSqlDatabase db, RegistroFetal &r, const ContextoFetal &ctx) {
    if (ctx.soloConsulta) return soloConsulta("guardar", tituloInserta());
    // Set before the values are collected because valorColumna feeds USUAR_CRE, USUAR_MOD,
    // FETFEC_CRE and FETFEC_MOD from these fields; they stay changed in the caller's buffer even
    // when the insert then fails.
    r.usuario = ctx.usuario5;
    r.fechaHora = ctx.sello();
    QVariantList v;
    for (const QString &c : nombresColumnasFetal()) v << valorTexto(r.valorColumna(c));

    // A failure to open, run or commit returns before commit, and each one goes through
    // fallaInserta, so each reports the full statement.
    db::Transaction tx(db);
    if (!tx.ok()) return fallaInserta(tx.error());
    QSqlError e;
    if (!db::exec(db, sqlInserta(), v, &e)) return fallaInserta(e);
    if (!tx.commit(&e)) return fallaInserta(e);
    return exito();
}

ResultadoGrabado sbActualizaDatos(QSqlDatabase db, RegistroFetal &r, const ContextoFetal &ctx) {
    if (ctx.soloConsulta) return soloConsulta("guardar", tituloActualiza());
    r.usuario = ctx.usuario5;
    r.fechaHora = ctx.sello();
    QVariantList v;
    for (const QString &c : columnasActualiza()) v << valorTexto(r.valorColumna(c));
    // The key goes last, to fill the WHERE placeholder that follows every SET placeholder.
    v << valorTexto(r.FETFOLIO);

    db::Transaction tx(db);
    if (!tx.ok()) return fallaBreve(tx.error(), tituloActualiza());
    QSqlError e;
    // n receives the count of rows the update touched; it stays 0 unless the exec reports one.
    int n = 0;
    if (!db::exec(db, sqlActualiza(), v, &e, &n)) return fallaBreve(e, tituloActualiza());
    // A folio removed after the look-up gives n = 0: the function returns before commit with
    // RegistroNoHallado instead of reporting a save that changed nothing.
    if (n != 1)
        return falla(FallaGrabado::RegistroNoHallado,
                     QStringLiteral("Erro :No se encontró el certificado con folio ") + r.FETFOLIO +
                         QStringLiteral("; no se guardó ningún cambio."),
                     tituloActualiza());
    if (!tx.commit(&e)) return fallaBreve(e, tituloActualiza());
    return exito();
}

ResultadoGrabado sbEliminaFolio(QSqlDatabase db, const QString &folio, const ContextoFetal &ctx) {
    if (ctx.soloConsulta) return soloConsulta("borrar", tituloElimina());
    // The log keeps only the day ("dd/MM/yyyy"), not the save stamp's time, and the access profile
    // as its decimal digits.
    const QVariantList log = {valorTexto(folio),
                              valorTexto(ctx.usuario5),
                              ctx.ahora.date().toString(QStringLiteral("dd/MM/yyyy")),
                              QString::number(ctx.iPerfilAcceso),
                              valorTexto(ctx.sLugarCaptura),
                              valorTexto(ctx.sEstadoActual),
                              valorTexto(ctx.sJurActual),
                              valorTexto(ctx.sMpoCaptura),
                              valorTexto(ctx.sCluesCaptura)};
    // The log row and the delete share one transaction, so the log row is committed only together
    // with a delete that matched.
    db::Transaction tx(db);
    if (!tx.ok()) return fallaBreve(tx.error(), tituloElimina());
    QSqlError e;
    if (!db::exec(db,
                  QStringLiteral("INSERT INTO DEFFETALBorradosCancelados (FETFOLIO, DEFUSU_MOD, "
                                 "DEFFEC_MOD, DEFNIVCAPT, DEFINSTCAPT, DEFEDOCAPT, DEFJURCAPT, "
                                 "DEFMPOCAPT, DEFCLUESCAPT) VALUES (?,?,?,?,?,?,?,?,?)"),
                  log, &e))
        return fallaBreve(e, tituloElimina());
    int n = 0;
    if (!db::exec(db, QStringLiteral("DELETE FROM DEFFETAL WHERE FETFOLIO = ?"), {valorTexto(folio)}, &e, &n))
        return fallaBreve(e, tituloElimina());
    // When no row matched, the function returns before commit, so the log row inserted above is
    // not committed either.
    if (n != 1)
        return falla(FallaGrabado::RegistroNoHallado,
                     QStringLiteral("Erro :No se encontró el certificado con folio ") + folio +
                         QStringLiteral("; no se borró nada."),
                     tituloElimina());
    if (!tx.commit(&e)) return fallaBreve(e, tituloElimina());
    return exito();
}

// A success shows nothing; a failure shows the store's own message and title.
void muestraFallaFetal(const ResultadoGrabado &res) {
    if (res.ok) return;
    ui::ui().msgBox(res.mensaje, ui::Icon::Critical, ui::Buttons::OK, res.titulo);
}

ResultadoGuardado guardaRegistro(QSqlDatabase db, const FormaFetal &forma, RegistroFetal &r,
                                 const ContextoFetal &ctx) {
    ResultadoGuardado res;
    QSqlError e;
    // The folio comes from the window's txtFolio box, trimmed. A look-up error returns here,
    // before AsignaVariables, so the buffer stays as it was; the box takes the insert's title
    // whichever path would have followed.
    res.sFolioEncontrado = fnExisteFolioFetal(db, forma.txt(QStringLiteral("txtFolio")).trimmed(), &e);
    if (e.isValid()) {
        res.accion = ResultadoGuardado::Accion::Falla;
        res.grabado = falla(FallaGrabado::ErrorBaseDatos, QStringLiteral("Erro :") + db::errorText(e),
                            tituloInserta(), e);
        return res;
    }
    // The buffer's key, read by the blank check and by the insert, comes from this copy and not
    // from the look-up.
    AsignaVariables(forma, ctx.sEstadoActual, &r);
    // A folio is stored when the look-up answers a number other than 0.
    if (res.sFolioEncontrado.trimmed().toLongLong() != 0) {
        res.grabado = sbActualizaDatos(db, r, ctx);
        res.accion = res.grabado.ok ? ResultadoGuardado::Accion::Actualizado
                                    : ResultadoGuardado::Accion::Falla;
        return res;
    }
    // Reached only on the insert path. FaltaFolio leaves grabado empty; the caller shows
    // textoFaltaFolio.
    if (r.FETFOLIO.trimmed().isEmpty()) {
        res.accion = ResultadoGuardado::Accion::FaltaFolio;
        return res;
    }
    res.grabado = sbInsertaDatos(db, r, ctx);
    res.accion = res.grabado.ok ? ResultadoGuardado::Accion::Insertado : ResultadoGuardado::Accion::Falla;
    return res;
}

// ---- look-ups ----

namespace {

// First column of the first row: nothing (invalid) without rows.
QVariant primero(QSqlDatabase db, const QString &sql, const QVariantList &v, bool *hayFila,
                 QSqlError *err) {
    // The caller's error is cleared first, so an error left from an earlier call never survives a
    // query that succeeds.
    if (err) *err = QSqlError();
    *hayFila = false;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSqlError e;
    if (!db::execQuery(q, sql, v, &e)) {
        if (err) *err = e;
        return {};
    }
    // hayFila stays false, so a caller can tell no row apart from a row whose value is null; both
    // return a QVariant that is null.
    if (!q.next()) return {};
    *hayFila = true;
    return q.value(0);
}

}  // namespace

// Answers "0" both for no row and after a database error; only err tells the two apart.
QString fnExisteFolioFetal(QSqlDatabase db, const QString &folio, QSqlError *err) {
    bool fila = false;
    const QVariant v = primero(db, QStringLiteral("SELECT FETFOLIO FROM DEFFETAL WHERE FETFOLIO = ? LIMIT 1"),
                               {valorTexto(folio)}, &fila, err);
    // guardaRegistro reads this answer as a number: "0" gives 0 and the insert path, "00123" gives
    // 123 and the update path.
    if (!fila || v.isNull()) return QStringLiteral("0");
    return v.toString();
}

QString fnObtenTipoHojaFolio(QSqlDatabase db, const QString &folio, QSqlError *err) {
    bool fila = false;
    const QVariant v = primero(
        db, QStringLiteral("SELECT idTipoHojaCertificado FROM DEFFETAL WHERE FETFOLIO = ? LIMIT 1"),
        {valorTexto(folio)}, &fila, err);
    if (!fila || v.isNull()) return QLatin1String("");
    return v.toString();
}

QString fnObtenDescTipoHoja(QSqlDatabase db, const QString &tipoHoja, QSqlError *err) {
    bool fila = false;
    const QVariant v = primero(db,
                               QStringLiteral("SELECT Descrip FROM CatTipoHojaCertificado "
                                              "WHERE IdTipoHojaCertificado = ? LIMIT 1"),
                               {valorTexto(tipoHoja)}, &fila, err);
    if (!fila || v.isNull()) return QLatin1String("");
    return v.toString();
}

// Example: a stored " 4.6 " is trimmed, read as 4.6 and rounded by llround to "5"; "abc" gives
// "0"; a null value gives "1".
QString fnObtenValorInstitucion(QSqlDatabase db, const QString &idInstitucion, QSqlError *err) {
    bool fila = false;
    const QVariant v = primero(db,
                               QStringLiteral("SELECT tis_Valor FROM TipoInstitucionesDeSalud_tis "
                                              "WHERE TIS_Id = ? LIMIT 1"),
                               {valorTexto(idInstitucion)}, &fila, err);
    if (!fila) return QStringLiteral("0");
    if (v.isNull()) return QStringLiteral("1");
    bool ok = false;
    // The value is read as a double so that stored decimals round to the nearest whole number
    // instead of failing an integer parse.
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok) return QStringLiteral("0");
    return QString::number(static_cast<qlonglong>(std::llround(d)));
}

// Rows with a blank tis_Valor are skipped before the cast; ORDER BY makes the lowest TIS_Id win
// when several rows match.
int fnObtenIdInstitucion(QSqlDatabase db, int valorInstitucion, QSqlError *err) {
    bool fila = false;
    // tis_Valor is compared as a number, so "05" and "5" are the same value.
    const QVariant v = primero(db,
                               QStringLiteral("SELECT TIS_Id FROM TipoInstitucionesDeSalud_tis "
                                              "WHERE trim(tis_Valor) <> '' AND "
                                              "CAST(tis_Valor AS INTEGER) = ? ORDER BY TIS_Id LIMIT 1"),
                               {valorInstitucion}, &fila, err);
    // 0 stands for both no match and a database error; err tells them apart.
    if (!fila) return 0;
    if (v.isNull()) return 1;
    return v.toInt();
}

// Answers false both when no row matches and on a database error; fila may be null when only
// existence matters.
bool fnAbreRegistroFetal(QSqlDatabase db, const QString &folio, QSqlRecord *fila, QSqlError *err) {
    if (err) *err = QSqlError();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSqlError e;
    if (!db::execQuery(q, QStringLiteral("SELECT * FROM DEFFETAL WHERE FETFOLIO = ? LIMIT 1"),
                       {valorTexto(folio)}, &e)) {
        if (err) *err = e;
        return false;
    }
    // Only the first row is read, and fila is written only when a row was found.
    if (!q.next()) return false;
    if (fila) *fila = q.record();
    return true;
}


// ---- the earlier paper form ----

bool esFormatoAnterior(const QSqlRecord &fila) {
    // A record without this column gives an invalid QVariant, which is null, so it counts as the
    // earlier form; blanks made only of spaces count too.
    const QVariant hoja = fila.value(QStringLiteral("idTipoHojaCertificado"));
    return hoja.isNull() || hoja.toString().trimmed().isEmpty();
}

// true names the earlier form's window, false the current one.
QString textoFormatoAjeno(bool filaDelFormatoAnterior) {
    return filaDelFormatoAnterior
               ? QStringLiteral("Este certificado fue capturado en el formato anterior; sólo "
                                "puede modificarse o borrarse en la ventana \"Defunciones "
                                "Fetales (formato anterior)\".")
               : QStringLiteral("Este certificado fue capturado en el formato actual; sólo puede "
                                "modificarse o borrarse en la ventana \"Certificado de Muerte "
                                "Fetal\".");
}

namespace {

// Refuses names outside DEFFETAL's column set and those the store fills itself (key, users,
// stamps, state, sheet). Only names that pass reach the text of the statement; an empty list
// passes.
bool columnasValidas(const ColumnasFetales &columnas) {
    static const QStringList propias = {QStringLiteral("FETFOLIO"), QStringLiteral("USUAR_CRE"),
                                        QStringLiteral("FETFEC_CRE"), QStringLiteral("USUAR_MOD"),
                                        QStringLiteral("FETFEC_MOD"), QStringLiteral("edo"),
                                        QStringLiteral("idTipoHojaCertificado")};
    for (const auto &c : columnas)
        if (!db::columnsets::deffetal().contains(c.first) || propias.contains(c.first))
            return false;
    return true;
}

ResultadoGrabado fallaColumnas(const QString &titulo) {
    return falla(FallaGrabado::ErrorBaseDatos,
                 QStringLiteral("Erro :columna desconocida; no se guardó ningún cambio."), titulo);
}

}  // namespace

// The statement is built on each call: FETFOLIO, the given columns in the given order, then the
// four stamps and edo. With two columns that gives 8 names and 8 placeholders.
ResultadoGrabado sbInsertaFormatoAnterior(QSqlDatabase db, const QString &folio,
                                          const ColumnasFetales &columnas,
                                          const ContextoFetal &ctx) {
    if (ctx.soloConsulta) return soloConsulta("guardar", tituloInserta());
    if (!columnasValidas(columnas)) return fallaColumnas(tituloInserta());
    QStringList nombres = {QStringLiteral("FETFOLIO")};
    QVariantList v = {valorTexto(folio)};
    for (const auto &c : columnas) {
        nombres << c.first;
        v << valorTexto(c.second);
    }
    nombres << QStringLiteral("USUAR_CRE") << QStringLiteral("FETFEC_CRE")
            << QStringLiteral("USUAR_MOD") << QStringLiteral("FETFEC_MOD") << QStringLiteral("edo");
    // Both stamps come from ctx.sello(), which reads the one moment in ctx, so creation and
    // modification get the same text.
    v << valorTexto(ctx.usuario5) << ctx.sello() << valorTexto(ctx.usuario5) << ctx.sello()
      << valorTexto(ctx.sEstadoActual);
    const QString sql = QStringLiteral("INSERT INTO DEFFETAL (") + nombres.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") +
                        QStringList(nombres.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                        QLatin1Char(')');
    db::Transaction tx(db);
    if (!tx.ok()) return fallaBreve(tx.error(), tituloInserta());
    QSqlError e;
    if (!db::exec(db, sql, v, &e)) return fallaBreve(e, tituloInserta());
    if (!tx.commit(&e)) return fallaBreve(e, tituloInserta());
    return exito();
}

// The WHERE also requires a null or blank sheet type, so a row of the current form matches nothing
// and ends as RegistroNoHallado. An empty column list still rewrites the modification stamps.
ResultadoGrabado sbActualizaFormatoAnterior(QSqlDatabase db, const QString &folio,
                                            const ColumnasFetales &columnas,
                                            const ContextoFetal &ctx) {
    if (ctx.soloConsulta) return soloConsulta("guardar", tituloActualiza());
    if (!columnasValidas(columnas)) return fallaColumnas(tituloActualiza());
    QStringList a;
    QVariantList v;
    for (const auto &c : columnas) {
        a << c.first + QStringLiteral(" = ?");
        v << valorTexto(c.second);
    }
    a << QStringLiteral("USUAR_MOD = ?") << QStringLiteral("FETFEC_MOD = ?");
    v << valorTexto(ctx.usuario5) << ctx.sello() << valorTexto(folio);
    // The folio appended last to v fills the WHERE placeholder, after the columns and the two
    // stamps.
    const QString sql = QStringLiteral("UPDATE DEFFETAL SET ") + a.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE FETFOLIO = ? AND (idTipoHojaCertificado IS NULL OR "
                                       "trim(idTipoHojaCertificado) = '')");
    db::Transaction tx(db);
    if (!tx.ok()) return fallaBreve(tx.error(), tituloActualiza());
    QSqlError e;
    int n = 0;
    if (!db::exec(db, sql, v, &e, &n)) return fallaBreve(e, tituloActualiza());
    if (n != 1)
        return falla(FallaGrabado::RegistroNoHallado,
                     QStringLiteral("Erro :No se encontró el certificado con folio ") + folio +
                         QStringLiteral(" en el formato anterior; no se guardó ningún cambio."),
                     tituloActualiza());
    if (!tx.commit(&e)) return fallaBreve(e, tituloActualiza());
    return exito();
}

}  // namespace duvo::fetal_capture
