/*
 * Checks a death certificate's record buffer before it is saved and turns the first failure into a
 * ResultadoValidacion that says how to tell the operator and which field or frame to bring
 * forward. revisaCertDef runs its checks in a fixed order: the new folio, the mandatory fields,
 * the folio not yet in DEFUNCIONES, then the dates. It returns at the first one that fails, and
 * along the way it may set session().bFechaIncompleta. presentaValidacion shows a result through
 * the Ui service, and fnValidaCertDef chains the two with the session's context and the shared
 * connection.
 */
#include "death_record/presave_check.h"

#include <QRegularExpression>

#include "common/db/database.h"
#include "common/session.h"

namespace duvo::death_record {

// Copies the edit flag and the chosen sheet type from the session and leaves habilitado empty, so
// estaHabilitado reports every control as enabled until a caller installs a test.
ContextoValidacion ContextoValidacion::deSesion() {
    ContextoValidacion c;
    c.bCapturaCambios = session().bCapturaCambios;
    c.sTipoHojaSel = session().sTipoHojaSel;
    return c;
}

// The pattern demands exactly two, two and four digits, so "5/3/2020" and the untouched mask
// "__/__/____" fail before any date is built. "31/02/2020" matches but fails QDate's validity
// test, and a year below 100 such as "0099" is refused. out is written only on success.
bool fechaCompleta(const QString &text, QDate *out) {
    static const QRegularExpression re(QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d\\d\\d)$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return false;
    const int d = m.captured(1).toInt(), mo = m.captured(2).toInt(), y = m.captured(3).toInt();
    if (y < 100) return false;
    const QDate date(y, mo, d);
    if (!date.isValid()) return false;
    if (out) *out = date;
    return true;
}

namespace {

FieldId cajaTxt(int i) { return {ControlKind::Txt, i}; }
FieldId cajaMsk(int i) { return {ControlKind::Msk, i}; }

// Whitespace-only text counts as empty, so a box holding only spaces fails a mandatory field.
bool vacio(const QString &s) { return s.trimmed().isEmpty(); }

ResultadoValidacion paso() {
    ResultadoValidacion r;
    r.ok = true;
    r.limpiaEstado = true;
    return r;
}

ResultadoValidacion caja(const QString &texto, ui::Icon icono, const QString &titulo) {
    ResultadoValidacion r;
    r.ok = false;
    r.via = ResultadoValidacion::Via::Mensaje;
    r.texto = texto;
    r.icono = icono;
    r.titulo = titulo;
    return r;
}

ResultadoValidacion estado(const QString &texto) {
    ResultadoValidacion r;
    r.ok = false;
    r.via = ResultadoValidacion::Via::Estado;
    r.texto = texto;
    return r;
}

// First mandatory field left empty, or an invalid id.
FieldId primerObligatorioVacio(const RegistroCertDef &r, const ContextoValidacion &c) {
    // Check box 1 marks a violent death; while it is unchecked, boxes 28 to 32 and 87 to 92 are
    // never required.
    const bool violenta = r.chkOpcion[1];
    auto cuenta = [&](int i) {
        // The address of the injury only for a presumed accident of a violent death.
        if (i >= 28 && i <= 32)
            return r.txtdatos[87] == QLatin1String("1") && violenta && c.estaHabilitado(cajaTxt(i));
        // Items 23.1 to 23.6 only for a violent death.
        if (i >= 87 && i <= 92) return violenta && c.estaHabilitado(cajaTxt(i));
        return true;
    };
    // Returns the lowest empty index of desde..hasta that counts, skipping 111, or -1. For
    // example, with boxes 5 and 90 both empty, the scan of 0..37 stops at 5 and the later ranges
    // are never looked at.
    auto rango = [&](int desde, int hasta) -> int {
        for (int i = desde; i <= hasta; ++i)
            if (i != 111 && cuenta(i) && vacio(r.txtdatos[i])) return i;
        return -1;
    };
    int i = rango(0, 37);
    if (i < 0) i = rango(84, 102);
    if (i < 0) i = rango(109, 120);
    // Boxes 103 to 108 are required only when the chosen sheet type is "1", and they are scanned
    // last.
    if (i < 0 && c.sTipoHojaSel == QLatin1String("1")) i = rango(103, 108);
    return i < 0 ? FieldId{} : cajaTxt(i);
}

// Death 10/03/2020 against registration 05/03/2020 gives the first text, then "Fecha Defunción =
// 10/03/2020", then "Fecha Registro = 05/03/2020", separated by carriage returns. The result beeps
// first, enables frame 1 and focuses the death-date mask.
ResultadoValidacion fechaMayor(const QString &primera, const QString &segunda, const QDate &def,
                               const QDate &otra) {
    ResultadoValidacion r = caja(primera + QStringLiteral("\rFecha Defunción = ") +
                                     def.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\r') +
                                     segunda + otra.toString(QStringLiteral("dd/MM/yyyy")),
                                 ui::Icon::Critical, QStringLiteral("Certificado de Defunción"));
    r.beepAntes = true;
    r.habilitaMarco = 1;
    r.foco = cajaMsk(1);
    return r;
}

}  // namespace

ResultadoValidacion revisaCertDef(QSqlDatabase db, const RegistroCertDef &r,
                                  const ContextoValidacion &c) {
    Session &s = session();
    // Not editing means a new certificate, and only a new certificate gets the folio checks of
    // steps 1 and 4.
    const bool nuevo = !c.bCapturaCambios;

    // 1. The folio of a new certificate.
    if (nuevo && (r.txtdatos[0] == QLatin1String("0") || vacio(r.txtdatos[0]))) {
        ResultadoValidacion res =
            caja(QStringLiteral("El Folio del Certificado no puede ser 0 (cero) o ir en blanco, "
                                "verifique...."),
                 ui::Icon::Information, QStringLiteral("Certificados de Defunción"));
        res.beepDespues = true;
        res.habilitaMarco = 0;
        res.foco = cajaTxt(0);
        return res;
    }
    // 2. An edited certificate with an unknown death date skips the date checks
    //    that depend on it.
    if (!nuevo && !s.bFechaIncompleta && r.mskDatos[1] == QLatin1String("99/99/9999"))
        s.bFechaIncompleta = true;

    // 3. Mandatory fields.
    const FieldId vacioId = primerObligatorioVacio(r, c);
    if (vacioId.valid()) {
        ResultadoValidacion res = caja(
            QStringLiteral("Existen campos obligatorios que se encuentran vacíos, favor de verificar."),
            ui::Icon::Critical, QString());
        // The focus moves only when the empty field's control is enabled; otherwise the box shows
        // and the focus stays where it is.
        if (c.estaHabilitado(vacioId)) res.foco = vacioId;
        return res;
    }

    // 4. A new certificate's folio must not be stored yet, under any key.
    if (nuevo) {
        QSqlError e;
        const QVariant hay = db::scalar(
            db, QStringLiteral("SELECT 1 FROM DEFUNCIONES WHERE DEFFOLIO = ? LIMIT 1"),
            {r.txtdatos[0]}, &e);
        // A failed query stops the check with the database's error text in a critical box, before
        // the folio is judged.
        if (e.type() != QSqlError::NoError)
            return caja(db::errorText(e), ui::Icon::Critical, QStringLiteral("Certificado de Defunción"));
        // Any valid value from the scalar query is taken as an existing row with that folio.
        if (hay.isValid()) {
            ResultadoValidacion res =
                estado(QStringLiteral("El Folio del Certificado de Defunción ya existe, verifique por favor..."));
            res.beepDespues = true;
            res.foco = cajaTxt(0);
            return res;
        }
    }

    // 5. Dates.
    QDate nac, def, cer, reg;
    // Bitwise & does not short-circuit, so all four masks are parsed and every complete date is
    // written to its variable even when an earlier one fails.
    const bool completas = fechaCompleta(r.mskDatos[0], &nac) & fechaCompleta(r.mskDatos[1], &def) &
                           fechaCompleta(r.mskDatos[3], &cer) & fechaCompleta(r.mskDatos[4], &reg);
    // This overwrites whatever step 2 set. Any incomplete date among the four ends the check as a
    // pass, with no hour or date-order checks.
    s.bFechaIncompleta = !completas;
    if (s.bFechaIncompleta) return paso();

    const QString hora = r.mskDatos[2].trimmed();
    // The hour mask (index 2) fails when blank or still the untouched "__:__"; the message goes to
    // the status bar and the focus to that mask.
    if (hora.isEmpty() || hora == horaVacia()) {
        ResultadoValidacion res = estado(QStringLiteral("La Fecha no puede ir sin datos, verifique...."));
        res.habilitaMarco = 0;
        res.foco = cajaMsk(2);
        return res;
    }
    // Registration is compared only for sheet type "1", and before certification, so when both
    // dates precede the death the registration message is the one shown.
    if (c.sTipoHojaSel == QLatin1String("1") && reg < def)
        return fechaMayor(QStringLiteral("La Fecha de Defunción no puede ser mayor a la de Registro, verifique..."),
                          QStringLiteral("Fecha Registro = "), def, reg);
    if (cer < def)
        return fechaMayor(
            QStringLiteral("La Fecha de Defunción no puede ser mayor a la de Certificación, verifique..."),
            QStringLiteral("Fecha Certificación = "), def, cer);
    return paso();
}

// Effects run in this order: the status is cleared (on a pass only), then the beep before, then
// the box or the status text, then the beep after.
void presentaValidacion(const ResultadoValidacion &res) {
    ui::Ui &u = ui::ui();
    if (res.limpiaEstado) u.setStatus(QString());
    if (res.beepAntes) u.beep();
    switch (res.via) {
    case ResultadoValidacion::Via::Mensaje:
        u.msgBox(res.texto, res.icono, ui::Buttons::OK, res.titulo);
        break;
    case ResultadoValidacion::Via::Estado:
        u.setStatus(res.texto);
        break;
    case ResultadoValidacion::Via::Ninguna:
        break;
    }
    if (res.beepDespues) u.beep();
}

// The result is returned as well as shown, so the capture window can apply habilitaMarco and foco
// itself.
ResultadoValidacion fnValidaCertDef(const RegistroCertDef &r, std::function<bool(FieldId)> habilitado) {
    ContextoValidacion c = ContextoValidacion::deSesion();
    c.habilitado = std::move(habilitado);
    const ResultadoValidacion res = revisaCertDef(db::cnBD(), r, c);
    presentaValidacion(res);
    return res;
}

}  // namespace duvo::death_record
