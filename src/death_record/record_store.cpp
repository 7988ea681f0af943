/*
 * Writes death certificates to DEFUNCIONES by adding, changing or deleting one inside a single
 * transaction, and writes a movement or log row alongside each. columnas() builds the column lists
 * and SQL once from the field model. Each writer binds its values in exactly that column order,
 * with the ten-column key of columnasLlave() at the end of every WHERE. Values are built and
 * checked before the transaction opens, and ejecutaUna judges each statement that must touch one
 * row. Failures come back as a ResultadoGrabado; the fn* entry points use the session's context
 * and show a failure in a box.
 */
#include "death_record/record_store.h"

#include <cmath>

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include "common/db/database.h"
#include "common/ui/ui.h"

namespace duvo::death_record {

QString tituloModulo() {
    return QStringLiteral("Certificados de Defunción");
}
QString tituloAlta() {
    return tituloModulo() + QStringLiteral(" -- Alta");
}
QString tituloCambios() {
    return tituloModulo() + QStringLiteral(" -- Cambios");
}

// Shown when the content update of a change hits a unique-key violation.
QString mensajeLlaveDuplicada() {
    return QStringLiteral(
        "Los cambios solicitados no pueden ser realizados \r"
        "debido a que los cambios en la FECHA DE LA DEFUNCIÓN \r"
        "o el TIPO DE HOJA, han generado que este registro \r"
        "sea idéntico a uno ya existente.\r\r"
        "VERIFIQUE LOS REGISTROS EXISTENTES Y VUELVA A INTENTARLO.\r\r");
}

// Snapshots the session at the moment of saving, including today's date and the current user's
// name and query-only flag, so one save works from a single set of values.
ContextoCaptura ContextoCaptura::deSesion() {
    const Session &s = session();
    ContextoCaptura c;
    c.sEstadoActual = s.sEstadoActual;
    c.sJurActual = s.sJurActual;
    c.iPerfilAcceso = s.iPerfilAcceso;
    c.sLugarCaptura = s.sLugarCaptura;
    c.sMpoCaptura = s.sMpoCaptura;
    c.sCluesCaptura = s.sCluesCaptura;
    c.sFechaCierre = s.sFechaCierre;
    c.usuario5 = s.UsuarioActual.nombreCampo5();
    c.soloConsulta = s.UsuarioActual.soloConsulta();
    c.hoy = s.today();
    c.sTipoHojaSel = s.sTipoHojaSel;
    return c;
}

namespace {

// A text bound as a value: never NULL, an empty box stores the empty text.
QVariant texto(const QString &s) {
    // A null QString binds as the empty text, so a column written from an empty box stores ''
    // rather than NULL.
    return s.isNull() ? QVariant(QLatin1String("")) : QVariant(s);
}

// The columns a new certificate's INSERT writes from its controls, and those its
// follow-up UPDATE writes; the columns of a change's content UPDATE. All come
// from the field model, so no column is listed twice.
struct Columnas {
    // A bound field with followUp goes to seguimiento instead; DEFFOLIO is written from its fixed
    // place at the start of the INSERT.
    std::vector<const FieldDef *> alta;  // INSERT, besides CEDOCAPT, DEFFOLIO, DEFTIPFORM, _CRE
    std::vector<const FieldDef *> seguimiento;   // follow-up UPDATE of a new record
    std::vector<const FieldDef *> contenido;     // content UPDATE of a change (DEFTIPFORM apart)
    // Only check boxes with followUp go here; other followUp fields of a change are written by the
    // content UPDATE.
    std::vector<const FieldDef *> marcasCambio;  // the three flags of the change's stamp UPDATE
    QString sqlAlta, sqlSeguimiento, sqlContenido, sqlMarcas, whereLlave;
};

const QStringList &lugarCre() {
    static const QStringList c = {
        QStringLiteral("DEFNIVCAPT_CRE"), QStringLiteral("DEFINSTCAPT_CRE"),
        QStringLiteral("DEFEDOCAPT_CRE"), QStringLiteral("DEFJURCAPT_CRE"),
        QStringLiteral("DEFMPOCAPT_CRE"), QStringLiteral("DEFCLUESCAPT_CRE")};
    return c;
}
const QStringList &lugarMod() {
    static const QStringList c = {QStringLiteral("DEFNIVCAPT"), QStringLiteral("DEFINSTCAPT"),
                                  QStringLiteral("DEFEDOCAPT"), QStringLiteral("DEFJURCAPT"),
                                  QStringLiteral("DEFMPOCAPT"), QStringLiteral("DEFCLUESCAPT")};
    return c;
}

// Same order as lugarCre() and lugarMod() (level, place, state, jurisdiction, municipality,
// CLUES), so the i-th value lands in the i-th column.
QStringList lugarValores(const ContextoCaptura &c) {
    return {c.nivel(),    c.sLugarCaptura, c.sEstadoActual,
            c.sJurActual, c.sMpoCaptura,   c.sCluesCaptura};
}

// Turns {"A","B"} into "A = ?, B = ?" for an UPDATE's SET list.
QString asignaciones(const QStringList &cols) {
    QStringList p;
    for (const QString &c : cols) p << c + QStringLiteral(" = ?");
    return p.join(QStringLiteral(", "));
}

const Columnas &columnas() {
    // Built once on first use; the bind lists of the writers below follow the column order fixed
    // here.
    static const Columnas cs = [] {
        Columnas c;
        for (const FieldDef &f : camposCertDef()) {
            // Unbound fields and the sheet-type label are never written from the buffer;
            // DEFTIPFORM comes from the session's chosen sheet type.
            if (!f.bound() || f.kind == ControlKind::Label) continue;
            const QString col = f.columnName();
            const bool folio = col == QLatin1String("DEFFOLIO");
            if (f.followUp)
                c.seguimiento.push_back(&f);
            else if (!folio)
                c.alta.push_back(&f);
            if (folio) continue;
            if (f.kind == ControlKind::Chk && f.followUp)
                c.marcasCambio.push_back(&f);
            else
                c.contenido.push_back(&f);
        }
        // The ten key columns are never null (an unset municipality or CLUES is
        // the empty text), so the key is matched column by column, with the
        // columns' own NOCASE comparison, through the key's index.
        QStringList where;
        for (const QString &k : columnasLlave()) where << k + QStringLiteral(" = ?");
        c.whereLlave = QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));

