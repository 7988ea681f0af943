/*
 * Decides the folio check and the sheet type of a fetal certificate from the capture place and
 * access profile. copiaForzada is the base rule: AsignaTipoHoja and PermiteValidarCausas both
 * follow from it, and hojaDeAlta opens the sheet-type dialog only when the sheet is not forced.
 * Each dialog answer is read by hojaDeRespuesta, stored in the session's sTipoHojaSel, and for a
 * change then compared by reglaHojaCambio with the sheet stored for the folio. reglaFolio returns
 * the first refusal text, which muestraReglaFolio shows.
 */
#include "fetal_capture/folio_sheet.h"

#include "common/db/database.h"
#include "common/session.h"
#include "fetal_capture/record_store.h"
#include "search_queries/sheet_type_dialog.h"

namespace duvo::fetal_capture {

LugarPerfil LugarPerfil::deSesion() {
    return {session().iPerfilAcceso, session().sLugarCaptura};
}

bool copiaForzada(const LugarPerfil &lp) {
    static const QStringList lugares = {QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                                        QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07")};
    // Profiles 3 and 4 force the copy at any place. Profiles 0 and 1 force it only at the listed
    // places. Any other profile, such as 2, is never forced.
    if (lp.iPerfilAcceso == 3 || lp.iPerfilAcceso == 4) return true;
    return (lp.iPerfilAcceso == 0 || lp.iPerfilAcceso == 1) && lugares.contains(lp.sLugarCaptura);
}

bool PermiteValidarCausas(const LugarPerfil &lp) { return !copiaForzada(lp); }

QString AsignaTipoHoja(const LugarPerfil &lp) {
    return copiaForzada(lp) ? QStringLiteral("2") : QStringLiteral("0");
}

namespace {
// The numeric value of a sheet answer (0 for none).
int valorHoja(const QString &s) { return s.trimmed().toInt(); }
}  // namespace

QString hojaDeRespuesta(const QString &respuesta, const LugarPerfil &lp) {
    // valorHoja trims, then reads a whole number, so " 1 " gives 1, while an empty or non-numeric
    // answer gives 0 and counts as a cancel.
    const int n = valorHoja(respuesta);
    if (n == 0) return QStringLiteral("0");
    // At a place other than "01", any non-zero answer becomes "2": answer "1" at place "03" gives
    // "2". At "01" the number is written back, so " 1" becomes "1".
    if (lp.sLugarCaptura != QLatin1String("01")) return QStringLiteral("2");
    return QString::number(n);
}

namespace {

// Shows the sheet-type dialog as the fetal window does (a capture, never the
// death window's edit comparison) and reads its answer.
QString preguntaHoja(const LugarPerfil &lp, QWidget *parent) {
    Session &s = session();
    // The flag is set before every dialog, also for a change through hojaDeCambio.
    s.bCapturaAlta = true;
    const search::SheetTypeResult r = search::askSheetType(search::SheetTypeMode::Adding, {}, parent);
    // An answer that does not apply is read as "0", which hojaDeRespuesta returns unchanged.
    const QString hoja = hojaDeRespuesta(r.applies() ? r.sTipoHojaSel : QStringLiteral("0"), lp);
    // The session keeps the read answer, also "0" after a cancel.
    s.sTipoHojaSel = hoja;
    return hoja;
}

}  // namespace

HojaAlta hojaDeAlta(const LugarPerfil &lp, QWidget *parent) {
    HojaAlta a;
    a.hoja = AsignaTipoHoja(lp);
    // AsignaTipoHoja gives only "2" or "0", so the dialog opens only when the sheet is not forced.
    if (valorHoja(a.hoja) <= 0) {
        a.preguntada = true;
        const QString r = preguntaHoja(lp, parent);
        // On cancel, preguntada stays true and hoja is reset to "0".
        if (valorHoja(r) == 0) {
            a.cancelada = true;
            a.hoja = QStringLiteral("0");
            return a;
        }
        a.hoja = r;
    }
    // Profile 3 is always forced to "2" without a dialog, so this is where its session value is
    // set.
    if (lp.iPerfilAcceso == 3) session().sTipoHojaSel = QStringLiteral("2");
    return a;
}

HojaCambio reglaHojaCambio(const QString &hojaGuardada, const QString &respuesta) {
    HojaCambio c;
    if (valorHoja(respuesta) == 0) {
        c.cancelada = true;
        return c;
    }
    // The sheets are compared as text, not numbers: stored "1" and answer "2" gives "2" > "1" and
    // refuses. An empty stored sheet never refuses.
    if (!hojaGuardada.isEmpty() && respuesta > hojaGuardada) {
        c.rechazada = true;
        c.mensaje = QStringLiteral("Error Hoja de Captura: ") + respuesta +
                    QStringLiteral("\rNo se pueden realizar cambios de Hoja 2(Copia) a Hoja 1(Original) ");
        return c;
    }
    c.hoja = QString::number(valorHoja(respuesta));
    return c;
}

HojaCambio hojaDeCambio(QSqlDatabase db, const QString &folio, const LugarPerfil &lp, QWidget *parent) {
    // The dialog comes before the database read, so the user answers even when the read then
    // fails.
    const QString respuesta = preguntaHoja(lp, parent);
    QSqlError e;
    const QString guardada = fnObtenTipoHojaFolio(db, folio.trimmed(), &e);
    if (e.isValid()) {
        HojaCambio c;
        // On a read error, a non-zero answer is reported as refused and a zero answer as
        // cancelled, so exactly one flag is set and hoja stays empty.
        c.rechazada = valorHoja(respuesta) != 0;
        c.cancelada = !c.rechazada;
        ui::ui().msgBox(db::errorText(e), ui::Icon::Critical, ui::Buttons::OK);
        return c;
    }
    const HojaCambio c = reglaHojaCambio(guardada, respuesta);
    if (c.rechazada) ui::ui().msgBox(c.mensaje, ui::Icon::Information, ui::Buttons::OK, tituloValidacion());
    return c;
}

QString reglaFolio(QSqlDatabase db, const QString &folio, const QString &sAnoActual) {
    if (folio.trimmed().isEmpty()) return QStringLiteral("El Folio no puede ir sin datos.....");
    bool numero = false;
    // A folio that is not a number passes this step and is judged by the length and year checks.
    const qlonglong n = folio.trimmed().toLongLong(&numero);
    if (numero && n == 0) return QStringLiteral("El Folio no puede ser cero.....");
    // The length is that of the untrimmed folio, so outer spaces count toward the 9.
    if (folio.size() < 9) return QStringLiteral("El Folio debe ser de 9 dígitos");
    // The first two characters are compared as text with characters 2 and 3 of sAnoActual: folio
    // "25…" against "2024" gives "25" > "24" and is refused.
    if (folio.left(2) > sAnoActual.mid(2, 2))
        return QStringLiteral("El año del folio del Certificado de Defunción \r"
                              "no puede ser MAYOR al configurado en la base de datos");
    QSqlError e;
    const QString guardado = fnExisteFolioFetal(db, folio.trimmed(), &e);
    if (e.isValid()) return db::errorText(e);
    // Any answer other than "0" from the lookup counts as an existing folio.
    if (guardado != QLatin1String("0"))
        return QStringLiteral("El folio: ") + folio + QStringLiteral(", ya exise en la base de datos");
    return {};
}

void muestraReglaFolio(const QString &mensaje) {
    // An empty message shows nothing, so the result of reglaFolio can be passed straight in.
    if (mensaje.isEmpty()) return;
    ui::ui().beep();
    ui::ui().msgBox(mensaje, ui::Icon::Critical, ui::Buttons::OK);
}

}  // namespace duvo::fetal_capture
