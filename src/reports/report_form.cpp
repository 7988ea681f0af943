/*
 * The presenter behind the report window. It fills each drop-down from queries on the working
 * database and reacts to a chosen item by running the rules that choice sets off. It also keeps
 * the cause and notification frames. Every list read goes through lee, which passes the statement
 * to the trace hook and shows a failure (or hands it back), leaving the list as it was. pon
 * replaces a list's items, selects the first and bumps its version; refresca then tells the window
 * to redraw from the state. Both cause lists are kept in menor's order, so moving items keeps
 * either side sorted.
 */
#include "reports/report_form.h"

#include "common/db/database.h"
#include "reports/report_form_reads.h"
#include "common/ui/ui.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace duvo::reportes {

namespace {

// First item of the "Vigilancia Epidemiologica" sub-report list, kept even when its query fails.
const QString kTodas = QStringLiteral("TODAS");

// A function-local static, so trazaConsultas and lee share one hook; an empty std::function tests
// false and nothing is called.
TrazaConsulta &traza() {
    static TrazaConsulta t;
    return t;
}

// Case-insensitive order first; only texts equal that way fall back to case-sensitive order, e.g.
// "ABC" before "abc", so distinct texts never tie.
bool menor(const QString &a, const QString &b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// upper_bound puts the item after any equal ones; the list stays sorted only if it already was by
// menor.
void insertaOrdenado(QStringList &lista, const QString &item) {
    lista.insert(std::upper_bound(lista.begin(), lista.end(), item, menor) - lista.begin(), item);
}

}  // namespace

namespace detalle {

// A critical box with only OK; the read's callers have already left their list unchanged.
void muestraErrorDeLectura(const QSqlError &e) {
    ui::ui().msgBox(db::errorText(e), ui::Icon::Critical, ui::Buttons::OK, kTitulo);
}

// Runs a list query; each row's columns as text. A failure is shown (or, with
// `error`, handed back for the caller to show) and false comes back, so the
// caller leaves its list as it was.
bool lee(QSqlDatabase db, const QString &sql, const QVariantList &valores,
         QList<QStringList> *filas, QSqlError *error) {
    // The hook runs before the statement, so failing statements are traced too.
    if (traza()) traza()(sql, valores);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSqlError e;
    if (!db::execQuery(q, sql, valores, &e)) {
        if (error)
            *error = e;
        else
            muestraErrorDeLectura(e);
        return false;
    }
    // Cleared only after the statement succeeded, so a failure leaves the caller's rows untouched.
    filas->clear();
    const int n = q.record().count();
    while (q.next()) {
        QStringList f;
        // A NULL column comes out as an empty string.
        for (int i = 0; i < n; ++i) f << q.value(i).toString();
        filas->append(f);
    }
    return true;
}

// Items "code, two blanks, description" of two-column rows, after the fixed ones.
QStringList items(const QStringList &fijos, const QList<QStringList> &filas) {
    QStringList r = fijos;
    // value() gives an empty string for a missing column, so a one-column row yields the code and
    // two blanks.
    for (const QStringList &f : filas) r << f.value(0) + QStringLiteral("  ") + f.value(1);
    return r;
}

}  // namespace detalle

using namespace detalle;

// Replaces the shared hook; an empty function stops tracing.
void trazaConsultas(TrazaConsulta t) {
    traza() = std::move(t);
}

QStringList tiposReporte() {
    return {QStringLiteral("20 Principales Causas de Defunción"),
            QStringLiteral("10 Principales Causas de Defunción"),
            QStringLiteral("Lista"),
            QStringLiteral("Lista Detallada"),
            QStringLiteral("Programas Prioritarios"),
            QStringLiteral("Notificaciones"),
            QStringLiteral("Vigilancia Epidemiologica"),
            QStringLiteral("Grandes Grupos GBD"),
            QStringLiteral("Maternas"),
            QStringLiteral("EDAS"),
            QStringLiteral("IRAS")};
}

QStringList tiposNotificacion() {
    return {QStringLiteral("Notificación Internacional"),
            QStringLiteral("Notificación Obligatoria"), QStringLiteral("Notificación Inmediata"),
            QStringLiteral("Notificación Inmediata Obstétrica")};
}

PresentadorReportes::PresentadorReportes(QSqlDatabase db, FormaReportes *forma)
    : conexion_(db.connectionName()), forma_(forma) {
    // Hidden and empty until their option or kind is chosen.
    e_.combo(Combo::SubReporte).visible = true;
    e_.combo(Combo::Grupos).visible = false;
    e_.combo(Combo::Quinquenal).visible = false;
}

// false: the connection is looked up by name and not opened, so a closed database makes the reads
// fail and show their error.
QSqlDatabase PresentadorReportes::base() const {
    return QSqlDatabase::database(conexion_, false);
}

void PresentadorReportes::refresca() {
    if (forma_) forma_->refresca();
}

// An empty list leaves nothing chosen; the version grows even for identical items, so the window
// always redraws them.
void PresentadorReportes::pon(Combo combo, const QStringList &lista) {
    ListaDesplegable &l = e_.combo(combo);
    l.items = lista;
    l.actual = lista.isEmpty() ? -1 : 0;
    ++l.version;
}

// Exact text match against the chosen kind; with nothing chosen the text is empty and matches
// none.
bool PresentadorReportes::esReporte(std::initializer_list<const char *> tipos) const {
    const QString t = e_.combo(Combo::Reporte).texto();
    for (const char *x : tipos)
        if (t == QString::fromUtf8(x)) return true;
    return false;
}

// ------------------------------------------------------------------ loading

void PresentadorReportes::carga() {
    // The kind list comes first because configuraReporte reads its chosen text.
    pon(Combo::Reporte, tiposReporte());
    configuraReporte();
    llenaTipos();
    inicializaPeriodo();
    // Each population list holds only catalogue entries that some death uses, after kTotal and
    // kTodos.
    llenaPoblacion(
        Combo::Sitio,
        QStringLiteral(
            "SELECT IdSitio, Descrip FROM CatSitios c WHERE EXISTS "
            "(SELECT 1 FROM DEFUNCIONES d WHERE d.DEFSITIO = c.IdSitio) ORDER BY IdSitio"));
    llenaPoblacion(
        Combo::Derechohabiencia,
        QStringLiteral(
            "SELECT LLAVEDER, Descrip FROM CATDEREC c WHERE EXISTS "
            "(SELECT 1 FROM DEFUNCIONES d WHERE d.DEFDERECHO = c.LLAVEDER) ORDER BY LLAVEDER"));
    llenaPoblacion(
        Combo::Sexo,
        QStringLiteral("SELECT IdSexo, Descrip FROM CatSexo c WHERE EXISTS "
                       "(SELECT 1 FROM DEFUNCIONES d WHERE d.DEFSEXO = c.IdSexo) ORDER BY IdSexo"));
    // After configuraReporte, since opcionEdad enables the age lists only for the three cause
    // kinds.
    inicializaEdad();
    refresca();
}

// ------------------------------------------------------------------ choices

void PresentadorReportes::elige(Combo combo, int indice) {
    ListaDesplegable &l = e_.combo(combo);
    // An out-of-range index changes nothing and causes no redraw.
    if (indice < 0 || indice >= l.items.size()) return;
    l.actual = indice;
    switch (combo) {
    case Combo::Reporte: configuraReporte(); break;
    case Combo::SubReporte: reglaSexo(); break;
    case Combo::Tipo: aplicaTipo(); break;
    case Combo::Entidad: reglaEntidad(); break;
    case Combo::Jurisdiccion: reglaJurisdiccion(); break;
    case Combo::Municipio: reglaMunicipio(); break;
    case Combo::Anio:
        // Only a four-character item refills the months; any other item leaves them as they were.
        if (l.texto().size() == 4) llenaMeses();
        break;
    case Combo::MesUno: reglaUltimoMes(); break;
    case Combo::EdadUno: llenaEdadFinal(); break;
    default: break;
    }
    // One redraw after the whole chain of rules.
    refresca();
}

// ------------------------------------------------------------------ report kinds

void PresentadorReportes::configuraReporte() {
    // Every kind starts from the same defaults: sub-report shown and emptied, age and sex shown,
    // the other frames hidden.
    ListaDesplegable &sub = e_.combo(Combo::SubReporte);
    sub.visible = true;
    pon(Combo::SubReporte, {});
    e_.edadVisible = true;
    e_.combo(Combo::Sexo).visible = true;
    e_.combo(Combo::Grupos).visible = false;
    e_.combo(Combo::Quinquenal).visible = false;
    e_.causasVisible = false;
    e_.notificacionesVisible = false;

    QList<QStringList> filas;
    if (esReporte({"20 Principales Causas de Defunción", "10 Principales Causas de Defunción",
                   "Lista"})) {
        for (Combo c : {Combo::Grupos, Combo::Quinquenal}) {
            e_.combo(c).visible = true;
            e_.combo(c).habilitada = true;
        }
        pon(Combo::SubReporte, {QStringLiteral("Lista Mexicana"), QStringLiteral("Lista GBD"),
                                QStringLiteral("Lista OPS/OMS")});
    } else if (esReporte({"Lista Detallada"})) {
        sub.visible = false;
        e_.causasVisible = true;
        inicializaCausas();
        // The early returns skip reglaSexo, so sex stays as reset above, except Maternas, which
        // hides it.
        return;
    } else if (esReporte({"Notificaciones"})) {
        sub.visible = false;
        e_.notificacionesVisible = true;
        llenaNotificaciones();
        return;
    } else if (esReporte({"Vigilancia Epidemiologica"})) {
        // A failed query leaves "TODAS" alone.
        QStringList l{kTodas};
        // A failed read leaves the list as just "TODAS".
        if (lee(base(),
                QStringLiteral(
                    "SELECT Vigilancia FROM CatVig_Epi GROUP BY Vigilancia ORDER BY Vigilancia"),
                {}, &filas))
            for (const QStringList &f : filas) l << f.value(0);
        pon(Combo::SubReporte, l);
    } else if (esReporte({"Programas Prioritarios"})) {
        // On failure the sub-report stays empty from the reset above, so reglaSexo is skipped
        // below.
        if (lee(base(), QStringLiteral("SELECT PROG_SUS, Descrip FROM PROGRAMA ORDER BY PROG_SUS"),
                {}, &filas))
            pon(Combo::SubReporte, items({}, filas));
    } else if (esReporte({"EDAS", "IRAS"})) {
        sub.visible = false;
        e_.edadVisible = false;
        return;
    } else if (esReporte({"Maternas"})) {
        sub.visible = false;
        e_.combo(Combo::Sexo).visible = false;
        return;
    } else {
        // "Grandes Grupos GBD"
        sub.visible = false;
        return;
    }
    if (!sub.items.isEmpty()) reglaSexo();
}

void PresentadorReportes::reglaSexo() {
    // Sex is hidden only for "Programas Prioritarios" when the chosen program's text starts with
    // "02"; every other case shows it.
    e_.combo(Combo::Sexo).visible =
        !(esReporte({"Programas Prioritarios"}) &&
          e_.combo(Combo::SubReporte).texto().left(2) == QLatin1String("02"));
}

// ------------------------------------------------------------------ population

void PresentadorReportes::llenaPoblacion(Combo combo, const QString &sql) {
    QList<QStringList> filas;
    // A failed read keeps the earlier list instead of the fixed items alone.
    if (lee(base(), sql, {}, &filas)) pon(combo, items({kTotal, kTodos}, filas));
}

// ------------------------------------------------------------------ age

void PresentadorReportes::inicializaEdad() {
    opcionEdad(Agrupacion::GrandesGrupos);
}

void PresentadorReportes::eligeEdad(Agrupacion opcion) {
    opcionEdad(opcion);
    refresca();
}

void PresentadorReportes::opcionEdad(Agrupacion opcion) {
    // Outside the three cause kinds neither age-group list is enabled, whatever the option.
    const bool conGrupos = esReporte(
        {"20 Principales Causas de Defunción", "10 Principales Causas de Defunción", "Lista"});
    e_.edad = opcion;
    ListaDesplegable &grupos = e_.combo(Combo::Grupos);
    ListaDesplegable &quinquenal = e_.combo(Combo::Quinquenal);
    switch (opcion) {
    case Agrupacion::GrandesGrupos:
    case Agrupacion::Quinquenal: {
        const bool esGrupos = opcion == Agrupacion::GrandesGrupos;
        grupos.habilitada = esGrupos && conGrupos;
        quinquenal.habilitada = !esGrupos && conGrupos;
        e_.combo(Combo::EdadUno).habilitada = false;
        e_.combo(Combo::EdadDos).habilitada = false;
        // The list for the chosen grouping is rebuilt as kTotal, kTodos, then the grouping's
        // labels.
        pon(esGrupos ? Combo::Grupos : Combo::Quinquenal,
            QStringList{kTotal, kTodos} + etiquetasEdad(opcion));
        break;
    }
    case Agrupacion::Desagregada: {
        grupos.habilitada = false;
        quinquenal.habilitada = false;
        e_.combo(Combo::EdadUno).habilitada = true;
        e_.combo(Combo::EdadDos).habilitada = true;
        QList<QStringList> filas;
        // Ages of deaths with DEFCLV_EDA '3'; on failure both age lists keep their items although
        // their enabled flags have already changed.
        if (!lee(base(),
                 QStringLiteral("SELECT DEFEDAD FROM DEFUNCIONES WHERE DEFCLV_EDA = '3' AND "
                                "DEFEDAD IS NOT NULL "
                                "GROUP BY DEFEDAD ORDER BY DEFEDAD"),
                 {}, &filas))
            return;
        // "0" always leads the first list, even when no such ages exist.
        QStringList edades{QStringLiteral("0")};
        for (const QStringList &f : filas) edades << f.value(0);
        pon(Combo::EdadUno, edades);
        // The rows just read are passed on, so the final list need not query again while the start
        // is "0".
        llenaEdadFinal(&filas);
        break;
    }
    }
}

void PresentadorReportes::llenaEdadFinal(const QList<QStringList> *leidas) {
    const QString desde = e_.combo(Combo::EdadUno).texto();
    bool numero = false;
    const double d = desde.toDouble(&numero);
    // A start that is not a number (empty when nothing is chosen) leaves the final list as it was.
    if (!numero) return;
    QList<QStringList> filas;
    // Right after the list of ages was read, the ages from 0 are those rows.
    if (leidas && d == 0) {
        for (const QStringList &f : *leidas)
            if (f.value(0).toDouble() >= 0) filas << f;
    } else if (!lee(base(),
                    QStringLiteral(
                        "SELECT DEFEDAD FROM DEFUNCIONES WHERE DEFCLV_EDA = '3' AND DEFEDAD >= ? "
                        "GROUP BY DEFEDAD ORDER BY DEFEDAD"),
                    {d}, &filas))
        return;
    QStringList edades;
    // "0" stands first only when the ages begin at 1 (or there are none).
    if (desde == QLatin1String("0") && (filas.isEmpty() || filas.first().value(0).toDouble() == 1))
        edades << QStringLiteral("0");
    for (const QStringList &f : filas) edades << f.value(0);
    pon(Combo::EdadDos, edades);
}

// ------------------------------------------------------------------ causes

void PresentadorReportes::inicializaCausas() {
    if (e_.causa != OpcionCausa::Todo) opcionCausa(OpcionCausa::Todo);
}

void PresentadorReportes::eligeCausa(OpcionCausa opcion) {
    opcionCausa(opcion);
    refresca();
}

void PresentadorReportes::opcionCausa(OpcionCausa opcion) {
    e_.causa = opcion;
    if (opcion == OpcionCausa::Todo) {
        e_.origen.clear();
        e_.seleccion.clear();
        ++e_.versionCausas;
        return;
    }
    // Held in an optional so it can be dropped before the error box; otherwise it goes at return.
    std::optional<ui::Hourglass> reloj(std::in_place);
    ui::ui().beep();
    QList<QStringList> filas;
    // Capitulo lists chapters holding a basic cause of some death; Causa lists the CIE10 codes
    // used as basic causes.
    const QString sql = opcion == OpcionCausa::Capitulo
                            ? QStringLiteral(
                                  "SELECT IDCapitulo, Descrip FROM Capitulo WHERE IDCapitulo IN "
                                  "(SELECT capitulo FROM "
                                  "CatCIE10 WHERE Clave IN (SELECT DEFCAUSABAS FROM DEFUNCIONES)) "
                                  "ORDER BY IDCapitulo")
                            : QStringLiteral(
                                  "SELECT Clave, Nombre FROM CatCIE10 WHERE Clave IN (SELECT "
                                  "DEFCAUSABAS FROM DEFUNCIONES) "
                                  "ORDER BY Clave");
    QSqlError e;
    // The error is handed back so the hourglass ends before the box; the lists keep their old
    // items though the option has changed.
    if (!lee(base(), sql, {}, &filas, &e)) {
        // The box comes with the arrow.
        reloj.reset();
        muestraErrorDeLectura(e);
        return;
    }
    e_.origen = items({}, filas);
    // Re-sorted by menor because insertaOrdenado relies on that order, not the query's.
    std::stable_sort(e_.origen.begin(), e_.origen.end(), menor);
    // Every reload empties the selection.
    e_.seleccion.clear();
    ++e_.versionCausas;
}

void PresentadorReportes::mueve(QStringList &de, QStringList &a, QList<int> indices) {
    // Sorted and deduplicated, so {3, 1, 3} becomes {1, 3} and each item moves once.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    QStringList movidos;
    // Out-of-range indexes are skipped.
    for (int i : indices)
        if (i >= 0 && i < de.size()) movidos << de[i];
    if (movidos.isEmpty()) return;
    for (const QString &m : movidos) insertaOrdenado(a, m);
    // Removed from the back so each removal leaves the lower indexes valid; removing 1 first would
    // shift the item at 3 to 2.
    for (auto it = indices.crbegin(); it != indices.crend(); ++it)
        if (*it >= 0 && *it < de.size()) de.removeAt(*it);
    // The version grows only when something moved.
    ++e_.versionCausas;
}

void PresentadorReportes::agrega(const QList<int> &indices) {
    mueve(e_.origen, e_.seleccion, indices);
    refresca();
}

void PresentadorReportes::agregaTodas() {
    QList<int> todos;
    for (int i = 0; i < e_.origen.size(); ++i) todos << i;
    agrega(todos);
}

void PresentadorReportes::quita(const QList<int> &indices) {
    mueve(e_.seleccion, e_.origen, indices);
    refresca();
}

void PresentadorReportes::quitaTodas() {
    QList<int> todos;
    for (int i = 0; i < e_.seleccion.size(); ++i) todos << i;
    quita(todos);
}

// ------------------------------------------------------------------ notifications

void PresentadorReportes::llenaNotificaciones() {
    e_.notificaciones = tiposNotificacion();
    // The ticks start all false, one per kind, and then all are ticked.
    e_.marcas = QList<bool>(e_.notificaciones.size(), false);
    e_.todasNotificaciones = true;
    marcaTodas(true);
}

void PresentadorReportes::marcaTodas(bool marcada) {
    // The loop stops at the first empty kind text; the four fixed kinds have none, so all get the
    // tick.
    for (int i = 0; i < e_.notificaciones.size() && !e_.notificaciones[i].isEmpty(); ++i)
        e_.marcas[i] = marcada;
}

void PresentadorReportes::marcaNotificacion(int indice, bool marcada) {
    if (indice < 0 || indice >= e_.marcas.size()) return;
    e_.marcas[indice] = marcada;
    if (!marcada) e_.todasNotificaciones = false;
    if (!e_.marcas.contains(false)) e_.todasNotificaciones = true;
    refresca();
}

void PresentadorReportes::marcaTodasNotificaciones(bool marcada) {
    e_.todasNotificaciones = marcada;
    // Cleared by hand while every kind is ticked: every kind goes; cleared
    // with some kind already off: the others keep their ticks.
    if (marcada)
        marcaTodas(true);
    else if (!e_.marcas.contains(false))
        marcaTodas(false);
    refresca();
}

}  // namespace duvo::reportes
