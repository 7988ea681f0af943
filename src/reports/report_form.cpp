#include "reports/report_form.h"

#include "common/db/database.h"
#include "common/ui/ui.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace duvo::reportes {

namespace {

const QString kTitulo = QStringLiteral("Reportes DUVO");
const QString kPais = QStringLiteral("36  ESTADOS UNIDOS MEXICANOS");
const QString kTotal = QStringLiteral("TOTAL");
const QString kTodos = QStringLiteral("TODOS");
const QString kTodas = QStringLiteral("TODAS");

// More previews than this are asked for first.
constexpr int kMaxVistasSinPreguntar = 20;

const char *const kMeses[] = {"ENERO",      "FEBRERO", "MARZO",     "ABRIL",
                              "MAYO",       "JUNIO",   "JULIO",     "AGOSTO",
                              "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};

// A picker's value kept within its bounds (when it has them).
QDate dentro(const QDate &fecha, const SelectorFecha &s) {
    if (s.minima.isValid() && fecha < s.minima) return s.minima;
    if (s.maxima.isValid() && fecha > s.maxima) return s.maxima;
    return fecha;
}

QString itemMes(int n) {
    return QStringLiteral("%1 ").arg(n, 2, 10, QLatin1Char('0')) +
           QString::fromLatin1(kMeses[n - 1]);
}

// The place columns of a place type.
struct Columnas {
    QString entidad, municipio;
};
Columnas columnas(const QString &tipo) {
    if (tipo == QLatin1String("Residencia"))
        return {QStringLiteral("DEFENT_HAB"), QStringLiteral("DEFDEL_HAB")};
    if (tipo == QLatin1String("Ocurrencia"))
        return {QStringLiteral("DEFENT_DEF"), QStringLiteral("DEFDEL_DEF")};
    return {QStringLiteral("DEFENT_REG"), QStringLiteral("DEFDEL_REG")};
}

TrazaConsulta &traza() {
    static TrazaConsulta t;
    return t;
}

// Runs a list query; each row's columns as text. A failure is shown and false
// comes back, so the caller leaves its list as it was.
bool lee(QSqlDatabase db, const QString &sql, const QVariantList &valores,
         QList<QStringList> *filas) {
    if (traza()) traza()(sql, valores);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QSqlError e;
    if (!db::execQuery(q, sql, valores, &e)) {
        ui::ui().msgBox(db::errorText(e), ui::Icon::Critical, ui::Buttons::OK, kTitulo);
        return false;
    }
    filas->clear();
    const int n = q.record().count();
    while (q.next()) {
        QStringList f;
        for (int i = 0; i < n; ++i) f << q.value(i).toString();
        filas->append(f);
    }
    return true;
}

// Items "code, two blanks, description" of two-column rows, after the fixed ones.
QStringList items(const QStringList &fijos, const QList<QStringList> &filas) {
    QStringList r = fijos;
    for (const QStringList &f : filas) r << f.value(0) + QStringLiteral("  ") + f.value(1);
    return r;
}

// A level list as the run reads it: nothing when disabled, every value item for
// "TODOS", else the chosen item.
QStringList valores(const ListaDesplegable &l, bool leida = true) {
    if (!leida || !l.habilitada) return {};
    if (l.texto() == kTodos) return l.items.mid(2);
    return {l.texto()};
}

bool menor(const QString &a, const QString &b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

void insertaOrdenado(QStringList &lista, const QString &item) {
    lista.insert(std::upper_bound(lista.begin(), lista.end(), item, menor) - lista.begin(), item);
}

}  // namespace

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

QSqlDatabase PresentadorReportes::base() const {
    return QSqlDatabase::database(conexion_, false);
}

void PresentadorReportes::refresca() {
    if (forma_) forma_->refresca();
}

void PresentadorReportes::pon(Combo combo, const QStringList &lista) {
    ListaDesplegable &l = e_.combo(combo);
    l.items = lista;
    l.actual = lista.isEmpty() ? -1 : 0;
    ++l.version;
}

bool PresentadorReportes::esReporte(std::initializer_list<const char *> tipos) const {
    const QString t = e_.combo(Combo::Reporte).texto();
    for (const char *x : tipos)
        if (t == QString::fromUtf8(x)) return true;
    return false;
}

// ------------------------------------------------------------------ loading

void PresentadorReportes::carga() {
    pon(Combo::Reporte, tiposReporte());
    configuraReporte();
    llenaTipos();
    inicializaPeriodo();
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
    inicializaEdad();
    refresca();
}

// ------------------------------------------------------------------ choices

void PresentadorReportes::elige(Combo combo, int indice) {
    ListaDesplegable &l = e_.combo(combo);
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
        if (l.texto().size() == 4) llenaMeses();
        break;
    case Combo::MesUno: reglaUltimoMes(); break;
    case Combo::EdadUno: llenaEdadFinal(); break;
    default: break;
    }
    refresca();
}

// ------------------------------------------------------------------ report kinds

void PresentadorReportes::configuraReporte() {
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
        return;
    } else if (esReporte({"Notificaciones"})) {
        sub.visible = false;
        e_.notificacionesVisible = true;
        llenaNotificaciones();
        return;
    } else if (esReporte({"Vigilancia Epidemiologica"})) {
        // A failed query leaves "TODAS" alone.
        QStringList l{kTodas};
        if (lee(base(),
                QStringLiteral(
                    "SELECT Vigilancia FROM CatVig_Epi GROUP BY Vigilancia ORDER BY Vigilancia"),
                {}, &filas))
            for (const QStringList &f : filas) l << f.value(0);
        pon(Combo::SubReporte, l);
    } else if (esReporte({"Programas Prioritarios"})) {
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
    e_.combo(Combo::Sexo).visible =
        !(esReporte({"Programas Prioritarios"}) &&
          e_.combo(Combo::SubReporte).texto().left(2) == QLatin1String("02"));
}

// ------------------------------------------------------------------ place cascade

void PresentadorReportes::llenaTipos() {
    pon(Combo::Tipo,
        {QStringLiteral("Residencia"), QStringLiteral("Ocurrencia"), QStringLiteral("Registro")});
    aplicaTipo();
}

void PresentadorReportes::aplicaTipo() {
    const bool ocurrencia = e_.combo(Combo::Tipo).texto() == QLatin1String("Ocurrencia");
    e_.combo(Combo::Jurisdiccion).habilitada = ocurrencia;
    e_.combo(Combo::Clues).habilitada = ocurrencia;
    llenaEntidades();
}

void PresentadorReportes::llenaEntidades() {
    const Columnas c = columnas(e_.combo(Combo::Tipo).texto());
    // One look-up per state: the index on the state column answers each.
    QList<QStringList> filas;
    if (!lee(base(),
             QStringLiteral(
                 "SELECT EDO, Descrip FROM CatEstados c WHERE EXISTS (SELECT 1 FROM DEFUNCIONES d "
                 "WHERE d.%1 = c.EDO) ORDER BY EDO")
                 .arg(c.entidad),
             {}, &filas))
        return;
    pon(Combo::Entidad, items({kPais, kTodos}, filas));
    reglaEntidad();
    if (e_.combo(Combo::Tipo).texto() == QLatin1String("Ocurrencia"))
        llenaJurisdicciones();
    else
        llenaMunicipios();
}

void PresentadorReportes::llenaJurisdicciones() {
    const QString e = e_.combo(Combo::Entidad).texto().left(3).trimmed();
    QList<QStringList> filas;
    if (!lee(base(),
             QStringLiteral("SELECT JUR, Descrip FROM CatJurisd c WHERE c.EDO = ? AND EXISTS "
                            "(SELECT 1 FROM DEFUNCIONES d WHERE d.DEFENT_DEF = ? AND d.DEFJUR_DEF "
                            "= c.JUR) ORDER BY JUR"),
             {e, e}, &filas))
        return;
    pon(Combo::Jurisdiccion, items({kTotal, kTodos}, filas));
    reglaJurisdiccion();
    if (e_.combo(Combo::Tipo).texto() == QLatin1String("Ocurrencia")) llenaMunicipios();
}

void PresentadorReportes::llenaMunicipios() {
    const Columnas c = columnas(e_.combo(Combo::Tipo).texto());
    const QString e = e_.combo(Combo::Entidad).texto().left(3).trimmed();
    QList<QStringList> filas;
    if (!lee(base(),
             QStringLiteral("SELECT MPO, Descrip FROM CatMPO WHERE EDO = ? AND MPO IN "
                            "(SELECT %2 FROM DEFUNCIONES WHERE %1 = ?) ORDER BY MPO")
                 .arg(c.entidad, c.municipio),
             {e, e}, &filas))
        return;
    pon(Combo::Municipio, items({kTotal, kTodos}, filas));
    reglaMunicipio();
    if (e_.combo(Combo::Tipo).texto() == QLatin1String("Ocurrencia")) llenaClues();
}

void PresentadorReportes::llenaClues() {
    const QString e = e_.combo(Combo::Entidad).texto().left(3).trimmed();
    const QString j = e_.combo(Combo::Jurisdiccion).texto().left(4).trimmed();
    const QString m = e_.combo(Combo::Municipio).texto().left(4).trimmed();
    QList<QStringList> filas;
    if (!lee(base(),
             QStringLiteral(
                 "SELECT CLUES, NOM_UNI FROM CatCLUES WHERE CLUES IN (SELECT DEFCLUES FROM "
                 "DEFUNCIONES "
                 "WHERE DEFENT_DEF = ? AND DEFJUR_DEF = ? AND DEFDEL_DEF = ?) ORDER BY CLUES"),
             {e, j, m}, &filas))
        return;
    pon(Combo::Clues, items({kTotal, kTodos}, filas));
}

void PresentadorReportes::reglaEntidad() {
    const QString t = e_.combo(Combo::Entidad).texto();
    if (t == kTodos || t == kPais) {
        for (Combo c : {Combo::Jurisdiccion, Combo::Municipio, Combo::Clues})
            e_.combo(c).habilitada = false;
    } else if (e_.combo(Combo::Tipo).texto() == QLatin1String("Ocurrencia")) {
        e_.combo(Combo::Jurisdiccion).habilitada = true;
        llenaJurisdicciones();
    } else {
        e_.combo(Combo::Municipio).habilitada = true;
        llenaMunicipios();
    }
}

void PresentadorReportes::reglaJurisdiccion() {
    const QString t = e_.combo(Combo::Jurisdiccion).texto();
    if (t != kTodos && t != kTotal) {
        e_.combo(Combo::Municipio).habilitada = true;
        llenaMunicipios();
    } else {
        e_.combo(Combo::Municipio).habilitada = false;
        e_.combo(Combo::Clues).habilitada = false;
    }
}

void PresentadorReportes::reglaMunicipio() {
    const QString t = e_.combo(Combo::Municipio).texto();
    if (e_.combo(Combo::Tipo).texto() == QLatin1String("Ocurrencia") && t != kTodos &&
        t != kTotal) {
        e_.combo(Combo::Clues).habilitada = true;
        llenaClues();
    } else {
        e_.combo(Combo::Clues).habilitada = false;
    }
}

// ------------------------------------------------------------------ period

void PresentadorReportes::eligePeriodo(OpcionPeriodo opcion) {
    switch (opcion) {
    case OpcionPeriodo::Todo: inicializaPeriodo(); break;
    case OpcionPeriodo::Mes:
        e_.periodo = opcion;
        e_.mesesVisibles = true;
        e_.diasVisibles = false;
        llenaAnios();
        break;
    case OpcionPeriodo::Dias:
        e_.periodo = opcion;
        e_.mesesVisibles = false;
        e_.diasVisibles = true;
        limitaFechas();
        break;
    }
    refresca();
}

void PresentadorReportes::inicializaPeriodo() {
    e_.mesesVisibles = false;
    e_.diasVisibles = false;
    e_.periodo = OpcionPeriodo::Todo;
}

void PresentadorReportes::llenaAnios() {
    // The derived year and month of death: a coded month 99 or year 9999 never
    // gives a year. The years are walked one index seek at a time (the next
    // year above the last), not read row by row.
    QList<QStringList> filas;
    if (!lee(base(),
             QStringLiteral(
                 "WITH RECURSIVE a(n) AS (SELECT min(DEFANO_DEF) FROM DEFUNCIONES UNION ALL "
                 "SELECT (SELECT min(DEFANO_DEF) FROM DEFUNCIONES WHERE DEFANO_DEF > a.n) FROM a "
                 "WHERE a.n IS NOT NULL) SELECT n FROM a WHERE n IS NOT NULL AND n <> 9999 AND "
                 "EXISTS "
                 "(SELECT 1 FROM DEFUNCIONES d WHERE d.DEFANO_DEF = a.n AND coalesce(d.DEFMES_DEF, "
                 "0) <> 99) "
                 "ORDER BY n"),
             {}, &filas))
        return;
    QStringList anios;
    for (const QStringList &f : filas)
        anios << QStringLiteral("%1").arg(f.value(0).toInt(), 4, 10, QLatin1Char('0'));
    pon(Combo::Anio, anios);
    if (!anios.isEmpty() && anios.first().size() == 4) llenaMeses();
}

void PresentadorReportes::llenaMeses() {
    QList<QStringList> filas;
    if (!lee(base(),
             QStringLiteral(
                 "WITH RECURSIVE m(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM m WHERE n < 12) "
                 "SELECT n FROM m WHERE EXISTS (SELECT 1 FROM DEFUNCIONES d WHERE d.DEFANO_DEF = ? "
                 "AND d.DEFMES_DEF = m.n) ORDER BY n"),
             {e_.combo(Combo::Anio).texto().toInt()}, &filas))
        return;
    QStringList meses;
    for (const QStringList &f : filas) meses << itemMes(f.value(0).toInt());
    pon(Combo::MesUno, meses);
    pon(Combo::MesDos, meses);
    e_.combo(Combo::MesUno).habilitada = true;
    if (!meses.isEmpty()) reglaUltimoMes();
}

void PresentadorReportes::reglaUltimoMes() {
    const int desde = e_.combo(Combo::MesUno).texto().left(2).toInt();
    QStringList meses;
    for (const QString &m : e_.combo(Combo::MesUno).items)
        if (m.left(2).toInt() >= desde) meses << m;
    pon(Combo::MesDos, meses);
}

void PresentadorReportes::limitaFechas() {
    // The first and the last month with deaths, over the derived year and month
    // (months 1 to 12 of a year other than 9999).
    const QString sql = QStringLiteral(
        "SELECT DEFANO_DEF, DEFMES_DEF FROM DEFUNCIONES WHERE DEFANO_DEF <> 9999 "
        "AND DEFMES_DEF BETWEEN 1 AND 12 ORDER BY DEFANO_DEF %1, DEFMES_DEF %1 LIMIT 1");
    QList<QStringList> primero, ultimo;
    if (!lee(base(), sql.arg(QStringLiteral("ASC")), {}, &primero) ||
        !lee(base(), sql.arg(QStringLiteral("DESC")), {}, &ultimo))
        return;
    QDate desde, hasta;
    if (!primero.isEmpty() && !ultimo.isEmpty()) {
        desde = QDate(primero[0].value(0).toInt(), primero[0].value(1).toInt(), 1);
        const QDate mes(ultimo[0].value(0).toInt(), ultimo[0].value(1).toInt(), 1);
        if (mes.isValid()) hasta = mes.addMonths(1).addDays(-1);
    }
    if (!desde.isValid() || !hasta.isValid()) {
        e_.fechaInicial.habilitado = false;
        e_.fechaFinal.habilitado = false;
        return;
    }
    e_.fechaInicial = SelectorFecha{desde, desde, hasta, true};
    e_.fechaFinal = SelectorFecha{hasta, desde, hasta, true};
    reglaDia();
}

void PresentadorReportes::reglaDia() {
    e_.fechaFinal.minima = e_.fechaInicial.valor;
    e_.fechaFinal.valor = e_.fechaFinal.maxima;
}

void PresentadorReportes::cambiaFechaInicial(const QDate &fecha) {
    if (!fecha.isValid()) return;
    e_.fechaInicial.valor = dentro(fecha, e_.fechaInicial);
    reglaDia();
    refresca();
}

void PresentadorReportes::cambiaFechaFinal(const QDate &fecha) {
    if (!fecha.isValid()) return;
    e_.fechaFinal.valor = dentro(fecha, e_.fechaFinal);
    refresca();
}

void PresentadorReportes::marcaExtemporaneos(bool marcado) {
    e_.extemporaneos = marcado;
    refresca();
}

// ------------------------------------------------------------------ population

void PresentadorReportes::llenaPoblacion(Combo combo, const QString &sql) {
    QList<QStringList> filas;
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
        if (!lee(base(),
                 QStringLiteral("SELECT DEFEDAD FROM DEFUNCIONES WHERE DEFCLV_EDA = '3' AND "
                                "DEFEDAD IS NOT NULL "
                                "GROUP BY DEFEDAD ORDER BY DEFEDAD"),
                 {}, &filas))
            return;
        QStringList edades{QStringLiteral("0")};
        for (const QStringList &f : filas) edades << f.value(0);
        pon(Combo::EdadUno, edades);
        llenaEdadFinal(&filas);
        break;
    }
    }
}

