#pragma once
// Process-wide state of one run: the start parameters, the logged-in user, the
// working-database names and the hand-offs that windows share. One instance,
// reached through session().

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "common/start_parameters.h"

namespace duvo {

// The logged-in user. Holds no password: it is checked at login and dropped.
struct CurrentUser {
    QString Nom_Usu;      // user name as typed
    QString Descripcion;  // description
    QString Der_usu;      // rights: "1" Actualizar, "2" Consultar (read only)
    QString Tip_Usu;      // user type
    int PerfilId = -1;    // capture profile 0..4, -1 when nobody is logged in

    bool loggedIn() const { return PerfilId >= 0; }
    // The read-only right: the user may look but change nothing. Every code
    // but "1" (Actualizar) is read-only, empty and unknown ones included;
    // nobody logged in (an empty record) is not refused.
    bool soloConsulta() const;
    // The user name as the record stamps keep it: five characters, blank-padded
    // on the right, a longer name cut.
    QString nombreCampo5() const;
};

// The stored key of the certificate under edit (nine texts plus the sheet type).
struct LlaveCertificado {
    QString CEDOCAPT, DEFFOLIO, DEFFECH_DEF, DEFEDOCAPT, DEFJURCAPT, DEFINSTCAPT, DEFCLUESCAPT,
        DEFMPOCAPT, DEFNIVELCAPT, DEFTIPFORM;
};

// The start parameters (settings group ParamInicio) are the session's own
// members sAnoActual .. sMpoCaptura, held as one StartParameters value.
class Session : public StartParameters {
public:
    // ---- start parameters, whole ----
    const StartParameters &startParameters() const { return *this; }
    void setStartParameters(const StartParameters &p) { static_cast<StartParameters &>(*this) = p; }

    // ---- working database ----
    QString sNombreBD;   // "/DUVO" + yy + state + suffix + ".mdb" (leading separator)
    QString sRutaDatos;  // the data folder's Datos path
    QString sRutaBD;     // full path of the working database

    // ---- current user ----
    CurrentUser UsuarioActual;

    // ---- flags and hand-offs between windows ----
    int bParamSinConfigurar = 0;   // -1 while the parameters are set for the first time
    // Set when this start created the installation's first user (a supervisor)
    // and no working database has been configured yet: the first configuration
    // then chooses the installation's profile, and the first user takes it.
    bool bInstalacionNueva = false;
    bool bCapturaAlta = false;     // capture window in add mode
    bool bCapturaCambios = false;  // capture window in edit mode
    LlaveCertificado LlaveOriginal;
    int iResultadoFolFN = 0;        // answer of the folio re-entry dialog
    QString sTipoHojaSel;           // sheet type chosen for the certificate being keyed
    QString sTipoHojaReg;           // sheet type of the certificate shown
    bool bFechaIncompleta = false;  // kept by the check before saving
    // The capture window's current search or filter ("SELECT * FROM DEFUNCIONES
    // <tail>" with '?' placeholders and their values; empty for every
    // certificate): a save reopens the browse set with it.
    QString sSQLCertDef;
    QVariantList sSQLCertDefBinds;

    // Month names: 0 "NO ESPECIFICADO", then "ENERO" .. "DICIEMBRE".
    static const QStringList &meses();

    // ---- clock: every date rule asks here, so tests can fix the day ----
    QDateTime now() const;
    QDate today() const { return now().date(); }
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    void resetClock() { clock_ = nullptr; }

    // Forget everything (tests).
    void reset();

private:
    std::function<QDateTime()> clock_;
};

Session &session();

}  // namespace duvo
