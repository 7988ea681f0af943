#pragma once
// The choosers of the tools: the folder the backups and the sends write into,
// the statistics-office database to open. A cancelled choice is reported as
// the error it is (information box titled "Herramientas DUVO", the cancel's
// number and description) and gives the empty text.

#include <QString>

namespace duvo::ui {

// Asks for a folder with the folder dialog of ui() (title "Envío", starting
// in Datos) and returns it without a final separator. A cancelled dialog is
// reported (information box titled "Herramientas DUVO", the cancel's number
// and description) and gives the empty text.
QString fnSeleccionaCarpeta();

// Asks for an Access-named database (*.mdb) of the statistics office with the
// open-file dialog of ui() (title "Base de datos de INEGI", starting in
// Datos); its full path, or empty.
QString fnSeleccionaBaseINEGI();

// The open-file dialog of the receptions: the title ("Recepción" when empty),
// the start folder (Datos when empty) and the filter (the zip archives, then
// every file, when empty), either in the dialog's own form or written as
// "Description|pattern" (as "Archivo MMDS(*.lot)|*.lot"). The full path
// chosen, or kSeleccionCancelada ("2") when the dialog was cancelled.
QString fnSeleccionaArchivo(const QString &titulo = {}, const QString &carpeta = {},
                            const QString &filtro = {});
inline const QString kSeleccionCancelada = QStringLiteral("2");

// The number a cancelled choice reports.
inline constexpr int kCancelaSeleccion = 32755;

}  // namespace duvo::ui
