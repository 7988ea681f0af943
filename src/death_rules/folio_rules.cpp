// The folio and control-folio rules and the duplicate-folio boxes.

#include "death_rules/folio_rules.h"

#include <QSqlQuery>

#include "common/db/database.h"
#include "common/session.h"
#include "death_capture/certificate_display.h"
#include "death_rules/rule_table.h"

namespace duvo::death_rules {

namespace {

// The message boxes use carriage returns as line breaks.
const QChar CR(u'\r');

// "1" and "2" are the two sheet types the operator can choose. Any other value, null included, is
// shown as a record from an earlier version.
QString textoHoja(const QVariant &tipo) {
    const QString t = tipo.toString();
    if (t == QLatin1String("1")) return QStringLiteral("CERTIFICADO ORIGINAL (HOJA BLANCA)");
    if (t == QLatin1String("2"))
        return QStringLiteral("CERTIFICADO RECUPERADO (HOJA VERDE O FOTOCOPIA)");
    return QStringLiteral("REGISTRO PROCEDENTE DE VERSION ANTERIOR DEL DUVO");
}

// A basic cause with no value at all counts as not coded, as an empty one.
QString textoCodificado(const QVariant &causa) {
    return causa.toString().isEmpty() ? QStringLiteral("No") : QStringLiteral("Si");
}

// The full block adds the control folio and the death date and ends with a break before the
// closing text. lineasCortas drops those and the break, and it is used for profiles 3 and 4.
QString lineas(const QString &folio, const CertificadoConFolio &r) {
    return QStringLiteral("Entidad        = ") + r.CEDOCAPT + CR +
           QStringLiteral("Folio             = ") + folio + CR +
           QStringLiteral("Folio de control  = ") + r.DEFFOLIOCO + CR +
           QStringLiteral("Tipo de hoja = ") + textoHoja(r.DEFTIPFORM) + CR +
           QStringLiteral("Codificado    = ") + textoCodificado(r.DEFCAUSABAS) + CR +
           QStringLiteral("Fecha Defunción = ") + r.DEFFECH_DEF + CR;
}

QString lineasCortas(const QString &folio, const CertificadoConFolio &r) {
    return QStringLiteral("Entidad        = ") + r.CEDOCAPT + CR +
           QStringLiteral("Folio             = ") + folio + CR + QStringLiteral("Tipo de hoja = ") +
           textoHoja(r.DEFTIPFORM) + CR + QStringLiteral("Codificado    = ") +
           textoCodificado(r.DEFCAUSABAS);
}

// kColaUno closes the Yes/No/Cancel box for a single editable record. kColaVarios does the same
// when there are several. kColaConsulta closes the OK/Cancel box of a record that can only be
// consulted.
const QString kCabezaUno = QStringLiteral("Los Datos de este Registro ya existen. \r\r");
const QString kColaUno = QStringLiteral(
    "\rSi desea editar este registro oprima SI\r\rSi solo desea consultarlo oprima NO\r\r"
    "Si desea cancelar y corregir el folio oprima CANCELAR");
const QString kColaVarios = QStringLiteral(
    "\rSi desea editar este registro oprima SI\r\rSi solo desea consultarlo oprima NO\r\r"
    "Si desea seguir revisando los registros o corregir el folio oprima CANCELAR\r"
    "hasta que no haya más coincidencias");
const QString kColaConsulta = QStringLiteral(
    "\rSi desea consultar este registro oprima SI\r\r"
    "Si desea seguir revisando los registros o corregir el folio oprima CANCELAR\r"
    "hasta que no haya más coincidencias");

// For the second of three matches it ends with "REGISTRO 2 DE 3".
QString cabezaVarios(const QString &folio, int i, int n) {
    return QStringLiteral("El sistema encontró %1 registros con el número de folio: ").arg(n) +
           folio + CR +
           QStringLiteral("para revisar los registros coincidentes oprima el botón CANCELAR") + CR +
           QStringLiteral("hasta recorrer la lista completa.") + CR + CR +
           QStringLiteral("REGISTRO %1 DE %2").arg(i).arg(n) + CR + CR;
}

int estadoCasilla(const QVariant &v) {
    // Only "1", after trimming, counts as set. Null, blank or any other value gives 0.
    return v.toString().trimmed() == QLatin1String("1") ? 1 : 0;
}

// Whether Cambios would be allowed on that stored certificate.
bool editable(const CertificadoConFolio &r) {
    const Session &s = session();
    // A consult-only user never edits. Otherwise the access profile and the two stored flags
    // decide.
    if (s.UsuarioActual.soloConsulta()) return false;
    return capture::fnPermiteCambioBorrado(s.iPerfilAcceso, r.bloqueoE, r.bloqueoF);
}

void informa(const QString &text) {
    mensaje(text, ui::Icon::Information, ui::Buttons::OK, QString());
}

// The sheet-type check after Yes: the stored sheet type against the one chosen.
int revisaTipoHoja(const CertificadoConFolio &r) {
    // Only a stored original ("1", untrimmed) chosen now as sheet "2" falls back to consulting.
    // Every other path answers kFolioEditar, most of them after a box that describes the pair.
    const QString s = session().sTipoHojaSel;
    const QString crudo = r.DEFTIPFORM.toString();
    const QString t = crudo.trimmed();
    if (crudo == QLatin1String("1") && s == QLatin1String("2")) {
        informa(
            QStringLiteral("El certificado que está intentando editar ya fué capturado desde "
                           "un formato ORIGINAL, por lo tanto no se permitirá la edición"));
        return kFolioConsultar;
    }
    if (t == QLatin1String("2") && s == QLatin1String("1")) {
        informa(
            QStringLiteral("Este certificado fué capturado desde una hoja verde o "
                           "fotocopia, favor de completar los datos de REGISTRO CIVIL, con "
                           "los datos contenidos en el formato ORIGINAL"));
        return kFolioEditar;
    }
    if (t == QLatin1String("1") && s == QLatin1String("1")) {
        informa(
            QStringLiteral("El certificado ya fué capturado previamente desde original, "
                           "corrija los datos si es necesario"));
        return kFolioEditar;
    }
    if (t == QLatin1String("2") && s == QLatin1String("2")) {
        informa(
            QStringLiteral("El certificado ya fué capturado previamente desde hoja verde o "
                           "fotocopia, corrija los datos si es necesario"));
        return kFolioEditar;
    }
    // A null or blank stored type asks for the data to be captured again.
    if (r.DEFTIPFORM.isNull() || t.isEmpty()) {
        informa(
            QStringLiteral("El certificado capturado previamente no contiene datos de hoja "
                           "capturada, capture la información actualizada"));
        return kFolioEditar;
    }
    bool numerico = false;
    const double v = t.toDouble(&numerico);
    // A stored type that is not a number is not valid data either.
    if (!numerico || (v != 1 && v != 2)) {
        informa(
            QStringLiteral("El certificado capturado previamente no contiene datos válidos "
                           "de hoja capturada, capture la información actualizada"));
        return kFolioEditar;
    }
    return kFolioEditar;
}

bool seriesInvalida(const QString &f) {
    // Folios whose first two characters are 00 to 03 are refused as an invalid series.
    const QString s = f.left(2);
    return s == QLatin1String("00") || s == QLatin1String("01") || s == QLatin1String("02") ||
           s == QLatin1String("03");
}

// Checks 1 to 4 of the folio, both modes; false after the message.
bool revisaFolio(Contexto &ctx, const QString &f) {
    // Interactively the refusal keeps the focus and beeps. Silently it only shows the box and
    // fails.
    auto rechazo = [&ctx](const QString &text) {
        if (!ctx.silent) {
            ctx.cancel = true;
            ui::ui().beep();
        }
        mensaje(text);
        return false;
    };
    if (f.trimmed().isEmpty()) {
        rechazo(QStringLiteral("El Folio no puede ir sin datos....."));
        // The focus is set back on the folio box explicitly, on top of the cancel.
        if (!ctx.silent) ctx.c.form().setFocus(CaptureController::txtId(0));
        return false;
    }
    if (seriesInvalida(f))
        return rechazo(QStringLiteral("La serie de inicio del Folio es inválido"));
    // Only short folios are refused here. A longer text passes this check.
    if (f.size() < 9) return rechazo(QStringLiteral("El Folio debe ser de 9 dígitos"));
    // The first two characters are compared as text with the last two digits of the configured
    // year. With year 2024, folio "25…" is refused and "23…" passes.
    if (f.left(2) > session().sAnoActual.mid(2, 2))
        return rechazo(
            QStringLiteral("El año del folio del Certificado de Defunción \rno puede "
                           "ser MAYOR al configurado en la base de datos"));
    return true;
}

bool reglaFolio(Contexto &ctx) {
    CaptureController &c = ctx.c;
    // Interactively the folio is checked only while adding a new record. In the silent pass it is
    // always checked.
    if (!ctx.silent && !c.bModoAlta) return true;
    const QString f = ctx.campo();
    if (!revisaFolio(ctx, f)) return false;
    if (ctx.silent) return true;  // a stored folio is the check before saving's concern

    // The duplicate search and its dialogs run only interactively, after checks 1 to 4 have
    // passed.
    const ResultadoFolio r = ValidaFolio(c, f, false);
    switch (r.respuesta) {
    case kFolioEditar:
        // The chosen stored certificate replaces the capture in progress: the sheet-type step is
        // left first, then the record is shown, and in edit mode it is opened for edit.
        c.cancela_desde_TipoHoja();
        muestraCertificado(c, r.elegido);
        c.ValidaFolioEditar(session().sTipoHojaSel, QString());
        return true;
    case kFolioConsultar:
        c.cancela_desde_TipoHoja();
        muestraCertificado(c, r.elegido);
        return true;
    // When the search is cancelled, the focus goes back to the folio box if it is enabled, and the
    // field is refused.
    case kFolioCancelado:
        if (c.txtOn(0)) {
            c.form().setFocus(CaptureController::txtId(0));
            c.bCambioPorCodigo = true;
            return ctx.rechaza();
        }
        return true;
    default:
        // No duplicate was chosen: an older folio year only draws a notice, and the capture moves
        // on.
        ValidaFolio2(f);
        ctx.pasa();
        return true;
    }
}

bool reglaFolioControl(Contexto &ctx) {
    const QString t = ctx.campo().trimmed();
    if (t.isEmpty()) {
        if (!ctx.silent) {
            ctx.cancel = true;
            ui::ui().beep();
        }
        mensaje(QStringLiteral("El Folio de Control no puede ir sin datos"));
        return false;
    }
    // The control folio is stored padded to nine characters: "123" becomes "000000123". Longer
    // texts are kept whole.
    ctx.escribe(109, t.rightJustified(9, QLatin1Char('0')));
    if (!ctx.silent) ctx.pasa();
    return true;
}

}  // namespace

bool certificadosConFolio(const QString &folio, std::vector<CertificadoConFolio> *out) {
    // The list is emptied first, so after a failure the caller sees no rows.
    out->clear();
    QSqlQuery q(db::cnBD());
    q.setForwardOnly(true);
    QSqlError err;
    if (!db::execQuery(q,
                       QStringLiteral("SELECT rowid, CEDOCAPT, DEFFOLIOCO, DEFTIPFORM, "
                                      "DEFCAUSABAS, DEFFECH_DEF, DEFMODIFICABE, DEFMODIFICABF "
                                      "FROM DEFUNCIONES WHERE DEFFOLIO = ? ORDER BY rowid"),
                       {folio}, &err)) {
        // A failed query shows the database error in its own box and reports false.
        ui::ui().msgBox(db::errorText(err), ui::Icon::Critical, ui::Buttons::OK, tituloRegla());
        return false;
    }
    while (q.next()) {
        CertificadoConFolio r;
        r.rowid = q.value(0).toLongLong();
        r.CEDOCAPT = q.value(1).toString();
        r.DEFFOLIOCO = q.value(2).toString();
        r.DEFTIPFORM = q.value(3);
        r.DEFCAUSABAS = q.value(4);
        r.DEFFECH_DEF = q.value(5).toString();
        // Each record's two lock flags are read as 0 or 1 and used later by editable().
        r.bloqueoE = estadoCasilla(q.value(6));
        r.bloqueoF = estadoCasilla(q.value(7));
        out->push_back(r);
    }
    return true;
}

ResultadoFolio ValidaFolio(capture::CaptureController &c, const QString &sFolio, bool silent) {
    // The silent pass never searches and returns a default-built result.
    if (silent) return {};
    std::vector<CertificadoConFolio> filas;
    // If the search fails, the database box has already been shown and the folio counts as
    // cancelled.
    if (!certificadosConFolio(sFolio, &filas)) return {kFolioCancelado, 0};
    const int n = static_cast<int>(filas.size());
    if (n == 0) return {};
    ui::ui().beep();
    const int perfil = session().iPerfilAcceso;

    if (n == 1) {
        const CertificadoConFolio &r = filas.front();
        // Profiles 3 and 4 only see the short notice, and the folio is cancelled.
        if (perfil == 3 || perfil == 4) {
            mensaje(kCabezaUno + lineasCortas(sFolio, r));
            return {kFolioCancelado, 0};
        }
        // A record that cannot be edited offers only consulting (OK) or cancelling.
        if (!editable(r)) {
            const ui::Answer a = mensaje(kCabezaUno + lineas(sFolio, r) + kColaConsulta,
                                         ui::Icon::Exclamation, ui::Buttons::OKCancel);
            return a == ui::Answer::OK ? ResultadoFolio{kFolioConsultar, r.rowid}
                                       : ResultadoFolio{kFolioCancelado, 0};
        }
        const ui::Answer a = mensaje(kCabezaUno + lineas(sFolio, r) + kColaUno,
                                     ui::Icon::Exclamation, ui::Buttons::YesNoCancel);
        if (a == ui::Answer::No) return {kFolioConsultar, r.rowid};
        // Any answer other than Yes or No, closing the box included, cancels.
        if (a != ui::Answer::Yes) return {kFolioCancelado, 0};
        return {revisaTipoHoja(r), r.rowid};
    }

    // Several matches are shown one box at a time, in rowid order. Cancel moves on to the next.
    // iBuscaMultiplePaso holds the number of the box last answered, and running out of records
    // cancels.
    for (int i = 1; i <= n; ++i) {
        const CertificadoConFolio &r = filas[i - 1];
        const QString titulo = QStringLiteral("DUVO - REGISTRO %1 DE %2").arg(i).arg(n);
        const QString cabeza = cabezaVarios(sFolio, i, n) + lineas(sFolio, r);
        if (editable(r)) {
            const ui::Answer a = mensaje(cabeza + kColaVarios, ui::Icon::Exclamation,
                                         ui::Buttons::YesNoCancel, titulo);
            c.iBuscaMultiplePaso = i;
            if (a == ui::Answer::Yes) return {revisaTipoHoja(r), r.rowid};
            if (a == ui::Answer::No) return {kFolioConsultar, r.rowid};
        } else {
            const ui::Answer a = mensaje(cabeza + kColaConsulta, ui::Icon::Exclamation,
                                         ui::Buttons::OKCancel, titulo);
            c.iBuscaMultiplePaso = i;
            if (a == ui::Answer::OK) return {kFolioConsultar, r.rowid};
        }
    }
    return {kFolioCancelado, 0};
}

void ValidaFolio2(const QString &sFolio) {
    // The folio is only compared with the configured year and is never refused here. The refusal
    // for a later year belongs to revisaFolio.
    const QString anio = session().sAnoActual;
    if (sFolio.left(2) < anio.mid(2, 2))
        mensaje(QStringLiteral("El modelo de certificado que está capturando (") + sFolio.left(2) +
                    QStringLiteral(") es MENOR al año configurado  \r para esta base de datos (") +
                    anio + QStringLiteral("), sin embargo se permitirá su captura."),
                ui::Icon::Information);
}

void muestraCertificado(capture::CaptureController &c, qint64 rowid) {
    // The open selection may not hold the record. In that case the stored selection is cleared and
    // every certificate is reopened before seeking again.
    if (!c.rsCertDef.setBookmark(rowid)) {
        // The selection in force does not hold it: browse every certificate.
        Session &s = session();
        s.sSQLCertDef.clear();
        s.sSQLCertDefBinds.clear();
        if (c.prAbreRsCertDef(QStringLiteral("Select * From DEFUNCIONES")))
            c.rsCertDef.setBookmark(rowid);
    }
    // The location is updated and the old data cleared before the record is shown. The
    // multiple-match counter then goes back to 0.
    c.Actualiza_Ubicacion();
    c.LimpiaDatos_CertDef();
    c.prMuestraCertDef();
    c.iBuscaMultiplePaso = 0;
}

void registraFolio(TablaReglas &t) {
    // Index 0 is the folio and 109 the control folio, the same box reglaFolioControl writes its
    // padded value into.
    t.texto(0, reglaFolio);
    t.texto(109, reglaFolioControl);
}

}  // namespace duvo::death_rules
