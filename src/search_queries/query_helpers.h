#pragma once
// The small helpers of the certificate search and query windows: the error box
// they all show, the test of whether a query yields certificates before a
// window commits to it, and the browse set of the capture window as those
// windows see it (BrowseTarget).

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>
#include <memory>

#include "common/db/database.h"
#include "common/ui/ui.h"

class QWidget;

namespace duvo::search {

// The capture window's browse set, as the search tools act on it. The capture
// window's controller implements it; the search tools never see its widgets.
class BrowseTarget {
public:
    virtual ~BrowseTarget() = default;
    // Certificates in the browse set.
    virtual int recordCount() const = 0;
    // Replaces the browse set by a selection "SELECT * FROM DEFUNCIONES <tail>"
    // ('?' placeholders filled from binds) and shows its first certificate.
    // False with err when it cannot be opened (the set is then empty).
    virtual bool reopen(const QString &sql, const QVariantList &binds, QSqlError *err) = 0;
    // Moves to the first certificate of the set (in folio order) whose row id is
    // in `rowids`; false, position unchanged, when the set holds none of them.
    virtual bool findFirstOf(const QSet<qint64> &rowids) = 0;
    // Moves to the first certificate of the set with that folio; past the end
    // when there is none.
    virtual void findFolio(const QString &folio) = 0;
    // Settles the position on a row and shows "n de N".
    virtual void updatePosition() = 0;
    // Shows the current certificate in the window.
    virtual void showCurrent() = 0;
    // Parent of the modal windows opened over the capture window.
    virtual QWidget *dialogParent() const { return nullptr; }
};

// Titles and texts shared by the search windows.
QString tituloConsultas();    // "Consultas"
QString textoSinCampo();      // "No ha seleccionado ningún campo para la consulta"
QString textoSinRegistros();  // "No hay registros que cumplan la condición establecida, verifique."

// The error box of the search and query windows: "The following Error
// occurred:", the description and "Number: " with the error's number; the
// pointer back to normal first, a beep, the OK button and the program's title.
// A run the user cancelled says only that (kConsultaCancelada); a run that
// failed for what a hand-written condition computed says so in Spanish
// (muestraErrorDeCorrida).
void prMuestraError(const QSqlError &err);
inline const QString kConsultaCancelada =
    QStringLiteral("Se canceló la consulta.");

// Shows the box of a run that the user cancelled, or that failed for what a
// hand-written condition computed (a text or a Like pattern past its limits,
// an integer overflow, an ESCAPE of more than one character ...), in Spanish,
// naming the cause; false, showing nothing, for any other error.
bool muestraErrorDeCorrida(const QSqlError &err);
// The text of that box for a failed run (not for a cancelled one); empty for
// an error a condition does not cause.
QString textoErrorDeCorrida(const QSqlError &err);

// A run of a query window's statements that the user may stop: a window with
// "Cancelar" after a second, the statements interrupted when it is pressed,
// and no value or pattern past the limits of a condition (LimitesCondicion).
// The condition typed by hand decides what they cost, so every run of it goes
// under one, from its first row to the last.
//
// While it lives only its cancel window takes the user's input: the boxes that
// tell how the run ended are shown after it is gone.
class CorridaCancelable {
public:
    explicit CorridaCancelable(QSqlDatabase db);
    bool cancelada() const { return vigilancia_.cancelada(); }

private:
    std::unique_ptr<ui::Ui::Cancelable> aviso_;
    db::Vigilancia vigilancia_;
};

// True when the query (a complete SELECT, values bound) yields at least one
// row. Otherwise says so ("La consulta creada no encontro registros ...") or,
// when the query fails, shows prMuestraError's box; false then. False at once,
// showing nothing, when bEjecutar is false.
bool fnConsultaConRegistros(QSqlDatabase db, const QString &sSQL, const QVariantList &binds,
                            bool bEjecutar = true);

// The same test, telling a query that found nothing from one that failed (or
// was cancelled): both are already reported when it returns, and a caller adds
// its own "nothing found" message only for the first.
enum class ConRegistros { Si, No, Error };
ConRegistros consultaConRegistros(QSqlDatabase db, const QString &sSQL, const QVariantList &binds);

// The test alone, showing nothing (err says why on Error), for a run under a
// CorridaCancelable; avisaConRegistros shows its boxes once the run is over.
ConRegistros pruebaConRegistros(QSqlDatabase db, const QString &sSQL, const QVariantList &binds,
                                QSqlError *err);
void avisaConRegistros(ConRegistros hay, const QSqlError &err);

}  // namespace duvo::search
