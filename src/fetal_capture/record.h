#pragma once
// One fetal death certificate as the capture stores it: the 95 columns of
// DEFFETAL that the fetal capture writes, in the order of its insert, and the
// record buffer RegistroFetal through which the capture window hands a
// certificate to the record store.
//
// Every column is written as text: a coded item as the decimal digits of the
// catalogue id chosen in its list (0 for the blank entry), a blank box as the
// empty text, never null.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace duvo::fetal_capture {

// What a column of DEFFETAL holds.
enum class TipoColumna {
    Llave,       // FETFOLIO, the folio as keyed
    Texto,       // a text box, trimmed of its outer spaces
    Codigo,      // a list's catalogue id, written as its decimal digits
    ParteFecha,  // day, month or year of a date picker
    ParteHora,   // hour or minute of the hour picker
    Usuario,     // USUAR_CRE, USUAR_MOD: the user's five-character name
    Sello,       // FETFEC_CRE, FETFEC_MOD: date, blank, time of the save
    Hoja,        // idTipoHojaCertificado: "1" original, "2" copy
    Estado,      // edo: the installation's state when the row was created
};

struct ColumnaFetal {
    const char *columna;
    TipoColumna tipo;
    const char *control;  // the window's control that feeds it; nullptr for stamps, sheet, state
    int ancho;            // width of a text column (its box's maximum length); 0 otherwise

    QString nombre() const { return QString::fromLatin1(columna); }
};

// The 95 columns in insert order.
const std::vector<ColumnaFetal> &columnasFetal();
// The column of that name (exact spelling), nullptr when the capture writes none.
const ColumnaFetal *columnaFetal(const QString &columna);
// Names of the 95 columns in insert order.
const QStringList &nombresColumnasFetal();

// The record buffer. Item fields are addressed by column name: texts for the
// Texto, ParteFecha and ParteHora columns, whole numbers for the Codigo columns
// (held as 32-bit integers, written with the same digits).
class RegistroFetal {
public:
    // Every text empty, every code 0.
    RegistroFetal();

    QString FETFOLIO;               // the key, as the folio box holds it
    QString idTipoHojaCertificado;  // sheet type ("1", "2"; "0" not yet decided)
    QString edo;                    // the installation's state, written only by an insert
    QString usuario;                // feeds USUAR_CRE and USUAR_MOD
    QString fechaHora;              // feeds FETFEC_CRE and FETFEC_MOD

    QString texto(const QString &columna) const;
    void setTexto(const QString &columna, const QString &valor);
    int codigo(const QString &columna) const;
    // Sets a code; any stored text kept for the column is dropped.
    void setCodigo(const QString &columna, int valor);
    // Keeps a code column's stored text that no list entry carries (a key of a
    // certificate made elsewhere, a text that is no number): the column is
    // written with it, unchanged, until setCodigo gives the column a code.
    void setCodigoGuardado(const QString &columna, const QString &texto);

    // The text a column is written with.
    QString valorColumna(const QString &columna) const;

    // Empties the buffer after a delete: every item text, the sheet and the
    // state become empty, every code 0. The key, the user and the stamp stay:
    // every save sets them anew.
    void sbLimpiaVariables();

    bool operator==(const RegistroFetal &o) const;

private:
    QHash<QString, QString> textos_;
    QHash<QString, int> codigos_;
    QHash<QString, QString> codigosGuardados_;
};

}  // namespace duvo::fetal_capture
