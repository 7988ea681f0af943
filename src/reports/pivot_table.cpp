#include "reports/pivot_table.h"

#include "common/db/database.h"
#include "common/read_only.h"
#include "common/ui/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace duvo::reportes {

namespace {

QString n(int v) { return QString::number(v); }

QList<ReglaGrupo> armaReglasEdad() {
    QList<ReglaGrupo> r;
    r << ReglaGrupo{QStringLiteral("Menor de un año"), QStringLiteral("DEFCLV_EDA IN ('0','1','2','4')")};
    r << ReglaGrupo{QStringLiteral("1 a 4"), QStringLiteral("DEFCLV_EDA='3' AND DEFEDAD BETWEEN 1 AND 4")};
    for (int lo = 5; lo <= 80; lo += 5)
        r << ReglaGrupo{n(lo) + QStringLiteral(" a ") + n(lo + 4),
                        QStringLiteral("DEFCLV_EDA='3' AND DEFEDAD BETWEEN ") + n(lo) +
                            QStringLiteral(" AND ") + n(lo + 4)};
    r << ReglaGrupo{QStringLiteral("85 y más"), QStringLiteral("DEFCLV_EDA='3' AND DEFEDAD BETWEEN 85 AND 120")};
    r << ReglaGrupo{QStringLiteral("N.E."), QStringLiteral("DEFCLV_EDA='3' AND DEFEDAD =888")};
    r << ReglaGrupo{QStringLiteral("S.I."), QStringLiteral("DEFCLV_EDA='3' AND DEFEDAD =999")};
    r << ReglaGrupo{QStringLiteral("N.E."), QStringLiteral("DEFCLV_EDA='8'")};
    return r;
}

QList<ReglaGrupo> armaReglasPeso() {
    QList<ReglaGrupo> r;
    const QString menos = QStringLiteral("Menos de 2,500 gramos");
    const QString de25 = QStringLiteral("De 2.5 a menos de 10 Kgs");
    r << ReglaGrupo{menos, QStringLiteral("DEFPESOKG BETWEEN 0 AND 1 AND DEFPESOM>=0")};
    r << ReglaGrupo{menos, QStringLiteral("DEFPESOKG=2 AND DEFPESOM<500")};
    r << ReglaGrupo{de25, QStringLiteral("DEFPESOKG=2 AND DEFPESOM>499")};
    r << ReglaGrupo{de25, QStringLiteral("DEFPESOKG BETWEEN 3 AND 9")};
    for (int lo = 10; lo <= 90; lo += 5)
        r << ReglaGrupo{QStringLiteral("De ") + n(lo) + QStringLiteral(" a ") + n(lo + 4) +
                            QStringLiteral(" Kgs"),
                        QStringLiteral("DEFPESOKG BETWEEN ") + n(lo) + QStringLiteral(" AND ") + n(lo + 4)};
    r << ReglaGrupo{QStringLiteral("De 95 a 100 Kgs"), QStringLiteral("DEFPESOKG BETWEEN 95 AND 100")};
    r << ReglaGrupo{QStringLiteral("Mas de 100 Kgs"), QStringLiteral("DEFPESOKG>99")};
    r << ReglaGrupo{QStringLiteral("N.E."), QStringLiteral("DEFPESOKG=888")};
    r << ReglaGrupo{QStringLiteral("S.I."), QStringLiteral("DEFPESOKG=999")};
    return r;
}

QList<ReglaGrupo> armaReglasTalla() {
    const QString cero = QStringLiteral("DEFTALLA_MT=0 AND DEFTALLA_CM ");
    const QString uno = QStringLiteral("DEFTALLA_MT=1 AND DEFTALLA_CM ");
    return {
        {QStringLiteral("Menos de 45 cms"), cero + QStringLiteral("<45")},
        {QStringLiteral("De 45 a 60 cms"), cero + QStringLiteral("BETWEEN 45 AND 60")},
        {QStringLiteral("De 60 a 74 cms"), cero + QStringLiteral("BETWEEN 60 AND 74")},
        {QStringLiteral("De 75 a 99 cms"), cero + QStringLiteral("BETWEEN 75 AND 99")},
        {QStringLiteral("De 1 a 1.15 mts"), uno + QStringLiteral("BETWEEN 0 AND 15")},
        {QStringLiteral("De 1.16 a 1.30 mts"), uno + QStringLiteral("BETWEEN 16 AND 30")},
        {QStringLiteral("De 1.31 a 1.45 mts"), uno + QStringLiteral("BETWEEN 31 AND 45")},
        // The labels are the ones the spreadsheets already group by, blanks included.
        {QStringLiteral("De 1.46 a  1.60 mts"), uno + QStringLiteral("BETWEEN 46 AND 60")},
        {QStringLiteral("De 1.61 a  1.75 mts"), uno + QStringLiteral("BETWEEN 61 AND 75")},
        {QStringLiteral("De 1.76 a  1.99 mts"), uno + QStringLiteral("BETWEEN 76 AND 99")},
        {QStringLiteral("2 o más mts"), QStringLiteral("DEFTALLA_MT =2")},
        {QStringLiteral("N.E."), QStringLiteral("DEFTALLA_MT=88")},
        {QStringLiteral("S.I."), QStringLiteral("DEFTALLA_MT=99")},
    };
}

QString literal(const QString &s) {
    QString t = s;
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Code, one blank and the catalogue's description; a missing code or catalogue
// row leaves its part empty (never NULL).
QString cd(const char *codigo, const char *alias, const char *columna = "DESCRIP") {
    return QStringLiteral("COALESCE(DEF.%1, '') || ' ' || COALESCE(%2.%3, '')")
        .arg(QLatin1String(codigo), QLatin1String(alias), QLatin1String(columna));
}

const char *kMes =
    "COALESCE(CASE WHEN DEF.DEFMES_DEF BETWEEN 1 AND 12 THEN (SELECT M.MES FROM CATMESES AS M "
    "WHERE trim(M.IDMES) GLOB '[0-9]*' AND CAST(trim(M.IDMES) AS INTEGER) = DEF.DEFMES_DEF "
    "ORDER BY M.IDMES LIMIT 1) END, 'N.E.')";

// Catalogue joins: each on the catalogue's whole key, so a certificate meets at
// most one row of each and gives exactly one row of the table.
const char *kDesde =
    " FROM DEFUNCIONES AS DEF"
    " LEFT JOIN CatEstados AS ECA ON DEF.CEDOCAPT = ECA.EDO"
    " LEFT JOIN CatSexo AS SEX ON DEF.DEFSEXO = SEX.IdSexo"
    " LEFT JOIN CatNacionalidad AS NAC ON DEF.DEFNACION = NAC.IdNacionalidad"
    " LEFT JOIN CatLenguaIndigena AS LEN ON DEF.LENG_INDIG = LEN.IdLenguaIndigena"
    " LEFT JOIN CatEdoConyugal AS ECO ON DEF.DEFEDO_CIV = ECO.IdEdoCivil"
    " LEFT JOIN CatLocal AS LHA ON DEF.DEFENT_HAB = LHA.EDO AND DEF.DEFDEL_HAB = LHA.MPO AND DEF.DEFLOC_HAB = LHA.LOC"
    " LEFT JOIN CATMPO AS MHA ON DEF.DEFENT_HAB = MHA.EDO AND DEF.DEFDEL_HAB = MHA.MPO"
    " LEFT JOIN CatEstados AS EHA ON DEF.DEFENT_HAB = EHA.EDO"
    " LEFT JOIN CatEscolaridad AS ESC ON DEF.DEFESCOLAR = ESC.IdEscolaridad"
    " LEFT JOIN CATOCUHA AS OCU ON DEF.DEFOCUPACI = OCU.LLAVEOCU"
    " LEFT JOIN CatSiNo AS TRA ON DEF.DEFTRABAJA = TRA.IdSINO"
    " LEFT JOIN CATDEREC AS DER ON DEF.DEFDERECHO = DER.LLAVEDER"
    " LEFT JOIN CatSitios AS SIT ON DEF.DEFSITIO = SIT.IdSitio"
    " LEFT JOIN CATCLUES AS CLU ON DEF.DEFCLUES = CLU.CLUES"
    " LEFT JOIN CatLocal AS LDE ON DEF.DEFENT_DEF = LDE.EDO AND DEF.DEFDEL_DEF = LDE.MPO AND DEF.DEFLOC_DEF = LDE.LOC"
    " LEFT JOIN CatJurisd AS JDE ON DEF.DEFENT_DEF = JDE.EDO AND DEF.DEFJUR_DEF = JDE.JUR"
    " LEFT JOIN CatSiNo AS ATE ON DEF.DEFATENCIO = ATE.IdSINO"
    " LEFT JOIN CatSiNo AS NEC ON DEF.DEFNECROPS = NEC.IdSINO"
    " LEFT JOIN CatCIE10 AS CIE ON DEF.DEFCAUSABAS = CIE.Clave"
    " LEFT JOIN CatEmbarazo AS EMB ON DEF.DEFDURANTE = EMB.IdEmbarazo"
    " LEFT JOIN CatSiNo AS TPE ON DEF.DEFTPO_EMB = TPE.IdSINO"
    " LEFT JOIN CatSiNo AS COE ON DEF.DEFCOM_EMB = COE.IdSINO"
    " LEFT JOIN CatPresuntoAcc AS PRE ON DEF.DEFPRESUNT = PRE.IdPresuntoAcc"
    " LEFT JOIN CatSiNo AS DES ON DEF.DEFDESEMPE = DES.IdSINO"
    " LEFT JOIN CatLugarAcc AS LUG ON DEF.DEFLUG_OCU = LUG.IdLugarAcc"
    " LEFT JOIN CatParentesco AS VIO ON DEF.DEFVIO_FAM = VIO.IDParent"
    " LEFT JOIN CatLocal AS LAC ON DEF.DEFENT_ACC = LAC.EDO AND DEF.DEFDEL_ACC = LAC.MPO AND DEF.DEFLOC_ACC = LAC.LOC"
    " LEFT JOIN CATMPO AS MAC ON DEF.DEFENT_ACC = MAC.EDO AND DEF.DEFDEL_ACC = MAC.MPO"
    " LEFT JOIN CatEstados AS EAC ON DEF.DEFENT_ACC = EAC.EDO"
    " LEFT JOIN CatParentesco AS INF ON DEF.DEFPARENTINFOR = INF.IDParent"
    " LEFT JOIN CatCertifica AS CER ON DEF.DEFCERTIFI = CER.IdCertifica"
    " LEFT JOIN CatLocal AS LRE ON DEF.DEFENT_REG = LRE.EDO AND DEF.DEFDEL_REG = LRE.MPO AND DEF.DEFLOC_REG = LRE.LOC"
    " LEFT JOIN CATMPO AS MRE ON DEF.DEFENT_REG = MRE.EDO AND DEF.DEFDEL_REG = MRE.MPO"
    " LEFT JOIN CatEstados AS ERE ON DEF.DEFENT_REG = ERE.EDO";

sqlite3 *manejador(const QSqlDatabase &db) {
    if (!db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.data());
    return nullptr;
}

// Calls the heartbeat from SQLite's progress handler, at most every 100 ms,
// while it is installed.
class Latido {
public:
    Latido(const QSqlDatabase &db, const std::function<void()> &f) : h_(manejador(db)), f_(f) {
        if (!h_ || !f_) return;
        reloj_.start();
        sqlite3_progress_handler(h_, 10000, &Latido::progreso, this);
    }
    ~Latido() {
        if (h_ && f_) sqlite3_progress_handler(h_, 0, nullptr, nullptr);
    }
    Latido(const Latido &) = delete;
    Latido &operator=(const Latido &) = delete;

private:
    static int progreso(void *p) {
        auto *self = static_cast<Latido *>(p);
        if (self->reloj_.elapsed() >= 100) {
            self->f_();
            self->reloj_.restart();
        }
        return 0;
    }
    sqlite3 *h_;
    std::function<void()> f_;
    QElapsedTimer reloj_;
};

}  // namespace

const QList<ReglaGrupo> &reglasGrupoEdad() {
    static const QList<ReglaGrupo> r = armaReglasEdad();
    return r;
}
const QList<ReglaGrupo> &reglasGrupoPeso() {
    static const QList<ReglaGrupo> r = armaReglasPeso();
    return r;
}
const QList<ReglaGrupo> &reglasGrupoTalla() {
    static const QList<ReglaGrupo> r = armaReglasTalla();
    return r;
}

QString casoGrupo(const QList<ReglaGrupo> &reglas) {
    QString s = QStringLiteral("CASE");
    for (auto it = reglas.crbegin(); it != reglas.crend(); ++it)
        s += QStringLiteral(" WHEN ") + it->condicion + QStringLiteral(" THEN ") + literal(it->etiqueta);
    return s + QStringLiteral(" ELSE 'N.E.' END");
}

QString expresionMes() { return QString::fromLatin1(kMes); }

QString sentenciaLlenado(const QString &tabla) {
    const QStringList valores = {
        QStringLiteral("1"),  // DEFUNCIONES: each row counts one death
        expresionMes(),
        cd("CEDOCAPT", "ECA"),
        cd("DEFSEXO", "SEX"),
        cd("DEFNACION", "NAC"),
        cd("LENG_INDIG", "LEN"),
        QStringLiteral("DEF.DEFPESOKG"),
        QStringLiteral("DEF.DEFPESOM"),
        casoGrupo(reglasGrupoPeso()),
        QStringLiteral("DEF.DEFTALLA_MT"),
        QStringLiteral("DEF.DEFTALLA_CM"),
        casoGrupo(reglasGrupoTalla()),
        QStringLiteral("DEF.DEFCLV_EDA"),
        QStringLiteral("DEF.DEFEDAD"),
        casoGrupo(reglasGrupoEdad()),
        cd("DEFEDO_CIV", "ECO"),
        cd("DEFLOC_HAB", "LHA"),
        cd("DEFDEL_HAB", "MHA"),
        cd("DEFENT_HAB", "EHA"),
        cd("DEFESCOLAR", "ESC"),
        cd("DEFOCUPACI", "OCU"),
        cd("DEFTRABAJA", "TRA"),
        cd("DEFDERECHO", "DER"),
        cd("DEFSITIO", "SIT"),
        QStringLiteral("DEF.DEFCLUES"),
        QStringLiteral("CLU.NOM_UNI"),
        cd("DEFLOC_DEF", "LDE"),
        cd("DEFJUR_DEF", "JDE"),
        QStringLiteral("DEF.DEFFECH_DEF"),
        cd("DEFATENCIO", "ATE"),
        cd("DEFNECROPS", "NEC"),
        cd("DEFCAUSABAS", "CIE", "Nombre"),
        cd("DEFDURANTE", "EMB"),
        cd("DEFTPO_EMB", "TPE"),
        cd("DEFCOM_EMB", "COE"),
        cd("DEFPRESUNT", "PRE"),
        cd("DEFDESEMPE", "DES"),
        cd("DEFLUG_OCU", "LUG"),
        cd("DEFVIO_FAM", "VIO"),
        cd("DEFLOC_ACC", "LAC"),
        cd("DEFDEL_ACC", "MAC"),
        cd("DEFENT_ACC", "EAC"),
        cd("DEFPARENTINFOR", "INF"),
        cd("DEFCERTIFI", "CER"),
        QStringLiteral("DEF.DEFCEDCERTIFI"),
        QStringLiteral("DEF.DEFOFICIAL"),
        cd("DEFLOC_REG", "LRE"),
        cd("DEFDEL_REG", "MRE"),
        cd("DEFENT_REG", "ERE"),
        QStringLiteral("DEF.DEFFECH_REG"),
        QStringLiteral("DEF.DEFFEC_CRE"),
    };
    static const char *kColumnas =
        "DEFUNCIONES, MES_DEF, EDO_CAPTURA, D_SEXO, D_NACIONALIDAD, D_LENG_IND, DEFPESOKG, DEFPESOM, "
        "GPO_DPESO, DEFTALLA_MT, DEFTALLA_CM, GPO_DTALLA, DEFCLV_EDA, DEFEDAD, GPO_DEDAD, "
        "D_EDOCONYUGAL, D_LOCAL_RES, D_MPODEL_RES, D_EDO_RES, D_ESCOLARIDAD, D_OCUPHAB, D_TRABAJABA, "
        "D_AFIL_SS, D_SITIO_OCURR, DEFCLUES, D_UNIDAD_MEDICA, D_LOCAL_OCURR, D_JURISD_OCURR, "
        "DEFFECH_DEF, D_ATEN_MEDICA, D_NECROPSIA, D_CAUSABAS, D_DURANTE_EMB, D_FUERON_COMPLIC_EMB, "
        "D_COMPLIC_EMB, D_PRESUNTO_ACC, D_DURANTE_DESEMP, D_LUG_OCURR_ACCID, D_PARENT_AGRESOR, "
        "D_LOCAL_ACCID, D_MPODEL_ACCID, D_EDO_ACCID, D_PARENT_INFORM, D_CERTICCA_DEF, "
        "D_CEDPROF_CERTIFICA, DEFOFICIAL, D_LOCAL_REG, D_MPODEL_REG, D_EDO_REG, D_FECHA_REG, "
        "D_FECHA_CAPTURA";
    Q_ASSERT(valores.size() == 51);
    // The group conditions name the certificate's columns unqualified: DEFUNCIONES
    // is the only table of the statement that has them.
    return QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + QLatin1String(kColumnas) +
           QStringLiteral(") SELECT ") + valores.join(QStringLiteral(", ")) +
           QLatin1String(kDesde);
}

const QStringList &avisosTablaDinamica() {
    static const QStringList a = {
        QStringLiteral("Inicia generación de tabla dinámica"),
        QStringLiteral("Iniciando Generación de Tabla Dinámica .. "),
        QStringLiteral("Iniciando Generación de Tabla Dinámica .... "),
        QStringLiteral("Generación de Tabla Dinámica - Limpiando tablas"),
        QStringLiteral("Generación de Tabla Dinámica - Recopilando datos"),
        QStringLiteral("Generación de Tabla Dinámica - Meses"),
        QStringLiteral("Generación de Tabla Dinámica - Grupos de edad"),
        QStringLiteral("Generación de Tabla Dinámica - Grupos de peso"),
        QStringLiteral("Generación de Tabla Dinámica - Grupos de talla"),
    };
    return a;
}

namespace {

const QString kTabla = QStringLiteral("TABDIN_DUVO");
const QString kNueva = QStringLiteral("TABDIN_DUVO_NUEVA");

// The statements that give a fresh table TABDIN_DUVO's place: its declaration
// under kNueva, and its indexes to make again once kNueva bears its name.
// False when the table cannot be replaced that way: it is missing, or it has
// triggers, which must see every row the refill inserts into it.
bool planReemplazo(QSqlDatabase db, QString *declaracion, QStringList *indices) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!db::execQuery(q, QStringLiteral("SELECT type, sql FROM main.sqlite_master WHERE tbl_name = ? COLLATE NOCASE "
                                         "AND type IN ('table', 'index', 'trigger') AND sql IS NOT NULL"),
                       {kTabla}))
        return false;
    while (q.next()) {
        const QString tipo = q.value(0).toString();
        const QString sql = q.value(1).toString();
        if (tipo == QLatin1String("trigger")) return false;
        if (tipo == QLatin1String("index")) {
            indices->append(sql);
        } else {
            const int abre = sql.indexOf(QLatin1Char('('));
            if (abre < 0) return false;
            *declaracion = QStringLiteral("CREATE TABLE main.") + kNueva + QLatin1Char(' ') + sql.mid(abre);
        }
    }
    return !declaracion->isEmpty();
}

