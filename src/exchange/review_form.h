#pragma once
// The review window of a reviewed reception (frmVisorRecepcion) without
// widgets: the nine filters over DEFUNCIONES_REVISA, the grid's rows and its
// current row, the buttons' state, the actions on the current row or on every
// row of the filter, "&Iniciar" and "Cance&lar", and the side-by-side data of
// "&Revisar" (frmVisorRevisa). The window implements VisorRecepcionForm and
// forwards its events to VisorRecepcion.
//
// Everything runs on the connection given (the reception's shared connection,
// inside its open transaction); DEFUNCIONES_REVISA and DEFUNCIONESORIG are
// found in its temp schema. Every change is written at once, so the review
// table always holds the reviewer's decisions.

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <functional>
#include <optional>

#include "exchange/review.h"

namespace duvo::exchange {

// ------------------------------------------------------------------ filters

inline constexpr int kFiltros = 9;
inline constexpr int kFiltroTodos = 0;
inline constexpr int kFiltroBloqueado = 7;
inline constexpr int kFiltroSinAccion = 8;

struct FiltroRevision {
    QString caption;
    QString tooltip;
    bool soloDefunciones = false;  // disabled in the fetal reception
};
// The nine filter options, in their order 0..8.
const std::array<FiltroRevision, kFiltros> &filtrosRevision();

// The grid's statement for the variant under that filter: fixed texts only.
// Columns: rowid, folio, TH, LC, CIE, V, MAT, ODD, B, Nuevo, Accion (the
// fetal variant reads NULL for V, MAT and B) and whether a stored record of
// the folio carries the national lock DEFMODIFICABF "1".
QString consultaRevision(bool fetal, int filtro);

// ------------------------------------------------------------------ rows

// One row of the grid, as the review table holds it (NULL read as empty).
struct FilaRevision {
    qint64 id = 0;  // rowid in DEFUNCIONES_REVISA (the table has no key)
    QString folio;
    QString th, lc, cie, v, mat, odd, b, nuevo, accion;
    bool bloqueoNacional = false;  // a stored record of the folio carries DEFMODIFICABF "1"

    bool esNueva() const { return nuevo == QLatin1String("N"); }
    bool bloqueada() const { return b == QLatin1String("B"); }
    bool admiteAdicion() const { return th == QLatin1String("TH") && lc == QLatin1String("LC"); }
};

// The columns of the grid: their headings and how a row shows in them.
QStringList columnasGrid(bool fetal);
QString valorGrid(const FilaRevision &f, bool fetal, int columna);

// ------------------------------------------------------------------ buttons

// The buttons btnAccion 0..7: 0 "&Adicionar = A", 1 "&Sobreescribir = S",
// 2 "&Copiar datos = C", 3 "Des&bloquear"/"&Bloquear", 4 "&Iniciar",
// 5 "Cance&lar", 6 "&Revisar", 7 "Ver en &Excel".
enum BotonRevision { kAdicionar = 0, kSobreescribir, kCopiar, kBloqueo, kIniciar, kCancelar, kRevisar, kExcel };

struct EntradaBotones {
    bool fetal = false;
    int perfil = 0;                      // the receiving installation's profile
    bool filtroTodos = true;             // the option "Todos" is selected
    bool aplicarATodos = false;          // "Aplicar acción a todos los registros en el filtro"
    qint64 filas = 0;                    // rows in the grid
    const FilaRevision *fila = nullptr;  // the current row; none after a pass
};

struct EstadoBotones {
    std::array<bool, 8> habilitado{};
    bool bloqueoVisible = true;          // button 3 (hidden in the fetal reception)
    QString captionBloqueo;              // "Des&bloquear" or "&Bloquear"
    bool aplicarHabilitado = false;      // the check box "Aplicar acción ..."
    std::array<bool, kFiltros> filtroHabilitado{};
};

// The state of the buttons, the lock button's caption, the check box and the
// filter options for one situation of the grid.
EstadoBotones estadoBotones(const EntradaBotones &e);

// ------------------------------------------------------------------ side by side

// What frmVisorRevisa shows for one folio: every stored and received record of
// the folio with every column of the stored table ("Registros completos"), and
// the same records over the columns in which the first stored and the first
// received record differ ("Campos con diferencias"; no column when none does).
struct VistaRevision {
    QString folio;
    QStringList columnas;
    QList<QVariantList> existentes, recibidos;
    QStringList columnasDiferentes;
    QList<QVariantList> existentesDif, recibidosDif;
};
// False with `error` set when a statement failed.
bool vistaRevision(QSqlDatabase cn, bool fetal, const QString &folio, VistaRevision *vista, QSqlError *error);

// ------------------------------------------------------------------ settings

// The setting "EnvioRecepcion/MantenerCIEExistente" as its integer (blank or
// absent: 0), and its writing as "0" or "1".
int ajusteMantenerCie();
void guardaAjusteMantenerCie(bool mantener);

// ------------------------------------------------------------------ the window's commands

class VisorRecepcionForm {
public:
    virtual ~VisorRecepcionForm() = default;
    virtual void setCaption(const QString &caption) = 0;
    virtual void aplicaEstado(const EstadoBotones &estado) = 0;
    virtual void setFiltro(int opcion) = 0;       // the option shown selected
    virtual void filasCargadas() = 0;             // the grid's rows were replaced
    virtual void filaCambiada(int fila) = 0;      // one row's values changed
    virtual void setFilaActual(int fila) = 0;     // -1: no current row
    virtual void setMantenerCie(bool marcada) = 0;
    virtual void setAplicarATodos(bool marcada) = 0;
    // Shows frmVisorRevisa modally and returns when it is closed.
    virtual void muestraRevision(const VistaRevision &vista) = 0;
    virtual void cierra(DecisionRevision decision) = 0;
};

class VisorRecepcion {
public:
    VisorRecepcion(VisorRecepcionForm &form, QSqlDatabase cn, ContextoRevision ctx);

