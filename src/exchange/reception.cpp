#include "exchange/reception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>
#include <cstring>
#include <future>
#include <memory>
#include <system_error>
#include <sqlite3.h>

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/db/value_checks.h"
#include "common/ui/ui.h"
#include "common/work_folder.h"
#include "formats/archive.h"
#include "formats/package_db.h"
#include "exchange/package_checks.h"

namespace duvo::exchange {

namespace cs = db::columnsets;
using Estado = ResultadoRecepcion::Estado;

// ---------------------------------------------------------------- the matrix

ResultadoMatriz matrizRecepcion(int receptor, int remitente) {
    // Rows: receiving profile 0-4; columns: sender 0-4 and "other".
    static const int kModo[5][6] = {
        {12, 12, 12, 11, 11, 12},
        {13, 12, 12, 11, 11, 12},
        {13, 13, 12, 11, 11, 11},
        {13, 13, 13, 11, 10, 13},
        {13, 13, 13, 10, 11, 13},
    };
    static const bool kHist[5][6] = {
        {true, true, true, true, true, true},
        {false, true, true, true, true, true},
        {false, false, true, true, true, true},
        {false, false, false, false, false, false},
        {false, false, false, false, false, false},
    };
    if (receptor < 0 || receptor > 4) return {ModoRechazo, false};
    const int c = (remitente >= 0 && remitente <= 4) ? remitente : 5;
    return {kModo[receptor][c], kHist[receptor][c]};
}

// ---------------------------------------------------------------- texts

namespace {

const QString kOperacionRecepcion = QStringLiteral("recepcion");


const QString kTituloRecepcion = QStringLiteral("Recepción DUVO");
const QString kTituloEnvio = QStringLiteral("Envío de Información");

const QString kMismoNombre = QStringLiteral(
    " P R E C A U C I Ó N : \r\r"
    "La base de datos que está intentando recibir tiene el mismo nombre \r"
    "que la base actualmente configurada. Cambie el nombre del archivo \r"
    "a recibir tanto del archivo .MDB compactado como del  \r"
    "archivo externo .ZIP e inténtelo de nuevo. \r\r"
    "El procedimiento será detenido para prevenir la pérdida de datos.");
const QString kFormato = QStringLiteral(
    "El archivo de base de datos que se solicita incoporar no corresponde al formato DUVO 3, "
    "por lo que no la operación será cancelada");
const QString kAno = QStringLiteral(
    "Los datos del envío son diferentes al año de la base actual,\rverifique por favor");
const QString kLlave = QStringLiteral(
    " P R E C A U C I Ó N: \r\r"
    "La actualización de la base de datos no puede ser realizada\r"
    "debido a que se se han detectado registros ingresados de manera manual\r"
    "que infringen las reglas de operación de la base de datos, contacte a su coordinador\r"
    "de sistema para indicaciones de como resolver el problema.\r\r"
    "Para evitar daños a la información la operación será suspendida");
const QString kIncompatible = QStringLiteral(
    "Los datos del envío provienen de una configuración de perfil incompatible para el perfil "
    "configurado,\rverifique por favor");
const QString kAntiguo = QStringLiteral(
    "La base está siendo recibida de un equipo que no cuenta con la versión actualizada \r"
    "del módulo de envío/recepción, favor de actualizar dicho equipo.\r\r"
    "La base se procederá a recibir de manera normal.");
const QString kTerminado = QStringLiteral("Proceso de recepción de base de datos terminado");
const QString kSinRegistros = QStringLiteral(
    "La operación de recepción ha sido cancelada o no hay registros por recepcionar, verifique");

QString nombrePerfil(int p) {
    switch (p) {
    case 0: return QStringLiteral("nacional");
    case 1: return QStringLiteral("estatal");
    case 2: return QStringLiteral("jurisdiccional");
    case 3: return QStringLiteral("unidad médica");
    case 4: return QStringLiteral("servicio médico forense");
    default: return QStringLiteral("versión anterior, sin perfil");
    }
}

// ---------------------------------------------------------------- tables

struct Tabla {
    QString paquete;           // the package's table
    QString trabajo;           // the working table
    QString folio, hoja;       // folio and sheet-type columns
    QString version;           // the column that marks our format: the capture state
    QString lugar;             // the state where the death occurred
    QString cancelados;        // the sender's deletion log (folio column `folio`)
    QStringList llave;         // key columns (Null refused)
    QStringList lugarVacio;    // key columns where the empty text is accepted
    QStringList historia;      // the history columns
    QStringList historiaIgual; // the ten columns that make two history rows one
    QString bitacora;
};

const Tabla &tabla(bool fetal) {
    static const Tabla def{
        QStringLiteral("DEFUNCIONES"), QStringLiteral("DEFUNCIONES"), QStringLiteral("DEFFOLIO"),
        QStringLiteral("DEFTIPFORM"), QStringLiteral("CEDOCAPT"), QStringLiteral("DEFENT_DEF"),
        QStringLiteral("DEFUNCIONESBorradosCancelados"),
        QStringList{"CEDOCAPT", "DEFFOLIO", "DEFFECH_DEF", "DEFNIVCAPT_CRE", "DEFINSTCAPT_CRE",
                    "DEFEDOCAPT_CRE", "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE",
                    "DEFTIPFORM"},
        QStringList{"DEFINSTCAPT_CRE", "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE"},
        QStringList{"CEDOCAPT", "DEFFOLIO", "DEFFOLIOCO", "DEFFECH_DEF", "DEFTIPFORM",
                    "DEFUSU_CRE", "DEFFEC_CRE", "DEFNIVCAPT_CRE", "DEFINSTCAPT_CRE",
                    "DEFEDOCAPT_CRE", "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE", "DEFCLUESCAPT_CRE",
                    "DEFUSU_MOD", "DEFFEC_MOD", "DEFNIVCAPT", "DEFINSTCAPT", "DEFEDOCAPT",
                    "DEFJURCAPT", "DEFMPOCAPT", "DEFCLUESCAPT"},
        QStringList{"DEFFOLIO", "DEFFOLIOCO", "DEFFECH_DEF", "DEFTIPFORM", "DEFNIVCAPT_CRE",
                    "DEFINSTCAPT_CRE", "DEFEDOCAPT_CRE", "DEFJURCAPT_CRE", "DEFMPOCAPT_CRE",
                    "DEFCLUESCAPT_CRE"},
        QStringLiteral("DEFUNCIONES_BITACORA")};
    static const Tabla fet{
        QStringLiteral("DEFFETAL"), QStringLiteral("DEFFETAL"), QStringLiteral("FETFOLIO"),
        QStringLiteral("idTipoHojaCertificado"), QStringLiteral("edo"), QStringLiteral("PRODENT_OCUR"),
        QStringLiteral("DEFFETALBorradosCancelados"),
        QStringList{"edo", "FETFOLIO", "PRODANIO", "PRODENT_OCUR", "PRODMPO_OCUR", "PRODLOC_OCUR",
                    "PRODSITIO", "PRO_CLUES", "idTipoHojaCertificado", "USUAR_CRE", "FETFEC_CRE"},
        QStringList{"PRODMPO_OCUR", "PRODLOC_OCUR", "PRO_CLUES", "FETFEC_CRE"},
        QStringList{"FETFOLIO", "edo", "PRODDIA", "PRODMES", "PRODANIO", "PRODHORA", "PRODMIN",
                    "PRODENT_OCUR", "PRODMPO_OCUR", "PRODLOC_OCUR", "PRODSITIO", "PRO_CLUES",
                    "idTipoHojaCertificado", "CERDIA_DEF", "CERMES_DEF", "CERANO_DEF",
                    "USUAR_CRE", "FETFEC_CRE", "USUAR_MOD", "FETFEC_MOD"},
        QStringList{"FETFOLIO", "edo", "PRODDIA", "PRODMES", "PRODANIO", "PRODSITIO", "PRO_CLUES",
                    "idTipoHojaCertificado", "USUAR_CRE", "FETFEC_CRE"},
        QStringLiteral("DEFUNCIONES_BITACORA_FETAL")};
    return fetal ? fet : def;
}

// The columns a package copy writes: every stored column but the derived ones.
QStringList columnasCopia(bool fetal) {
    if (!fetal) return cs::defuncionesEscritas();
    return cs::deffetal();
}

const QStringList kGenera = {"AnoActual", "Clues_Captura", "EstadoActual", "FechaCierre",
                             "JurActual", "Lugar_Captura", "Mpo_Captura", "Perfil_Acceso"};

// Work tables, emptied and dropped before and after a reception.
const QStringList kTrabajo = {"DEFUNCIONESORIG", "DEFFETALORIG", "DEF_SINDUPLICAR", "DEF_BC",
                              "DEFUNCIONES_REVISA", "DEF_R_1", "DEF_R_2",
                              "DEF_MANTENER_CIE_EXISTENTE", "DEFUNCIONES_BP", "DEF_FUERA", "DEF_BP_FUERA"};

QString lista(const QStringList &cols, const QString &alias = {}) {
    QStringList r;
    for (const QString &c : cols) r << (alias.isEmpty() ? QString() : alias + '.') + db::ident(c);
    return r.join(QStringLiteral(", "));
}

// A working column's declared width (VARCHAR(n)) and whether it is numeric.
// The working table's declared widths and numeric columns, and the number test,
// are the ones the catalogue update uses too.
using Tipo = db::TipoColumna;
using db::esNumero;

QHash<QString, Tipo> tiposTrabajo(QSqlDatabase cn, const QString &t) { return db::tiposColumnas(cn, t); }

// dd/mm/yyyy that is a real date: its year, else empty.
QString anoFechaValida(const QVariant &v) {
    static const QRegularExpression re(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const auto m = re.match(v.toString().trimmed());
    if (!m.hasMatch()) return {};
    if (!QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt()).isValid())
        return {};
    return m.captured(3);
}

bool estadoConocido(const QString &e) {
    static const QRegularExpression re(QStringLiteral("^\\d{2}$"));
    if (!re.match(e).hasMatch()) return false;
    const int n = e.toInt();
    return (n >= 1 && n <= 32) || n == 36 || n == 99;
}

// A SQLite package passes SQLite's own quick check of the whole file (every
// page of every tree, each used once), read-only and without trusting
// anything its schema names. Its own connection, so it can run beside the
// copy.
bool sqliteIntegro(const QString &ruta) {
    sqlite3 *h = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK &&
        sqlite3_exec(h, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(h, "PRAGMA quick_check", -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(q, 0));
            ok = t && std::strcmp(t, "ok") == 0 && sqlite3_step(q) == SQLITE_DONE;
        }
        sqlite3_finalize(q);
    }
    sqlite3_close(h);
    return ok;
}

// The whitespace QString::trimmed() removes, as SQL trim() characters.
const QString kBlancos = QStringLiteral("char(32, 9, 10, 11, 12, 13)");

// The width of the folio column of the working table (9 when it declares none).
int anchoFolio(const QHash<QString, Tipo> &tipos, const QString &folio) {
    const int a = tipos.value(folio.toUpper()).ancho;
    return a > 0 ? a : 9;
}

// ---------------------------------------------------------------- the sender's place

// The national office's state code.
const QString kEstadoNacional = QStringLiteral("36");

// An installation's place as far as its jurisdiction goes.
struct Lugar {
    QString nombre;               // "la jurisdicción 01", "la unidad médica X"...
    QStringList jurisdicciones;   // where it belongs; empty: not known
    // "de la ...", "del ...".
    QString de() const {
        return nombre.startsWith(QLatin1String("el ")) ? QStringLiteral("del ") + nombre.mid(3)
                                                       : QStringLiteral("de ") + nombre;
    }
};

bool jurisdiccionReal(const QString &j) {
    return !j.isEmpty() && j != QLatin1String("00") && j != QLatin1String("88") && j != QLatin1String("99");
}

// The jurisdictions of the working database's catalogues that a query of
// bound values lists (errors and unknown codes: none).
QStringList jurisdiccionesCatalogo(const QString &sql, const QVariantList &valores) {
    QStringList r;
    QSqlQuery q(db::cnBD());
    if (!db::execQuery(q, sql, valores)) return r;
    while (q.next())
        if (const QString j = q.value(0).toString().trimmed(); jurisdiccionReal(j) && !r.contains(j)) r << j;
    return r;
}

// What a profile's settings say of its jurisdiction: a jurisdiction its own
// code; a health unit (whose settings keep 88) the jurisdiction of its CLUES's
// municipality; a forensic service that of its municipality. Other profiles
// belong to none.
Lugar lugarDe(int perfil, const QString &estado, const QString &jur, const QString &clues, const QString &mpo) {
    Lugar l;
    const QString sirve = QStringLiteral(" AND j.JUR NOT IN ('00', '88', '99') ORDER BY j.JUR");
    switch (perfil) {
    case 2:
        l.nombre = QStringLiteral("la jurisdicción ") + jur;
        if (jurisdiccionReal(jur)) l.jurisdicciones << jur;
        return l;
    case 3:
        l.jurisdicciones = jurisdiccionesCatalogo(
            QStringLiteral("SELECT DISTINCT j.JUR FROM CATCLUES c JOIN CatJurisdMpo j ON j.EDO = c.CVE_ENT AND "
                           "j.MPO = c.CVE_MUN WHERE c.CLUES = ? AND c.CVE_ENT = ?") + sirve,
            {clues, estado});
        l.nombre = QStringLiteral("la unidad médica ") + clues;
        break;
    case 4:
        l.jurisdicciones = jurisdiccionesCatalogo(
            QStringLiteral("SELECT DISTINCT j.JUR FROM CatJurisdMpo j WHERE j.EDO = ? AND j.MPO = ?") + sirve,
            {estado, mpo});
        l.nombre = QStringLiteral("el servicio médico forense del municipio ") + mpo;
        break;
    default:
        return l;
    }
    if (!l.jurisdicciones.isEmpty())
        l.nombre += QStringLiteral(", de la jurisdicción ") + l.jurisdicciones.join(QStringLiteral(" o "));
    return l;
}

// ---------------------------------------------------------------- the run

class Recepcion {
public:
    Recepcion(const OrdenRecepcion &o, DecisorRecepcion &d) : o_(o), d_(d), t_(tabla(o.fetal)) {}
    ~Recepcion() {
        paquete_.reset();
        if (!carpeta_.isEmpty()) QDir(carpeta_).removeRecursively();
    }

