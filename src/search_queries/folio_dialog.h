#pragma once
// The folio and date re-entry of a new death certificate: before the insert the
// operator keys the folio and the date of death again, blind, and the dialog
// compares them with what the capture window holds. Only the answer 1 (both
// equal) lets the save go on.
//
// The answer is returned and left in session().iResultadoFolFN. The dialog is
// opened through a FolioDialogOpener: the program shows the modal window
// (folio_dialog_window.h), tests install ScriptedFolioOpener
// (folio_dialog_scripted.h).

#include "common/service_slot.h"

#include <QString>

class QWidget;

namespace duvo::search {

// The answers (iResultadoFolFN).
enum FolioResult : int {
    kFolioCancelled = 0,  // Cancelar or Esc, or closed before any Aceptar
    kFolioEqual = 1,      // folio and date of death equal to the capture window's
    kFolioDiffers = 2,
    kDateDiffers = 3,
    kBothDiffer = 4,
};

// Aceptar's comparison: the answer and, for a difference, the first line of
// the question. Folios are compared trimmed; dates trimmed as the masked boxes
// show them, slashes and prompt characters included.
struct FolioComparison {
    int answer = kFolioEqual;
    QString line;  // empty for kFolioEqual
};
FolioComparison compareFolioAndDate(const QString &captureFolio, const QString &captureDate,
                                    const QString &keyedFolio, const QString &keyedDate);

// The Yes/No question shown on a difference (lines separated by a lone CR).
QString folioDifferenceQuestion(const QString &firstLine);

// The check made when the folio box is left: the message that refuses it
// (empty when it is accepted) and, when accepted, the folio written as nine
// digits with leading zeros in *formatted. Characters other than digits do not
// count.
QString checkFolio(const QString &text, QString *formatted = nullptr);

const QString &folioCaption();  // "Validación", the dialog's caption
const QString &folioTitle();    // "Validación DUVO", the title of its boxes

// ---- opening ----
struct FolioRequest {
    QString folio;   // the capture window's folio box, txtdatos(0)
    QString fecha;   // the capture window's date-of-death box, mskDatos(1), as shown
    QWidget *parent = nullptr;
};

class FolioDialogOpener {
public:
    virtual ~FolioDialogOpener() = default;
    // Asks for the folio and date again; returns the answer once the dialog has
    // closed (0 when it was closed before any Aceptar).
    virtual int open(const FolioRequest &request) = 0;
};

// The opener slot: the window library registers the modal dialog as the default.
ServiceSlot<FolioDialogOpener> &folioDialogOpenerSlot();
inline FolioDialogOpener &folioDialogOpener() { return folioDialogOpenerSlot().get(); }
// Installs an opener; nullptr goes back to the default. Does not take ownership.
inline void setFolioDialogOpener(FolioDialogOpener *opener) { folioDialogOpenerSlot().install(opener); }

// Sets session().iResultadoFolFN to 0, opens the dialog through the installed
// opener and leaves its answer there; returns it. The dialog writes nothing to
// the database.
int askFolioAndDate(const QString &folio, const QString &fecha, QWidget *parent = nullptr);

}  // namespace duvo::search
