#pragma once
// The pick lists of the fetal capture window: each coded item is chosen from
// a drop-down list filled from one catalogue of the working database. This
// file reads the catalogues into plain entry lists (the window copies them
// into its combo boxes), finds the entry of a stored code again, and holds the
// two small helpers that the window's field handlers share: the integer value
// of a text and the key filter of the text boxes.
//
// Every list starts with the blank entry (item data -1, "no choice") and then
// holds the catalogue's rows in the order of their key, so the entries and
// every rule that names an entry by its key read the same whatever order the
// database returns the rows in.

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVector>
#include <optional>

namespace duvo::fetal_capture {

// Item data of the blank entry.
inline constexpr int kEntradaVacia = -1;

struct EntradaLista {
    QString texto;  // shown: the row's key (or code), " - " and its name
    int clave = kEntradaVacia;  // item data: the catalogue row's id
    bool operator==(const EntradaLista &o) const { return texto == o.texto && clave == o.clave; }
};
using ListaFetal = QVector<EntradaLista>;

// The twenty catalogue loaders of the fetal module.
enum class Cargador {
    CertificadoPor,        // sbLlenaCboCertificadoPor     TipoCertificadoPor_tcp
    Ocupacion,             // sbLlenaCboOcupacion          TipoDeOcupacion_tdo
    Escolaridad,           // sbLlenaCboEscolaridad        TipoDeEscolaridad_tes
    EstadoConyugal,        // sbLlenaCboEstadoConyugal     TipoEstadoConyugal_tec
    Nacionalidad,          // sbLlenaCboNacionalidad       TipoDeNacionalidad_tdn
    CausaFue,              // sbLlenaCboCausaFue           TipoCausaMuFetal_tcm
    ParentescoAgresor,     // sbLlenaCboParentescoAgresor  TipoParentescoAfectado_tpa
    ParentescoInformante,  // sbLlenaCboParentescoInformante (the same list)
    Afiliacion,            // sbLlenaCboAfiliacion         CATDEREC, less two affiliations
    SiNo,                  // sbLlenaCboSiNo               TipoSiNo_tsn, every row
    Procedimiento,         // sbLlenaCboProcedimiento      TipoProcedimientoExpParto_tpr
    Aborto,                // sbLlenaCboAborto             TipoDeAbortos_tab
    QuienAtendio,          // sbLlenaCboQuienAtendio       TipoQuienAtendioExpParto_tqa
    Sitio,                 // sbLlenaCboSitio              TipoInstitucionesDeSalud_tis
    EstadoPiel,            // sbLlenaCboEstadoPiel         TipoEdoPielProducto_tep
    MuerteOcurrio,         // sbLlenaCboMuerteOcurrio      TipoMuerteFetalOcu_tmf
    EmbarazoFue,           // sbLlenaCboEmbarazoFue        TipoDeEmbarazo_tem
    SiNoClave,             // sbLlenaCboSiNoClave          TipoSiNo_tsn, ids 1 and 2, code shown
    ProductoEmbarazo,      // sbLlenaCboProductoEmbarazo   TipoProductoEmbarazo_tpm, code shown
    Sexo,                  // sbLlenaCboSexo               TipoDeSexo_tds, code shown
};

// The catalogue a loader reads.
struct DefCargador {
    Cargador cargador;
    const char *nombre;   // the loader's name (sbLlenaCbo...)
    const char *tabla;
    const char *llave;    // id column: the item data
    const char *codigo;   // column shown before the name; the id column when the list shows the id
    const char *texto;    // name column
};
const DefCargador &defCargador(Cargador c);
const QVector<DefCargador> &cargadores();

// Fills a list from its catalogue: the blank entry, then one entry per row in
// the order of the id. A row whose id is not a whole number is left out; a
// null name shows as empty. The affiliation list leaves out the keys of
// `afiliacionesExcluidas()`. False with err set on a database error (the list
// then holds the blank entry only).
bool cargaLista(QSqlDatabase db, Cargador c, ListaFetal *out, QSqlError *err = nullptr);

// The two affiliations the list does not offer. The setting
// CapturaFetal/AfiliacionesExcluidas (a list of LLAVEDER keys) names them;
// without the setting they are the 11th and 12th rows of CATDEREC in key
// order. With fewer rows, those that exist.
QList<int> afiliacionesExcluidas(QSqlDatabase db, QSqlError *err = nullptr);
inline constexpr const char *kSettingAfiliacionesExcluidas = "CapturaFetal/AfiliacionesExcluidas";

// Position of the entry carrying `codigo` (the first of them), or 0 (the blank
// entry) for a code of 0 or less or one that no entry carries; -1 for an empty
// list. The window selects that position once, so the list's own rule runs once.
int sbBuscaValorCbo(const ListaFetal &lista, int codigo);

// Integer value of a text: the number it holds, blanks around it ignored, a
// fraction rounded to the nearest integer (halves to the even one); 0 for an
// empty text, a text that is no number and a value outside -32768..32767.
int fnValorEntero(const QString &texto);

// The key filter of the window's text boxes (sbValidaTecla), for one typed
// character and the box's field-type letter.
struct ResultadoTecla {
    QChar caracter;       // the character that reaches the box (after upper-casing)
    bool cancelada = false;  // the key goes nowhere
    bool tabulador = false;  // Enter: the focus moves on as Tab does; the key passes too
    bool beep = false;
    QChar tipo;           // the field-type letter, upper-cased
};
// Types: "A" letters (with ñ, accented vowels and the acute accent), "X" letters,
// digits and space, "E" digits, "D" digits and one ".", "C" letters and digits,
// "Z" letters, digits, space and common punctuation; any other type refuses
// every key with a beep. Enter and Backspace pass with every type. The box's
// text is read only by type "D".
ResultadoTecla sbValidaTecla(QChar caracter, QChar tipo, const QString &textoCaja,
                             bool mayusculas);

}  // namespace duvo::fetal_capture