    ResultadoRecepcion corre();

private:
    void estado(const QString &s) {
        if (o_.estado) o_.estado(s);
    }
    ResultadoRecepcion rechazo(const QString &m, const QString &titulo, int icono,
                               std::optional<bool> efectuada = std::nullopt) {
        r_.estado = Estado::Rechazada;
        r_.mensaje = m;
        r_.titulo = titulo;
        r_.icono = icono;
        r_.efectuada = efectuada;
        return r_;
    }
    ResultadoRecepcion falla(int numero, const QString &descripcion) {
        r_.estado = Estado::Fallida;
        r_.mensaje = QString::number(numero) + QStringLiteral(" - \r") + descripcion;
        r_.titulo = kTituloRecepcion;
        r_.icono = int(ui::Icon::Information);
        r_.efectuada = false;
        return r_;
    }
    ResultadoRecepcion fallaSql(const QSqlError &e) {
        return falla(db::errorNumber(e), db::errorDescription(e));
    }

    bool extrae(QString *mensaje);
    std::optional<ResultadoRecepcion> prepara();
    std::optional<ResultadoRecepcion> leePaquete();
    std::optional<ResultadoRecepcion> copiaSqlite(QSqlDatabase st, const QHash<QString, int> &pos,
                                                  const QHash<QString, Tipo> &tipos);
    bool leeEstados(QSqlDatabase st, QSqlError *error);
    std::optional<ResultadoRecepcion> leeRemitente();
    std::optional<ResultadoRecepcion> revisaReclamo();
    ResultadoRecepcion fusiona();
    bool ejecuta(const QString &sql, const QVariantList &v = {}, int *filas = nullptr);
    qint64 cuenta(const QString &sql);

