#pragma once
// The report window "Reportes DUVO" without widgets: every list it shows, the
// place cascade, the period and age rules, the cause and notification frames,
// what each report kind shows or hides, and "Reporte", which turns the choices
// into one Selecciones value and hands it to the report run.
//
// The presenter owns the window's whole state. The window forwards each user
// choice (an index, an option, a tick) and redraws from estado() when told to.
// What a choice sets off in turn (a kind's lists, the next level of the place
// cascade, a year's months, the last-month and day rules) is done here by
// explicit calls, so the state after each choice is the whole sequence's.
//
// Every list is read from the working database with bound values; a query that
// fails shows its error titled "Reportes DUVO" and leaves its list as it was.

#include "reports/report_run.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace duvo::reportes {

// The window's drop-down lists, in no particular order.
enum class Combo {
    Reporte,
    SubReporte,
    Tipo,
    Entidad,
    Jurisdiccion,
    Municipio,
    Clues,
    Sitio,
    Derechohabiencia,
    Sexo,
    Anio,
    MesUno,
    MesDos,
    Grupos,
    Quinquenal,
    EdadUno,
    EdadDos,
};
inline constexpr int kCombos = 17;

// One drop-down list: its items in the order they were added, the chosen one
// (-1: none), whether it is enabled and shown. `version` grows each time the
// items change, so a window redraws the items only then.
struct ListaDesplegable {
    QStringList items;
    int actual = -1;
    bool habilitada = true;
    bool visible = true;
    int version = 0;
    QString texto() const {
        return actual >= 0 && actual < items.size() ? items[actual] : QString();
    }
};

// A day picker: its value and its least and greatest dates.
struct SelectorFecha {
    QDate valor, minima, maxima;
    bool habilitado = true;
};

enum class OpcionPeriodo { Todo, Mes, Dias };
enum class OpcionCausa { Todo, Capitulo, Causa };

struct EstadoReportes {
    ListaDesplegable combos[kCombos];
    const ListaDesplegable &combo(Combo c) const { return combos[static_cast<int>(c)]; }
    ListaDesplegable &combo(Combo c) { return combos[static_cast<int>(c)]; }

    // Period: the year and month lists and their labels, or the two pickers and
    // the "a" between them, are shown by the option.
    OpcionPeriodo periodo = OpcionPeriodo::Todo;
    bool mesesVisibles = false;
    bool diasVisibles = false;
    SelectorFecha fechaInicial, fechaFinal;
    bool extemporaneos = false;

    // The sex label follows cmbSexo's visible flag.
    bool edadVisible = true;  // the age frame
    Agrupacion edad = Agrupacion::GrandesGrupos;

    bool causasVisible = false;
    OpcionCausa causa = OpcionCausa::Todo;
    QStringList origen, seleccion;  // both kept sorted by text
    int versionCausas = 0;          // grows whenever either list changes

    bool notificacionesVisible = false;
    QStringList notificaciones;
    QList<bool> marcas;  // one tick per notification kind
    bool todasNotificaciones = false;
};

// The eleven report kinds, in the order of their list.
QStringList tiposReporte();
// The four notification kinds, in the order of their list.
QStringList tiposNotificacion();

// Called with every list statement the window runs and its values (the
// benchmark times the same statements bare). Empty: nothing is called.
using TrazaConsulta = std::function<void(const QString &sql, const QVariantList &valores)>;
void trazaConsultas(TrazaConsulta traza);

// What the window does for the presenter.
class FormaReportes {
public:
    virtual ~FormaReportes() = default;
    // The state changed: draw it again.
    virtual void refresca() = 0;
    // The notification list takes the focus (nothing ticked at "Reporte").
    virtual void enfocaNotificaciones() = 0;
    // A run starts (true) or ends: while it runs only its stop is live.
    virtual void enCorrida(bool corriendo) = 0;
};

class PresentadorReportes {
public:
    explicit PresentadorReportes(QSqlDatabase db, FormaReportes *forma = nullptr);

    const EstadoReportes &estado() const { return e_; }

    // Loading: every list and the defaults.
    void carga();

    // A user's choice of item `indice` of a list (a Click: also the item it holds).
    void elige(Combo combo, int indice);
    void eligePeriodo(OpcionPeriodo opcion);
    void cambiaFechaInicial(const QDate &fecha);
    void cambiaFechaFinal(const QDate &fecha);
    void marcaExtemporaneos(bool marcado);
    void eligeEdad(Agrupacion opcion);

    // The cause frame: an option, and the four moves (indexes into the list
    // the items leave, in any order).
    void eligeCausa(OpcionCausa opcion);
    void agrega(const QList<int> &indices);
    void agregaTodas();
    void quita(const QList<int> &indices);
    void quitaTodas();

    // The notification frame: one kind's tick, and "Seleccionar todo".
    void marcaNotificacion(int indice, bool marcada);
    void marcaTodasNotificaciones(bool marcada);

    // What the run reads from the window.
    Selecciones selecciones() const;

    // "Reporte": the checks, then the run with its progress in the status panel.
    // False when nothing was made, the run failed or was stopped.
    bool generaReporte();
    // Esc or the stop button while a run goes: it ends between two combinations.
    void detiene() { detener_ = true; }
    bool corriendo() const { return corriendo_; }

private:
    // Steps without the redraw, as the rules call each other.
    void configuraReporte();
    void reglaSexo();
    void llenaTipos();
    void aplicaTipo();
    void llenaEntidades();
    void llenaJurisdicciones();
    void llenaMunicipios();
    void llenaClues();
    void reglaEntidad();
    void reglaJurisdiccion();
    void reglaMunicipio();
    void inicializaPeriodo();
    void llenaAnios();
    void llenaMeses();
    void reglaUltimoMes();
    void limitaFechas();
    void reglaDia();
    void llenaPoblacion(Combo combo, const QString &sql);
    void inicializaEdad();
    void opcionEdad(Agrupacion opcion);
    void llenaEdadFinal(const QList<QStringList> *leidas = nullptr);
    void inicializaCausas();
    void opcionCausa(OpcionCausa opcion);
    void llenaNotificaciones();
    void marcaTodas(bool marcada);
    void mueve(QStringList &de, QStringList &a, QList<int> indices);

    // Fills a list: its fixed items then the rows' items; selects the first.
    void pon(Combo combo, const QStringList &items);
    bool esReporte(std::initializer_list<const char *> tipos) const;
    void refresca();

    // The connection by name: the working database may be closed and opened
    // again while the window stays loaded.
    QSqlDatabase base() const;
    QString conexion_;
    FormaReportes *forma_;
    EstadoReportes e_;
    bool corriendo_ = false;
    bool detener_ = false;
};

}  // namespace duvo::reportes