    // Opening: the filter "Todos" and the keep-coding box from the setting.
    void abre();
    // A filter option chosen: the grid reloaded under it.
    void filtra(int opcion);
    // The grid's current row moved (-1: none).
    void seleccionaFila(int fila);
    void marcaAplicarATodos(bool marcada);
    void marcaMantenerCie(bool marcada);
    // btnAccion_Click.
    void boton(int indice);
    // The window's close box: the same as "Cance&lar".
    void cierraVentana() { boton(kCancelar); }

    const QList<FilaRevision> &filas() const { return filas_; }
    int filaActual() const { return actual_; }
    int filtro() const { return filtro_; }
    bool fetal() const { return ctx_.fetal; }
    bool aplicarATodos() const { return aplicar_; }
    bool mantenerCie() const { return mantener_; }
    EstadoBotones estado() const;
    // iMantenerCIEExistente as the last press of "&Iniciar" left it (none before).
    std::optional<bool> mantenerCieIniciar() const { return mantenerIniciar_; }
    std::optional<DecisionRevision> decision() const { return decision_; }

private:
    void carga();
    void refresca();
    bool actual() const;
    void accionFila(const QString &accion);
    void bloqueo();
    void iniciar();
    void cancelar();
    void revisar();
    // Writes one row's column; a failure is told at once, or, inside a pass,
    // kept for the pass to tell once its hourglass is over.
    bool escribe(FilaRevision &f, const QString &columna, const QString &valor);
    bool pasada(const std::function<bool(FilaRevision &)> &cambia);

    VisorRecepcionForm &form_;
    QSqlDatabase cn_;
    ContextoRevision ctx_;
    QList<FilaRevision> filas_;
    int actual_ = -1;
    int filtro_ = kFiltroTodos;
    bool aplicar_ = false;
    bool mantener_ = false;
    std::optional<bool> mantenerIniciar_;
    std::optional<DecisionRevision> decision_;
    QSqlError *errorDePasada_ = nullptr;  // set while a pass runs
};

// Texts of the window.
QString textoPreguntaAjuste();
QString textoSinAccion();
QString textoAdicionRepetida(const QStringList &folios);
QString textoBloqueoNacional(const QStringList &folios);

}  // namespace duvo::exchange