void PresentadorReportes::llenaEdadFinal(const QList<QStringList> *leidas) {
    const QString desde = e_.combo(Combo::EdadUno).texto();
    bool numero = false;
    const double d = desde.toDouble(&numero);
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
    ui::Hourglass reloj;
    ui::ui().beep();
    QList<QStringList> filas;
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
    if (!lee(base(), sql, {}, &filas)) return;
    e_.origen = items({}, filas);
    std::stable_sort(e_.origen.begin(), e_.origen.end(), menor);
    e_.seleccion.clear();
    ++e_.versionCausas;
}

void PresentadorReportes::mueve(QStringList &de, QStringList &a, QList<int> indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    QStringList movidos;
    for (int i : indices)
        if (i >= 0 && i < de.size()) movidos << de[i];
    if (movidos.isEmpty()) return;
    for (const QString &m : movidos) insertaOrdenado(a, m);
    for (auto it = indices.crbegin(); it != indices.crend(); ++it)
        if (*it >= 0 && *it < de.size()) de.removeAt(*it);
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
    e_.marcas = QList<bool>(e_.notificaciones.size(), false);
    e_.todasNotificaciones = true;
    marcaTodas(true);
}

void PresentadorReportes::marcaTodas(bool marcada) {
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

// ------------------------------------------------------------------ the run

Selecciones PresentadorReportes::selecciones() const {
    Selecciones s;
    auto c = [&](Combo x) -> const ListaDesplegable & { return e_.combo(x); };
    s.reporte = c(Combo::Reporte).texto();
    s.subReporte = c(Combo::SubReporte).texto();
    s.tipoLugar = c(Combo::Tipo).texto();
    s.entidades = c(Combo::Entidad).texto() == kTodos ? c(Combo::Entidad).items.mid(2)
                                                      : QStringList{c(Combo::Entidad).texto()};
    s.jurisdicciones = valores(c(Combo::Jurisdiccion));
    s.municipios = valores(c(Combo::Municipio));
    s.clues = valores(c(Combo::Clues));
    s.sitios = valores(c(Combo::Sitio));
    s.derechohabiencias = valores(c(Combo::Derechohabiencia));
    s.sexoOculto = !c(Combo::Sexo).visible;
    s.sexos = valores(c(Combo::Sexo), c(Combo::Sexo).visible);

    s.edadVisible = e_.edadVisible;
    s.agrupacion = e_.edad;
    if (e_.edad == Agrupacion::Desagregada) {
        s.edadDe = c(Combo::EdadUno).texto().toInt();
        s.edadA = c(Combo::EdadDos).texto().toInt();
    } else {
        const ListaDesplegable &g =
            c(e_.edad == Agrupacion::GrandesGrupos ? Combo::Grupos : Combo::Quinquenal);
        s.gruposEdad = valores(g, g.visible);
    }

    s.causasVisible = e_.causasVisible;
    if (e_.causasVisible) {
        s.tipoCausa = e_.causa == OpcionCausa::Todo       ? QStringLiteral("TODO")
                      : e_.causa == OpcionCausa::Capitulo ? QStringLiteral("CAPITULO")
                                                          : QStringLiteral("CAUSAS");
        for (const QString &it : e_.seleccion)
            s.causas << it.section(QLatin1Char(' '), 0, 0).trimmed().toUpper();
    }
    s.notificacionesVisible = e_.notificacionesVisible;
    if (e_.notificacionesVisible)
        for (int i = 0; i < e_.notificaciones.size(); ++i)
            if (e_.marcas.value(i)) s.notificaciones << e_.notificaciones[i];

    switch (e_.periodo) {
    case OpcionPeriodo::Todo: s.periodo = Periodo::Todo; break;
    case OpcionPeriodo::Mes:
        s.periodo = Periodo::Meses;
        s.anio = c(Combo::Anio).texto();
        s.mesUno = c(Combo::MesUno).texto();
        s.mesDos = c(Combo::MesDos).texto();
        break;
    case OpcionPeriodo::Dias:
        s.periodo = Periodo::Dias;
        s.fechaInicial = e_.fechaInicial.valor;
        s.fechaFinal = e_.fechaFinal.valor;
        break;
    }
    s.extemporaneos = e_.extemporaneos;
    return s;
}

bool PresentadorReportes::generaReporte() {
    if (corriendo_) return false;
    ui::ui().beep();
    const Selecciones s = selecciones();
    if (s.notificacionesVisible && s.notificaciones.isEmpty()) {
        ui::ui().msgBox(QStringLiteral("Debe seleccionar al menos una Notificacion....."),
                        ui::Icon::Information);
        if (forma_) forma_->enfocaNotificaciones();
        return false;
    }
    if (!reporteDisponible(s.reporte)) {
        ui::ui().msgBox(QStringLiteral("El reporte \"%1\" aún no está disponible.").arg(s.reporte),
                        ui::Icon::Information, ui::Buttons::OK, kTitulo);
        return false;
    }
    // One preview per combination with deaths; single years go to one workbook.
    const bool libro =
        s.edadVisible && s.agrupacion == Agrupacion::Desagregada && !idReporte(s.reporte).isEmpty();
    const int total = combinaciones(s).size();
    if (!libro && total > kMaxVistasSinPreguntar &&
        !ui::ui().ask(
            QStringLiteral("Estas selecciones pueden abrir hasta %1 vistas previas, una por "
                           "combinación.\n¿Desea generarlas?")
                .arg(total),
            kTitulo))
        return false;

    corriendo_ = true;
    detener_ = false;
    if (forma_) forma_->enCorrida(true);
    bool ok = false;
    bool sinDefunciones = false;
    {
        ui::Hourglass reloj;
        CorridaReporte corrida(base());
        corrida.progreso = [this](int i, int n) {
            ui::ui().setStatus(QStringLiteral("Generando reporte %1 de %2...").arg(i + 1).arg(n));
            ui::ui().processEvents();
            return !detener_;
        };
        ok = corrida.ejecuta(s);
        sinDefunciones = ok && corrida.combinacionesConDefunciones() == 0;
    }
    // A run that found no deaths says so once the window is out of its run.
    ui::ui().setStatus(detener_ ? QStringLiteral("Generación de reportes detenida.")
                                : sinDefunciones ? kSinDefunciones : QString());
    corriendo_ = false;
    if (forma_) forma_->enCorrida(false);
    if (sinDefunciones)
        ui::ui().msgBox(kSinDefunciones, ui::Icon::Information, ui::Buttons::OK, kTitulo);
    return ok;
}

}  // namespace duvo::reportes
