#pragma once
// Opening the death certificate capture window over its browse set.

#include <QSqlError>
#include <QString>
#include <QVariantList>
#include <functional>

class QMdiArea;

namespace duvo::capture {

class frmCapCerDef;

// Opens (or brings back) the one capture window in `area`, in browse mode over
// every certificate in folio order, showing the first. Reports its own errors
// in a box titled "Certificados de Defunción". An open window in add or edit
// mode asks the Cancelar question first; No leaves it as it is.
void prAbreCapturaCertDef(QMdiArea *area);

// Replaces the window's browse set by a selection ("SELECT * FROM DEFUNCIONES
// <tail>" with '?' placeholders filled from binds; empty for every certificate)
// and shows its first certificate. False with err on a failed open: the set is
// then closed and empty and nothing on the window changed.
bool prAbreRsCertDef(frmCapCerDef &frm, const QString &sSQL, const QVariantList &binds = {},
                     QSqlError *err = nullptr);

// The open capture window, or nullptr.
frmCapCerDef *capturaCertDef();
// Closes the capture window (the fetal window's opener calls this before it
// opens). In add or edit mode the Cancelar question comes first; false when the
// operator kept the window open.
bool cierraCapturaCertDef();
// Runs first whenever the capture window is opened from the menu: the main
// window sets it to close the fetal window through its close question; false
// (the operator kept the fetal window) stops the opening.
std::function<bool()> &alAbrirCapturaCertDef();

}  // namespace duvo::capture
