#pragma once
// The fetal capture window's field model: every control named after its item
// of the paper form (txt_ text boxes, cbo_ lists, the pickers dtpFecha_8,
// dtpHr_8 and dtpFecha_37), its frame, caption and maximum length, the list's
// loader and the DEFFETAL column it feeds, and the two copies between the
// window and the record:
//   window -> record buffer (AsignaVariables, before a save);
//   stored row -> window (loading a certificate: text rule and list rule).
//
// The window's values travel as a FormaFetal: texts by control name, the item
// data of each list's selected entry, and the pickers' values. The window
// fills one from its controls and writes one back; the rules and the
// whole-certificate check work on it without widgets.

#include <QDate>
#include <QMap>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QTime>
#include <climits>
#include <vector>

#include "fetal_capture/pick_lists.h"
#include "fetal_capture/record.h"

namespace duvo::fetal_capture {

// Selection of a list that has no entry selected (list index -1).
inline constexpr int kSinSeleccion = INT_MIN;

enum class TipoControl { Texto, Lista, Fecha, Hora };

struct ControlFetal {
    const char *nombre;       // txtFolio, txt_2, cbo_1, dtpFecha_8 ...
    TipoControl tipo;
    const char *item;         // item of the paper form ("5.2"), "folio" for txtFolio
    int marco;                // pnl01..pnl05 as 1..5; 0 for the folio box
    int ancho;                // maximum length of a text box; 0 otherwise
    const char *caption;      // caption beside the control on the window ("" none)
    const char *columna;      // DEFFETAL column; for a picker the first of its parts
    Cargador cargador;        // the list's loader (lists only)
    bool multilinea;          // the cause descriptions

    QString name() const { return QString::fromLatin1(nombre); }
    QString captionText() const { return QString::fromUtf8(caption); }
};

// Every control of the field model in the order of the paper form: the folio
// box, 51 text boxes, 29 lists and 3 pickers.
const std::vector<ControlFetal> &controlesFetal();
const ControlFetal *controlFetal(const QString &nombre);
// The 29 lists in the order in which the window fills them (CargaCombos).
const QStringList &listasEnOrdenDeCarga();
// Captions of the frames pnl01..pnl05 (index 1..5).
QString captionMarco(int marco);

// What the window shows.
struct FormaFetal {
    QMap<QString, QString> texto;  // text boxes by control name, as shown (untrimmed)
    QMap<QString, int> lista;      // item data of each list's selected entry:
                                   // kEntradaVacia for the blank entry, kSinSeleccion for none
    QDate fecha8;   // dtpFecha_8
    QTime hora8;    // dtpHr_8 (its time of day)
    QDate fecha37;  // dtpFecha_37
    // The stored parts of a date or hour that make no calendar value (a null
    // part, a 99 of a certificate made elsewhere): the picker cannot hold them,
    // so it is left without a value (invalid date or time) and a save writes
    // these parts back unchanged. Empty when the stored value was valid.
    QStringList partesFecha8, partesHora8, partesFecha37;
    // The stored text of a list column whose value no entry of the list
    // carries (the list shows its blank entry): while the list stays on its
    // blank entry a save writes this text back unchanged. Only the lists
    // loaded so; the controller drops a list's text once it is chosen anew.
    QMap<QString, QString> listaGuardada;

    // An empty window: every box empty, every list on its blank entry, the
    // pickers on `hoy`/`ahora` as clearing the window leaves them.
    static FormaFetal vacia(const QDate &hoy, const QTime &ahora);

    QString txt(const QString &control) const { return texto.value(control); }
    // The selected entry's item data; kSinSeleccion for a list not in the form.
    int cbo(const QString &control) const { return lista.value(control, kSinSeleccion); }
    bool operator==(const FormaFetal &o) const;
};

// A text with the spaces at both ends removed (tabs and line breaks stay).
QString quitaEspacios(const QString &s);

// AsignaVariables: copies the window into the buffer. The folio goes as shown;
// texts without their outer spaces; each list's item data (the blank entry as
// 0; a list with no selection leaves its field as it was); the pickers' parts
// (a picker without a value writes its stored parts back; a list on its blank
// entry with a stored text in listaGuardada writes that text back); the
// record's state field takes sEstadoActual.
// Sheet type, user and stamps are not touched.
void AsignaVariables(const FormaFetal &forma, const QString &sEstadoActual, RegistroFetal *r);

// The window's values for a stored row (any query selecting DEFFETAL's columns;
// a missing column counts as null). Texts as stored, null as empty; each list
// takes its column's whole number, and null, 0 or a text that is no number
// give the blank entry (the window selects the entry with sbBuscaValorCbo,
// which also falls back to the blank entry for a key no entry carries); dates
// and hour from their parts, each null part as 0. The folio box takes FETFOLIO.
FormaFetal formaDesdeFila(const QSqlRecord &fila);

}  // namespace duvo::fetal_capture
