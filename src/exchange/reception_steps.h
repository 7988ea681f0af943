#pragma once
// What the steps of a reception share, private to the exchange module: the
// run itself (reception.cpp calls the steps), the package's intake and checks
// (reception_checks.cpp), the staging copy (reception_staging.cpp), the
// sender's claim (reception_claim.cpp) and the merge with its history
// (reception_merge.cpp).

#include <QDir>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <future>
#include <memory>
#include <optional>

#include "common/db/column_sets.h"
#include "common/db/database.h"
#include "common/db/value_checks.h"
#include "common/ui/ui.h"
#include "common/work_folder.h"
#include "exchange/reception.h"
#include "formats/package_db.h"

struct sqlite3;

namespace duvo::exchange::recepcion {

namespace cs = db::columnsets;
using Estado = ResultadoRecepcion::Estado;

// ---------------------------------------------------------------- texts

inline const QString kOperacionRecepcion = QStringLiteral("recepcion");

inline const QString kTituloRecepcion = QStringLiteral("Recepción DUVO");
inline const QString kTituloEnvio = QStringLiteral("Envío de Información");

inline const QString kFormato = QStringLiteral(
    "El archivo de base de datos que se solicita incoporar no corresponde al formato DUVO 3, "
    "por lo que no la operación será cancelada");
inline const QString kAno = QStringLiteral(
    "Los datos del envío son diferentes al año de la base actual,\rverifique por favor");
inline const QString kLlave = QStringLiteral(
    " P R E C A U C I Ó N: \r\r"
    "La actualización de la base de datos no puede ser realizada\r"
    "debido a que se se han detectado registros ingresados de manera manual\r"
    "que infringen las reglas de operación de la base de datos, contacte a su coordinador\r"
    "de sistema para indicaciones de como resolver el problema.\r\r"
    "Para evitar daños a la información la operación será suspendida");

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


const Tabla &tabla(bool fetal);

// The columns a package copy writes: every stored column but the derived ones.
QStringList columnasCopia(bool fetal);

QString lista(const QStringList &cols, const QString &alias = {});

// A working column's declared width (VARCHAR(n)) and whether it is numeric.
// The working table's declared widths and numeric columns, and the number test,
// are the ones the catalogue update uses too.
using Tipo = db::TipoColumna;
using db::esNumero;

// The width of the folio column of the working table (9 when it declares none).
int anchoFolio(const QHash<QString, Tipo> &tipos, const QString &folio);

// The refusal of a package whose values break their columns: kFormato, then
// the folios of values longer than their field, then the folios of values
// that are no number and their columns (in name order).
QString mensajeValores(const QStringList &anchos, const QStringList &numeros, QStringList columnasNumeros);

// A read-only connection of our own to a package file that trusts nothing
// its schema names; null when it cannot be opened.
sqlite3 *abreParaRevisar(const QString &ruta);

// ---------------------------------------------------------------- the run

class Recepcion {
public:
    Recepcion(const OrdenRecepcion &o, DecisorRecepcion &d) : o_(o), d_(d), t_(tabla(o.fetal)) {}
    ~Recepcion() {
        if (integro_.valid()) integro_.wait();
        if (definicion_.valid()) definicion_.wait();
        paquete_.reset();
        // Its folder, and the work folder when nothing else is left in it.
        if (!carpeta_.isEmpty()) CarpetaTrabajo::barre(kOperacionRecepcion, o_.rutaDatos);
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

    // Whether the package failed its whole-file check (awaited here once), and
    // the refusal that follows, the same whichever step asks.
    bool danado();
    ResultadoRecepcion rechazoDanado();
    ResultadoRecepcion salvoDanado(const ResultadoRecepcion &r) { return danado() ? rechazoDanado() : r; }

    bool extrae(QString *mensaje);
    std::optional<ResultadoRecepcion> prepara();
    std::optional<ResultadoRecepcion> leePaquete();
    QString columnasAusentes(const QList<formats::PackageColumn> &cols, const QHash<QString, int> &pos);
    std::optional<ResultadoRecepcion> copiaFilas(QSqlDatabase st, const QHash<QString, int> &pos,
                                                 const QHash<QString, Tipo> &tipos);
    std::optional<ResultadoRecepcion> copiaSqlite(QSqlDatabase st, const QHash<QString, int> &pos,
                                                  const QHash<QString, Tipo> &tipos);
    bool transfiereCrudo(QSqlDatabase st);
    // Our own definition of the package's certificate table, read from the
    // schema on another thread while the package is taken from the zip.
    void leeDefinicionAparte();
    int perfilDeclarado();
    QString tablaStaging() const {
        return QStringLiteral("CREATE TABLE ") + db::ident(t_.paquete) + " (" + lista(columnasCopia(o_.fetal)) + ')';
    }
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
    // The staging copy may take the package's records whole: mode 11 only,
    // whose merge reads the staging table as it is (the other modes build
    // their work tables from a staging table of untyped columns).
    bool intentaCrudo_ = false;
    std::future<bool> integro_;
    std::future<QString> definicion_;
    // Whether a folio comes more than once among the staged records, when the
    // staging copy learnt it (the records came over whole).
    std::optional<bool> foliosRepetidos_;
    std::optional<bool> danado_;
};


}  // namespace duvo::exchange::recepcion
