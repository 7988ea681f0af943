#include "death_record/checks.h"

#include <QSqlQuery>

#include "common/db/database.h"
#include "common/session.h"
#include "common/ui/ui.h"

namespace duvo::death_record {

bool fnValidaCURP(const QString &sCURP) {
    static const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    static const QString digitos = QStringLiteral("0123456789");
    static const QString sexo = QStringLiteral("HMX");
    static const QString alfanum = letras + digitos;
    for (int pos = 1; pos <= 18; ++pos) {
        // A position past the end of the text holds no character and passes.
        if (pos > sCURP.size()) break;
        const QChar c = sCURP.at(pos - 1).toUpper();
        const QString *clase = nullptr;
        if (pos <= 4)
            clase = &letras;
        else if (pos <= 10)
            clase = &digitos;
        else if (pos == 11)
            clase = &sexo;
        else if (pos <= 16)
            clase = &letras;
        else
            clase = &alfanum;
        if (!clase->contains(c)) return false;
    }
    return true;
}

bool fnValidaDuracionEdad(int iTiempo, const RegistroCertDef &r) {
    if (session().bFechaIncompleta) return false;
    // The comparison below runs only when the cause's time-unit key is greater
    // than the deceased's age unit key. That key is the constant 0: no age unit
    // key is below 0, the test never passes, and this check always answers
    // false without a message. The field rules compare a duration with the age
    // themselves when both are in the same unit, with their own message.
    constexpr int kClaveTiempoCausa = 0;
    bool ok = false;
    const int claveEdad = r.txtdatos[9].trimmed().toInt(&ok);
    if (!ok || !(kClaveTiempoCausa > claveEdad)) return false;
    const int edad = r.txtdatos[10].trimmed().toInt(&ok);
    if (!ok) return false;
    if (iTiempo > edad) {
        ui::ui().msgBox(QStringLiteral("El tiempo de duración de la enfermedad no puede ser mayor a la "
                                       "edad, verifique....."),
                        ui::Icon::Critical, ui::Buttons::OK, QStringLiteral("Certificado de Defunción"));
        return true;
    }
    return false;
}

namespace {

constexpr int kSinLimite = 9;

// Unit key of a limit's letter: H hours 0, D days 1, M months 2, A years 3;
// anything else no limit.
int unidadLimite(const QString &letra) {
    if (letra == QLatin1String("H")) return 0;
    if (letra == QLatin1String("D")) return 1;
    if (letra == QLatin1String("M")) return 2;
    if (letra == QLatin1String("A")) return 3;
    return kSinLimite;
}

// Rank of the deceased's age unit on the scale of the limits: minutes come
// before hours. Units that are no measure of age (8 not applicable, 9 not
// specified, anything else) have none, and the age limits do not apply.
bool rangoEdad(int claveEdad, int *rango) {
    switch (claveEdad) {
    case 4: *rango = -1; return true;  // minutes
    case 0: case 1: case 2: case 3: *rango = claveEdad; return true;
    default: return false;
    }
}

// The number of a limit; false when it is no number (then it is no limit).
bool numeroLimite(const QString &s, int *n) {
    bool ok = false;
    *n = s.trimmed().toInt(&ok);
    return ok && !s.trimmed().isEmpty();
}

QString textoDe(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

int fnValidaCodigoCIE10(const QString &sClave, int iSexo, int iClaveEdad, int iEdad,
                        bool bCausaBasica, int iClaveTiempo, int iTiempo,
                        const RegistroCertDef &r, QSqlError *err) {
    if (err) *err = QSqlError();
    QSqlQuery q(db::cnBD());
    q.setForwardOnly(true);
    bool ok = q.prepare(QStringLiteral(
        "SELECT LSex, substr(LInf, 1, 3) AS LInfN, substr(LInf, 4, 1) AS LInfC, "
        "substr(LSup, 1, 3) AS LSupN, substr(LSup, 4, 1) AS LSupC, No_CBD, A, "
        "ACTUALIZACIONES_CIE_10 FROM CatCIE10 WHERE Clave = ?"));
    if (ok) {
        q.addBindValue(sClave.isNull() ? QLatin1String("") : sClave);
        ok = q.exec();
    }
    if (!ok) {
        if (err)
            *err = q.lastError();
        else
            ui::ui().msgBox(db::errorText(q.lastError()), ui::Icon::Critical, ui::Buttons::OK,
                            QStringLiteral("Certificados de Defunción"));
        return kCie10ErrorBD;
    }
    if (!q.next()) {
        // A failure while stepping to the row is no proof that the code is missing.
        if (q.lastError().isValid()) {
            if (err)
                *err = q.lastError();
            else
                ui::ui().msgBox(db::errorText(q.lastError()), ui::Icon::Critical, ui::Buttons::OK,
                                QStringLiteral("Certificados de Defunción"));
            return kCie10ErrorBD;
        }
        return kCie10Inexistente;
    }
    if (session().bFechaIncompleta) return kCie10Valido;

    const QString lsex = textoDe(q.value(0));
    const QString linfN = textoDe(q.value(1)), linfC = textoDe(q.value(2));
    const QString lsupN = textoDe(q.value(3)), lsupC = textoDe(q.value(4));
    const QString noCbd = textoDe(q.value(5)), asterisco = textoDe(q.value(6)),
                  actualiza = textoDe(q.value(7));

    const int claseSexo = lsex == QLatin1String("1") ? 1 : (lsex == QLatin1String("2") ? 2 : 3);
    const bool perinatal = sClave.startsWith(QLatin1Char('P'));

    int unidadInf = kSinLimite, unidadSup = kSinLimite;
    bool inicioFuera = false;
    int nInf = 0, nSup = 0;
    const bool hayInf = numeroLimite(linfN, &nInf);
    const bool haySup = numeroLimite(lsupN, &nSup);

    if (perinatal && iClaveEdad == 3 && iClaveTiempo == 3 && (iEdad == iTiempo || iEdad == iTiempo + 1)) {
        // A perinatal condition lasting since birth: no age limits.
    } else if (linfC == QLatin1String("H") && linfN == QLatin1String("000") && iClaveEdad == 4) {
        // An age in minutes against a lower limit of zero hours.
    } else if (linfC == QLatin1String("A") && iClaveTiempo == 3 && iClaveEdad == 3 &&
               ((hayInf && iEdad - iTiempo < nInf) || (haySup && iEdad - iTiempo > nSup))) {
        inicioFuera = true;
    } else {
        unidadInf = unidadLimite(linfC);
        unidadSup = unidadLimite(lsupC);
    }

    // A perinatal basic cause that a cause line carries since birth: no age limits.
    if (perinatal && bCausaBasica) {
        for (int i = 38; i <= 82; i += 4) {
            if (r.txtdatos[i] == sClave && r.txtdatos[i - 1] == r.txtdatos[10] &&
                r.txtdatos[i - 2] == r.txtdatos[9]) {
                unidadInf = unidadSup = kSinLimite;
                break;
            }
        }
    }

    if (claseSexo != 3 && claseSexo != iSexo) return kCie10Sexo;
    if (inicioFuera) return kCie10InicioFuera;

    int rango = 0;
    if (rangoEdad(iClaveEdad, &rango)) {
        if (unidadInf != kSinLimite && hayInf) {
            if (unidadInf > rango) return kCie10UnidadMenor;
            if (unidadInf == rango && nInf > iEdad) return kCie10EdadMenor;
        }
        if (unidadSup != kSinLimite && haySup) {
            if (unidadSup < rango) return kCie10UnidadMayor;
            if (unidadSup == rango && nSup < iEdad) return kCie10EdadMayor;
        }
    }

    if (!bCausaBasica) return kCie10Valido;
    if (asterisco == QLatin1String("T")) return kCie10Asterisco;
    if (noCbd == QLatin1String("T")) return kCie10NoCausaBasica;
    if (actualiza == QLatin1String("B")) return kCie10Eliminado;
    return kCie10Valido;
}

}  // namespace duvo::death_record
