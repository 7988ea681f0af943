/*
 * Receives an MMDS result file (.lot) back into the death certificates. recibeResultadoMMDS picks
 * the file and matches its name to a listed package. leeYPreparaRecepcion then reads the file into
 * rows through filasResultado and writes them to the work table DEF_RECIBEMMDS. revisaRecepcion
 * lets a reviewer edit doubtful rows through the abreRevisionMMDS hook. grabaRevision saves those
 * edits and records changed folios in DEF_RECIBEMMDS_MARCA_EDICION. Last, guardaCodigos copies the
 * codes into DEFUNCIONES, marks the package received and drops both work tables in one
 * transaction. A stop after the work tables were made drops them again.
 */
#include "mmds/reception.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include "common/db/database.h"
#include "common/read_only.h"
#include "common/ui/tool_choosers.h"
#include "common/ui/ui.h"
#include "mmds/package_builder.h"

namespace duvo::mmds {

namespace {

const QString kTabla = QStringLiteral("DEF_RECIBEMMDS");
// One DEFFOLIO per review save that changed a code; guardaCodigos later flags those certificates.
const QString kMarca = QStringLiteral("DEF_RECIBEMMDS_MARCA_EDICION");

// The work table's 48 columns, in order.
const QStringList &columnasTrabajo() {
    // The order matters: insertaFilasRecepcion, camposResultado and the "R." choice in
    // registrosRevision all follow it. For n = 2 the loop adds CAUSA21, CAUSA22, CAUSA23,
    // CODCAU21, DURA2 and DURA2_Separa.
    static const QStringList c = [] {
        QStringList l{QStringLiteral("CONSEC"), QStringLiteral("PAQUETE"),
                      QStringLiteral("FOLCERT"), QStringLiteral("FOLIOCAP"),
                      QStringLiteral("SEXO"), QStringLiteral("EDADUNI"),
                      QStringLiteral("EDADVALOR")};
        for (int n = 1; n <= 4; ++n)
            l << (QStringLiteral("CAUSA") + QString::number(n) + QStringLiteral("1")) << (QStringLiteral("CAUSA") + QString::number(n) + QStringLiteral("2"))
              << (QStringLiteral("CAUSA") + QString::number(n) + QStringLiteral("3")) << (QStringLiteral("CODCAU") + QString::number(n) + QStringLiteral("1"))
              << QStringLiteral("DURA%1").arg(n) << QStringLiteral("DURA%1_Separa").arg(n);
        l << QStringLiteral("CAUSA51") << QStringLiteral("CAUSA52") << QStringLiteral("CAUSA53")
          << QStringLiteral("CODCAU51") << QStringLiteral("CODCAU52_ADD");
        for (int n = 51; n <= 53; ++n)
            l << QStringLiteral("DURA%1").arg(n) << QStringLiteral("DURA%1_Separa").arg(n);
        l << QStringLiteral("CAUSADEF") << QStringLiteral("DESDOBLA") << QStringLiteral("COMPLETA")
          << QStringLiteral("ENTREG") << QStringLiteral("ANIOREG") << QStringLiteral("MESREG");
        return l;
    }();
    return c;
}

// The five code columns that both reviews test.
const QStringList kCodigos{QStringLiteral("CODCAU11"), QStringLiteral("CODCAU21"),
                           QStringLiteral("CODCAU31"), QStringLiteral("CODCAU41"),
                           QStringLiteral("CODCAU51")};
// The cause texts that the neoplasia review searches for words.
const QStringList kCausasRecibidas{QStringLiteral("CAUSA11"), QStringLiteral("CAUSA21"),
                                   QStringLiteral("CAUSA31"), QStringLiteral("CAUSA41"),
                                   QStringLiteral("CAUSA51"), QStringLiteral("CAUSA52")};

QString sinAcentos(const QString &s) {
    // NFD splits an accented letter into its base letter plus a combining mark, and the marks are
    // dropped: "Metástasis" becomes "Metastasis".
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString r;
    r.reserve(d.size());
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing) r.append(c);
    return r;
}

void muestraError(const QString &texto) { ui::ui().message(texto, ui::Icon::Critical); }

}  // namespace