        QStringList ins = {QStringLiteral("CEDOCAPT"), QStringLiteral("DEFFOLIO"),
                           QStringLiteral("DEFTIPFORM")};
        for (const FieldDef *f : c.alta) ins << f->columnName();
        ins << lugarCre();
        // One "?" per column, so the INSERT takes exactly as many values as ins names.
        c.sqlAlta = QStringLiteral("INSERT INTO DEFUNCIONES (") + ins.join(QLatin1Char(',')) +
                    QStringLiteral(") VALUES (") +
                    QStringList(ins.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                    QLatin1Char(')');

        // grabaAlta binds these five first (creating user, today, sheet type, the late-capture
        // flag and "1"), then the seguimiento fields, then the key.
        QStringList seg = {QStringLiteral("DEFUSU_CRE"), QStringLiteral("DEFFEC_CRE"),
                           QStringLiteral("DEFTIPFORM"), QStringLiteral("DEFEXTEMPORANEO"),
                           QStringLiteral("DEFPRIMERA_AM")};
        for (const FieldDef *f : c.seguimiento) seg << f->columnName();
        c.sqlSeguimiento =
            QStringLiteral("UPDATE DEFUNCIONES SET ") + asignaciones(seg) + c.whereLlave;

        QStringList con;
        for (const FieldDef *f : c.contenido) con << f->columnName();
        // DEFTIPFORM follows the content fields, so grabaCambios binds the chosen sheet type right
        // before the key.
        con << QStringLiteral("DEFTIPFORM");
        c.sqlContenido =
            QStringLiteral("UPDATE DEFUNCIONES SET ") + asignaciones(con) + c.whereLlave;

        QStringList mar = {QStringLiteral("DEFUSU_MOD"), QStringLiteral("DEFFEC_MOD")};
        for (const FieldDef *f : c.marcasCambio) mar << f->columnName();
        // Stamp order is modifying user, today, the flag fields, the six plain location columns,
        // then DEFPRIMERA_AM.
        mar << lugarMod() << QStringLiteral("DEFPRIMERA_AM");
        c.sqlMarcas = QStringLiteral("UPDATE DEFUNCIONES SET ") + asignaciones(mar) + c.whereLlave;
        return c;
    }();
    return cs;
}

// The value a control gives its column. Number boxes give a number (an empty
// box 0); a box that holds no number is refused with a message.
bool valorColumna(const FieldDef &f, const RegistroCertDef &r, QVariant *out, QString *problema) {
    const QString t = r.texto(f);
    if (f.form != StorageForm::Number) {
        *out = texto(t);
        return true;
    }
    // For number boxes, "" stores 0, "12" the integer 12, and "12.5" or "1e3" a real (12.5,
    // 1000.0); "12a" fails both parsers and gets the message below.
    const QString s = t.trimmed();
    if (s.isEmpty()) {
        *out = 0;
        return true;
    }
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    if (ok) {
        *out = n;
        return true;
    }
    // "nan" and "inf" read as numbers but cannot be stored as one (SQLite
    // keeps NaN as NULL): they are refused like any other text.
    const double d = s.toDouble(&ok);
    if (ok && std::isfinite(d)) {
        *out = d;
        return true;
    }
    // The message names the field by its caption, or by "del punto" and its item when the caption
    // is blank, followed by its unit text if any.
    QString nombre = f.captionText().trimmed();
    if (nombre.isEmpty()) nombre = QStringLiteral("del punto ") + QString::fromLatin1(f.item);
    if (!f.unitText().trimmed().isEmpty()) nombre += QLatin1Char(' ') + f.unitText().trimmed();
    *problema = QStringLiteral("El campo ") + nombre +
                QStringLiteral(" debe contener sólo números (\"") + t +
                QStringLiteral("\"), verifique....");
    return false;
}

// Every value of the record against its field's width and range (see
// cabeEnCampo). A value equal to the one already stored in that column (a
// certificate received from elsewhere and only changed in another field)
// passes, so such a certificate can still be saved.
bool revisaLimites(const RegistroCertDef &r, const RegistroCertDef *guardado, QString *problema) {
    for (const FieldDef &f : camposCertDef()) {
        if (!f.bound() || f.kind == ControlKind::Label) continue;
        const QString v = r.texto(f);
        if (guardado && guardado->texto(f) == v) continue;
        // Stops at the first field out of bounds, with problema holding cabeEnCampo's message for
        // it.
        if (!cabeEnCampo(f, v, problema)) return false;
    }
    return true;
}

ResultadoGrabado falla(FallaGrabado tipo, const QString &mensaje, const QString &titulo,
                       const QSqlError &e = QSqlError()) {
    ResultadoGrabado r;
    r.ok = false;
    r.falla = tipo;
    r.mensaje = mensaje;
    r.titulo = titulo;
    r.error = e;
    return r;
}

// The message reads as the database error number, " -- ", and its description.
ResultadoGrabado fallaBD(const QSqlError &e, const QString &titulo) {
    return falla(
        FallaGrabado::ErrorBaseDatos,
        QString::number(db::errorNumber(e)) + QStringLiteral(" -- ") + db::errorDescription(e),
        titulo, e);
}

ResultadoGrabado soloConsulta(const QString &titulo) {
    return falla(FallaGrabado::SoloConsulta,
                 QStringLiteral("El usuario actual sólo tiene permiso de consulta; "
                                "no puede guardar certificados."),
                 titulo);
}

ResultadoGrabado noHallado(const QString &titulo) {
    return falla(FallaGrabado::RegistroNoHallado,
                 QStringLiteral("No se encontró el certificado que se está guardando; pudo haber "
                                "sido borrado o cambiado mientras se editaba. No se guardó ningún "
                                "cambio."),
                 titulo);
}

// The key matched several stored rows: nothing is written (the caller's
// transaction rolls back what the statement changed).
ResultadoGrabado varias(int filas, bool borrando, const QString &titulo) {
    return falla(FallaGrabado::LlaveRepetida,
                 QStringLiteral("La llave del certificado %1 corresponde a %2 registros de la base "
                                "de datos; %3")
                     .arg(borrando ? QStringLiteral("que se quiere borrar")
                                   : QStringLiteral("que se está guardando"))
                     .arg(filas)
                     .arg(borrando ? QStringLiteral("no se borró nada.")
                                   : QStringLiteral("no se guardó ningún cambio.")),
                 titulo);
}

// Runs one statement that must change exactly one row; `filas` gets how many it
// changed.
enum class Paso { Ok, Error, SinFila, Varias };
Paso ejecutaUna(QSqlDatabase db, const QString &sql, const QVariantList &v, QSqlError *e,
                int *filas = nullptr) {
    int n = 0;
    if (!db::exec(db, sql, v, e, &n)) return Paso::Error;
    if (filas) *filas = n;
    // Zero or fewer changed rows means the key found no row; more than one means it matched
    // several.
    return n == 1 ? Paso::Ok : n > 1 ? Paso::Varias : Paso::SinFila;
}

const QString &sqlMovimientoAlta() {
    static const QString s = QStringLiteral(
        "INSERT INTO DEFUNCIONESMovimientos (DEFFOLIO,DEFNIVCAPT_RECIBE_DE,DEFINSTCAPT_RECIBE_DE,"
        "DEFEDOCAPT_RECIBE_DE,DEFJURCAPT_RECIBE_DE,DEFMPOCAPT_RECIBE_DE,DEFCLUESCAPT_RECIBE_DE,"
        "STATUS_A,STATUS_B,DEFNIVCAPT_ENVIA_A,DEFINSTCAPT_ENVIA_A,DEFEDOCAPT_ENVIA_A,"
        "DEFJURCAPT_ENVIA_A,DEFMPOCAPT_ENVIA_A,DEFCLUESCAPT_ENVIA_A,DEFTIPFORM,DEFUSU_CRE,"
        "DEFFEC_CRE,DEFNIVCAPT_CRE,DEFINSTCAPT_CRE,DEFEDOCAPT_CRE,DEFJURCAPT_CRE,DEFMPOCAPT_CRE,"
        "DEFCLUESCAPT_CRE,DEFUSU_MOD,DEFFEC_MOD,DEFNIVCAPT,DEFINSTCAPT,DEFEDOCAPT,DEFJURCAPT,"
        "DEFMPOCAPT,DEFCLUESCAPT) VALUES "
        "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    return s;
}

// The movement row: 32 texts in the order of the INSERT above.
QVariantList filaMovimiento(const QString &folio, bool alta, const ContextoCaptura &c) {
    const QString vacio = QLatin1String("");
    QVariantList v;
    v << texto(folio);
    for (int i = 0; i < 6; ++i) v << vacio;  // _RECIBE_DE
    // STATUS_A is "A" for an addition and STATUS_B is "M" for a change; the other stays empty.
    v << (alta ? QStringLiteral("A") : vacio) << (alta ? vacio : QStringLiteral("M"));
    for (int i = 0; i < 6; ++i) v << vacio;  // _ENVIA_A
    v << texto(c.sTipoHojaSel);
    const QStringList lugar = lugarValores(c);
    // An addition fills the eight _CRE columns (user, date, six places) and leaves the eight _MOD
    // ones empty, and a change does the reverse: 1 + 6 + 2 + 6 + 1 + 8 + 8 = 32 values.
    if (alta) {
        v << texto(c.usuario5) << c.hoyTexto();
        for (const QString &s : lugar) v << texto(s);
        for (int i = 0; i < 8; ++i) v << vacio;
    } else {
        for (int i = 0; i < 8; ++i) v << vacio;
        v << texto(c.usuario5) << c.hoyTexto();
        for (const QString &s : lugar) v << texto(s);
    }
    return v;
}

}  // namespace

bool cargaCertDef(QSqlDatabase db, const LlaveCertificado &llave, RegistroCertDef *out,
                  QSqlError *err) {
    // err is cleared first, so a false return with no error means the query ran but found no row.
    if (err) *err = QSqlError();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT * FROM DEFUNCIONES") + columnas().whereLlave)) {
        if (err) *err = q.lastError();
        return false;
    }
    for (const QString &v : valoresLlave(llave)) q.addBindValue(texto(v));
    if (!q.exec()) {
        if (err) *err = q.lastError();
        return false;
    }
    // Only the first matching row is loaded.
    if (!q.next()) return false;
    if (out) *out = registroDesdeRecord(q.record());
    return true;
}

