#pragma once
// The search of fetal death certificates behind the window frmBuscarDefFetal:
// one condition over DEFFETAL made of a column, a comparison operator and a
// value; the matching certificates listed by folio; the folio of the row the
// operator double-clicks handed back to the capture window's Buscar.
//
// The column and the operator are taken only from fixed lists (DEFFETAL's own
// columns, the seven operators); the value is always a bound parameter, so a
// quote, a percent sign or an underscore in it is just a character to look
// for. "Like" finds the certificates whose column contains the value
// anywhere; the other operators compare the column with the value as a text.
//
// The window is opened through a replaceable opener (BuscaFetalOpener); the
// program registers the modal window, tests a scripted double
// (testing/busca_fetal_scripted.h).

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "common/service_slot.h"

class QWidget;

namespace duvo::fetal_capture {

// The columns offered in cboField: every column of DEFFETAL, in stored order.
const QStringList &camposBusquedaFetal();
// The operators of cboOperator, in their order ("=" first, "Like" last).
const QStringList &operadoresBusquedaFetal();

// A statement with its bound values.
struct SentenciaFetal {
    QString sql;  // empty: no statement (a column or operator outside the lists)
    QVariantList valores;
    bool valida() const { return !sql.isEmpty(); }
};

// Every certificate, sorted by folio.
SentenciaFetal sentenciaTodosFetal();
// The certificates that meet one condition, sorted by folio. An unknown column
// or operator gives no statement. The value goes exactly as typed (neither
// trimmed nor changed); for "Like" it is looked for as it is, anywhere in the
// column.
SentenciaFetal sentenciaBusquedaFetal(const QString &campo, const QString &operador,
                                      const QString &valor);
// The distinct values of a column (the list of possible values).
SentenciaFetal sentenciaValoresFetal(const QString &campo);

// The window's texts.
QString tituloBusquedaFetal();  // "Búsqueda de Registros de Certificados de Muerte Fetal"
QString tituloConsultas();      // "Consultas"
QString textoSinCampo();        // "No ha seleccionado ningún campo para la consulta"
QString textoSinDatos();        // "No se encontraron datos con la informacion se leccionada "

// The search window's behaviour without its widgets. The window shows
// modelo() in its grid and forwards its buttons and the double click here.
class BusquedaFetal {
public:
    explicit BusquedaFetal(QSqlDatabase db);

    // Load: no folio chosen. The columns are camposBusquedaFetal().
    void Carga();

    // cmdGetValues: the values present in the column whose text is not blank,
    // untrimmed, in alphabetical order. A column outside the list or a
    // database error gives an empty list (err set for the latter).
    QStringList valoresPosibles(const QString &campo, QSqlError *err = nullptr) const;

    // cmdRunQuery: with no column chosen beeps and says so, and the grid keeps
    // what it showed. Otherwise the condition's certificates are listed; when
    // none meets it that is said and every certificate is listed (said again
    // when the table is empty). A database error is shown and leaves the grid
    // empty.
    void Ejecuta(const QString &campo, const QString &operador, const QString &valor);

    // Shows a statement's rows in the grid.
    enum class Muestra { Filas, SinFilas, Falla };
    Muestra MuestraResultado(const SentenciaFetal &s, QSqlError *err = nullptr);

    // The grid's rows.
    QSqlQueryModel &modelo() { return modelo_; }
    int filas();
    // The folio of a row (trimmed of nothing); empty for no such row or a null folio.
    QString folioDeFila(int fila) const;
    // dbgDatos double click: true when the row has a folio, which becomes
    // sFolioSeleccionado (the window then closes); false does nothing.
    bool Elige(int fila);

    // Empty, or the folio chosen by the last double click.
    QString sFolioSeleccionado;

private:
    QSqlDatabase db_;
    QSqlQueryModel modelo_;
};

// ---- opening ----
class BuscaFetalOpener {
public:
    virtual ~BuscaFetalOpener() = default;
    // Shows the search window modally; the folio chosen, empty when none.
    virtual QString abre(QWidget *parent) = 0;
};

// The opener slot: the window library registers the modal window as default.
ServiceSlot<BuscaFetalOpener> &buscaFetalOpenerSlot();
// Lets the capture window's Buscar open the search through the opener slot
// (FetalController::eligeFolio()).
void enlazaBusquedaFetal();

}  // namespace duvo::fetal_capture
