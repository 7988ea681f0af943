#pragma once
// The send window frmEnvios without widgets: its load and activation, the
// rules of its six place fields (descriptions over the template database,
// defaults by profile, order of entry, checks on leaving with the template
// picker), the checks of "En&viar" and the two sends:
//   prGeneraEnvio          the capture place's records (profile and place from
//                          the fields; blank fields: the whole state), every
//                          fetal certificate, the deletion log, the settings;
//   prEnvioCausasExternas  the deaths of the period whose basic cause is
//                          external (V, W, X, Y), with the coded dates of the
//                          period's year.
// The window implements EnvioForm and forwards its events here.

#include <QString>

#include "exchange/send_package.h"

namespace duvo::exchange {

// The boxes of the window by their number (txtDatos(n)).
enum CajaEnvio {
    CajaEntidad = 0,
    CajaJurisdiccion = 1,
    CajaSitio = 3,
    CajaPerfil = 4,
    CajaClues = 5,
    CajaMunicipio = 6,
    CajaEstado = 90,
    CajaCarpeta = 96,
};

// The place fields, top to bottom.
inline constexpr int kCajasLugar[] = {CajaPerfil, CajaSitio,     CajaEntidad,
                                      CajaJurisdiccion, CajaMunicipio, CajaClues};

// Longest text of each box (its maximum length).
int largoCaja(int caja);

class EnvioForm {
public:
    virtual ~EnvioForm() = default;
    virtual QString texto(int caja) const = 0;
    // Writing a box runs its change rule (the window forwards its change
    // signal to Envios::cambio).
    virtual void setTexto(int caja, const QString &texto) = 0;
    virtual bool habilitada(int caja) const = 0;
    virtual void setHabilitada(int caja, bool habilitada) = 0;
    // The description label beside a place field.
    virtual void setDescripcion(int caja, const QString &texto) = 0;
    // The period boxes mskDatos(0) and mskDatos(1).
    virtual QString periodo(int i) const = 0;
    virtual void setPeriodo(int i, const QString &texto) = 0;
    // The frame "Información a enviar".
    virtual void setLugaresHabilitados(bool habilitados) = 0;
    virtual void enfoca(int caja) = 0;
    // The window takes no input while a send runs.
    virtual void setOcupada(bool ocupada) = 0;
};

// Which profiles a user of profile `usuario` may send for: 0 any, 1 the
// profiles 2 to 4, 2 the profiles 3 and 4, 3 and 4 none. A blank profile (the
// user's own area) is always allowed.
bool perfilPermitido(int usuario, const QString &perfil);

// Folios that occur more than once in DEFUNCIONES (DEFFOLIO) or DEFFETAL
// (FETFOLIO) of the shared connection.
int foliosDuplicados(const QString &tabla);

// Why the destination folder cannot take the package (our text), or empty.
QString problemaDestino(const QString &carpeta);

// A text formatted "0#" or "00#": digits padded with zeros on the left to the
// width; any other text unchanged.
QString formatoCeros(const QString &texto, int ancho);

class Envios {
public:
    explicit Envios(EnvioForm &form) : form_(form) {}

    // Load and the opening's folder: the state with its name, the period of the
    // working year, the place frame by the user's profile (locked at profiles
    // 3 and 4, showing the user's own area), the folder Datos.
    void carga();
    // Activate: the focus on "En&viar" and the duplicate-folio warnings.
    void activa();
    // The warnings alone (again whenever a picker over the window has closed).
    void avisaDuplicados();

    // A box's text changed (typed, written by these rules or by a picker).
    void cambio(int caja);
    // A box is entered: false when an earlier field is missing (the warning is
    // shown and the focus sent to that field).
    bool entra(int caja);
    // A box is left for a control that checks: false keeps the focus (a
    // picker may have written the field meanwhile).
    bool valida(int caja);
    // While true a full box does not move on by itself.
    bool sinAvance() const { return sinAvance_; }

    // "En&viar": the checks, then the full send. True when a package was written.
    bool cmdAceptar();
    // "Envío solo de &Causas Externas".
    bool cmdCausasExternas();
    // "Cambiar &ubicación": the folder box takes the chosen folder; a cancelled
    // choice keeps the folder it had.
    void cmdUbicacion();

    bool prGeneraEnvio();
    bool prEnvioCausasExternas();

private:
    QString lee(int caja) const { return form_.texto(caja); }
    bool envia(const QList<Condicion> &condiciones, bool conFetales);
    void defaultsPerfil();
    bool escoge(int codigo, int caja, const QString &sql, const QVariantList &valores = {});

    EnvioForm &form_;
    bool sinAvance_ = false;
    bool enCambioPerfil_ = false;
};

}  // namespace duvo::exchange