ResultadoGrabado grabaAlta(QSqlDatabase db, const RegistroCertDef &r, const ContextoCaptura &c) {
    const QString titulo = tituloAlta();
    // A query-only user is refused before anything is read or built.
    if (c.soloConsulta) return soloConsulta(titulo);

    // Everything is built before anything is written.
    const QDate cierre = QDate::fromString(c.sFechaCierre.trimmed(), QStringLiteral("d/M/yyyy"));
    // The closing date must parse as d/M/yyyy, because the late-capture flag is computed from it;
    // an unparsable one stops the save.
    if (!cierre.isValid())
        return falla(FallaGrabado::DatoInvalido,
                     QStringLiteral("La fecha de cierre \"") + c.sFechaCierre +
                         QStringLiteral("\" no es una fecha válida (dd/mm/aaaa); revise los "
                                        "parámetros de inicio. No se guardó el certificado."),
                     titulo);
    const Columnas &cs = columnas();
    const QString folio = r.txtdatos[0];
    QString problema;
    // nullptr means there is no stored row to compare with, so every value is checked against its
    // field's limits.
    if (!revisaLimites(r, nullptr, &problema)) return falla(FallaGrabado::DatoInvalido, problema, titulo);

    QVariantList alta;
    alta << texto(c.sEstadoActual) << texto(folio) << texto(c.sTipoHojaSel);
    for (const FieldDef *f : cs.alta) {
        QVariant v;
        if (!valorColumna(*f, r, &v, &problema))
            return falla(FallaGrabado::DatoInvalido, problema, titulo);
        alta << v;
    }
    for (const QString &s : lugarValores(c)) alta << texto(s);

    QVariantList seg;
    // The late-capture flag is 1 only when today is after the closing date: with closing day D,
    // saving on D gives 0 and saving on D+1 gives 1.
    seg << texto(c.usuario5) << c.hoyTexto() << texto(c.sTipoHojaSel) << (c.hoy > cierre ? 1 : 0)
        << QStringLiteral("1");
    for (const FieldDef *f : cs.seguimiento) {
        QVariant v;
        if (!valorColumna(*f, r, &v, &problema))
            return falla(FallaGrabado::DatoInvalido, problema, titulo);
        seg << v;
    }
    // The key the INSERT has just given the row.
    seg << texto(c.sEstadoActual) << texto(folio) << texto(r.mskDatos[1]);
    for (const QString &s : lugarValores(c)) seg << texto(s);
    seg << texto(c.sTipoHojaSel);

    // The transaction opens only after every value has been built, so a refused value writes
    // nothing.
    db::Transaction tx(db);
    if (!tx.ok()) return fallaBD(tx.error(), titulo);
    QSqlError e;
    if (!db::exec(db, cs.sqlAlta, alta, &e)) return fallaBD(e, titulo);
    qint64 nuevoRowid = 0;
    {
        QSqlQuery q(db);
        // Read right after the INSERT on the same connection, so it is that INSERT's row id.
        if (!q.exec(QStringLiteral("SELECT last_insert_rowid()")) || !q.next())
            return fallaBD(q.lastError(), titulo);
        nuevoRowid = q.value(0).toLongLong();
    }
    int filas = 0;
    // The follow-up UPDATE finds the new row by the key the INSERT wrote; any count other than one
    // returns before the commit.
    switch (ejecutaUna(db, cs.sqlSeguimiento, seg, &e, &filas)) {
    case Paso::Ok: break;
    case Paso::Error: return fallaBD(e, titulo);
    case Paso::SinFila: return noHallado(titulo);
    case Paso::Varias: return varias(filas, false, titulo);
    }
    // Each addition also writes one movement row marked "A".
    if (!db::exec(db, sqlMovimientoAlta(), filaMovimiento(folio, true, c), &e))
        return fallaBD(e, titulo);
    if (!tx.commit(&e)) return fallaBD(e, titulo);
    ResultadoGrabado ok;
    ok.ok = true;
    ok.rowid = nuevoRowid;
    return ok;
}