// Runs `paso` with the connection's pragma `nombre` set to `valor`, then puts
// the pragma back as it was, whatever `paso` answered.
bool conPragma(QSqlDatabase db, const char *nombre, const char *valor, QSqlError *e,
               const std::function<bool()> &paso) {
    const QString pragma = QStringLiteral("PRAGMA main.") + QLatin1String(nombre);
    const QVariant antes = db::scalar(db, pragma, {}, e);
    if (!antes.isValid() || !db::exec(db, pragma + QStringLiteral(" = ") + QLatin1String(valor), {}, e))
        return false;
    const bool ok = paso();
    // secure_delete reads back 2 for FAST but takes a number only as on or off.
    const qlonglong v = antes.toLongLong();
    const bool fast = qstrcmp(nombre, "secure_delete") == 0 && v == 2;
    db::exec(db, pragma + QStringLiteral(" = ") + (fast ? QStringLiteral("FAST") : QString::number(v)));
    return ok;
}

}  // namespace

bool generaTablaDinamica(QSqlDatabase db, const std::function<void(const QString &)> &aviso,
                         const std::function<void()> &latido, QSqlError *error) {
    const QStringList &a = avisosTablaDinamica();
    auto avisa = [&](int i) {
        if (aviso) aviso(a.at(i));
    };
    QSqlError e;
    avisa(0);
    avisa(1);
    avisa(2);
    // The write lock from the start: the run reads the table's declaration
    // first, and a transaction that has read gets no wait for the lock when
    // another connection holds it.
    if (!db::exec(db, QStringLiteral("BEGIN IMMEDIATE"), {}, &e)) {
        if (error) *error = e;
        return false;
    }
    Latido l(db, latido);
    avisa(3);
    // The new rows go to a fresh table declared like TABDIN_DUVO, which then
    // takes its place: emptying the table first would make the refill write
    // over the old rows' pages, each copied to the journal beforehand. The old
    // rows stay whole until the commit either way; their pages are left free
    // for the next run.
    QString declaracion;
    QStringList indices;
    const bool reemplaza = planReemplazo(db, &declaracion, &indices);
    bool ok = reemplaza ? db::exec(db, QStringLiteral("DROP TABLE IF EXISTS main.") + kNueva, {}, &e) &&
                              db::exec(db, declaracion, {}, &e)
                        : db::exec(db, QStringLiteral("DELETE FROM TABDIN_DUVO"), {}, &e);
    if (ok) {
        avisa(4);
        ok = db::exec(db, sentenciaLlenado(reemplaza ? kNueva : kTabla), {}, &e);
    }
    if (ok && reemplaza) {
        // The old rows' pages go to the free list as they are, where the next
        // run's fill takes them: zeroing them first (SQLite may be built to do
        // so on every delete) would copy each one to the journal and write it
        // back, as much writing again as the fill itself. Rows deleted anywhere
        // else are still zeroed as the connection is set to.
        ok = conPragma(db, "secure_delete", "FAST", &e, [&] {
            return db::exec(db, QStringLiteral("DROP TABLE main.") + kTabla, {}, &e);
        });
        // The old rule of renaming: views that name TABDIN_DUVO are neither
        // rewritten nor checked, and read the new table once it bears the name.
        ok = ok && conPragma(db, "legacy_alter_table", "ON", &e, [&] {
            return db::exec(db, QStringLiteral("ALTER TABLE main.") + kNueva + QStringLiteral(" RENAME TO ") + kTabla,
                            {}, &e);
        });
        for (const QString &indice : std::as_const(indices))
            if (ok) ok = db::exec(db, indice, {}, &e);
    }
    if (ok) {
        // Month and groups were worked out by the same statement.
        for (int i = 5; i < a.size(); ++i) avisa(i);
        ok = db::exec(db, QStringLiteral("COMMIT"), {}, &e);
    }
    if (!ok) {
        db::exec(db, QStringLiteral("ROLLBACK"));
        if (error) *error = e;
    }
    return ok;
}