// Shared by the reception and its review window; revisaRecepcion sets it to -1 before each review
// opens.
qint16 &iCancelaRevisionMMDS() {
    static qint16 v = 0;
    return v;
}

// Appends an X after every space-separated run of exactly three characters. Worked example: "A01
// B020 C03" becomes "A01X B020 C03X", while runs of other lengths and double spaces are left
// alone.
QString fnCompletaCodigosX(const QString &codigos) {
    QString r;
    r.reserve(codigos.size() + 8);
    int run = 0;
    for (qsizetype i = 0; i < codigos.size(); ++i) {
        const QChar c = codigos.at(i);
        if (c == QLatin1Char(' ')) {
            if (run == 3) r.append(QLatin1Char('X'));
            r.append(c);
            run = 0;
        } else {
            r.append(c);
            ++run;
            // The last run has no following space, so it is checked on its final character
            // instead.
            if (i == codigos.size() - 1 && run == 3) r.append(QLatin1Char('X'));
        }
    }
    return r;
}

// "I10" becomes "I10X" and "I10 E11" becomes "I10X E11X". Values of four characters, or fewer than
// three, come back unchanged.
QString completaCodigo(const QString &valor) {
    if (valor.size() == 3) return valor + QLatin1Char('X');
    if (valor.size() > 4) return fnCompletaCodigosX(valor);
    return valor;
}

const QStringList &camposResultado() {
    // Of the 48 work columns, 37 are expected in the file. CONSEC, PAQUETE, the seven *_Separa
    // columns, CODCAU52_ADD and COMPLETA are left out because they are not read from the file.
    static const QStringList c = [] {
        QStringList l;
        for (const QString &k : columnasTrabajo())
            if (k != QLatin1String("CONSEC") && k != QLatin1String("PAQUETE") &&
                !k.endsWith(QLatin1String("_Separa")) && k != QLatin1String("CODCAU52_ADD") &&
                k != QLatin1String("COMPLETA"))
                l << k;
        return l;
    }();
    return c;
}

// All or nothing: out is assigned only when every field exists and is readable and every row has a
// unique non-empty FOLCERT. Otherwise error holds the first problem.
bool filasResultado(const formats::TextTable &tabla, QList<FilaResultado> *out, QString *error) {
    QList<int> idx;
    for (const QString &campo : camposResultado()) {
        const int i = tabla.indexOf(campo);
        if (i < 0) {
            *error = QStringLiteral("El archivo no tiene el campo %1; no se recibió nada.").arg(campo);
            return false;
        }
        if (tabla.fields.at(i).unsupported) {
            *error = QStringLiteral("El campo %1 del archivo es de un tipo que no se puede leer; "
                                    "no se recibió nada.")
                         .arg(campo);
            return false;
        }
        idx << i;
    }
    QList<FilaResultado> filas;
    filas.reserve(tabla.rows.size());
    QSet<QString> vistos;
    qint64 n = 0;
    for (const QStringList &row : tabla.rows) {
        // n counts rows from 1, matching how the message names a record.
        ++n;
        FilaResultado f;
        // Position k of idx belongs to camposResultado().at(k), so keys and file columns line up.
        // Every value is trimmed.
        for (int k = 0; k < idx.size(); ++k) f.insert(camposResultado().at(k), row.at(idx.at(k)).trimmed());
        const QString folio = f.value(QStringLiteral("FOLCERT"));
        if (folio.isEmpty()) {
            *error = QStringLiteral("El registro %1 del archivo no tiene folio (FOLCERT); no se "
                                    "recibió nada.")
                         .arg(n);
            return false;
        }
        // FOLCERT is the work table's primary key, so a duplicate is rejected here before any
        // insert could fail on it.
        if (vistos.contains(folio)) {
            *error = QStringLiteral("El folio %1 está dos veces en el archivo; no se recibió nada.")
                         .arg(folio);
            return false;
        }
        vistos.insert(folio);
        // COMPLETA is built, not read: CAUSADEF "I21" plus DESDOBLA "X" gives "I21X".
        f.insert(QStringLiteral("COMPLETA"),
                 f.value(QStringLiteral("CAUSADEF")) + f.value(QStringLiteral("DESDOBLA")));
        filas.append(f);
    }
    *out = std::move(filas);
    return true;
}