    const OrdenRecepcion &o_;
    DecisorRecepcion &d_;
    const Tabla &t_;
    ResultadoRecepcion r_;
    QString carpeta_, base_, staging_;
    std::unique_ptr<formats::PackageDb> paquete_;
    QSqlError error_;
    // The distinct capture states (CEDOCAPT / edo) and states of occurrence of
    // the records.
    struct EstadosRegistro {
        QString captura, ocurrencia;
    };
    QList<EstadosRegistro> estadosRegistro_;
    qint64 registros_ = 0;
};

bool Recepcion::ejecuta(const QString &sql, const QVariantList &v, int *filas) {
    if (error_.isValid()) return false;
    return db::exec(db::cnBD(), sql, v, &error_, filas);
}

qint64 Recepcion::cuenta(const QString &sql) {
    if (error_.isValid()) return 0;
    const QVariant x = db::scalar(db::cnBD(), sql, {}, &error_);
    return x.toLongLong();
}

// The one member, stem + ".mdb", into the private folder.
bool Recepcion::extrae(QString *mensaje) {
    const QFileInfo zi(o_.rutaZip);
    const QString buscado = zi.completeBaseName() + QStringLiteral(".mdb");
    QList<formats::ArchiveEntry> miembros;
    QString err;
    if (!formats::listArchive(o_.rutaZip, &miembros, &err)) {
        *mensaje = err;
        return false;
    }
    const formats::ArchiveEntry *elegido = nullptr;
    for (const auto &m : miembros)
        if (m.name.compare(buscado, Qt::CaseInsensitive) == 0) elegido = &m;
    if (!elegido) {
        *mensaje = QStringLiteral("El envío no contiene la base de datos ") + buscado;
        return false;
    }
    const QString problema = formats::memberProblem(*elegido, o_.limiteMiembro);
    if (!problema.isEmpty()) {
        *mensaje = QStringLiteral("El envío no puede recibirse: ") + problema;
        return false;
    }
    carpeta_ = CarpetaTrabajo::prepara(kOperacionRecepcion, o_.rutaDatos, mensaje);
    if (carpeta_.isEmpty()) return false;
    // Under the name the package gives it (the zip's name with ".mdb"), so that
    // messages about it name the file the office sent.
    base_ = QDir(carpeta_).filePath(buscado);
    if (!formats::extractMember(o_.rutaZip, elegido->name, carpeta_, buscado,
                                o_.limiteMiembro, &err)) {
        *mensaje = err;
        return false;
    }
    return true;
}

// The package's checks and its copy into the staging file.
std::optional<ResultadoRecepcion> Recepcion::prepara() {
    estado(QStringLiteral("Verificando versión..."));
    // The whole-file check of a SQLite package runs on its own connection
    // beside the reading and the checked copy (all read-only); a damaged file
    // is refused whatever they found.
    std::future<bool> integro;
    if (formats::sniffPackageDb(base_) == formats::PackageDbFormat::SQLite) {
        try {
            integro = std::async(std::launch::async, sqliteIntegro, base_);
        } catch (const std::system_error &) {  // no thread to be had: after the copy
            integro = std::async(std::launch::deferred, sqliteIntegro, base_);
        }
    }
    std::optional<ResultadoRecepcion> r = leePaquete();
    if (integro.valid() && !integro.get()) {
        r_.columnasFaltantes.clear();
        estadosRegistro_.clear();
        registros_ = 0;
        return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
    }
    return r;
}

// Reads the package's certificate and cancellation tables into the staging
// file, checking format, widths, types, year and key.
std::optional<ResultadoRecepcion> Recepcion::leePaquete() {
    QString err;
    formats::PackageOpenFailure porque = formats::PackageOpenFailure::None;
    paquete_ = formats::PackageDb::open(base_, &err, {}, &porque);
    if (!paquete_) {
        // A damaged Access file, or a read the user stopped, is told as it is.
        if (porque == formats::PackageOpenFailure::Damaged || porque == formats::PackageOpenFailure::Cancelled)
            return rechazo(err, kTituloEnvio, int(ui::Icon::Critical));
        return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
    }
    QList<formats::PackageColumn> cols;
    if (paquete_->findTable(t_.paquete).isEmpty() || !paquete_->columns(t_.paquete, &cols, &err))
        return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
    // Package columns by name (either letter case) to their positions.
    QHash<QString, int> pos;
    for (int i = 0; i < cols.size(); ++i) pos.insert(cols[i].name.toUpper(), i);
    if (!pos.contains(t_.version.toUpper()))
        return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
    for (const QString &k : t_.llave)
        if (!pos.contains(k.toUpper())) return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));

    const QStringList copia = columnasCopia(o_.fetal);
    for (const QString &c : copia)
        if (!pos.contains(c.toUpper())) r_.columnasFaltantes << c;

    // The staging file: our own SQLite file, the fixed columns only.
    staging_ = QDir(carpeta_).filePath(QStringLiteral("recibido.db"));
    const QString conn = QStringLiteral("duvo_recepcion_") + QUuid::createUuid().toString(QUuid::Id128);
    struct Cierra {
        QString c;
        ~Cierra() { db::closeConnection(c); }
    } cierra{conn};
    {
        QFile vacio(staging_);
        if (!vacio.open(QIODevice::WriteOnly)) return falla(1, vacio.errorString());
    }
    QSqlDatabase st = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
    st.setDatabaseName(staging_);
    // URIs let the package be attached read-only.
    st.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_URI"));
    if (!st.open()) return fallaSql(st.lastError());
    QSqlError se;
    if (!db::exec(st, QStringLiteral("CREATE TABLE ") + db::ident(t_.paquete) + " (" + lista(copia) + ')',
                  {}, &se) ||
        !db::exec(st, QStringLiteral("CREATE TABLE ") + db::ident(t_.cancelados) + " (" + db::ident(t_.folio) + ')',
                  {}, &se))
        return fallaSql(se);

    const QHash<QString, Tipo> tipos = tiposTrabajo(db::cnBD(), t_.trabajo);
    if (paquete_->format() == formats::PackageDbFormat::SQLite && !leePaqueteFilaPorFila())
        return copiaSqlite(st, pos, tipos);
    QList<int> fuente;
    QList<Tipo> tipoDe;
    for (const QString &c : copia) {
        fuente << pos.value(c.toUpper(), -1);
        tipoDe << tipos.value(c.toUpper());
    }
    const int iFolio = pos.value(t_.folio.toUpper());
    const int iAno = pos.value(o_.fetal ? QStringLiteral("PRODANIO") : QStringLiteral("DEFFECH_DEF"));
    QList<int> posLlave;
    for (const QString &k : t_.llave) posLlave << pos.value(k.toUpper());

    QStringList marcas;
    for (int i = 0; i < copia.size(); ++i) marcas << QStringLiteral("?");
    db::Transaction tx(st);
    QSqlQuery ins(st);
    ins.prepare(QStringLiteral("INSERT INTO ") + db::ident(t_.paquete) + QStringLiteral(" VALUES (") +
                marcas.join(',') + ')');
    QStringList anchos, numeros, llaves, anos;
    QString fallo;
    const auto anota = [](QStringList *l, const QString &folio) {
        if (l->size() < 10 && !l->contains(folio)) *l << folio;
    };
    const bool leido = paquete_->readRows(t_.paquete, [&](const QVariantList &fila) {
        const QString folio = fila.value(iFolio).toString();
        for (int i = 0; i < copia.size(); ++i) {
            const int p = fuente[i];
            QVariant v = p < 0 ? QVariant() : fila.value(p);
            const Tipo &tp = tipoDe[i];
            if (!v.isNull()) {
                if (tp.numerico) {
                    if (v.toString().trimmed().isEmpty()) v = QVariant();
                    else if (!esNumero(v)) anota(&numeros, folio);
                } else {
                    v = v.toString();
                    if (tp.ancho >= 0 && v.toString().size() > tp.ancho) anota(&anchos, folio);
                }
            }
            ins.bindValue(i, v);
        }
        for (int k = 0; k < t_.llave.size(); ++k) {
            const QVariant v = fila.value(posLlave[k]);
            if (v.isNull() || (v.toString().isEmpty() && !t_.lugarVacio.contains(t_.llave[k])))
                anota(&llaves, folio);
        }
        const QString ano = o_.fetal ? fila.value(iAno).toString().trimmed() : anoFechaValida(fila.value(iAno));
        static const QRegularExpression cuatro(QStringLiteral("^\\d{4}$"));
        if (cuatro.match(ano).hasMatch() && ano != QLatin1String("9999") && ano != o_.receptor.sAnoActual)
            anota(&anos, folio);
        if (!ins.exec()) {
            fallo = db::errorText(ins.lastError());
            return false;
        }
        ++registros_;
        return true;
    }, &err);
    if (!leido) return rechazo(kFormato + QStringLiteral("\r\r") + err, kTituloEnvio, int(ui::Icon::Critical));
    if (!fallo.isEmpty()) return falla(1, fallo);

    const auto folios = [](const QStringList &l) { return l.join(QStringLiteral(", ")); };
    if (!anchos.isEmpty() || !numeros.isEmpty()) {
        QString m = kFormato;
        if (!anchos.isEmpty())
            m += QStringLiteral("\r\rValores más largos que su campo en los folios: ") + folios(anchos);
        if (!numeros.isEmpty())
            m += QStringLiteral("\r\rValores no numéricos en campos numéricos en los folios: ") + folios(numeros);
        return rechazo(m, kTituloEnvio, int(ui::Icon::Critical));
    }
    if (!anos.isEmpty()) return rechazo(kAno, kTituloRecepcion, int(ui::Icon::Critical), false);
    if (!llaves.isEmpty()) return rechazo(kLlave, ui::defaultTitle(), int(ui::Icon::Critical));

    // The sender's cancellations (the folio only is used); a package without
    // its deletion log cancels nothing.
    if (const QString tc = paquete_->findTable(t_.cancelados); !tc.isEmpty()) {
        QList<formats::PackageColumn> cc;
        int iF = -1;
        if (paquete_->columns(tc, &cc, &err))
            for (int i = 0; i < cc.size(); ++i)
                if (cc[i].name.compare(t_.folio, Qt::CaseInsensitive) == 0) iF = i;
        if (iF < 0) return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
        const int ancho = anchoFolio(tipos, t_.folio);
        QSqlQuery bc(st);
        bc.prepare(QStringLiteral("INSERT INTO ") + db::ident(t_.cancelados) + QStringLiteral(" VALUES (?)"));
        const bool ok = paquete_->readRows(tc,
                                           [&](const QVariantList &fila) {
                                               const QVariant v = fila.value(iF);
                                               if (v.isNull()) return true;
                                               const QString f = v.toString();
                                               if (f.size() > ancho) {
                                                   anota(&anchos, f.left(20));
                                                   return true;
                                               }
                                               bc.bindValue(0, f);
                                               if (!bc.exec()) {
                                                   fallo = db::errorText(bc.lastError());
                                                   return false;
                                               }
                                               return true;
                                           },
                                           &err);
        if (!ok) return rechazo(kFormato + QStringLiteral("\r\r") + err, kTituloEnvio, int(ui::Icon::Critical));
        if (!fallo.isEmpty()) return falla(1, fallo);
        if (!anchos.isEmpty())
            return rechazo(kFormato + QStringLiteral("\r\rValores más largos que su campo en los folios: ") +
                               folios(anchos),
                           kTituloEnvio, int(ui::Icon::Critical));
    }
    QSqlError ce;
    if (!leeEstados(st, &ce)) return fallaSql(ce);
    if (!tx.commit(&ce)) return fallaSql(ce);
    return std::nullopt;
}