namespace {

// Whether `db` can hand the rebuild to a second connection: a database file, and
// no transaction or unfinished statement of its own that would hold a lock the
// other connection has to wait for.
bool admiteOtraConexion(const QSqlDatabase &db) {
    sqlite3 *h = manejador(db);
    if (!h || !db.isOpen()) return false;
    const char *archivo = sqlite3_db_filename(h, "main");
    if (!archivo || !*archivo) return false;
    if (!sqlite3_get_autocommit(h)) return false;
    for (sqlite3_stmt *st = sqlite3_next_stmt(h, nullptr); st; st = sqlite3_next_stmt(h, st))
        if (sqlite3_stmt_busy(st)) return false;
    return true;
}

}  // namespace

bool generaTablaDinamicaAparte(QSqlDatabase db, const std::function<void(const QString &)> &aviso,
                               const std::function<void()> &latido, QSqlError *error) {
    // The rebuild on `db` itself, with the heartbeat after each text too.
    const auto enLaMisma = [&] {
        return generaTablaDinamica(
            db,
            [&](const QString &t) {
                if (aviso) aviso(t);
                if (latido) latido();
            },
            latido, error);
    };
    if (!admiteOtraConexion(db)) return enLaMisma();
    const QString ruta = QString::fromUtf8(sqlite3_db_filename(manejador(db), "main"));
    static std::atomic<int> serie{0};
    const QString nombre = QStringLiteral("tabdin_%1").arg(++serie);

    // What the worker hands to this thread, under the mutex: the status texts
    // not told yet, then the outcome. The worker touches nothing else of this
    // thread's (no Qt object, no posted event), so every hand-off goes through
    // the standard library's synchronisation, which ThreadSanitizer checks too.
    struct Relevo {
        std::mutex m;
        std::condition_variable cv;
        QStringList avisos;
        bool hecho = false;
        bool ok = false;
        QSqlError error;
    } r;
    std::thread hilo;
    try {
        hilo = std::thread([&r, ruta, nombre] {
            const auto avisa = [&r](const QString &t) {
                const std::lock_guard<std::mutex> l(r.m);
                r.avisos << t;
                r.cv.notify_one();
            };
            QSqlError e;
            bool ok = false;
            QString problema;
            if (!db::openFile(ruta, nombre, &problema))
                e = QSqlError(problema, problema, QSqlError::ConnectionError);
            else
                ok = generaTablaDinamica(QSqlDatabase::database(nombre, false), avisa, {}, &e);
            db::closeConnection(nombre);
            const std::lock_guard<std::mutex> l(r.m);
            r.ok = ok;
            r.error = e;
            r.hecho = true;
            r.cv.notify_one();
        });
    } catch (const std::system_error &) {  // no thread to be had
        return enLaMisma();
    }
    // Tells the texts in order as they come, and processes events (user input
    // excluded) every few milliseconds, until the worker is done.
    std::unique_lock<std::mutex> l(r.m);
    for (;;) {
        r.cv.wait_for(l, std::chrono::milliseconds(10), [&] { return r.hecho || !r.avisos.isEmpty(); });
        const QStringList avisos = std::exchange(r.avisos, {});
        const bool hecho = r.hecho;
        l.unlock();
        for (const QString &t : avisos)
            if (aviso) aviso(t);
        if (hecho) break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        l.lock();
    }
    hilo.join();
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

void prGeneraTablaDinamica() {
    static bool enCurso = false;
    if (enCurso) return;
    if (rehusaSoloConsulta(QStringLiteral("generar la tabla dinámica"), QStringLiteral("DUVO")))
        return;
    // Cleared on every way out, so that a failed or refused run never keeps
    // the later ones from running.
    enCurso = true;
    const struct Libera {
        ~Libera() { enCurso = false; }
    } libera;
    ui::Ui &u = ui::ui();
    QSqlError e;
    bool ok;
    {
        ui::Hourglass reloj;
        // Paints the windows while the run goes on; user input waits, so no other
        // command reaches the database inside the run's transaction.
        const auto pinta = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
        ok = generaTablaDinamicaAparte(
            db::cnBD(), [&u](const QString &t) { u.setStatus(t); }, pinta, &e);
    }
    if (!ok) {
        u.message(db::errorText(e) + QLatin1Char('\r') +
                      QStringLiteral("Error al generar la tabla dinámica....."),
                  ui::Icon::Critical, QStringLiteral("DUVO"));
        u.setStatus(QStringLiteral("Error....."));
        return;
    }
    // The program writes no spreadsheet: what the user refreshes is the pivot
    // table of the spreadsheet that reads TABDIN_DUVO, named with its database.
    u.beep();
    u.setStatus(QStringLiteral("Generación de Tabla Dinámica finalizada - Proceda a actualizar la "
                               "tabla dinámica que lee TABDIN_DUVO."));
    u.message(QStringLiteral("Generación de Tabla Dinámica finalizada.") + QLatin1Char('\r') +
                  QStringLiteral("Proceda a actualizar la tabla dinámica de su hoja de cálculo, que "
                                 "lee la tabla TABDIN_DUVO de la base de datos ") +
                  QDir::toNativeSeparators(db::cnBD().databaseName()) +
                  QStringLiteral(", para consultar la información."),
              ui::Icon::Information, QStringLiteral("DUVO"));
}

}  // namespace duvo::reportes