std::optional<QString> numeroPaqueteResultado(const QString &rutaArchivo) {
    // Only the file name is matched, without regard to case: "mmds0012.LOT" gives "0012", while
    // "MMDS12.lot" and "MMDS0012.dbf" give nothing.
    static const QRegularExpression re(QStringLiteral("^MMDS([0-9]{4})\\.lot$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QFileInfo(rutaArchivo).fileName());
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1);
}

bool creaTablasRecepcion(QSqlDatabase db, QSqlError *err) {
    QStringList defs;
    for (const QString &c : columnasTrabajo())
        defs << (c == QLatin1String("FOLCERT") ? c + QStringLiteral(" TEXT NOT NULL PRIMARY KEY")
                                               : c + QStringLiteral(" TEXT"));
    // Plain CREATE TABLE fails when a table already exists, which is why callers drop both first.
    // Through && the mark table is not made if the work table fails.
    return db::exec(db, QStringLiteral("CREATE TABLE ") + kTabla + QStringLiteral(" (") +
                            defs.join(QStringLiteral(", ")) + QStringLiteral(")"),
                    {}, err) &&
           db::exec(db, QStringLiteral("CREATE TABLE ") + kMarca + QStringLiteral(" (DEFFOLIO TEXT)"),
                    {}, err);
}

void eliminaTablasRecepcion(QSqlDatabase db) {
    // Errors are ignored, and IF EXISTS makes an absent table no error, so this is safe to call at
    // any point.
    db::exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + kTabla);
    db::exec(db, QStringLiteral("DROP TABLE IF EXISTS ") + kMarca);
}

bool insertaFilasRecepcion(QSqlDatabase db, const QList<FilaResultado> &filas, QSqlError *err) {
    QStringList cols, marks;
    // CODCAU52_ADD is not inserted and so starts as NULL, which guardaCodigos reads as "no review
    // saved it".
    for (const QString &c : columnasTrabajo())
        if (c != QLatin1String("CODCAU52_ADD")) cols << c, marks << QStringLiteral("?");
    db::Transaction tx(db);
    if (!tx.ok()) {
        if (err) *err = tx.error();
        return false;
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO ") + kTabla + QStringLiteral(" (") +
                   cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                   marks.join(QLatin1Char(',')) + QStringLiteral(")"))) {
        if (err) *err = q.lastError();
        return false;
    }
    qint64 n = 0;
    for (const FilaResultado &f : filas) {
        // The default "" puts empty text, not NULL, in the columns the file rows do not carry:
        // CONSEC, PAQUETE and the _Separa ones.
        for (int i = 0; i < cols.size(); ++i) q.bindValue(i, f.value(cols.at(i), QStringLiteral("")));
        if (!q.exec()) {
            if (err) *err = q.lastError();
            return false;
        }
        ++n;
        // Progress is shown every 50 rows and on the last one: with 120 rows, at 50, 100 and 120.
        if (n % 50 == 0 || n == filas.size())
            ui::ui().setStatus(QStringLiteral("%1 - %2").arg(n).arg(f.value(QStringLiteral("FOLCERT"))));
    }
    return tx.commit(err);
}

bool mencionaNeoplasia(const QString &texto) {
    static const QStringList palabras{
        QStringLiteral("neoplasia"),  QStringLiteral("tumor"),      QStringLiteral("cancer"),
        QStringLiteral("metastasis"), QStringLiteral("leucemia"),   QStringLiteral("sarcoma"),
        QStringLiteral("melanoma"),   QStringLiteral("mesotelioma"), QStringLiteral("mieloma"),
        QStringLiteral("mioma"),      QStringLiteral("linfoma"),    QStringLiteral("hemangioma"),
        QStringLiteral("linfagioma"), QStringLiteral("leiomoima"),  QStringLiteral("epitelioma")};
    // Blank text mentions nothing.
    if (texto.trimmed().isEmpty()) return false;
    const QString t = sinAcentos(texto);
    for (const QString &p : palabras)
        if (t.contains(p, Qt::CaseInsensitive)) return true;
    return false;
}