ResultadoGrabado grabaCambios(QSqlDatabase db, const RegistroCertDef &r,
                              const LlaveCertificado &original, const ContextoCaptura &c) {
    const QString titulo = tituloCambios();
    if (c.soloConsulta) return soloConsulta(titulo);

    const Columnas &cs = columnas();
    const QString folio = r.txtdatos[0];
    QString problema;

    // The row as stored: the folio of the window with the rest of the stored key.
    LlaveCertificado guardada = original;
    guardada.DEFFOLIO = folio;
    // The row as the content update leaves it: new death date and sheet type.
    LlaveCertificado nueva = guardada;
    // The content UPDATE sets the new death date and sheet type, so the stamp UPDATE must run
    // second and find the row by this key.
    nueva.DEFFECH_DEF = r.mskDatos[1];
    nueva.DEFTIPFORM = c.sTipoHojaSel;

    // Every value is checked first. Only if one fails is the stored row loaded and the check
    // repeated, skipping values unchanged from it. When that row cannot be loaded, the first run's
    // message is reported.
    if (!revisaLimites(r, nullptr, &problema)) {
        // Only a value that differs from the stored row is refused.
        RegistroCertDef enBase;
        if (!cargaCertDef(db, guardada, &enBase) || !revisaLimites(r, &enBase, &problema))
            return falla(FallaGrabado::DatoInvalido, problema, titulo);
    }

    QVariantList contenido;
    for (const FieldDef *f : cs.contenido) {
        QVariant v;
        if (!valorColumna(*f, r, &v, &problema))
            return falla(FallaGrabado::DatoInvalido, problema, titulo);
        contenido << v;
    }
    // Bind order matches sqlContenido: content fields, DEFTIPFORM, then the key the row has before
    // the update.
    contenido << texto(c.sTipoHojaSel);
    for (const QString &v : valoresLlave(guardada)) contenido << texto(v);

    QVariantList marcas;
    marcas << texto(c.usuario5) << c.hoyTexto();
    // The flag fields bind their raw text, without valorColumna's number conversion.
    for (const FieldDef *f : cs.marcasCambio) marcas << r.texto(*f);
    for (const QString &s : lugarValores(c)) marcas << texto(s);
    // "1" goes to DEFPRIMERA_AM, the last SET column, just before the new key.
    marcas << QStringLiteral("1");
    for (const QString &v : valoresLlave(nueva)) marcas << texto(v);

    db::Transaction tx(db);
    if (!tx.ok()) return fallaBD(tx.error(), titulo);
    QSqlError e;
    int filas = 0;
    switch (ejecutaUna(db, cs.sqlContenido, contenido, &e, &filas)) {
    case Paso::Ok: break;
    // A unique-key violation means the new death date or sheet type makes the row's key equal to
    // another row's; it gets mensajeLlaveDuplicada and an empty title.
    case Paso::Error:
        // Recognised by SQLite's constraint code, whatever the message says.
        if (db::isUniqueViolation(e))
            return falla(FallaGrabado::LlaveDuplicada, mensajeLlaveDuplicada(), QString(), e);
        return fallaBD(e, titulo);
    case Paso::SinFila: return noHallado(titulo);
    case Paso::Varias: return varias(filas, false, titulo);
    }
    switch (ejecutaUna(db, cs.sqlMarcas, marcas, &e, &filas)) {
    case Paso::Ok: break;
    case Paso::Error: return fallaBD(e, titulo);
    case Paso::SinFila: return noHallado(titulo);
    case Paso::Varias: return varias(filas, false, titulo);
    }

    // The folio's pending movement (not yet sent on) is marked as changed; a
    // folio without one gets a movement row of its own.
    int n = 0;
    // Every pending movement of the folio (DEFNIVCAPT_ENVIA_A still empty) is updated, and n
    // counts them.
    QVariantList mov;
    mov << texto(c.sTipoHojaSel) << texto(c.usuario5) << c.hoyTexto();
    for (const QString &s : lugarValores(c)) mov << texto(s);
    mov << texto(folio);
    if (!db::exec(
            db,
            QStringLiteral("UPDATE DEFUNCIONESMovimientos SET STATUS_B = 'M', DEFTIPFORM = ?, "
                           "DEFUSU_MOD = ?, DEFFEC_MOD = ?, DEFNIVCAPT = ?, DEFINSTCAPT = ?, "
                           "DEFEDOCAPT = ?, DEFJURCAPT = ?, DEFMPOCAPT = ?, DEFCLUESCAPT = ? "
                           "WHERE DEFFOLIO = ? AND DEFNIVCAPT_ENVIA_A = ''"),
            mov, &e, &n))
        return fallaBD(e, titulo);
    // When the folio had no pending movement, a new change movement row with STATUS_B "M" is
    // inserted.
    if (n == 0 && !db::exec(db, sqlMovimientoAlta(), filaMovimiento(folio, false, c), &e))
        return fallaBD(e, titulo);
    if (!tx.commit(&e)) return fallaBD(e, titulo);
    ResultadoGrabado ok;
    ok.ok = true;
    return ok;
}

