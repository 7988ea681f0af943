/*
 * Controller of the start-parameters window: it drives the form object form_ (texts, locks, focus,
 * description labels) and checks each box against the catalog look-ups as the operator enters,
 * leaves and changes it. Changing the profile empties and relocks the dependent boxes from a fixed
 * table, and a refused box sets bCampoRechazado, which stops the automatic advance until a check
 * passes. On Aceptar the boxes the profile needs are checked in order, then the parameters go to
 * prAplicaParametrosInicio. Session flags (bParamSinConfigurar, bInstalacionNueva) decide whether
 * the closing date can be edited and whether the profile box stays open.
 */
#include "startup/param_form.h"

#include <QDate>
#include <QVector>

#include "catalog_lookup/template_picker.h"
#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"
#include "startup/param_store.h"

namespace duvo::startup {

namespace {

// Characters each box admits: digits everywhere except the CLUES box.
const QString kDigitos = QStringLiteral("0123456789");
// Upper-case letters and digits for the CLUES box; contains() is case-sensitive, so a lower-case
// letter is refused.
const QString kAlfanum = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

}  // namespace

// Length at which avanzaSolo moves on: year 4, profile 1, municipality 3, CLUES 11, any other box
// 2.
int largoCaja(int caja) {
    switch (caja) {
    case CajaAno: return 4;
    case CajaPerfil: return 1;
    case CajaMunicipio: return 3;
    case CajaClues: return 11;
    default: return 2;
    }
}

bool cajaAlfanumerica(int caja) {
    return caja == CajaClues;
}

bool caracterAdmitido(int caja, QChar c) {
    return (cajaAlfanumerica(caja) ? kAlfanum : kDigitos).contains(c);
}

// Earliest closing date for a year, for example "2024" gives "31/03/2025". Text that is not a
// number, or a year below 0 or above 9998, gives an empty text, and alSalir then leaves the
// closing box as it was.
QString cierreMinimo(const QString &ano) {
    bool ok = false;
    const int y = ano.trimmed().toInt(&ok);
    if (!ok || y < 0 || y > 9998) return {};
    return QStringLiteral("31/03/") + QString::number(y + 1);
}

// ------------------------------------------------------------------ states

void ControladorParamInicio::modoConsulta() {
    form_.muestraEdicion(false);
}

void ControladorParamInicio::entraEdicion() {
    // A read-only user may look at the parameters, never change them.
    if (rehusaCambioParametros()) return;
    form_.muestraEdicion(true);
    // The closing date opens only for institution "01", when the profile was not just taken from
    // the user's offer, and once the parameters are configured (bParamSinConfigurar 0). A text of
    // "1" keeps the box locked, because only the two-digit form matches.
    form_.bloquea(kCajaCierre,
                  !(form_.texto(CajaInstitucion).trimmed() == QLatin1String("01") &&
                    !bPerfilDelUsuario && session().bParamSinConfigurar == 0));
    form_.enfoca(CajaAno);
}

void ControladorParamInicio::llena(const StartParameters &p) {
    form_.escribe(CajaAno, p.sAnoActual);
    form_.escribe(kCajaCierre, p.sFechaCierre);
    // A negative profile (the -1 parametros gives for unreadable text) shows as an empty box.
    form_.escribe(CajaPerfil, p.iPerfilAcceso < 0 ? QString() : QString::number(p.iPerfilAcceso));
    form_.escribe(CajaInstitucion, p.sLugarCaptura);
    form_.escribe(CajaEstado, p.sEstadoActual);
    form_.escribe(CajaJurisdiccion, p.sJurActual);
    form_.escribe(CajaMunicipio, p.sMpoCaptura);
    form_.escribe(CajaClues, p.sCluesCaptura);
}

StartParameters ControladorParamInicio::parametros() const {
    StartParameters p;
    p.sAnoActual = form_.texto(CajaAno);
    p.sFechaCierre = form_.texto(kCajaCierre);
    // Profile text that perfilDeTexto cannot read becomes -1, which llena shows as empty.
    p.iPerfilAcceso = perfilDeTexto(form_.texto(CajaPerfil)).value_or(-1);
    p.sLugarCaptura = form_.texto(CajaInstitucion);
    p.sEstadoActual = form_.texto(CajaEstado);
    p.sJurActual = form_.texto(CajaJurisdiccion);
    p.sMpoCaptura = form_.texto(CajaMunicipio);
    p.sCluesCaptura = form_.texto(CajaClues);
    return p;
}

bool ControladorParamInicio::primeraConfiguracion() const {
    // Any nonzero value counts as unconfigured, including the -1 that is set after a database is
    // created.
    return session().bParamSinConfigurar != 0;
}

void ControladorParamInicio::activa() {
    const CurrentUser &u = session().UsuarioActual;
    // With nobody logged in, nothing is filled, locked or offered.
    if (!u.loggedIn()) return;
    const int perfilUsuario = u.PerfilId;
    // A new installation's first configuration chooses the installation's
    // profile: the box stays open and the first supervisor takes the profile
    // chosen (prAplicaParametrosInicio).
    if (session().bInstalacionNueva) {
        // The user's profile is only a suggestion here. The box stays unlocked, and marking the
        // question as asked means the offer below is never made.
        if (form_.texto(CajaPerfil).trimmed().isEmpty())
            form_.escribe(CajaPerfil, QString::number(perfilUsuario));
        bPerfilPreguntado = true;
        return;
    }
    // Health-unit and forensic users configure only their own level.
    if (perfilUsuario == 3 || perfilUsuario == 4) form_.bloquea(CajaPerfil, true);
    if (form_.texto(CajaPerfil).trimmed().isEmpty()) {
        form_.escribe(CajaPerfil, QString::number(perfilUsuario));
        form_.bloquea(CajaPerfil, true);
    }
    // A read-only user could not take up the offer to configure.
    if (valorCaja(form_.texto(CajaPerfil)) != perfilUsuario && !bPerfilPreguntado &&
        !u.soloConsulta()) {
        bPerfilPreguntado = true;
        const bool si =
            ui::ui().msgBox(QStringLiteral("El perfil del usuario no corresponde con la "
                                           "configuración actual\r\r¿Desea configurar el sistema "
                                           "con el perfil del usuario?"),
                            ui::Icon::Critical, ui::Buttons::YesNo,
                            QStringLiteral("Principal")) == ui::Answer::Yes;
        if (si) {
            form_.escribe(CajaPerfil, QString::number(perfilUsuario));
            bPerfilDelUsuario = true;
            entraEdicion();
        }
    }
    // Also set when no offer was needed, so that a later call never asks.
    bPerfilPreguntado = true;
}

// ------------------------------------------------------------------ change rules

void ControladorParamInicio::alCambiar(int caja) {
    // Refreshes the description label of the changed box from its look-up. The state box and the
    // profile box also reset other boxes.
    const QString t = form_.texto(caja);
    const bool vacio = t.trimmed().isEmpty();
    const QString estado = form_.texto(CajaEstado);
    switch (caja) {
    case CajaEstado:
        form_.descripcion(EtiquetaEstado, vacio ? QString() : etiquetaEstado(t));
        // A changed state empties the CLUES box unless that box is locked with a fixed value.
        if (!form_.bloqueado(CajaClues)) form_.escribe(CajaClues, QString());
        break;
    case CajaJurisdiccion:
        form_.descripcion(EtiquetaJurisdiccion,
                          vacio ? QString() : etiquetaJurisdiccion(estado, formatoCeros(t, 2)));
        break;
    case CajaInstitucion: {
        if (vacio) {
            form_.descripcion(EtiquetaInstitucion, QString());
            break;
        }
        const QString dos = formatoCeros(t, 2);
        const Hallazgo h = buscaInstitucion(form_.texto(CajaPerfil), dos);
        form_.descripcion(EtiquetaInstitucion, h.descrip);
        // Only a code that was found is rewritten with zeros, for example "1" becomes "01". An
        // unknown code keeps the operator's text.
        if (h.encontrado() && dos != t) form_.escribe(CajaInstitucion, dos);
        break;
    }
    case CajaPerfil:
        form_.descripcion(EtiquetaPerfil, vacio ? QString() : buscaPerfil(t).descrip);
        configuraPerfil();
        break;
    case CajaClues:
        form_.descripcion(EtiquetaClues, vacio ? QString() : etiquetaClues(t));
        break;
    case CajaMunicipio: {
        if (vacio) {
            form_.descripcion(EtiquetaMunicipio, QString());
            break;
        }
        // Unlike validaCampo, the municipality is looked up without zero padding. "777" that is
        // not in the catalog (Fila::No) reads "OFICINA ESTATAL"; a look-up error or any other
        // unknown code clears the label.
        const Hallazgo h = buscaMunicipio(estado, t);
        if (h.encontrado())
            form_.descripcion(EtiquetaMunicipio, h.descrip);
        else if (h.fila == Fila::No && t == QLatin1String("777"))
            form_.descripcion(EtiquetaMunicipio, QStringLiteral("OFICINA ESTATAL"));
        else
            form_.descripcion(EtiquetaMunicipio, QString());
        break;
    }
    default: break;
    }
}

void ControladorParamInicio::configuraPerfil() {
    // Every change starts from empty boxes.
    for (int b : {CajaInstitucion, CajaEstado, CajaJurisdiccion, CajaMunicipio, CajaClues})
        form_.escribe(b, QString());

    // Per profile: each box open (empty) or locked with its fixed value, in the
    // order institution, state, jurisdiction, municipality, CLUES.
    struct Caja {
        bool abierta;
        const char *valor;
    };
    const QString p = form_.texto(CajaPerfil);
    QVector<Caja> tabla;
    // For example profile "2": institution locked at "01", state and jurisdiction open,
    // municipality "888", CLUES "9997". Rows follow the order of the cajas array below.
    if (p == QLatin1String("0"))
        tabla = {{true, ""}, {false, "36"}, {false, "88"}, {false, "888"}, {false, "9997"}};
    else if (p == QLatin1String("1"))
        tabla = {{true, ""}, {true, ""}, {false, "88"}, {false, "888"}, {false, "9997"}};
    else if (p == QLatin1String("2"))
        tabla = {{false, "01"}, {true, ""}, {true, ""}, {false, "888"}, {false, "9997"}};
    else if (p == QLatin1String("3"))
        tabla = {{true, ""}, {true, ""}, {false, "88"}, {false, "888"}, {true, ""}};
    else if (p == QLatin1String("4"))
        tabla = {{false, "08"}, {true, ""}, {false, "88"}, {true, ""}, {false, "9997"}};
    else
        return;  // the boxes stay empty and keep their locks
    const int cajas[] = {CajaInstitucion, CajaEstado, CajaJurisdiccion, CajaMunicipio, CajaClues};
    for (int i = 0; i < 5; ++i) {
        form_.bloquea(cajas[i], !tabla.at(i).abierta);
        form_.escribe(cajas[i], QString::fromLatin1(tabla.at(i).valor));
    }
}

bool ControladorParamInicio::avanzaSolo(int caja) const {
    // After a refusal the focus never jumps on its own, so the operator can correct the box.
    if (bCampoRechazado) return false;
    // For example the year box moves on once it holds four characters ("2024"); surrounding spaces
    // are not counted.
    return form_.texto(caja).trimmed().size() == largoCaja(caja);
}

// ------------------------------------------------------------------ entering and leaving

bool ControladorParamInicio::falta(int caja, const QString &mensaje) {
    // True, after the message and with the focus moved to the empty box, when that box has nothing
    // in it.
    if (!form_.texto(caja).trimmed().isEmpty()) return false;
    ui::ui().message(mensaje, ui::Icon::Exclamation);
    form_.enfoca(caja);
    return true;
}

// A box can be entered only when the boxes it depends on are filled: profile needs the year,
// institution the profile, and so on. False keeps the focus where falta put it.
bool ControladorParamInicio::alEntrar(int caja) {
    switch (caja) {
    case CajaPerfil: return !falta(CajaAno, QStringLiteral("Especifique el Año"));
    case CajaInstitucion: return !falta(CajaPerfil, QStringLiteral("Especifique el Perfil"));
    case CajaEstado:
    case CajaMunicipio:
        return !falta(CajaInstitucion, QStringLiteral("Especifique la Institución"));
    case CajaJurisdiccion:
        return !falta(CajaEstado, QStringLiteral("Especifique la Entidad Federativa"));
    case CajaClues:
        if (falta(CajaInstitucion, QStringLiteral("Especifique la Institución"))) return false;
        if (falta(CajaEstado, QStringLiteral("Especifique la Entidad Federativa"))) return false;
        // The jurisdiction is required for CLUES only under institution "01".
        if (form_.texto(CajaInstitucion) == QLatin1String("01") &&
            falta(CajaJurisdiccion, QStringLiteral("Especifique la Jurisdicción Sanitaria")))
            return false;
        return true;
    default: return true;
    }
}

void ControladorParamInicio::alSalir(int caja) {
    if (caja != CajaAno && caja != CajaInstitucion) return;
    // Leaving the year always resets the closing date to its minimum. Leaving the institution
    // resets it only when the institution is not "01", so a date typed for "01" survives.
    if (caja == CajaAno || form_.texto(CajaInstitucion) != QLatin1String("01")) {
        const QString cierre = cierreMinimo(form_.texto(CajaAno));
        if (!cierre.isEmpty()) form_.escribe(kCajaCierre, cierre);
    }
    abreCierreSegunInstitucion();
}

void ControladorParamInicio::abreCierreSegunInstitucion() {
    // Unlike entraEdicion, this lock ignores bParamSinConfigurar.
    form_.bloquea(kCajaCierre,
                  !(form_.texto(CajaInstitucion) == QLatin1String("01") && !bPerfilDelUsuario));
}

void ControladorParamInicio::despuesDeInstitucion() {
    // Only the health ministry's units are organised in jurisdictions.
    if (form_.texto(CajaInstitucion) != QLatin1String("01")) {
        form_.escribe(CajaJurisdiccion, QStringLiteral("88"));
        form_.bloquea(CajaJurisdiccion, true);
    }
}

// True when the box may be left. False keeps the focus in it and, through bCampoRechazado, stops
// avanzaSolo.
bool ControladorParamInicio::validaCampo(int caja) {
    // A locked box holds what the window wrote into it.
    if (form_.bloqueado(caja)) return true;
    const QString t = form_.texto(caja);
    auto refusa = [this] {
        bCampoRechazado = true;
        return false;
    };
    // Refused with a pick list: the picked key goes into the box and the focus
    // stays there, so the check runs again when the operator leaves it. A list
    // with nothing to offer (the picker has said so) cannot be answered: the box
    // is emptied and the focus let go, so that the operator can reach the boxes
    // the list depends on (profile, institution, state) or Cancelar; Aceptar
    // still asks for the box.
    auto lista = [&](const auto &escoge) {
        ui::ui().beep();
        const Escogido e = escoge();
        if (e.vacia) {
            form_.escribe(caja, QString());
            bCampoRechazado = false;
            return true;
        }
        bCampoRechazado = true;
        if (e.clave) form_.escribe(caja, *e.clave);
        return false;
    };
    // A code accepted: written as the look-up found it.
    auto acepta = [&](const QString &valor) {
        form_.escribe(caja, valor);
        bCampoRechazado = false;
        return true;
    };

    switch (caja) {
    case CajaAno: {
        QString msg;
        if (t.trimmed().isEmpty())
            msg = QStringLiteral("El año no puede ir vacío");
        else if (t.size() != 4)
            msg = QStringLiteral("El año debe tener 4 dígitos");
        else if (t < QLatin1String("2004"))
            msg = QStringLiteral("El año debe ser mayor o igual a 2004");
        else if (t > QLatin1String("9998"))
            // Its closing year (year + 1) could not be written as a date.
            msg = QStringLiteral("El año debe ser menor o igual a 9998");
        if (msg.isEmpty()) return true;
        ui::ui().message(msg, ui::Icon::Critical);
        ui::ui().beep();
        return refusa();
    }
    case CajaPerfil: {
        const Fila f = buscaPerfil(t).fila;
        if (f == Fila::Si) {
            bCampoRechazado = false;
            return true;
        }
        if (f == Fila::Error) return refusa();
        // A profile not in the catalog offers the picker. The picked key is written, but the box
        // is still refused so that the check runs again on it.
        if (const auto key = escogePerfil().clave) form_.escribe(caja, *key);
        return refusa();
    }
    case CajaInstitucion: {
        const QString dos = formatoCeros(t, 2);
        const Fila f = buscaInstitucion(form_.texto(CajaPerfil), dos).fila;
        if (f == Fila::Si) {
            form_.escribe(caja, dos);
            despuesDeInstitucion();
            return true;
        }
        if (f == Fila::Error) return refusa();
        bool escogida = false;
        // escogida records whether a key was picked, so the jurisdiction rule still follows a
        // picked institution even though the box stays refused.
        const bool libre = lista([&] {
            Escogido e = escogeInstitucion(form_.texto(CajaPerfil));
            escogida = e.clave.has_value();
            return e;
        });
        if (escogida) despuesDeInstitucion();
        return libre;
    }
    case CajaEstado: {
        const QString inst = form_.texto(CajaInstitucion);
        const QString dos = formatoCeros(t, 2);
        const Fila f = buscaEstado(inst, dos).fila;
        if (f == Fila::Si) return acepta(dos);
        if (f == Fila::Error) return refusa();
        return lista([&] { return escogeEstado(inst); });
    }
    case CajaJurisdiccion:
    case CajaMunicipio: {
        const QString estado = form_.texto(CajaEstado);
        if (estado.trimmed().isEmpty()) {
            // Nothing to check against yet: the state comes first.
            if (form_.bloqueado(CajaEstado)) return true;
            form_.enfoca(CajaEstado);
            return false;
        }
        const bool jur = caja == CajaJurisdiccion;
        // Jurisdiction is padded to two digits and municipality to three, for example "7" gives
        // "07" or "007".
        const QString codigo = formatoCeros(t, jur ? 2 : 3);
        const Fila f =
            (jur ? buscaJurisdiccion(estado, codigo) : buscaMunicipio(estado, codigo)).fila;
        if (f == Fila::Si) return acepta(codigo);
        if (f == Fila::Error) return refusa();
        return lista([&] { return jur ? escogeJurisdiccion(estado) : escogeMunicipio(estado); });
    }
    case CajaClues: {
        const QString inst = form_.texto(CajaInstitucion);
        if (inst.trimmed().isEmpty()) {
            if (form_.bloqueado(CajaInstitucion)) return true;
            form_.enfoca(CajaInstitucion);
            return false;
        }
        // The CLUES code is looked up as typed, without padding.
        const Fila f = buscaClues(t, inst).fila;
        if (f == Fila::Si) {
            bCampoRechazado = false;
            return true;
        }
        if (f == Fila::Error) return refusa();
        return lista([&] {
            return escogeClues(inst, form_.texto(CajaPerfil), form_.texto(CajaEstado));
        });
    }
    default: return true;
    }
}

bool ControladorParamInicio::validaFechaCierre() {
    if (form_.bloqueado(kCajaCierre)) return true;
    // The format is strict: "1/3/2025" is invalid; "01/03/2025" is needed.
    const QDate d = QDate::fromString(form_.texto(kCajaCierre), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) {
        ui::ui().message(QStringLiteral("Especifique una fecha correcta: 'dd/mm/aaaa'"),
                         ui::Icon::Exclamation);
        return false;
    }
    const int siguiente = valorCaja(form_.texto(CajaAno)) + 1;
    // For example year 2024: "30/03/2025" is refused and "31/03/2025" passes.
    if (d < QDate(siguiente, 3, 31)) {
        ui::ui().message(QStringLiteral("La fecha de cierre no puede ser menor al '31/03/") +
                             QString::number(siguiente) + QStringLiteral("'."),
                         ui::Icon::Exclamation);
        return false;
    }
    return true;
}

// ------------------------------------------------------------------ buttons

void ControladorParamInicio::boton(int indice) {
    // Index 0 applies the parameters and closes only on success. Index 1 closes, ending the
    // program when nothing is configured yet. Index 2 enters editing.
    switch (indice) {
    case 0:
        if (aceptar()) form_.cierra(ResultadoParamInicio::Aplicado);
        break;
    case 1:
        // Nothing configured yet: there is nothing to run on.
        form_.cierra(primeraConfiguracion() ? ResultadoParamInicio::TerminarPrograma
                                            : ResultadoParamInicio::Cancelado);
        break;
    case 2: entraEdicion(); break;
    default: break;
    }
}

bool ControladorParamInicio::aceptar() {
    // A read-only user goes back to viewing, and nothing is applied.
    if (rehusaCambioParametros()) {
        modoConsulta();
        return false;
    }
    auto aviso = [this](int caja, const QString &msg, ui::Icon icon = ui::Icon::Exclamation) {
        ui::ui().message(msg, icon);
        // A box that must be filled is opened for it.
        if (caja >= 0 && form_.bloqueado(caja)) form_.bloquea(caja, false);
        form_.enfoca(caja);
        return false;
    };
    auto vacio = [this](int caja) { return form_.texto(caja).trimmed().isEmpty(); };

    if (vacio(CajaAno)) return aviso(CajaAno, QStringLiteral("Especifique el año a capturar"));
    if (vacio(CajaPerfil))
        return aviso(CajaPerfil, QStringLiteral("Es necesario que defina un perfil de captura"));
    // The closing date must be a valid date only for institution "01" once the parameters are
    // configured.
    if (form_.texto(CajaInstitucion) == QLatin1String("01") &&
        session().bParamSinConfigurar == 0) {
        const QDate d =
            QDate::fromString(form_.texto(kCajaCierre), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) return aviso(kCajaCierre, QStringLiteral("Debe ingresar una fecha válida"));
    }
    const int perfil = valorCaja(form_.texto(CajaPerfil));
    // A lower number is a higher profile: a user with profile 2 cannot choose 1. A new
    // installation skips this check.
    if (!session().bInstalacionNueva && session().UsuarioActual.PerfilId > perfil)
        return aviso(
            CajaPerfil,
            QStringLiteral("No puede configurar el sistema con un perfil superior al del usuario."),
            ui::Icon::Critical);

    struct Requisito {
        int caja;
        const char *msg;
    };
    const Requisito inst{CajaInstitucion, "Especifique la Institución"};
    const Requisito edo{CajaEstado, "Especifique la Entidad Federativa"};
    const Requisito jur{CajaJurisdiccion, "Especifique la Jurisdicción Sanitaria"};
    QVector<Requisito> req;
    const QString p = form_.texto(CajaPerfil);
    // Boxes that configuraPerfil locked already hold their values, so only the open ones are
    // listed. An unknown profile requires none.
    if (p == QLatin1String("0")) {
        req = {inst};
    } else if (p == QLatin1String("1")) {
        req = {inst, edo};
    } else if (p == QLatin1String("2")) {
        req = {edo, jur};
    } else if (p == QLatin1String("3")) {
        req = {edo, inst};
        // For profile "3" the jurisdiction is required only under institution "01", and it is
        // checked before the CLUES.
        if (form_.texto(CajaInstitucion) == QLatin1String("01")) req << jur;
        req << Requisito{CajaClues, "Especifique la CLUES"};
    } else if (p == QLatin1String("4")) {
        req = {edo, {CajaMunicipio, "Especifique la localización del Servicio Médico Forense"}};
    }
    for (const Requisito &r : req)
        if (vacio(r.caja)) return aviso(r.caja, QString::fromUtf8(r.msg));

    catalog::cierraPlantilla();
    // Set before applying, because a missing database is created with the session's iPerfilAcceso
    // as its owner.
    session().iPerfilAcceso = perfil;
    AplicaHooks hooks;
    // After a creation the focus goes to the state box, unless that box is locked.
    hooks.alCrearBase = [this] {
        if (!form_.bloqueado(CajaEstado)) form_.enfoca(CajaEstado);
    };
    const ResultadoAplica r = prAplicaParametrosInicio(parametros(), hooks);
    if (r == ResultadoAplica::Aplicado) return true;
    // On failure, prAplicaParametrosInicio has already restored the previous database when it
    // could. A closed connection means even that failed.
    if (!db::cnBDOpen()) {
        // Not even the previous database could be opened again: the program
        // cannot go on.
        form_.cierra(ResultadoParamInicio::TerminarPrograma);
        return false;
    }
    modoConsulta();
    return false;
}

}  // namespace duvo::startup