// This is a plain case-sensitive text comparison. "C50X" and "D48" fall in the range, while "D49",
// "B99" and lower-case "c50" do not.
bool codigoNeoplasia(const QString &codigo) {
    return !codigo.isEmpty() && codigo.compare(QLatin1String("C00")) >= 0 &&
           codigo.compare(QLatin1String("D48X")) <= 0;
}

const QStringList &columnasRevision() {
    static const QStringList c = [] {
        // Names that are also work columns are read from DEF_RECIBEMMDS (R.); every other name is
        // read from DEFUNCIONES (D.).
        QStringList l{QStringLiteral("DEFFOLIO"),   QStringLiteral("DEFFOLIOCO"),
                      QStringLiteral("FOLCERT"),    QStringLiteral("DEFSEXO"),
                      QStringLiteral("DEFCLV_EDA"), QStringLiteral("DEFEDAD"),
                      QStringLiteral("DEFDURANTE"), QStringLiteral("DEFTPO_EMB"),
                      QStringLiteral("DEFCOM_EMB"), QStringLiteral("DEFPRESUNT"),
                      QStringLiteral("DEFDESEMPE"), QStringLiteral("DEFLUG_OCU"),
                      QStringLiteral("DEFVIO_FAM"), QStringLiteral("DEFDESC_LES"),
                      QStringLiteral("DEFVEREPI"),  QStringLiteral("DEFVERMAT")};
        for (int n = 1; n <= 6; ++n)
            for (const QString &s : {QString(), QStringLiteral("A")})
                l << QStringLiteral("DESCAUSA%1").arg(n) + s << QStringLiteral("CVETPO_C%1").arg(n) + s
                  << QStringLiteral("TIEMPO_C%1").arg(n) + s << QStringLiteral("CAUSA%1").arg(n) + s;
        l << QStringLiteral("DEFCAUSABAS");
        for (int n = 1; n <= 4; ++n)
            l << (QStringLiteral("CAUSA") + QString::number(n) + QStringLiteral("1")) << (QStringLiteral("CODCAU") + QString::number(n) + QStringLiteral("1"))
              << QStringLiteral("DURA%1").arg(n) << QStringLiteral("DURA%1_Separa").arg(n);
        l << QStringLiteral("CAUSA51") << QStringLiteral("CODCAU51") << QStringLiteral("CAUSA52")
          << QStringLiteral("COMPLETA") << QStringLiteral("CODCAU52_ADD");
        return l;
    }();
    return c;
}

// out is cleared only after the query succeeds.
bool registrosRevision(QSqlDatabase db, TipoRevision tipo, QList<RegistroRevision> *out,
                       QSqlError *err) {
    static const QSet<QString> deTrabajo = [] {
        QSet<QString> s;
        for (const QString &c : columnasTrabajo()) s.insert(c);
        return s;
    }();
    QStringList sel;
    for (const QString &c : columnasRevision())
        sel << (deTrabajo.contains(c) ? QStringLiteral("R.") : QStringLiteral("D.")) + c;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The inner join keeps only received folios that have a certificate, in the order the file
    // listed them.
    if (!db::execQuery(q,
                       QStringLiteral("SELECT ") + sel.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM DEFUNCIONES D INNER JOIN ") + kTabla +
                           QStringLiteral(" R ON D.DEFFOLIO = R.FOLCERT ORDER BY R.rowid, D.rowid"),
                       {}, err))
        return false;
    out->clear();
    const QStringList &cols = columnasRevision();
    while (q.next()) {
        RegistroRevision r;
        for (int i = 0; i < cols.size(); ++i) r.insert(cols.at(i), q.value(i).toString());
        bool entra = false;
        if (tipo == TipoRevision::CodigosLargos) {
            // A code longer than four characters is a list of codes, such as "I10X E119", that
            // needs a reviewer.
            for (const QString &c : kCodigos) entra = entra || r.value(c).size() > 4;
        } else {
            for (const QString &c : kCausasRecibidas) entra = entra || mencionaNeoplasia(r.value(c));
            for (const QString &c : kCodigos) entra = entra || codigoNeoplasia(r.value(c));
            // The neoplasia review also tests the codes a reviewer added (CODCAU52_ADD) and the
            // built COMPLETA.
            entra = entra || codigoNeoplasia(r.value(QStringLiteral("CODCAU52_ADD"))) ||
                    codigoNeoplasia(r.value(QStringLiteral("COMPLETA")));
        }
        if (entra) out->append(r);
    }
    return true;
}

