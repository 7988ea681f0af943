/*
 * Checks a folio and death date typed on capture against the values keyed again, and builds the
 * texts shown when they differ. It also validates and pads a typed folio and opens the folio
 * dialog through a replaceable service slot. askFolioAndDate stores the dialog's answer in the
 * session as well as returning it.
 */
#include "search_queries/folio_dialog.h"

#include "common/session.h"

namespace duvo::search {

FolioComparison compareFolioAndDate(const QString &captureFolio, const QString &captureDate,
                                    const QString &keyedFolio, const QString &keyedDate) {
    FolioComparison c;
    // Both comparisons ignore surrounding blanks only.
    if (captureFolio.trimmed() != keyedFolio.trimmed()) {
        c.answer = kFolioDiffers;
        c.line = QStringLiteral("Folio diferente al capturado");
    }
    if (captureDate.trimmed() != keyedDate.trimmed()) {
        // When the folio already differs, a differing date raises the answer to kBothDiffer and
        // replaces the line.
        if (c.answer == kFolioDiffers) {
            c.answer = kBothDiffer;
            c.line = QStringLiteral("Folio y fecha de defunción del fallecido diferentes");
        } else {
            c.answer = kDateDiffers;
            c.line = QStringLiteral("Fecha de defunción del fallecido diferente");
        }
    }
    return c;
}

QString folioDifferenceQuestion(const QString &firstLine) {
    // The lines are separated by bare CR characters, with a blank line after the first.
    return firstLine + QStringLiteral("\r\rVerificar los datos\rPresione Si para corregir, No "
                                      "para regresar a la captura del certificado");
}

QString checkFolio(const QString &text, QString *formatted) {
    QString digits;
    // Only digits are kept, so "12-34" is read as 1234.
    for (const QChar c : text.trimmed())
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    if (digits.isEmpty()) return QStringLiteral("Este campo no puede ir sin datos");
    bool nonZero = false;
    for (const QChar c : digits) nonZero = nonZero || c != QLatin1Char('0');
    if (!nonZero) return QStringLiteral("El Folio no puede ser cero");
    // Nine digits with leading zeros; a longer number keeps all its digits.
    if (formatted) {
        while (digits.size() > 9 && digits.startsWith(QLatin1Char('0'))) digits.remove(0, 1);
        *formatted = digits.rightJustified(9, QLatin1Char('0'));
    }
    return {};
}

const QString &folioCaption() {
    static const QString t = QStringLiteral("Validación");
    return t;
}

const QString &folioTitle() {
    static const QString t = QStringLiteral("Validación DUVO");
    return t;
}

ServiceSlot<FolioDialogOpener> &folioDialogOpenerSlot() {
    // The slot is built once, on the first call.
    static ServiceSlot<FolioDialogOpener> slot("folioDialogOpener()");
    return slot;
}

int askFolioAndDate(const QString &folio, const QString &fecha, QWidget *parent) {
    Session &s = session();
    // The session holds the cancelled answer until open returns a value.
    s.iResultadoFolFN = kFolioCancelled;
    FolioRequest request;
    request.folio = folio;
    request.fecha = fecha;
    request.parent = parent;
    s.iResultadoFolFN = folioDialogOpener().open(request);
    return s.iResultadoFolFN;
}

}  // namespace duvo::search
