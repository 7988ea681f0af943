#pragma once
// Opening the fetal death certificate capture window from the main window's
// menu (Captura, "Certificado de Muerte Fetal").

class QMdiArea;

namespace duvo::fetal_capture {

class frmCapCerDefFetal;

// Opens the one fetal capture window in `area` (or brings it back when it is
// open), its top-left corner at the work area's and as tall as the work area.
// A catalogue that cannot be read is reported and nothing is opened.
void prAbreCapturaFetal(QMdiArea *area);

// The open fetal capture window, or nullptr.
frmCapCerDefFetal *capturaFetal();

}  // namespace duvo::fetal_capture