// cajas holds the 13 review boxes in the order of columnas, and codigosCargados holds the seven
// codes shown when the record was loaded. Saving overwrites those columns of the work row whose
// FOLCERT is the trimmed folio.
bool grabaRevision(QSqlDatabase db, const QString &folio, const QStringList &cajas,
                   const QStringList &codigosCargados, QSqlError *err) {
    static const QStringList columnas{
        QStringLiteral("CAUSA11"), QStringLiteral("CODCAU11"),     QStringLiteral("CAUSA21"),
        QStringLiteral("CODCAU21"), QStringLiteral("CAUSA31"),     QStringLiteral("CODCAU31"),
        QStringLiteral("CAUSA41"), QStringLiteral("CODCAU41"),     QStringLiteral("CAUSA51"),
        QStringLiteral("CODCAU51"), QStringLiteral("CAUSA52"),     QStringLiteral("CODCAU52_ADD"),
        QStringLiteral("COMPLETA")};
    // The check runs only in debug builds. Otherwise cajas.value() gives "" for a missing box, so
    // absent boxes clear their columns.
    Q_ASSERT(cajas.size() == 13 && codigosCargados.size() == 7);
    QStringList asig;
    QVariantList v;
    for (int i = 0; i < columnas.size(); ++i)
        asig << columnas.at(i) + QStringLiteral(" = ?"), v << cajas.value(i).trimmed();
    v << folio.trimmed();
    db::Transaction tx(db);
    if (!tx.ok()) {
        if (err) *err = tx.error();
        return false;
    }
    if (!db::exec(db, QStringLiteral("UPDATE ") + kTabla + QStringLiteral(" SET ") +
                          asig.join(QStringLiteral(", ")) + QStringLiteral(" WHERE FOLCERT = ?"),
                  v, err))
        return false;
    bool cambio = false;
    for (int k = 0; k < 7; ++k) {
        const int caja = k < 6 ? 1 + 2 * k : 12;  // boxes 202..212 by twos, then 213
        // The box is trimmed but the loaded code is not, so a loaded code with spaces around it
        // counts as changed.
        cambio = cambio || cajas.value(caja).trimmed() != codigosCargados.at(k);
    }
    // Only a save that changed a code is recorded. Saving the same folio twice records it twice,
    // which the later IN test does not mind.
    if (cambio && !db::exec(db, QStringLiteral("INSERT INTO ") + kMarca +
                                    QStringLiteral(" (DEFFOLIO) VALUES (?)"),
                            {folio.trimmed()}, err))
        return false;
    return tx.commit(err);
}