ResultadoGrabado borraCertDef(QSqlDatabase db, const LlaveCertificado &llave,
                              const ContextoCaptura &c) {
    const QString titulo = QStringLiteral("Certificado de Defunción");
    if (c.soloConsulta)
        return falla(FallaGrabado::SoloConsulta,
                     QStringLiteral("El usuario actual sólo tiene permiso de consulta; "
                                    "no puede borrar certificados."),
                     titulo);
    // The deletion log row carries the folio, the deleting user, today and the six capture places.
    QVariantList log;
    log << texto(llave.DEFFOLIO) << texto(c.usuario5) << c.hoyTexto();
    for (const QString &s : lugarValores(c)) log << texto(s);
    QVariantList where;
    for (const QString &v : valoresLlave(llave)) where << texto(v);

    db::Transaction tx(db);
    if (!tx.ok()) return fallaBD(tx.error(), titulo);
    QSqlError e;
    // The log is written before the DELETE in the same transaction, so a DELETE that finds no row
    // or several returns before the commit.
    if (!db::exec(db,
                  QStringLiteral("INSERT INTO DEFUNCIONESBorradosCancelados (DEFFOLIO, DEFUSU_MOD, "
                                 "DEFFEC_MOD, DEFNIVCAPT, DEFINSTCAPT, DEFEDOCAPT, DEFJURCAPT, "
                                 "DEFMPOCAPT, DEFCLUESCAPT) VALUES (?,?,?,?,?,?,?,?,?)"),
                  log, &e))
        return fallaBD(e, titulo);
    int filas = 0;
    // The DELETE must match exactly one row by the full key.
    switch (ejecutaUna(db, QStringLiteral("DELETE FROM DEFUNCIONES") + columnas().whereLlave, where,
                       &e, &filas)) {
    case Paso::Ok: break;
    case Paso::Error: return fallaBD(e, titulo);
    case Paso::Varias: return varias(filas, true, titulo);
    case Paso::SinFila:
        return falla(
            FallaGrabado::RegistroNoHallado,
            QStringLiteral("No se encontró el certificado que se quiere borrar; pudo haber "
                           "sido borrado o cambiado por otro proceso. No se borró nada."),
            titulo);
    }
    if (!tx.commit(&e)) return fallaBD(e, titulo);
    ResultadoGrabado ok;
    ok.ok = true;
    return ok;
}