// The capture state and the state of occurrence of the staged records, each
// distinct pair once.
bool Recepcion::leeEstados(QSqlDatabase st, QSqlError *error) {
    QSqlQuery q(st);
    if (!db::execQuery(q,
                       QStringLiteral("SELECT DISTINCT coalesce(CAST(") + db::ident(t_.version) +
                           QStringLiteral(" AS TEXT), ''), coalesce(CAST(") + db::ident(t_.lugar) +
                           QStringLiteral(" AS TEXT), '') FROM main.") + db::ident(t_.paquete),
                       {}, error))
        return false;
    estadosRegistro_.clear();
    while (q.next()) estadosRegistro_ << EstadosRegistro{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
    return true;
}

// A SQLite package: attached read-only to the staging connection, checked
// set-wise (width, number, year, key) and copied with one INSERT ... SELECT per
// table. Names come from the fixed column sets; SQLite matches them to the
// package's spelling without regard to case.
std::optional<ResultadoRecepcion> Recepcion::copiaSqlite(QSqlDatabase st, const QHash<QString, int> &pos,
                                                         const QHash<QString, Tipo> &tipos) {
    const auto formato = [&](const QString &detalle) {
        return rechazo(kFormato + QStringLiteral("\r\r") + detalle, kTituloEnvio, int(ui::Icon::Critical));
    };
    QSqlError se;
    // The staging file is thrown away on any failure: no need to sync it.
    if (!db::exec(st, QStringLiteral("PRAGMA trusted_schema = OFF"), {}, &se) ||
        !db::exec(st, QStringLiteral("PRAGMA synchronous = OFF"), {}, &se))
        return fallaSql(se);
    const QString uri = QUrl::fromLocalFile(base_).toString(QUrl::FullyEncoded) +
                        QStringLiteral("?mode=ro");
    if (!db::exec(st, QStringLiteral("ATTACH DATABASE ? AS paquete"), {uri}, &se))
        return formato(db::errorText(se));
    struct Desata {
        QSqlDatabase st;
        ~Desata() {
            QSqlQuery q(st);
            q.exec(QStringLiteral("DETACH DATABASE paquete"));
        }
    } desata{st};

    const QString P = QStringLiteral("paquete.") + db::ident(t_.paquete);
    const QStringList copia = columnasCopia(o_.fetal);
    const auto col = [](const QString &c) { return QStringLiteral("p.") + db::ident(c); };
    const auto texto = [&](const QString &c) { return QStringLiteral("CAST(") + col(c) + QStringLiteral(" AS TEXT)"); };
    const auto recortado = [&](const QString &c) {
        return QStringLiteral("trim(") + texto(c) + QStringLiteral(", ") + kBlancos + ')';
    };

    // What each copied column reads as (text columns as text, a blank number
    // as Null) and what it is checked for. The capture state and the state of
    // occurrence come first: the checking function sees them in one call.
    ReglasFilas reglas;
    reglas.anoEntero = o_.fetal;
    reglas.anoReceptor = o_.receptor.sAnoActual;
    QHash<QString, int> indice;  // upper-cased name -> index in reglas.columnas
    const auto revisada = [&](const QString &c) {
        const QString u = c.toUpper();
        if (!pos.contains(u)) return -1;
        auto it = indice.constFind(u);
        if (it != indice.constEnd()) return *it;
        reglas.columnas << ColumnaRevisada{c};
        return *indice.insert(u, int(reglas.columnas.size()) - 1);
    };
    reglas.version = revisada(t_.version);
    reglas.lugar = revisada(t_.lugar);
    reglas.ano = revisada(o_.fetal ? QStringLiteral("PRODANIO") : QStringLiteral("DEFFECH_DEF"));
    reglas.folio = revisada(t_.folio);
    for (const QString &k : t_.llave) {
        ColumnaRevisada &c = reglas.columnas[revisada(k)];  // the keys are there: checked above
        c.nula = true;
        c.vacia = !t_.lugarVacio.contains(k);
    }
    QStringList valores;
    for (const QString &c : copia) {
        const int i = revisada(c);
        if (i < 0) {
            valores << QStringLiteral("NULL");
            continue;
        }
        const Tipo tp = tipos.value(c.toUpper());
        if (tp.numerico) {
            reglas.columnas[i].numerico = true;
            // Cheapest tests first: stored numbers and plain digits settle most values.
            valores << QStringLiteral("CASE WHEN typeof(") + col(c) +
                           QStringLiteral(") IN ('integer', 'real', 'null') THEN ") + col(c) + QStringLiteral(" WHEN ") +
                           col(c) + QStringLiteral(" GLOB '[0-9]*' THEN ") + col(c) + QStringLiteral(" WHEN ") +
                           recortado(c) + QStringLiteral(" = '' THEN NULL ELSE ") + col(c) + QStringLiteral(" END");
        } else {
            reglas.columnas[i].ancho = tp.ancho;
            valores << texto(c);
        }
    }
    RevisorFilas revisor(reglas);
    if (!revisor.registra(st)) return falla(1, QStringLiteral("No se pudo preparar la revisión del envío"));

    // One pass over the package: the copy checks every row it copies; a
    // package with a wrong value is refused and its copy rolled back.
    db::Transaction tx(st);
    if (!tx.ok()) return fallaSql(tx.error());
    int filas = 0;
    if (!db::exec(st, QStringLiteral("INSERT INTO main.") + db::ident(t_.paquete) + " (" + lista(copia) +
                          QStringLiteral(") SELECT ") + valores.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                          P + QStringLiteral(" p WHERE ") + revisor.condicion(QStringLiteral("p")),
                  {}, &se, &filas))
        return formato(db::errorText(se));
    const HallazgosFilas &h = revisor.hallazgos();
    const auto folios = [](const QStringList &l) { return l.join(QStringLiteral(", ")); };
    if (!h.anchos.isEmpty() || !h.numeros.isEmpty()) {
        QString m = kFormato;
        if (!h.anchos.isEmpty())
            m += QStringLiteral("\r\rValores más largos que su campo en los folios: ") + folios(h.anchos);
        if (!h.numeros.isEmpty())
            m += QStringLiteral("\r\rValores no numéricos en campos numéricos en los folios: ") + folios(h.numeros);
        return rechazo(m, kTituloEnvio, int(ui::Icon::Critical));
    }
    if (!h.anos.isEmpty()) return rechazo(kAno, kTituloRecepcion, int(ui::Icon::Critical), false);
    if (!h.llaves.isEmpty()) return rechazo(kLlave, ui::defaultTitle(), int(ui::Icon::Critical));
    registros_ = filas;
    estadosRegistro_.clear();
    for (const auto &e : h.estados) estadosRegistro_ << EstadosRegistro{e.first, e.second};

    // The sender's cancellations (the folio only is used); a package without
    // its deletion log cancels nothing.
    if (const QString tc = paquete_->findTable(t_.cancelados); !tc.isEmpty()) {
        QList<formats::PackageColumn> cc;
        QString err;
        bool hay = false;
        if (paquete_->columns(tc, &cc, &err))
            for (const auto &c : cc)
                if (c.name.compare(t_.folio, Qt::CaseInsensitive) == 0) hay = true;
        if (!hay) return rechazo(kFormato, kTituloEnvio, int(ui::Icon::Critical));
        const QString F = QStringLiteral("CAST(p.") + db::ident(t_.folio) + QStringLiteral(" AS TEXT)");
        const QString C = QStringLiteral(" FROM paquete.") + db::ident(tc) + QStringLiteral(" p WHERE p.") +
                          db::ident(t_.folio) + QStringLiteral(" IS NOT NULL");
        QSqlQuery q(st);
        QSqlError qe;
        if (!db::execQuery(q, QStringLiteral("SELECT DISTINCT substr(") + F + QStringLiteral(", 1, 20)") + C +
                                  QStringLiteral(" AND length(") + F + QStringLiteral(") > ") +
                                  QString::number(anchoFolio(tipos, t_.folio)) + QStringLiteral(" LIMIT 10"),
                           {}, &qe))
            return formato(db::errorText(qe));
        QStringList largos;
        while (q.next()) largos << q.value(0).toString();
        q = QSqlQuery();
        if (!largos.isEmpty())
            return rechazo(kFormato + QStringLiteral("\r\rValores más largos que su campo en los folios: ") +
                               folios(largos),
                           kTituloEnvio, int(ui::Icon::Critical));
        if (!db::exec(st, QStringLiteral("INSERT INTO main.") + db::ident(t_.cancelados) + QStringLiteral(" SELECT ") + F + C,
                      {}, &se))
            return formato(db::errorText(se));
    }
    QSqlError ce;
    if (!tx.commit(&ce)) return fallaSql(ce);
    return std::nullopt;
}

// GENERADEFUNCIONES: a claim, checked for shape.
std::optional<ResultadoRecepcion> Recepcion::leeRemitente() {
    estado(QStringLiteral("Verificando perfil..."));
    RemitenteDeclarado &rd = r_.remitente;
    const QString tg = paquete_->findTable(QStringLiteral("GENERADEFUNCIONES"));
    QString err;
    QList<QVariantList> filas;
    QList<formats::PackageColumn> cols;
    if (!tg.isEmpty()) {
        if (!paquete_->columns(tg, &cols, &err)) return falla(1, err);
        if (!paquete_->readRows(tg, [&](const QVariantList &f) {
                filas << f;
                return false;  // the first row only
            }, &err))
            return falla(1, err);
    }
    if (tg.isEmpty() || filas.isEmpty()) {
        rd.antiguo = true;
        rd.perfil = -1;
        d_.avisaRemitenteAntiguo();
        return std::nullopt;
    }
    QHash<QString, QVariant> v;
    for (int i = 0; i < cols.size(); ++i) v.insert(cols[i].name.toUpper(), filas[0].value(i));
    QStringList malos;
    // Every setting must be there. Our own send writes Null for a setting the
    // installation leaves empty (CLUES, municipality, jurisdiction...), so a
    // Null reads as empty except in the three the outcome rests on.
    for (const QString &c : kGenera)
        if (!v.contains(c.toUpper()) ||
            (v.value(c.toUpper()).isNull() &&
             (c == QLatin1String("AnoActual") || c == QLatin1String("EstadoActual") ||
              c == QLatin1String("Perfil_Acceso"))))
            malos << c;
    const auto txt = [&](const char *c) { return v.value(QString::fromLatin1(c).toUpper()).toString().trimmed(); };
    rd.anoActual = txt("AnoActual");
    rd.estadoActual = txt("EstadoActual");
    rd.jurActual = txt("JurActual");
    rd.lugarCaptura = txt("Lugar_Captura");
    rd.cluesCaptura = txt("Clues_Captura");
    rd.mpoCaptura = txt("Mpo_Captura");
    rd.fechaCierre = txt("FechaCierre");
    const QString perfil = txt("Perfil_Acceso");
    static const QRegularExpression digito(QStringLiteral("^[0-4]$"));
    if (!digito.match(perfil).hasMatch()) malos << QStringLiteral("Perfil_Acceso");
    else rd.perfil = perfil.toInt();
    if (rd.anoActual != o_.receptor.sAnoActual) malos << QStringLiteral("AnoActual");
    if (!estadoConocido(rd.estadoActual)) malos << QStringLiteral("EstadoActual");
    malos.removeDuplicates();
    if (!malos.isEmpty())
        return rechazo(QStringLiteral("La configuración del equipo que generó el envío no es válida "
                                      "(GENERADEFUNCIONES: ") +
                           malos.join(QStringLiteral(", ")) + QStringLiteral("), verifique por favor"),
                       kTituloRecepcion, int(ui::Icon::Critical), false);
    return std::nullopt;
}

// The claim against the receiving installation, comparing only what each
// side's profile sets: the state (profiles 1 to 4; the national office's 36
// is no state), the jurisdiction between a jurisdiction and the units and
// forensic services it serves, and the states of the records. Nothing when
// it is plausible.
std::optional<ResultadoRecepcion> Recepcion::revisaReclamo() {
    const StartParameters &yo = o_.receptor;
    const int rec = yo.iPerfilAcceso;
    const RemitenteDeclarado &rd = r_.remitente;
    QStringList dudas;
    if (rec >= 1 && rec <= 4) {
        const QString &mio = yo.sEstadoActual;
        if (rd.perfil >= 1 && rd.perfil <= 4 && rd.estadoActual != mio)
            dudas << QStringLiteral("El envío dice venir de la entidad ") + rd.estadoActual +
                         QStringLiteral(" y esta instalación es de la entidad ") + mio + '.';
        // Every level sends the records keyed in its own state; the national
        // office also sends down its own records (keyed as 36) and those of
        // deaths in this state keyed elsewhere.
        QStringList otros;
        for (const EstadosRegistro &e : estadosRegistro_) {
            if (e.captura == mio) continue;
            if (rd.perfil == 0 && (e.captura == kEstadoNacional || e.ocurrencia == mio)) continue;
            otros << (e.captura.isEmpty() ? QStringLiteral("(vacía)") : e.captura);
        }
        otros.removeDuplicates();
        otros.sort();
        if (!otros.isEmpty())
            dudas << QStringLiteral("El envío trae registros de otras entidades: ") +
                         otros.join(QStringLiteral(", ")) + '.';
    }
    // A jurisdiction and the units and forensic services it serves, either way,
    // or two jurisdictions; only where the catalogue tells both sides'.
    const auto local = [](int p) { return p >= 2 && p <= 4; };
    if (local(rec) && local(rd.perfil) && (rec == 2 || rd.perfil == 2)) {
        const Lugar suyo = lugarDe(rd.perfil, rd.estadoActual, rd.jurActual, rd.cluesCaptura, rd.mpoCaptura);
        const Lugar mio = lugarDe(rec, yo.sEstadoActual, yo.sJurActual, yo.sCluesCaptura, yo.sMpoCaptura);
        const auto comun = [&] {
            for (const QString &j : suyo.jurisdicciones)
                if (mio.jurisdicciones.contains(j)) return true;
            return false;
        };
        if (!suyo.jurisdicciones.isEmpty() && !mio.jurisdicciones.isEmpty() && !comun())
            dudas << QStringLiteral("El envío dice venir ") + suyo.de() +
                         QStringLiteral(" y esta instalación es ") + mio.de() + '.';
    }
    if (dudas.isEmpty()) return std::nullopt;
    const QString texto = QStringLiteral("El origen del envío no corresponde a esta instalación:\r") +
                          dudas.join('\r');
    if (r_.modo == ModoReemplazo)
        return rechazo(texto + QStringLiteral("\r\rEl envío no se recibirá."), kTituloRecepcion,
                       int(ui::Icon::Critical));
    if (!d_.aceptaDudoso(texto + QStringLiteral("\r\r¿Desea recibirlo de todos modos?"))) {
        r_.estado = Estado::Cancelada;
        return r_;
    }
    return std::nullopt;
}

ResultadoRecepcion Recepcion::corre() {
    // Guards.
    const QFileInfo zi(o_.rutaZip);
    if (o_.rutaZip.trimmed().isEmpty())
        return rechazo(QStringLiteral("Primero debe elegir la base de datos\r"), kTituloRecepcion,
                       int(ui::Icon::Information));
    estado(QStringLiteral("Inicia Recepción de Envío "));
    const QString interno = zi.completeBaseName() + QStringLiteral(".mdb");
    QString nombreBD = o_.nombreBD;
    while (nombreBD.startsWith('/') || nombreBD.startsWith('\\')) nombreBD.remove(0, 1);
    if (interno.compare(nombreBD, Qt::CaseInsensitive) == 0 ||
        (!o_.nombrePlantilla.isEmpty() && interno.compare(o_.nombrePlantilla, Qt::CaseInsensitive) == 0))
        return rechazo(kMismoNombre, ui::defaultTitle(), int(ui::Icon::Critical));
    if (zi.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0 || !zi.isFile())
        return falla(2, QStringLiteral("Solo se reciben envíos en archivos .ZIP: ") + o_.rutaZip);

    limpiaCarpetaPrivada(o_.rutaDatos);
    QString m;
    if (!extrae(&m)) return falla(1, m);
    if (auto stop = prepara()) return *stop;
    if (auto stop = leeRemitente()) return *stop;

    const ResultadoMatriz mz = matrizRecepcion(o_.receptor.iPerfilAcceso, r_.remitente.perfil);
    r_.modo = mz.modo;
    r_.historial = mz.historial;
    if (r_.modo == ModoRechazo) {
        estado(QStringLiteral("Base no compatible..."));
        return rechazo(kIncompatible, kTituloRecepcion, int(ui::Icon::Critical));
    }
    if (auto stop = revisaReclamo()) return *stop;
    // The package is read: it goes before the merge writes (its pages need
    // never reach the disk).
    paquete_.reset();
    QFile::remove(base_);
    return fusiona();
}

// From the copy into the work tables to the closing steps: one transaction.
ResultadoRecepcion Recepcion::fusiona() {
    QSqlDatabase cn = db::cnBD();
    const QString T = db::ident(t_.trabajo), F = db::ident(t_.folio), H = db::ident(t_.hoja);
    const QStringList copia = columnasCopia(o_.fetal);

    // Work tables left by a run that did not end. The work tables of a run
    // live in the connection's temporary schema: they never reach the working
    // file, its journal or its free pages.
    for (const QString &w : kTrabajo)
        for (const char *esquema : {"main.", "temp."})
            if (!db::exec(cn, QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(esquema) + db::ident(w), {},
                          &error_))
                return fallaSql(error_);
    // The history table, from the schema, when the working database lacks it.
    if (r_.historial && !db::tableExists(cn, t_.bitacora)) {
        QFile f(db::schemaPath());
        QString texto;
        if (f.open(QIODevice::ReadOnly)) texto = QString::fromUtf8(f.readAll());
        const QRegularExpression re(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + t_.bitacora +
                                    QStringLiteral(" \\([^;]*\\);"));
        const auto mm = re.match(texto);
        if (!mm.hasMatch() || !db::exec(cn, mm.captured(0).chopped(1), {}, &error_))
            return error_.isValid() ? fallaSql(error_)
                                    : falla(2, QStringLiteral("No se encontró la definición de ") + t_.bitacora);
    }

    QSqlQuery at(cn);
    if (!db::execQuery(at, QStringLiteral("ATTACH DATABASE ? AS recibido"), {staging_}, &error_))
        return fallaSql(error_);
    at = QSqlQuery();
    struct Desata {
        QSqlDatabase cn;
        ~Desata() {
            QSqlQuery q(cn);
            q.exec(QStringLiteral("DETACH DATABASE recibido"));
        }
    } desata{cn};

    // Mode 13 asks first, with what it will do.
    if (r_.modo == ModoReemplazo) {
        const qint64 existen = cuenta(QStringLiteral("SELECT count(*) FROM recibido.") + T +
                                      QStringLiteral(" o WHERE EXISTS (SELECT 1 FROM main.") + T +
                                      QStringLiteral(" d WHERE d.") + F + QStringLiteral(" = o.") + F + ')');
        const qint64 borra = cuenta(QStringLiteral("SELECT count(*) FROM main.") + T + QStringLiteral(" d WHERE d.") + F +
                                    QStringLiteral(" IN (SELECT ") + F + QStringLiteral(" FROM recibido.") +
                                    db::ident(t_.cancelados) + QStringLiteral(" EXCEPT SELECT ") + F +
                                    QStringLiteral(" FROM recibido.") + T + ')');
        if (error_.isValid()) return fallaSql(error_);
        const RemitenteDeclarado &rd = r_.remitente;
        const QString texto =
            QStringLiteral("El envío dice venir de un equipo de perfil ") + nombrePerfil(rd.perfil) +
            (rd.antiguo ? QString() : QStringLiteral(", entidad ") + rd.estadoActual +
                                          QStringLiteral(", jurisdicción ") + rd.jurActual) +
            QStringLiteral(".\rSus registros reemplazarán a los de esta base:\r") +
            QString::number(existen) + QStringLiteral(" registros recibidos sobrescriben registros existentes,\r") +
            QString::number(registros_ - existen) + QStringLiteral(" registros se agregan,\r") +
            QString::number(borra) + QStringLiteral(" registros se borran por cancelación.\r\r"
                                                    "El origen de un envío no puede comprobarse. ¿Desea continuar?");
        if (!d_.confirmaReemplazo(texto)) {
            r_.estado = Estado::Cancelada;
            return r_;
        }
    }

    // A merge touches the whole received set and the indexes of a large table:
    // a larger page cache for its length keeps it from spilling half-way.
    const QVariant cache = db::scalar(cn, QStringLiteral("PRAGMA main.cache_size"));
    struct Cache {
        QSqlDatabase cn;
        QVariant antes;
        ~Cache() {
            if (antes.isValid()) db::exec(cn, QStringLiteral("PRAGMA main.cache_size = ") + QString::number(antes.toInt()));
        }
    } restaura{cn, cache};
    db::exec(cn, QStringLiteral("PRAGMA main.cache_size = -131072"));

    db::Transaction tx(cn);
    if (!tx.ok()) return fallaSql(tx.error());

    // Mode 11 adds the new folios straight from the staging copy, which
    // nothing else changes; the other modes work on a copy of their own.
    const bool directo = r_.modo == ModoNuevos;
    const QString recibidos = QStringLiteral("recibido.") + T;
    estado(QStringLiteral("Copiando datos..."));
    if (!directo) {
        ejecuta(QStringLiteral("CREATE TABLE temp.DEFUNCIONESORIG AS SELECT ") + lista(copia) +
                QStringLiteral(" FROM ") + recibidos);
        ejecuta(QStringLiteral("CREATE INDEX temp.IX_DEFUNCIONESORIG_FOLIO ON DEFUNCIONESORIG (") + F + ')');
        ejecuta(QStringLiteral("CREATE TABLE temp.DEF_BC AS SELECT ") + F + QStringLiteral(" FROM recibido.") +
                db::ident(t_.cancelados));
    }
    if (r_.historial) {
        estado(QStringLiteral("Construyendo lista de histórico..."));
        if (!directo)
            ejecuta(QStringLiteral("CREATE TABLE temp.DEFUNCIONES_BP AS SELECT ") + lista(t_.historia) +
                    QStringLiteral(" FROM temp.DEFUNCIONESORIG"));
    }
    estado(QStringLiteral("Contando registros..."));
    estado(QStringLiteral("Quitando duplicados de origen ..."));
    estado(QStringLiteral("Quitando duplicados sin coincidencias ..."));
    const QString noExiste = QStringLiteral("NOT EXISTS (SELECT 1 FROM main.") + T + QStringLiteral(" d WHERE d.") +
                             F + QStringLiteral(" = o.") + F + ')';
    // A new folio received more than once loses its copy sheets.
    const QString repetidos = QStringLiteral(" GROUP BY o.") + F + QStringLiteral(" HAVING count(*) > 1");
    if (!directo)
        ejecuta(QStringLiteral("DELETE FROM temp.DEFUNCIONESORIG WHERE ") + H + QStringLiteral(" = '2' AND ") + F +
                QStringLiteral(" IN (SELECT o.") + F + QStringLiteral(" FROM temp.DEFUNCIONESORIG o WHERE ") + noExiste +
                repetidos + ')');
    estado(QStringLiteral("Quitando duplicados con coincidencias en base actual..."));
    // An existing folio that pairs more than once: the received copies of the
    // existing record's sheet type (its first row) go. Mode 11 takes no
    // existing folio at all.
    if (!directo)
        ejecuta(QStringLiteral("DELETE FROM temp.DEFUNCIONESORIG WHERE rowid IN (SELECT o.rowid FROM "
                               "temp.DEFUNCIONESORIG o WHERE o.") +
                F + QStringLiteral(" IN (SELECT o2.") + F + QStringLiteral(" FROM temp.DEFUNCIONESORIG o2 JOIN main.") +
                T + QStringLiteral(" d2 ON d2.") + F + QStringLiteral(" = o2.") + F + QStringLiteral(" GROUP BY o2.") +
                F + QStringLiteral(" HAVING count(*) > 1) AND o.") + H + QStringLiteral(" = (SELECT d.") + H +
                QStringLiteral(" FROM main.") + T + QStringLiteral(" d WHERE d.") + F + QStringLiteral(" = o.") + F +
                QStringLiteral(" ORDER BY d.rowid LIMIT 1))"));

    const QString nuevos = QStringLiteral(" FROM temp.DEFUNCIONESORIG o WHERE ") + noExiste;
    if (directo) {
        estado(QStringLiteral("Contabilizando nuevos..."));
        estado(QStringLiteral("Copiando registros..."));
        // The rows left out (an existing folio; a copy sheet of a folio the
        // package repeats) are found first, so that the insert reads nothing
        // of the table it writes and streams its rows.
        ejecuta(QStringLiteral("CREATE TABLE temp.DEF_FUERA AS SELECT o.rowid AS r FROM ") + recibidos +
                QStringLiteral(" o WHERE EXISTS (SELECT 1 FROM main.") + T + QStringLiteral(" d WHERE d.") + F +
                QStringLiteral(" = o.") + F + QStringLiteral(") OR (o.") + H + QStringLiteral(" = '2' AND o.") + F +
                QStringLiteral(" IN (SELECT o.") + F + QStringLiteral(" FROM ") + recibidos + QStringLiteral(" o") +
                repetidos + QStringLiteral("))"));
        int filas = 0;
        ejecuta(QStringLiteral("INSERT INTO main.") + T + " (" + lista(copia) + QStringLiteral(") SELECT ") +
                    lista(copia, QStringLiteral("o")) + QStringLiteral(" FROM ") + recibidos +
                    QStringLiteral(" o WHERE o.rowid NOT IN (SELECT r FROM temp.DEF_FUERA)"),
                {}, &filas);
        r_.cuentas.nuevos = filas;
    } else if (r_.modo == ModoReemplazo) {
        // A cancellation of a folio the package carries is dropped: the
        // received record wins.
        ejecuta(QStringLiteral("DELETE FROM temp.DEF_BC WHERE ") + F + QStringLiteral(" IN (SELECT ") + F +
                QStringLiteral(" FROM temp.DEFUNCIONESORIG)"));
        estado(QStringLiteral("Borrando cancelados..."));
        r_.cuentas.cancelados = cuenta(QStringLiteral("SELECT count(*) FROM temp.DEF_BC"));
        ejecuta(QStringLiteral("DELETE FROM main.") + T + QStringLiteral(" WHERE ") + F + QStringLiteral(" IN (SELECT ") +
                F + QStringLiteral(" FROM temp.DEF_BC)"));
        estado(QStringLiteral("Copiando datos nuevos..."));
        ejecuta(QStringLiteral("CREATE TABLE temp.DEF_SINDUPLICAR AS SELECT ") + lista(copia, QStringLiteral("o")) +
                nuevos);
        ejecuta(QStringLiteral("DELETE FROM temp.DEFUNCIONESORIG WHERE ") + F +
                QStringLiteral(" IN (SELECT ") + F + QStringLiteral(" FROM temp.DEF_SINDUPLICAR)"));
        estado(QStringLiteral("Copiando información..."));
        r_.cuentas.copiados = cuenta(QStringLiteral("SELECT count(*) FROM temp.DEFUNCIONESORIG"));
        if (r_.cuentas.copiados > 0) {
            // Every stored record of a received folio takes the received
            // values (the first received row of the folio).
            const QStringList &rc = columnasReemplazo(o_.fetal);
            ejecuta(QStringLiteral("UPDATE main.") + T + " SET (" + lista(rc) + QStringLiteral(") = (SELECT ") +
                    lista(rc, QStringLiteral("o")) + QStringLiteral(" FROM temp.DEFUNCIONESORIG o WHERE o.") + F +
                    QStringLiteral(" = ") + T + '.' + F + QStringLiteral(" ORDER BY o.rowid LIMIT 1) WHERE ") + F +
                    QStringLiteral(" IN (SELECT ") + F + QStringLiteral(" FROM temp.DEFUNCIONESORIG)"));
        }
        r_.cuentas.nuevos = cuenta(QStringLiteral("SELECT count(*) FROM temp.DEF_SINDUPLICAR"));
        ejecuta(QStringLiteral("INSERT INTO main.") + T + " (" + lista(copia) + QStringLiteral(") SELECT ") +
                lista(copia) + QStringLiteral(" FROM temp.DEF_SINDUPLICAR"));
    } else {  // review
        if (error_.isValid()) return fallaSql(error_);
        ContextoRevision ctx;
        ctx.fetal = o_.fetal;
        ctx.perfilReceptor = o_.receptor.iPerfilAcceso;
        ctx.perfilRemitente = r_.remitente.perfil;
        ctx.archivoRecibido = QFileInfo(o_.rutaZip).completeBaseName();
        ctx.estado = o_.estado;
        CuentasRevision &cr = r_.cuentas.revision;
        if (!construyeRevision(cn, ctx, &cr, &error_)) return fallaSql(error_);
        estado(QStringLiteral("Mostrar pantalla..."));
        bool mantenerCie = false;
        if (d_.revisa(cn, ctx, &mantenerCie) == DecisionRevision::Cancelada) {
            // Nothing of the package is kept: the work tables and every
            // change since the copy go with the transaction.
            tx.rollback();
            estado(QStringLiteral("No hay registros que trabajar..."));
            r_.cuentas.revision = {};
            r_.estado = Estado::Cancelada;
            r_.mensaje = kSinRegistros;
            r_.titulo = kTituloEnvio;
            r_.icono = int(ui::Icon::Exclamation);
            return r_;
        }
        QString mensaje;
        if (!completaRevision(cn, ctx, mantenerCie, &cr, &error_, &mensaje)) {
            tx.rollback();
            r_.cuentas.revision = {};
            if (!mensaje.isEmpty()) return rechazo(mensaje, kTituloRecepcion, int(ui::Icon::Exclamation));
            ResultadoRecepcion r = fallaSql(error_);
            r.efectuada = std::nullopt;  // nothing changed
            r_.efectuada = std::nullopt;
            return r;
        }
    }

    // Closing steps.
    estado(QStringLiteral("Copiando datos de histórico..."));
    if (r_.historial) {
        QStringList igual;
        for (const QString &c : t_.historiaIgual)
            igual << QStringLiteral("h.") + db::ident(c) + QStringLiteral(" = bp.") + db::ident(c);
        // The rows already in the history first: the insert then streams.
        const QString bp = directo ? recibidos : QStringLiteral("temp.DEFUNCIONES_BP");
        ejecuta(QStringLiteral("CREATE TABLE temp.DEF_BP_FUERA AS SELECT bp.rowid AS r FROM ") + bp +
                QStringLiteral(" bp WHERE EXISTS (SELECT 1 FROM main.") + db::ident(t_.bitacora) +
                QStringLiteral(" h WHERE ") + igual.join(QStringLiteral(" AND ")) + ')');
        ejecuta(QStringLiteral("INSERT INTO main.") + db::ident(t_.bitacora) + " (" + lista(t_.historia) +
                QStringLiteral(") SELECT ") + lista(t_.historia, QStringLiteral("bp")) + QStringLiteral(" FROM ") + bp +
                QStringLiteral(" bp WHERE bp.rowid NOT IN (SELECT r FROM temp.DEF_BP_FUERA)"));
    }
    estado(QStringLiteral("Borrando tablas temporales..."));
    for (const QString &w : kTrabajo) ejecuta(QStringLiteral("DROP TABLE IF EXISTS temp.") + db::ident(w));
    if (!error_.isValid())
        if (auto &f = inyectaFallaFusion(); f) {
            const QString e = f();
            if (!e.isEmpty()) return falla(1, e);
        }
    if (error_.isValid()) return fallaSql(error_);
    QSqlError ce;
    if (!tx.commit(&ce)) return fallaSql(ce);

    r_.estado = Estado::Recibida;
    r_.efectuada = true;
    r_.mensaje = kTerminado;
    if (!r_.columnasFaltantes.isEmpty())
        r_.mensaje += QStringLiteral("\r\rColumnas que el envío no trae (se recibieron vacías): ") +
                      r_.columnasFaltantes.join(QStringLiteral(", "));
    r_.titulo = kTituloRecepcion;
    r_.icono = int(ui::Icon::Information);
    estado(QStringLiteral("Listo....."));
    return r_;
}

}  // namespace