// error must be non-null; sinCertificado may be null. Every long code is checked before anything
// is written, so a rejection leaves DEFUNCIONES and both work tables untouched.
bool guardaCodigos(QSqlDatabase db, const std::optional<QString> &paquete,
                   QStringList *sinCertificado, QString *error) {
    static const QStringList leidas{
        QStringLiteral("FOLCERT"),  QStringLiteral("CAUSA11"),  QStringLiteral("CAUSA21"),
        QStringLiteral("CAUSA31"),  QStringLiteral("CAUSA41"),  QStringLiteral("CAUSA51"),
        QStringLiteral("CAUSA52"),  QStringLiteral("CODCAU11"), QStringLiteral("CODCAU21"),
        QStringLiteral("CODCAU31"), QStringLiteral("CODCAU41"), QStringLiteral("CODCAU51"),
        QStringLiteral("CODCAU52_ADD"), QStringLiteral("COMPLETA")};
    QSqlError e;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!db::execQuery(q, QStringLiteral("SELECT ") + leidas.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM ") + kTabla + QStringLiteral(" ORDER BY rowid"),
                       {}, &e)) {
        *error = db::errorText(e);
        return false;
    }
    struct Fila {
        QVariantList valores;  // the bound values of the update, the folio last
        QString folio;
    };
    QList<Fila> filas;
    QStringList largos;
    while (q.next()) {
        Fila f;
        f.folio = q.value(0).toString();
        for (int i = 1; i <= 6; ++i) f.valores << q.value(i).toString();  // DESCAUSA1..6
        for (int i = 7; i <= 12; ++i) {
            // CAUSA1..6; CODCAU52_ADD stays null when no review saved it.
            const QVariant v = q.value(i);
            if (v.isNull()) {
                f.valores << QVariant(QMetaType(QMetaType::QString));
                continue;
            }
            const QString c = completaCodigo(v.toString());
            // A folio is listed once, however many of its codes are too long.
            if (c.size() > kLongitudCodigoDefuncion && !largos.contains(f.folio)) largos << f.folio;
            f.valores << c;
        }
        // COMPLETA becomes DEFCAUSABAS, making 14 bound values per row in the order of the
        // placeholders below.
        f.valores << q.value(13).toString() << f.folio;  // DEFCAUSABAS, the folio
        filas.append(f);
    }
    // The read is closed before the write transaction begins.
    q.finish();
    if (!largos.isEmpty()) {
        *error = QStringLiteral("Estos folios tienen una lista de códigos de más de %1 caracteres, "
                                "que el certificado no puede guardar; no se guardó nada:\n%2")
                     .arg(kLongitudCodigoDefuncion)
                     .arg(largos.join(QStringLiteral(", ")));
        return false;
    }
    db::Transaction tx(db);
    if (!tx.ok()) {
        *error = db::errorText(tx.error());
        return false;
    }
    QStringList asig;
    for (int n = 1; n <= 6; ++n) asig << QStringLiteral("DESCAUSA%1 = ?").arg(n);
    for (int n = 1; n <= 6; ++n) asig << QStringLiteral("CAUSA%1 = ?").arg(n);
    for (int n = 1; n <= 6; ++n)
        asig << QStringLiteral("DESCAUSA%1A = ''").arg(n) << QStringLiteral("CAUSA%1A = ''").arg(n);
    asig << QStringLiteral("DEFCAUSABAS = ?") << QStringLiteral("DEFPRIMERA_AM = '0'");
    QSqlQuery u(db);
    if (!u.prepare(QStringLiteral("UPDATE DEFUNCIONES SET ") + asig.join(QStringLiteral(", ")) +
                   QStringLiteral(" WHERE DEFFOLIO = ?"))) {
        *error = db::errorText(u.lastError());
        return false;
    }
    QStringList faltan;
    for (const Fila &f : filas) {
        for (int i = 0; i < f.valores.size(); ++i) u.bindValue(i, f.valores.at(i));
        if (!u.exec()) {
            *error = QStringLiteral("Folio %1: %2").arg(f.folio, db::errorText(u.lastError()));
            return false;
        }
        // No row updated means no certificate has that folio. It is reported afterwards, not
        // treated as an error.
        if (u.numRowsAffected() <= 0) faltan << f.folio;
    }
    // The steps run in order and stop at the first failure. Edited folios get DEFPRIMERA_AM '1',
    // overriding the '0' just written. The package is marked only if the file named a listed
    // package and at least one certificate was updated: 10 rows with 10 missing mark nothing.
    if (!db::exec(db, QStringLiteral("UPDATE DEFUNCIONES SET DEFPRIMERA_AM = '1' WHERE DEFFOLIO IN "
                                     "(SELECT DEFFOLIO FROM ") + kMarca + QStringLiteral(")"),
                  {}, &e) ||
        (paquete && faltan.size() < filas.size() &&
         !db::exec(db, QStringLiteral("UPDATE DEF_PAQUETESMMDS SET RECIBIDO = 'Si' "
                                      "WHERE CONSECUTIVO = ?"),
                   {*paquete}, &e)) ||
        !db::exec(db, QStringLiteral("DROP TABLE ") + kTabla, {}, &e) ||
        !db::exec(db, QStringLiteral("DROP TABLE ") + kMarca, {}, &e) || !tx.commit(&e)) {
        *error = db::errorText(e);
        return false;
    }
    if (sinCertificado) *sinCertificado = faltan;
    return true;
}

