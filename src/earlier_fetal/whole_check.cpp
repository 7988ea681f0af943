/*
 * Checks a whole earlier-fetal record from its box texts before it is written, and turns the first
 * failure into a RevisionAnterior that tells the caller what to show and where to place the
 * operator. fnValidaDatosFetales runs its steps in a fixed order: the folio of a new row (with one
 * database lookup), the expulsion date, the required boxes, the basic cause and box 45, then the
 * certification date. It returns at the first refusal, so each later step runs only when the
 * earlier ones passed. The small builders pitido, estado, caja and rechazo assemble the outcomes,
 * and nothing here displays anything itself.
 */
#include "earlier_fetal/whole_check.h"

#include "common/db/database.h"

namespace duvo::earlier_fetal {

QString tituloRevision() {
    return QStringLiteral("Certificados de Defunción Fetales");
}
QString tituloCertificado() {
    return QStringLiteral("Certificados de Defunción Fetal");
}
QString tituloFechas() {
    return QStringLiteral("Certificado de Defunción Fetal");
}
QString tituloErrorRevision() {
    return QStringLiteral("Certificado de Defunción Fetal - CDDF");
}

namespace {

// Text made only of spaces counts as empty.
bool vacio(const QString &s) {
    return s.trimmed().isEmpty();
}

// An empty text is refused, and only ASCII '0' to '9' pass, so signs and spaces fail. Callers trim
// first.
bool soloDigitos(const QString &s) {
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// A number part padded with zeros in front to n digits; a text that is no
// number stays as it is (the date check refuses it).
QString rellena(const QString &s, int n) {
    const QString t = s.trimmed();
    // rightJustified does not truncate: rellena(" 5 ", 2) gives "05", while "123" with width 2
    // stays "123".
    return soloDigitos(t) ? t.rightJustified(n, QLatin1Char('0')) : t;
}

// A failed outcome that asks only for a beep. estado adds a status-panel text to it. caja builds a
// critical message box without a beep, and callers set beep themselves when they want both.
CheckOutcome pitido() {
    CheckOutcome o;
    o.ok = false;
    o.beep = true;
    return o;
}

CheckOutcome estado(const QString &mensaje) {
    CheckOutcome o = pitido();
    o.status = mensaje;
    return o;
}

CheckOutcome caja(const QString &mensaje, const QString &titulo) {
    CheckOutcome o;
    o.ok = false;
    o.message = mensaje;
    o.icon = ui::Icon::Critical;
    o.title = titulo;
    return o;
}

// Any tab index of 0 or more also enables that tab's frame. A value of -1 selects no tab and
// enables nothing, and cajaFoco -1 gives the focus to no box.
RevisionAnterior rechazo(const QString &paso, std::vector<CheckOutcome> avisos, int seccion,
                         int cajaFoco) {
    RevisionAnterior r;
    r.paso = paso;
    r.avisos = std::move(avisos);
    r.seccion = seccion;
    r.habilitaMarco = seccion >= 0;
    r.caja = cajaFoco;
    return r;
}

// A box that must not be blank, the status text shown when it is, and the tab to select.
struct Requerido {
    int caja;
    const char *mensaje;
    int seccion;
};

// The table is scanned in order and the first blank box is reported. Boxes 13 and 14 sit on tab 0
// but are checked after the section-2 boxes.
const Requerido kRequeridos[] = {
    {1, "La clave de Sexo no puede ir sin datos, verifique....", 0},
    {2, "La Edad Gestacional no puede ir sin datos, verifique....", 0},
    {31, "La Edad de la Madre no puede ir sin datos, verifique....", 2},
    {32, "La clave de Estado Conyugal no puede ir sin datos, verifique....", 2},
    {34, "La Entidad Habitual no puede ir sin datos, verifique....", 2},
    {35, "El Municipio Habitual no puede ir sin datos, verifique....", 2},
    {36, "La Localidad Habitual no puede ir sin datos, verifique....", 2},
    {37, "La Ocupación Habitual no puede ir sin datos, verifique....", 2},
    {40, "La Escolaridad no puede ir sin datos, verifique....", 2},
    {13, "La Entidad de Defunción no puede ir sin datos, verifique....", 0},
    {14, "El Municipio de Defunción no puede ir sin datos, verifique....", 0},
};

}  // namespace

// The comparison is done on trimmed texts, and all three parts must be unknown. So " 99" counts as
// unknown, while 99/99/2020 is not unknown and goes on to the date check.
bool fechaDesconocida(const QString &dia, const QString &mes, const QString &anio) {
    return dia.trimmed() == QLatin1String("99") && mes.trimmed() == QLatin1String("99") &&
           anio.trimmed() == QLatin1String("9999");
}

RevisionAnterior fnValidaDatosFetales(const ValoresCajas &c, bool cambiando, QSqlDatabase db,
                                      const QDate &hoy) {
    const auto t = [&](int i) { return c.value(i); };
    RevisionAnterior fin;

    // 1-2. The folio of a new row: digits, not zero, not stored yet.
    if (!cambiando) {
        const QString folio = t(kFolio).trimmed();
        // A blank or all-zero folio such as "000" is refused with only a beep, on tab 0 with the
        // focus on the folio. Text such as "12a" passes this test and is refused with a message
        // just below.
        if (folio.isEmpty() || (soloDigitos(folio) && folio.toLongLong() == 0))
            return rechazo(QStringLiteral("folio"), {pitido()}, 0, kFolio);
        if (!soloDigitos(folio))
            return rechazo(QStringLiteral("folio"),
                           {pitido(), caja(QStringLiteral("El Folio del Certificado de Muerte "
                                                          "Fetal sólo puede llevar números, "
                                                          "verifique por favor..."),
                                           tituloRevision())},
                           0, kFolio);
        // The folio is padded to nine digits, so "123" becomes "000000123". This is the form
        // looked up and handed back in fin.folio.
        fin.folio = folio.rightJustified(9, QLatin1Char('0'));
        QSqlError e;
        const QVariant hallado = db::scalar(
            db, QStringLiteral("SELECT FETFOLIO FROM DEFFETAL WHERE FETFOLIO = ? LIMIT 1"),
            {fin.folio}, &e);
        // A database error selects no tab and focuses no box; the message gives the error number
        // and its description.
        if (e.isValid()) {
            return rechazo(QStringLiteral("error"),
                           {caja(QString::number(db::errorNumber(e)) + QStringLiteral(" -- ") +
                                     db::errorDescription(e),
                                 tituloErrorRevision())},
                           -1, -1);
        }
        // Here any valid value, null or not, means a row came back.
        if (hallado.isValid()) {
            RevisionAnterior r =
                rechazo(QStringLiteral("folio-existe"),
                        {caja(QStringLiteral("El Folio del Certificado de Muerte Fetal ya existe, "
                                             "verifique por favor..."),
                              tituloRevision())},
                        -1, kFolio);
            return r;
        }
    }

    // 3-5. The date of the expulsion, unless it is the unknown date (or, while
    // changing, a stored date of zeros).
    const QString d8 = rellena(t(8), 2), m9 = rellena(t(9), 2), a10 = t(10).trimmed();
    // While changing, a stored 00/00/0000 also counts as unknown, and "0", "0", "0" pads to
    // exactly that. For a new row, zeros go on to checkDayMonthYear.
    const bool defDesconocida =
        fechaDesconocida(t(8), t(9), t(10)) ||
        (cambiando && d8 == QLatin1String("00") && m9 == QLatin1String("00") &&
         rellena(t(10), 4) == QLatin1String("0000"));
    if (!defDesconocida) {
        // Blank parts are caught on the raw boxes before the date is checked, with a status text
        // only.
        if (vacio(t(8)) || vacio(t(9)) || vacio(t(10)))
            return rechazo(QStringLiteral("fecha-def"),
                           {estado(QStringLiteral("La Fecha de dEF. no puede ir sin datos, "
                                                  "verifique...."))},
                           0, 8);
        const CheckOutcome dma = checkDayMonthYear(d8, m9, a10);
        if (dma.code != 0) {
            CheckOutcome b =
                caja(QStringLiteral("La Fecha de Defunción es inválida, verifique...."),
                     tituloRevision());
            b.beep = true;
            // The outcome from checkDayMonthYear is shown first, then the beeping box.
            return rechazo(QStringLiteral("fecha-def-invalida"), {dma, b}, 0, 8);
        }
    }

    // 6. Required fields.
    for (const Requerido &q : kRequeridos) {
        if (vacio(t(q.caja)))
            return rechazo(QStringLiteral("req-%1").arg(q.caja),
                           {estado(QString::fromUtf8(q.mensaje))}, q.seccion, q.caja);
    }
    if (vacio(t(29)))
        return rechazo(QStringLiteral("req-29"),
                       {pitido(), estado(QStringLiteral("La Causa Básica no puede ir sin datos, "
                                                        "verifique...."))},
                       1, 29);
    // The length is taken from the untrimmed text, so trailing spaces count toward the four
    // characters.
    if (t(29).size() < 4)
        return rechazo(QStringLiteral("causa-corta"),
                       {estado(QStringLiteral("La Causa Básica no puede ser menor de 4 dígitos, "
                                              "verifique...."))},
                       1, 29);
    if (vacio(t(45)))
        return rechazo(QStringLiteral("req-45"),
                       {estado(QStringLiteral("Esta clave no puede ir sin datos, verifique...."))},
                       3, 45);

    // 7. The date of certification is there.
    if (vacio(t(56)) || vacio(t(57)) || vacio(t(58)))
        return rechazo(QStringLiteral("fecha-cert"),
                       {pitido(), caja(QStringLiteral("La fecha de certificación no puede ir sin "
                                                      "datos, verifique...."),
                                       tituloCertificado())},
                       3, 56);

    // 8-10. A known date of certification: valid, not after today and not
    // before a known date of the expulsion.
    if (!fechaDesconocida(t(56), t(57), t(58))) {
        const QString d56 = rellena(t(56), 2), m57 = rellena(t(57), 2), a58 = t(58).trimmed();
        const CheckOutcome dma = checkDayMonthYear(d56, m57, a58);
        if (dma.code != 0) {
            CheckOutcome b =
                caja(QStringLiteral("La Fecha de certificación es inválida, verifique...."),
                     tituloCertificado());
            b.beep = true;
            return rechazo(QStringLiteral("fecha-cert-invalida"), {dma, b}, 3, 56);
        }
        // The date is built from the parts that checkDayMonthYear has just accepted.
        const QDate cert(a58.toInt(), m57.toInt(), d56.toInt());
        // An unknown expulsion date yields an invalid QDate, which skips the order check. In that
        // case the message shows the raw padded boxes, for example 99/99/9999 or 00/00/0000.
        const QDate def = defDesconocida ? QDate() : QDate(a10.toInt(), m9.toInt(), d8.toInt());
        const QString fechas =
            QStringLiteral("\rFecha Defunción = ") +
            (def.isValid() ? def.toString(QStringLiteral("dd/MM/yyyy"))
                           : d8 + QLatin1Char('/') + m9 + QLatin1Char('/') + rellena(t(10), 4)) +
            QStringLiteral("\rFecha Certificación = ") +
            cert.toString(QStringLiteral("dd/MM/yyyy"));
        // A date after the caller's hoy is refused. soloEseMarco asks that only tab 3's frame stay
        // enabled.
        if (cert > hoy) {
            CheckOutcome b = caja(QStringLiteral("La Fecha de certificación no puede ser mayor a "
                                                 "la del Sistema, verifique...") +
                                      fechas,
                                  tituloFechas());
            b.beep = true;
            RevisionAnterior r = rechazo(QStringLiteral("cert-futura"), {b}, 3, 56);
            r.soloEseMarco = true;
            return r;
        }
        // Equal dates pass. Only an expulsion strictly after the certification is refused: an
        // expulsion on 10/05/2020 with a certification on 09/05/2020 sends the operator to box 8
        // on tab 0.
        if (def.isValid() && def > cert) {
            CheckOutcome b = caja(QStringLiteral("La Fecha de Defunción no puede ser mayor a la de "
                                                 "certificación, verifique...") +
                                      fechas,
                                  tituloFechas());
            b.beep = true;
            return rechazo(QStringLiteral("def-posterior"), {b}, 0, 8);
        }
    }

    // 11. Passed.
    fin.ok = true;
    fin.limpiaPanel = true;
    return fin;
}

}  // namespace duvo::earlier_fetal