// ---------------------------------------------------------------- public

const QStringList &columnasReemplazo(bool fetal) {
    static const QStringList def = [] {
        QSet<QString> fuera = {"CEDOCAPT", "DEFFOLIO", "DEFFOLIOCO", "DEFPRIMERA_AM", "DEFCAUSACOMP"};
        for (const QString &c : cs::defCreacion()) fuera.insert(c);
        for (const QString &c : cs::defModificacion()) fuera.insert(c);
        QStringList r;
        for (const QString &c : cs::defuncionesEscritas())
            if (!fuera.contains(c)) r << c;
        return r;
    }();
    return fetal ? cs::fetSinLlaveNiModificacion() : def;
}

QString carpetaPrivada(const QString &rutaDatos) {
    return CarpetaTrabajo::ruta(kOperacionRecepcion, rutaDatos);
}

void limpiaCarpetaPrivada(const QString &rutaDatos) {
    CarpetaTrabajo::barre(kOperacionRecepcion, rutaDatos);
}

ResultadoRecepcion recibePaquete(const OrdenRecepcion &orden, DecisorRecepcion &decisor) {
    Recepcion r(orden, decisor);
    return r.corre();
}

std::function<QString()> &inyectaFallaFusion() {
    static std::function<QString()> f;
    return f;
}