AbreRevision &abreRevisionMMDS() {
    // Left unset, revisaRecepcion treats each needed review as cancelled.
    static AbreRevision f;
    return f;
}

namespace {

// Reads the result file whole and, when it has rows, puts them into the work
// tables. False with the reason when it stopped (nothing written).
bool leeYPreparaRecepcion(QSqlDatabase db, const QString &ruta, QList<FilaResultado> *filas,
                          QString *motivo) {
    QString error;
    {
        ui::Hourglass busy;
        ui::ui().setStatus(QStringLiteral("Iniciando conexión"));
        // A missing code page stops the reading with its reason in error.
        const std::optional<formats::CodePage> pagina = codePagePaquetes(&error);
        formats::TextTable tabla;
        QSqlError e;
        if (pagina) ui::ui().setStatus(QStringLiteral("Copiando datos..."));
        if (!pagina || !formats::readTextTable(ruta, *pagina, &tabla, &error) ||
            !filasResultado(tabla, filas, &error)) {
            // nothing written yet
        } else if (filas->isEmpty()) {
            // Returns without assigning motivo; the caller sees an empty rows list and tells the
            // user.
            return true;  // nothing to put anywhere
        } else if (!creaTablasRecepcion(db, &e)) {
            // The work table may already exist when the mark table failed, so both are dropped.
            eliminaTablasRecepcion(db);
            error = db::errorText(e);
        } else {
            ui::ui().setStatus(QStringLiteral("%1 registros importados del MMDS").arg(filas->size()));
            if (!insertaFilasRecepcion(db, *filas, &e)) {
                eliminaTablasRecepcion(db);
                error = db::errorText(e);
            } else {
                // Success is judged by an empty error, so any text left by earlier steps is
                // cleared.
                error.clear();
            }
        }
    }
    *motivo = error;
    return error.isEmpty();
}

// The two reviews of the work table's doubtful rows; false when one was
// cancelled or failed (with the reason then; the work tables are gone).
bool revisaRecepcion(QSqlDatabase db, QString *motivo) {
    // Long codes are reviewed first. The neoplasia query runs afterwards and so sees the codes
    // that the first review saved.
    for (const TipoRevision tipo : {TipoRevision::CodigosLargos, TipoRevision::Neoplasias}) {
        QList<RegistroRevision> registros;
        QSqlError e;
        if (!registrosRevision(db, tipo, &registros, &e)) {
            eliminaTablasRecepcion(db);
            *motivo = db::errorText(e);
            return false;
        }
        if (registros.isEmpty()) continue;
        iCancelaRevisionMMDS() = -1;
        // A return of -1 means the review was cancelled. With no hook, -1 is assumed.
        const qint16 r = abreRevisionMMDS() ? abreRevisionMMDS()(tipo, registros) : qint16(-1);
        ui::ui().setStatus(QStringLiteral("Copiando datos"));
        if (r == -1) {
            eliminaTablasRecepcion(db);
            // A cancel leaves motivo untouched, so the caller shows no error box.
            return false;
        }
    }
    return true;
}

// A result that stored no certificate's codes is no reception: it says so and
// its package stays unreceived.
void avisaNadaGuardado(const QString &archivo, qint64 filas,
                       const std::optional<QString> &paquete) {
    // Zero rows means the file was empty. Otherwise every row's folio lacked a certificate.
    QString texto =
        filas == 0
            ? QStringLiteral("El archivo %1 no tiene registros: no se guardó nada.").arg(archivo)
            : QStringLiteral("No se guardó ningún registro del archivo %1 (0 de %2): ninguno de "
                             "sus folios tiene certificado.")
                  .arg(archivo)
                  .arg(filas);
    if (paquete)
        texto += QStringLiteral("\nEl paquete %1 no se marcó como recibido.").arg(*paquete);
    ui::ui().message(texto, ui::Icon::Exclamation, QStringLiteral("Recepción MMDS - DUVO"));
}

}  // namespace

