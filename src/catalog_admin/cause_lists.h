#pragma once
// The windows of the cause and tabulation lists: the detailed ICD-10 list
// (LISTADET, read only, with its search dialog), Lista Uno, the Mexican list,
// the principal causes, the usual occupations, the GBD list and the ailments
// under surveillance with their causes. Each is the catalogue window over a
// descriptor (hooks where it departs from the frame); this file also holds
// their pure rules and the cause editor of the ailments, which the windows and
// the tests share.

#include "catalog_admin/catalog_rows.h"
#include "catalog_admin/controller.h"
#include "catalog_admin/descriptor.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace duvo::catalog_admin {

// ---- detailed list ----
// frmCatListaDetallada: nine locked boxes and six flags that cannot be
// clicked; Buscar opens the search dialog.
const CatalogDescriptor &catListaDetallada();
// The label of a sex code ("A", "M", "F") and of an age unit ("A", "M", "D",
// "H"); any other text (lower case included) gives an empty label.
QString etiquetaSexo(const QString &code);
QString etiquetaUnidadEdad(const QString &code);
// The detailed list's row id of a code (nothing when LISTADET lacks it).
std::optional<RowId> idListaDet(const QSqlDatabase &db, const QString &causa,
                                QSqlError *err = nullptr);

// ---- the search dialog (frmBuscaListDet) ----
constexpr int kCajasBusqueda = 16;
struct CajaBusqueda {
    QString label;
    QString tip;
    int maxLength;
    KeySet keys;
};
// The sixteen boxes in order: Causa, Descripción, Sexo, Edad Inicial, its
// unit, Edad Final, its unit, the seven flags, LM_MORTA and PRINMORTA.
const QVector<CajaBusqueda> &cajasBusqueda();
// The filter of the sixteen texts, in box order. Codes and texts are prefixes;
// the initial age is a lower bound and the final age an upper bound (digits
// only); a flag box asks whether the flag is set ("S") or not (any other text).
// Blank boxes do not count; all blank is no filter.
Filter filtroBuscaListDet(const QStringList &texts);

// ---- tabulation lists ----
const CatalogDescriptor &listaUno();
const CatalogDescriptor &listaMX();
const CatalogDescriptor &princCausas();
const CatalogDescriptor &ocupHabitual();
// frmCatGBD: the grid alone; the caption follows the current row.
const CatalogDescriptor &catGBD();
// "Lista GBD.  Registro: 3 de 120"; with no current row, the window's caption.
QString captionGBD(int position, int count);

// ---- ailments (frmPadecimientos) ----
const CatalogDescriptor &padecimientos();

// A cause grouped under an ailment, as its grid lists it.
struct CausaPadecimiento {
    QString causa;
    QString descripcion;
};

// The cause editor of the ailments window: its grid of the current ailment's
// causes, its cause box and its five buttons (A&diciona, &Quitar, &Muestra,
// &Grabar, &Cancelar). It writes PROGENF at once, one statement each.
class CausasPadecimiento {
public:
    explicit CausasPadecimiento(CatalogController &ailments) : c_(ailments) {}

    // The causes of an ailment, by cause; a cause missing from LISTADET is
    // never stored, and one stored earlier shows without description.
    static bool causas(const QSqlDatabase &db, const QString &ailment,
                       QVector<CausaPadecimiento> *out, QSqlError *err);

    // Loads the grid for an ailment key (empty: the grid keeps what it shows).
    void carga(const QString &ailment);
    // Empties the grid (Altas).
    void vacia();
    const QVector<CausaPadecimiento> &rows() const { return rows_; }
    const QString &ailment() const { return ailment_; }

    // The editor: closed (Adiciona, Quitar, Muestra) or open (cause box, Grabar,
    // Cancelar).
    bool abierto() const { return open_; }
    QString texto() const { return text_; }
    void setTexto(const QString &text);

    // cmdAccion(0..4). Adiciona opens the editor only over a stored ailment
    // (not while one is added); Quitar asks and removes the cause of a grid
    // row; Muestra does nothing; Grabar checks and adds the typed cause, then
    // closes; Cancelar closes.
    void cmdAccion(int index, int gridRow = -1);
    // The check before a cause is added: not blank, a code of LISTADET, and
    // not already under the ailment. Shows its message; false refuses.
    bool fnValidaCausaPadecimiento();
    // The cause picker over the detailed list, into the cause box.
    void eligeCausa();

    // Set by the check: the editor wants the focus back in its cause box.
    bool focoEnCausa() const { return focus_; }

private:
    void cierra();
    QString ailmentKey() const;

    CatalogController &c_;
    QVector<CausaPadecimiento> rows_;
    QString ailment_;
    QString text_;
    bool open_ = false;
    bool focus_ = false;
};

}  // namespace duvo::catalog_admin

namespace duvo::catalog_admin {

// "Buscar en &tabla" of the detailed list: the ICD-10 picker in browse mode;
// the code chosen becomes the current cause when the list shows it, otherwise
// "No se encontró ningún registro...." and the current cause stays.
void buscaEnTablaListaDet(CatalogController &c);
// Buscar of the search dialog: the filter of its sixteen texts on the detailed
// list, with "Buscando, espere por favor....." in the status bar meanwhile.
bool buscaListDet(CatalogController &c, const QStringList &texts);
// Refrescar of the detailed list, with its status-bar text.
void refrescaListaDet(CatalogController &c);
// "&Tabla" of the ailments: the ailment picker; the ailment chosen becomes the
// current one when the window lists it.
void tablaPadecimientos(CatalogController &c);

}  // namespace duvo::catalog_admin
