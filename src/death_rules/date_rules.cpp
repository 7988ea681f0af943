// The date and hour rules. Both modes run the same checks with the same texts;
// interactively a failure beeps (with the exceptions noted) and keeps the
// focus, silently it never beeps and fails the field.

#include "death_rules/date_rules.h"

#include "common/dates.h"
#include "common/session.h"
#include "death_rules/rule_table.h"

namespace duvo::death_rules {

namespace {

// The mask text of a date nobody has keyed. The two coded whole dates below are the not-specified
// and ignored states that the messages name.
const QString kVacia = QStringLiteral("__/__/____");
const QString kNoEspecificada = QStringLiteral("88/88/8888");
const QString kIgnorada = QStringLiteral("99/99/9999");
const QString kErrorFecha = QStringLiteral("Error en la fecha");

// These slice the "dd/mm/yyyy" mask by position, so they also work on texts with coded parts that
// are no calendar day.
QString dia(const QString &t) {
    return t.mid(0, 2);
}
QString mes(const QString &t) {
    return t.mid(3, 2);
}
QString anio(const QString &t) {
    return t.mid(6, 4);
}
// A day or month keyed as 88 or 99, or a year as 8888 or 9999, is a coded part and not a real
// value.
bool codigoCorto(const QString &p) {
    return p == QLatin1String("88") || p == QLatin1String("99");
}
bool codigoAnio(const QString &p) {
    return p == QLatin1String("8888") || p == QLatin1String("9999");
}
bool tieneCodigo(const QString &t) {
    return codigoCorto(dia(t)) || codigoCorto(mes(t)) || codigoAnio(anio(t));
}
// A known year: four digits, not coded.
bool anioConocido(const QString &t) {
    const QString a = anio(t);
    if (a.size() != 4 || codigoAnio(a)) return false;
    for (QChar ch : a)
        if (!ch.isDigit()) return false;
    return true;
}
// toInt gives 0 for text that is not a number, so such a year compares as 0.
int numero(const QString &p) {
    return p.toInt();
}
QString anioActual() {
    return session().sAnoActual;
}

// A failure: interactively bCambioPorCodigo raised (when `marca`), a beep
// (when `beep`) and the box, Cancel set; silently the box alone.
bool falla(Contexto &ctx, const QString &text, ui::Icon icon = ui::Icon::Critical, bool beep = true,
           bool marca = true) {
    // bCambioPorCodigo and the beep are interactive only. Cancel keeps the focus interactively;
    // silently the false return alone fails the field.
    if (!ctx.silent) {
        if (marca) ctx.c.bCambioPorCodigo = true;
        if (beep) ui::ui().beep();
    }
    mensaje(text, icon);
    ctx.cancel = !ctx.silent;
    return false;
}

// The age as keyed, as a number; a text that is not one is a run-time failure.
int edadCapturada(const QString &text) {
    // Throwing rather than returning false means an age that is not a number stops the whole rule
    // instead of counting as a mismatch.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok) throw FalloRegla(13, QStringLiteral("No coinciden los tipos"));
    return n;
}

bool fallaEdad(Contexto &ctx, int anios) {
    return falla(ctx, QStringLiteral("La edad en años no coincide con el intervalo existente "
                                     "entre las fechas de nacimiento y defunción, verifique") +
                          QStringLiteral("\r\rIntervalo entre fechas: ") + QString::number(anios) +
                          QStringLiteral("\rAños capturados: ") + ctx.txt(10));
}

// The age against a birth year only: the difference of the years, one either way.
bool edadContraAnios(Contexto &ctx, const QString &nacimiento, const QString &defuncion) {
    // Birth year 1950 and death year 2024 give 74, so the check accepts ages 73, 74 or 75.
    const int anios = numero(anio(defuncion)) - numero(anio(nacimiento));
    const int edad = edadCapturada(ctx.txt(10));
    if (edad < anios - 1 || edad > anios + 1) return fallaEdad(ctx, anios);
    return true;
}

bool reglaHora(Contexto &ctx) {
    const QString t = ctx.msk(2);
    // The coded hours are accepted before fnValidaHora sees them.
    if (t == QLatin1String("88:88") || t == QLatin1String("99:99") || fnValidaHora(t)) {
        ui::ui().setStatus(QString());
        return true;
    }
    if (!ctx.silent) ui::ui().beep();
    ui::ui().setStatus(QStringLiteral("Hora invalida...."));
    ctx.cancel = !ctx.silent;
    return false;
}

// Step 4: the death date's year, its order after the birth and the age.
bool reglaDefuncion(Contexto &ctx, const QString &t) {
    // A death year that is not coded must match the session's current year exactly.
    if (!codigoAnio(anio(t)) && anio(t) != anioActual())
        return falla(ctx, QStringLiteral("El Año de defunción debe ser igual \ral establecido en "
                                         "los Parámetros Inicio (") +
                              anioActual() + QStringLiteral("), verifique"));
    const QString nac = ctx.msk(0);
    // Unit "3" is an age in years, as in the kinship rule. An empty age skips every age comparison
    // below.
    const bool edadEnAnios = ctx.txt(9) == QLatin1String("3") && !ctx.txt(10).trimmed().isEmpty();
    // Both day and month are real, so the death date can be compared with the birth date.
    if (!codigoCorto(dia(t)) && !codigoCorto(mes(t))) {
        const QDate def = comoFecha(t);
        // With a full birth date the age must equal the completed years. Born 10/05/1950 and died
        // 09/05/2024 gives 73.
        if (fechaCompleta(nac)) {
            const QDate n = comoFecha(nac);
            if (n > def)
                return falla(ctx, QStringLiteral("La fecha de defunción no debe ser menor\ra la "
                                                 "fecha de nacimiento, verifique"));
            if (edadEnAnios) {
                const int anios = aniosCumplidos(n, def);
                if (edadCapturada(ctx.txt(10)) != anios) return fallaEdad(ctx, anios);
            }
        } else if (edadEnAnios && anioConocido(nac)) {
            return edadContraAnios(ctx, nac, t);
        }
        return true;
    }
    // A coded death day still allows the year-only age check. A coded month with a real day gets
    // no age check at all.
    if (codigoCorto(dia(t)) && edadEnAnios && anioConocido(nac))
        return edadContraAnios(ctx, nac, t);
    return true;
}

// Step 5: the certification date's year, its order and its coded states.
bool reglaCertificacion(Contexto &ctx, const QString &t) {
    const int actual = numero(anioActual());
    // Unless coded, the certification year may be the current year or the next one. With 2024 set,
    // 2024 and 2025 pass.
    if (!codigoAnio(anio(t)) && numero(anio(t)) != actual && numero(anio(t)) != actual + 1)
        return falla(ctx, QStringLiteral("El Año de la Fecha de Certificación debe ser igual \ral "
                                         "establecido en los Parámetros de Inicio (") +
                              anioActual() + QStringLiteral("), verifique"));
    const QString def = ctx.msk(1);
    // The order checks run only when neither the certification date nor the death date has a coded
    // part.
    if (!tieneCodigo(t) && !tieneCodigo(def)) {
        // A missing death date is not a failure. The certification date is cleared, the focus
        // moves to the death date, and the rule passes.
        if (!fechaCompleta(def)) {
            mensaje(QStringLiteral("Capture la fecha de defunción"));
            ctx.escribeFecha(3, QString());
            ctx.c.form().setFocus(CaptureController::mskId(1));
            return true;
        }
        const QDate cer = comoFecha(t);
        if (comoFecha(def) > cer)
            return falla(ctx, QStringLiteral("La fecha de certificación no debe ser menor \ra la "
                                             "fecha de la Defunción, verifique"));
        const QString reg = ctx.msk(4);
        // Registration is compared only once it is a full date, so an empty or coded registration
        // date does not block certification.
        if (fechaCompleta(reg) && cer > comoFecha(reg))
            return falla(ctx, QStringLiteral("La Fecha de Certificación no puede ser mayor a la "
                                             "Fecha de Registro"));
    }
    // The coded states are refused after the order checks, whatever those decided. A not-specified
    // day (88) alone is still allowed.
    if (t == kNoEspecificada)
        return falla(ctx,
                     QStringLiteral("La fecha de certificación no puede estar en estado de no "
                                    "especificada"),
                     ui::Icon::Exclamation);
    if (t == kIgnorada)
        return falla(ctx,
                     QStringLiteral("La fecha de certificación no puede estar en estado de se "
                                    "ignora"),
                     ui::Icon::Exclamation);
    if (dia(t) == QLatin1String("99"))
        return falla(ctx,
                     QStringLiteral("El día en la fecha de certificación no puede estar en "
                                    "estado de se ignora"),
                     ui::Icon::Exclamation);
    return true;
}

// Step 6: the registration date.
bool reglaRegistro(Contexto &ctx, const QString &t) {
    // An incomplete registration date is refused only in its ignored forms. Not-specified parts
    // pass.
    if (!fechaCompleta(t)) {
        if (t == kIgnorada)
            return falla(ctx,
                         QStringLiteral("La fecha de registro no puede estar en estado de se "
                                        "ignora"),
                         ui::Icon::Exclamation);
        if (dia(t) == QLatin1String("99"))
            return falla(ctx,
                         QStringLiteral("El día en la fecha de registro no puede estar en estado "
                                        "de se ignora"),
                         ui::Icon::Exclamation);
        return true;
    }
    const QDate reg = comoFecha(t);
    // Only an earlier year is refused here. A later year is held back by step 3's not-after-today
    // check.
    if (reg.year() < numero(anioActual()))
        return falla(ctx, QStringLiteral("El Año de la Fecha de Registro no puede ser menor \ral "
                                         "establecido en los Parámetros Inicio (") +
                              anioActual() + QStringLiteral("), verifique"));
    const QString def = ctx.msk(1);
    if (fechaCompleta(def) && comoFecha(def) > reg)
        return falla(ctx, QStringLiteral("La fecha de Registro no debe ser menor \ra la fecha de "
                                         "la Defunción, verifique"));
    const QString cer = ctx.msk(3);
    // The certification date must not fall after the registration date, the same rule
    // reglaCertificacion applies from the other side.
    if (fechaCompleta(cer) && comoFecha(cer) > reg)
        return falla(ctx,
                     QStringLiteral("La Fecha de Registro no puede ser menor a la Fecha de "
                                    "Certificación"),
                     ui::Icon::Question);
    return true;
}

bool reglaFecha(Contexto &ctx) {
    const int i = ctx.index;
    const QString t = ctx.msk(i);

    // Step 1: whole coded values that end the rule.
    if (i == 0 && t == kIgnorada) {
        ui::ui().setStatus(QString());
        return true;
    }
    if (i == 1 && (t == kIgnorada || t == kNoEspecificada)) {
        // A coded death date writes the matching coded hour into the hour mask (index 2), so the
        // two stay in the same state.
        ctx.escribeFecha(2, t == kIgnorada ? QStringLiteral("99:99") : QStringLiteral("88:88"));
        return true;
    }
    // Step 2: an empty date.
    if (t == kVacia) {
        // falla is called with marca false, so an empty date does not raise bCambioPorCodigo.
        ctx.focoSiempre = true;
        return falla(ctx, QStringLiteral("Error en la Fecha, no puede ir sin datos"),
                     ui::Icon::Critical, true, false);
    }
    // Step 3: the date check, then not after today.
    if (t != kNoEspecificada && t != kIgnorada) {
        // The check's flag is set only for certification (3) and registration (4).
        if (!fnValidaFecha(t, i == 3 || i == 4)) {
            if (!ctx.silent) ui::ui().beep();
            ui::ui().setStatus(kErrorFecha);
            ctx.focoSiempre = true;
            // This failure shows only the status text, with no box.
            ctx.cancel = !ctx.silent;
            return false;
        }
        if (!codigoCorto(dia(t)) && !codigoCorto(mes(t))) {
            const QDate hoy = session().today();
            if (comoFecha(t) > hoy) {
                // Indexed by the mask index. Index 2 is the hour, which has its own rule and never
                // runs reglaFecha.
                static const char *const frases[] = {
                    "La Fecha de Nacimiento del Fallecido no puede ser mayor a la actual",
                    "La Fecha de Defunción no puede ser mayor a la actual", nullptr,
                    "La Fecha de Certificación no puede ser mayor a la actual",
                    "La Fecha de Registro no puede ser mayor a la actual"};
                return falla(ctx, QString::fromUtf8(frases[i]) + QLatin1Char('\r') +
                                      hoy.toString(QStringLiteral("dd/MM/yyyy")) +
                                      QStringLiteral(", verifique"));
            }
        }
        // A day above 31 or a month above 12 that is not coded never gets
        // here: the date check refuses every such text, as "La fecha no es
        // válida" or "Mes inválido", before any bound could be tested.
    }
    // The birth date (0) has no step of its own beyond the shared checks.
    switch (i) {
    case 1: return reglaDefuncion(ctx, t);
    case 3: return reglaCertificacion(ctx, t);
    case 4: return reglaRegistro(ctx, t);
    default: return true;
    }
}

}  // namespace

int aniosCumplidos(const QDate &nacimiento, const QDate &dia) {
    // Born 29/02/2000, on 28/02/2023: the birthday 29/02/2023 is invalid, so it becomes
    // 28/02/2023. The day is not before it, which gives 23 years.
    int anios = dia.year() - nacimiento.year();
    // The birthday in the day's year; 29 February falls on 28 February in a
    // common year.
    QDate cumple(dia.year(), nacimiento.month(), nacimiento.day());
    if (!cumple.isValid()) cumple = QDate(dia.year(), 2, 28);
    if (dia < cumple) --anios;
    return anios;
}

bool fechaCompleta(const QString &text) {
    return comoFecha(text).isValid();
}

QDate comoFecha(const QString &text) {
    // Partly keyed texts of another length give an invalid date without being parsed.
    if (text.size() != 10) return {};
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

void registraFechas(TablaReglas &t) {
    // The four dates share one rule, which branches on ctx.index. The hour has its own rule.
    for (int i : {0, 1, 3, 4}) t.fecha(i, reglaFecha);
    t.fecha(2, reglaHora);
}

}  // namespace duvo::death_rules