void recibeResultadoMMDS(QSqlDatabase db, const QString &carpetaInicial) {
    if (rehusaSoloConsulta(QStringLiteral("recibir resultados MMDS"),
                           QStringLiteral("Recepción MMDS - DUVO")))
        return;
    // Leftover work tables are dropped first so that the plain CREATE TABLE later can succeed.
    eliminaTablasRecepcion(db);
    const QString ruta = ui::fnSeleccionaArchivo(QStringLiteral("Recibe MMDS"), carpetaInicial,
                                                 QStringLiteral("Archivo MMDS(*.lot)|*.lot *.LOT"));
    // An empty path or "2" from the chooser ends the reception with nothing done.
    if (ruta.isEmpty() || ruta == QLatin1String("2")) return;

    // The package the file answers; any other name is received only on request.
    const QString nombre = QFileInfo(ruta).fileName();
    std::optional<QString> paquete = numeroPaqueteResultado(ruta);
    // A package-like name that is not in the list needs confirmation.
    if (paquete &&
        db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM DEF_PAQUETESMMDS WHERE CONSECUTIVO = ?"),
                   {*paquete})
                .toLongLong() == 0) {
        if (!ui::ui().ask(QStringLiteral("El archivo %1 no corresponde a ningún paquete de la "
                                         "lista.\n¿Desea guardar sus códigos de todas formas?")
                              .arg(nombre),
                          QStringLiteral("Recepción MMDS - DUVO"), true))
            return;
        // The package is cleared so that guardaCodigos marks no listed package.
        paquete.reset();
    } else if (!paquete) {
        if (!ui::ui().ask(QStringLiteral("El nombre del archivo %1 no es el de un paquete MMDS "
                                         "(MMDS y cuatro dígitos, extensión .lot).\n¿Desea guardar "
                                         "sus códigos de todas formas?")
                              .arg(nombre),
                          QStringLiteral("Recepción MMDS - DUVO"), true))
            return;
    }
    // This depends on the name alone, so it stays true even when the package was cleared above.
    const bool nombreMMDS = numeroPaqueteResultado(ruta).has_value();

    ui::ui().message(QStringLiteral("Presionar Enter para continuar"), ui::Icon::Information,
                     QStringLiteral("Recepción MMDS - DUVO"));
    QList<FilaResultado> filas;
    QStringList sinCertificado;
    {
        // The progress texts of the reception go when it ends, whatever way,
        // before the box that tells how.
        ui::StatusStretch tramo;
        QString error;
        if (!leeYPreparaRecepcion(db, ruta, &filas, &error)) {
            tramo.end();
            muestraError(error);
            return;
        }
        if (filas.isEmpty()) {
            tramo.end();
            avisaNadaGuardado(nombre, 0, paquete);
            return;
        }
        if (!revisaRecepcion(db, &error)) {
            tramo.end();
            if (!error.isEmpty()) muestraError(error);
            return;
        }
        bool guardado = false;
        {
            ui::Hourglass busy;
            guardado = guardaCodigos(db, paquete, &sinCertificado, &error);
            if (!guardado) eliminaTablasRecepcion(db);
        }
        if (!guardado) {
            tramo.end();
            muestraError(error);
            return;
        }
    }
    // Rows whose folio had no certificate are not counted as saved.
    const qint64 guardadas = filas.size() - sinCertificado.size();
    if (guardadas <= 0) {
        avisaNadaGuardado(nombre, filas.size(), paquete);
        return;
    }
    QString aviso = QStringLiteral("Se guardaron los códigos de %1 de %2 registros del archivo.")
                        .arg(guardadas)
                        .arg(filas.size());
    if (!sinCertificado.isEmpty())
        aviso += QStringLiteral("\n\nEstos folios del archivo no tienen certificado y no se "
                                "guardaron:\n") +
                 sinCertificado.join(QStringLiteral(", "));
    // The success box appears only for MMDS-named files; other names get a box only when some
    // folios were not saved.
    if (nombreMMDS) {
        ui::ui().setStatus(QStringLiteral("Archivo recibido exitosamente"));
        ui::ui().message(QStringLiteral("Archivo recibido exitosamente\n\n") + aviso,
                         ui::Icon::Information);
    } else if (!sinCertificado.isEmpty()) {
        ui::ui().message(aviso, ui::Icon::Information);
    }
}

}  // namespace duvo::mmds