bool &leePaqueteFilaPorFila() {
    static bool filaPorFila = false;
    return filaPorFila;
}

// ---------------------------------------------------------------- the program's decider

void DecisorUi::avisaRemitenteAntiguo() {
    ui::ui().message(kAntiguo, ui::Icon::Information, kTituloEnvio);
}

bool DecisorUi::aceptaDudoso(const QString &texto) {
    return ui::ui().ask(texto, kTituloRecepcion, true, ui::Icon::Exclamation);
}

bool DecisorUi::confirmaReemplazo(const QString &texto) {
    return ui::ui().ask(texto, kTituloRecepcion, true, ui::Icon::Exclamation);
}

DecisionRevision DecisorUi::revisa(QSqlDatabase cn, const ContextoRevision &ctx, bool *mantenerCie) {
    ServiceSlot<RevisorRecepcion> &slot = revisorRecepcionSlot();
    if (!slot.installed() && !slot.hasDefault()) {
        ui::ui().message(QStringLiteral("La ventana de revisión de la recepción no está disponible; "
                                        "no se recibió nada."),
                         ui::Icon::Critical, kTituloRecepcion);
        return DecisionRevision::Cancelada;
    }
    return slot.get().revisa(cn, ctx, mantenerCie);
}

}  // namespace duvo::exchange
