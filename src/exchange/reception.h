#pragma once
// The reception of a package from another installation, without widgets: the
// intake of the zip, the checks of what it holds and of its sender's claim,
// the choice of the reception mode and the merge (new records only, or the
// replacement from a higher level), with the reception history.
//
// A package is outside input: its sender profile is a claim nobody signed.
// Only one member is taken from the zip, the zip's stem + ".mdb" (any letter
// case), as a plain file of bounded size, into a private folder in the data
// folder; the package database is read through formats::PackageDb (SQLite or
// Access) into a staging SQLite file of our own, column by column by name from
// the fixed column lists, with every value checked against the width and type
// of its working column. Nothing in the data folder is written before the
// merge, and the merge itself runs in one transaction on the shared
// connection with the staging file attached by its bound path: a failure
// leaves the working database as it was.
//
// The review (mode 12) builds its review table from the work tables
// (exchange/review.h), asks the decider for the reviewer's turn
// (DecisorRecepcion::revisa) and, when accepted, completes the merge; a
// cancelled review leaves everything as it was.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "common/start_parameters.h"
#include "exchange/review.h"

namespace duvo::exchange {

// Reception modes.
enum ModoRecepcion { ModoRechazo = 10, ModoNuevos = 11, ModoRevision = 12, ModoReemplazo = 13 };

struct ResultadoMatriz {
    int modo = ModoRechazo;
    bool historial = false;   // the received stamps go to the history
};
// The mode by the receiving profile (0-4) and the sender profile (0-4; any
// other value, -1 of the older sender included, is "other").
ResultadoMatriz matrizRecepcion(int perfilReceptor, int perfilRemitente);

// The settings a package says it was made with (GENERADEFUNCIONES).
struct RemitenteDeclarado {
    bool antiguo = false;   // no settings: the older sender (profile -1)
    int perfil = -1;
    QString anoActual, estadoActual, jurActual, lugarCaptura, cluesCaptura, mpoCaptura,
        fechaCierre;
};

// What the reception needs of the receiving installation.
struct OrdenRecepcion {
    QString rutaZip;          // the package box, trimmed
    bool fetal = false;
    QString rutaDatos;        // the data folder (the private folder goes in it)
    QString nombreBD;         // the working database's file name (may start with "/")
    QString nombrePlantilla;  // the template's file name
    StartParameters receptor; // year, state, jurisdiction and profile of the receiver
    qint64 limiteMiembro = qint64(2) << 30;  // 2 GiB
    std::function<void(const QString &)> estado;  // progress texts (status panel)
};

struct CuentasRecepcion {
    qint64 nuevos = 0;
    qint64 copiados = 0;     // mode 13: existing records overwritten
    qint64 cancelados = 0;   // mode 13: cancellations applied
    CuentasRevision revision; // mode 12: the review counters
};

// The decisions the reception asks for. The program's own decider asks the
// user; tests script one.
class DecisorRecepcion {
public:
    virtual ~DecisorRecepcion() = default;
    // The package has no sender settings: told, the reception goes on.
    virtual void avisaRemitenteAntiguo() = 0;
    // A check of the sender's claim failed (modes 11 and 12): go on? The
    // expected answer is No.
    virtual bool aceptaDudoso(const QString &texto) = 0;
    // Mode 13 replaces, adds and deletes: go on?
    virtual bool confirmaReemplazo(const QString &texto) = 0;
    // Mode 12, the reviewer's turn: DEFUNCIONES_REVISA is built (beside
    // DEFUNCIONESORIG, and DEF_BC for deaths) inside the open transaction on
    // `cn`. The reviewer leaves its decisions in the review table and sets
    // `mantenerCie`; Aceptada completes the reception, Cancelada ends it with
    // nothing changed.
    virtual DecisionRevision revisa(QSqlDatabase cn, const ContextoRevision &ctx, bool *mantenerCie) = 0;
};

// The decider of the program: questions through ui(); the review through the
// review window registered in revisorRecepcionSlot().
class DecisorUi : public DecisorRecepcion {
public:
    void avisaRemitenteAntiguo() override;
    bool aceptaDudoso(const QString &texto) override;
    bool confirmaReemplazo(const QString &texto) override;
    DecisionRevision revisa(QSqlDatabase cn, const ContextoRevision &ctx, bool *mantenerCie) override;
};

struct ResultadoRecepcion {
    enum class Estado {
        Recibida,     // merged; counters valid
        Rechazada,    // a guard or check refused the package (message given)
        Cancelada,    // the user said no (nothing changed)
        Fallida,      // an error (message given); nothing changed
    };
    Estado estado = Estado::Fallida;
    int modo = ModoRechazo;
    bool historial = false;
    CuentasRecepcion cuentas;
    RemitenteDeclarado remitente;
    // The message to show, its title and icon (ui::Icon as int); empty when
    // the decider already spoke.
    QString mensaje, titulo;
    int icono = 0;
    // Package columns that were missing and read as Null (shown as one line).
    QStringList columnasFaltantes;
    // bRecepcionEfectuada after this reception: true when it changed the
    // working database, false when a stop clears it, unchanged (nothing)
    // otherwise.
    std::optional<bool> efectuada;
};

// The private folder of a reception: its folder of the data folder's work
// folder (common/work_folder.h).
QString carpetaPrivada(const QString &rutaDatos);
// Removes a private folder left by a reception that did not end.
void limpiaCarpetaPrivada(const QString &rutaDatos);

// The whole reception on the shared connection (db::cnBD()).
ResultadoRecepcion recibePaquete(const OrdenRecepcion &orden, DecisorRecepcion &decisor);

// Columns of the mode 13 overwrite.
const QStringList &columnasReemplazo(bool fetal);

// Tests only: runs inside the merge's transaction before the commit; a
// failure text it returns fails the reception as a real error would.
std::function<QString()> &inyectaFallaFusion();

// Tests only: a SQLite package read row by row, as an Access package is, so
// that the checks of both readers run over packages the send writes.
bool &leePaqueteFilaPorFila();

}  // namespace duvo::exchange
