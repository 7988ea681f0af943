#pragma once
// The rules of the window "Informes" (frmRepDatProd) without its widgets: what
// each box's label shows, the check made when a box is left (with the picker a
// refused code opens) and the checks of "Pre&liminar". The window keeps the
// texts in a CamposCasos, calls these rules and shows what they leave.

#include <QSqlDatabase>
#include <QString>

#include <optional>

#include "common/ui/key_entry.h"
#include "reports/case_list.h"

namespace duvo::reportes {

// The code boxes by their index in the window's txtdatos array.
enum class CajaCasos { Estado = 0, Derecho = 1, Sitio = 2, Clues = 3, Municipio = 4 };

// A control the rules send the focus to.
enum class FocoCasos { Ninguno, Estado, Sitio, FechaInicial };

// What leaving a box gives.
struct SalidaCasos {
    bool acepta = true;                  // false: the box keeps the focus
    FocoCasos foco = FocoCasos::Ninguno;  // a control that takes the focus afterwards
    std::optional<QString> etiqueta;      // a label text that wins over the look-up's ("TODO")
};

// Titles of the window's boxes.
QString tituloReportesCertificado();  // "Reportes del Certificado de Defunción"
QString preguntaTerminarCasos();       // "¿Desea terminar esta operación?"

// The characters each box takes: letters and digits for the CLUES box, digits elsewhere.
ui::CharClass claseCajaCasos(CajaCasos caja);
// Maximum length of each box.
int largoCajaCasos(CajaCasos caja);

// The label of a code box for its current text (called at every change).
QString descripcionCajaCasos(CajaCasos caja, const CamposCasos &c);

// The check made when a code box is left; it may rewrite the fields (a
// formatted code, a picker's choice, an emptied CLUES).
SalidaCasos validaCajaCasos(CajaCasos caja, CamposCasos &c);
// The check made when a date box is left (0 start, 1 end).
SalidaCasos validaFechaCasos(int indice, CamposCasos &c);

// "Pre&liminar": the period checks, then the chosen list. False when nothing
// ran (the reason shown; *foco says where the focus goes).
bool preliminarCasos(QSqlDatabase db, ListaCasos lista, const CamposCasos &c, FocoCasos *foco = nullptr);

// "00#"-style formatting of a numeric code: a number written with at least
// `ancho` digits; any other text as it is.
QString formateaClave(const QString &texto, int ancho);

}  // namespace duvo::reportes