void muestraFalla(const ResultadoGrabado &res) {
    // A successful result shows nothing.
    if (res.ok) return;
    ui::ui().msgBox(res.mensaje, ui::Icon::Critical, ui::Buttons::OK, res.titulo);
}

bool fnGrabaAltaCertDef(const RegistroCertDef &r) {
    return fnGrabaAltaCertDef(r, nullptr);
}

// rowid is zeroed first and set only on success.
bool fnGrabaAltaCertDef(const RegistroCertDef &r, qint64 *rowid) {
    if (rowid) *rowid = 0;
    ResultadoGrabado res;
    {
        // The Hourglass lives only in this block, so its scope ends before any failure box is
        // shown.
        ui::Hourglass busy;
        res = grabaAlta(db::cnBD(), r, ContextoCaptura::deSesion());
    }
    muestraFalla(res);
    if (rowid && res.ok) *rowid = res.rowid;
    return res.ok;
}

bool fnGrabaCambiosCertDef(const RegistroCertDef &r) {
    ResultadoGrabado res;
    {
        ui::Hourglass busy;
        // The stored key comes from session().LlaveOriginal, the key of the row as loaded for
        // editing.
        res = grabaCambios(db::cnBD(), r, session().LlaveOriginal, ContextoCaptura::deSesion());
    }
    muestraFalla(res);
    return res.ok;
}

}  // namespace duvo::death_record
