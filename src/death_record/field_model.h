#pragma once
// The death certificate's field model: which control of the capture window
// (txtdatos, mskDatos, chkOpcion, Label5) holds which column of DEFUNCIONES, in
// which form the value is stored, how wide it is, where its catalogue
// description comes from and which caption it carries on the form.
//
// This one table drives loading a row into a record buffer, saving a buffer
// (insert and update) and building the capture window. Its order is the order
// in which a stored certificate is copied into the window: every place's state
// before its municipality, locality, colonia and jurisdiction, the site before
// the unit and the CLUES, the age key before the age, each cause time unit
// before its duration, and the presumed violence type before the accident
// fields. The window's change reactions rely on that order.

#include <QString>
#include <QStringList>
#include <vector>

namespace duvo::death_record {

// The control arrays of the capture window.
enum class ControlKind {
    Txt,    // txtdatos(0..120)
    Msk,    // mskDatos(0..4): 0 birth, 1 death, 3 certification, 4 registration date; 2 hour
    Chk,    // chkOpcion(0..6)
    Label,  // Label5(4): the sheet type, shown only
};

inline constexpr int kNumTxt = 121;
inline constexpr int kNumMsk = 5;
inline constexpr int kNumChk = 7;

// How a column's value is stored.
enum class StorageForm {
    Text,    // the box's text as keyed, empty text for an empty box
    Number,  // a number (DEFPESOKG, DEFPESOM, DEFTALLA_MT, DEFTALLA_CM, DEFEDAD)
    Date,    // the date box's text "dd/mm/yyyy", "__/__/____" when untouched
    Hour,    // the hour box's text "hh:mm", "__:__" when untouched
    Check,   // "0" or "1"
    None,    // control bound to no column (chkOpcion(0), chkOpcion(1), txtdatos(111))
    SheetType,  // Label5(4): DEFTIPFORM, stored from the chosen sheet type
};

// Kind of catalogue behind a code field.
enum class CatalogKind {
    None,
    Code,          // a plain catalogue: table, key column, text column
    State,         // CatEstados
    Municipality,  // CATMPO within the state of parentState
    Locality,      // CATLOCAL within parentState, parentMunicipality
    Jurisdiction,  // CATJURISD within the state of parentState
    Icd10,         // CatCIE10, text column Nombre
};

// An identity of a field: its array and index.
struct FieldId {
    ControlKind kind = ControlKind::Txt;
    int index = -1;
    bool operator==(const FieldId &o) const { return kind == o.kind && index == o.index; }
    bool valid() const { return index >= 0; }
};

// Sections of the form (fraCertDef(0..4)); -1 outside the frames.
inline constexpr int kOutsideFrames = -1;

struct FieldDef {
    ControlKind kind;
    int index;
    const char *column;    // column of DEFUNCIONES; nullptr when bound to none
    int width;             // maximum length of the box (0 for check boxes)
    StorageForm form;
    int section;           // fraCertDef index, or kOutsideFrames
    const char *item;      // printed item number ("11.4"), "" for the window's own fields
    const char *caption;   // the label beside the control
    const char *heading;   // group heading above the item, "" when none
    const char *unit;      // unit caption after the box ("(Kgs.)"), "" when none
    // Catalogue description.
    CatalogKind catalog;
    const char *catTable;   // table of a Code catalogue
    const char *catKey;     // key column
    const char *catText;    // column shown ("Descrip", "Nombre", "NOM_UNI")
    int lblDatos;           // lblDatos index of the description label, -1 none
    int parentState;        // txtdatos index of the state (place fields), -1 none
    int parentMunicipality; // txtdatos index of the municipality (localities), -1 none
    // Design properties.
    bool key;        // one of the ten key columns
    bool followUp;   // a new record receives it from the follow-up update
    bool hidden;
    bool disabled;
    bool multiline;

    FieldId id() const { return {kind, index}; }
    QString columnName() const { return column ? QString::fromLatin1(column) : QString(); }
    QString captionText() const { return QString::fromUtf8(caption); }
    QString headingText() const { return QString::fromUtf8(heading); }
    QString unitText() const { return QString::fromUtf8(unit); }
    bool bound() const { return column != nullptr; }
};

// Every control of the field model, in the order of the copy into the window.
// Includes the unbound chkOpcion(0), chkOpcion(1) (at their places in the copy)
// and txtdatos(111) (last).
const std::vector<FieldDef> &camposCertDef();

// The field of a control; nullptr for an index outside its array.
const FieldDef *campo(ControlKind kind, int index);
inline const FieldDef *campo(FieldId id) { return campo(id.kind, id.index); }
inline const FieldDef *txtCampo(int i) { return campo(ControlKind::Txt, i); }
// The field bound to a column (any case); nullptr when none.
const FieldDef *campoPorColumna(const QString &column);

// A field's name in messages: its caption without the closing colon, or for
// the boxes of the cause grid its row and column, followed by its unit.
QString nombreCampo(const FieldDef &f);

// Whether a value fits its field as the table above sets it, whichever road it
// came by: a text of at most `width` characters; in a number field, a value
// that reads as a number lies between 0 and the largest the box holds (999 for
// three digits). False with a message naming the field.
bool cabeEnCampo(const FieldDef &f, const QString &valor, QString *problema);

// The ten key columns of DEFUNCIONES in the primary key's order.
const QStringList &columnasLlave();

// ---- the cause grid (item 20) ----
// Printed row k (0..5: "I  a) " .. "II  2) "), line e (0 first, 1 second entry),
// field f (0 description, 1 time unit, 2 time amount, 3 ICD-10 code).
inline constexpr int kCausaPrimerIndice = 35;
inline constexpr int kCausaBasica = 83;
inline int causaIndice(int k, int e, int f) { return kCausaPrimerIndice + 8 * k + 4 * e + f; }
// Caption of printed row k.
QString causaRenglon(int k);
// Column headings of the grid: "Descripción de las Causas Múltiples", "Tiempo", "Causa".
const QStringList &causaEncabezados();
// The headings under "Tiempo": the interval's unit (with its description) and
// its amount, so a line such as "3 AÑOS 2" cannot be misread.
const QStringList &causaSubencabezados();

// Texts of the form's section frames fraCertDef(0..4).
const QStringList &marcosCertDef();

// Captions of the option boxes chkOpcion(0..6).
QString chkCaption(int index);

}  // namespace duvo::death_record
