#pragma once
// The earlier paper layout of the fetal death certificate (items 1 to 31) as
// the window frmDefFetales shows it: one text box txtDatos(i) per field, each
// with its item, caption, section (tab), DEFFETAL column, maximum length and
// the characters it takes; the description labels lblDatos(k) kept beside the
// coded boxes from the older catalogues; and the copies between a stored row
// and the boxes.
//
// The earlier form shares DEFFETAL with the current fetal window but keeps its
// own codes and catalogues: nothing here translates one set into the other.

#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "common/ui/key_entry.h"
#include "fetal_capture/record_store.h"

namespace duvo::earlier_fetal {

// The characters a box takes: digits, the hour box, addresses and
// descriptions, names, codes.
enum class Teclas { Digitos, Hora, Texto, Nombre, Codigo };

struct CajaAnterior {
    int indice;           // txtDatos(indice)
    const char *item;     // item of the paper form ("8 day", "15 I a)"), "folio"
    const char *caption;  // caption beside the box ("" none)
    const char *tooltip;  // "" none
    int seccion;          // tab 0..3; -1 for the folio box above the tabs
    const char *columna;  // DEFFETAL column
    int max;              // maximum length
    Teclas teclas;
    bool multilinea;  // the cause descriptions

    QString columnName() const { return QString::fromLatin1(columna); }
    QString captionText() const { return QString::fromUtf8(caption); }
    QString tooltipText() const { return QString::fromUtf8(tooltip); }
};

// Box indexes the window and the rules name.
inline constexpr int kFolio = 0;
inline constexpr int kSecciones = 4;

// Every box in the order of the form (the folio first, then section by section).
const std::vector<CajaAnterior> &cajasAnteriores();
// The box of that index; nullptr for an index the form does not use.
const CajaAnterior *cajaAnterior(int indice);
// The boxes of a section (tab) in the order of the form.
std::vector<int> cajasDeSeccion(int seccion);
// The tab captions, section 0 to 3.
QString captionSeccion(int seccion);

// ---- keys ----
// The characters a box takes now (the hour box: only ":" while it holds
// exactly two characters, digits otherwise).
ui::CharClass claseTeclas(int caja, const QString &textoCaja);
// The status-panel hint of a key typed into the box; empty for boxes without
// one. The hour box hints what its position takes.
QString pistaTecla(int caja, const QString &textoCaja);

// ---- a row and the boxes ----
// Box texts by index.
using ValoresCajas = QMap<int, QString>;

// The boxes of a stored row: each box its column's text, null as empty.
ValoresCajas cajasDesdeFila(const QSqlRecord &fila);
// The columns a save writes from the boxes (every box but the folio), texts
// without their outer spaces, in the order of the form.
fetal_capture::ColumnasFetales columnasParaGrabar(const ValoresCajas &cajas);
// The bound columns that DEFFETAL of that connection lacks (empty when every
// one is there); a database error goes to err.
QStringList columnasFaltantes(QSqlDatabase db, QSqlError *err = nullptr);

// ---- descriptions ----
// The labels that show descriptions or repeat data (sex and gestational age on
// the causes tab), for the window to create.
const std::vector<int> &etiquetasDescripcion();
// The label beside a box for its description; -1 when the box has none there.
int etiquetaDeCaja(int caja);

// What a change of a box writes: label texts by label index and, for the cause
// codes, the status-panel text.
struct Descripciones {
    QMap<int, QString> etiquetas;
    std::optional<QString> panel;
    bool vacio() const { return etiquetas.isEmpty() && !panel; }
};
// The descriptions that the change of a box brings, from its text (and the
// state and municipality boxes for places), read through the catalogue
// look-ups. A database error goes to err (the texts are then empty).
Descripciones describeCaja(int caja, const std::function<QString(int)> &texto,
                           QSqlError *err = nullptr);
// The boxes that have a description, in the order of the form.
const std::vector<int> &cajasConDescripcion();

// The six place labels (Actualiza_Ubicacion): the place of the expulsion
// (labels 20, 21, 22) and the mother's residence (50, 49, 48).
Descripciones describeUbicacion(const std::function<QString(int)> &texto, QSqlError *err = nullptr);

}  // namespace duvo::earlier_fetal
