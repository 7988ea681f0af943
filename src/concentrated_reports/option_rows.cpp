/*
 * Builds the table of the six concentrated-report windows once and answers look-ups into it. It
 * turns a window's checked options, box texts and list positions into an Elecciones value, and
 * checks or picks the state, jurisdiction and municipality keys of the place boxes. construye
 * fills every DescripcionVentana from small frame builders, and ventanas() keeps the result in a
 * function-local static, so descripcion, descripcionPorNombre and the dialog all read the same
 * rows. Option indexes are unique within each window, which opcion depends on, and eleccionesDe
 * acts on an option's Sentido, never on its index. revisaCajaLugar decides what leaving a place
 * box does, and eligeLugar opens the picker that an AbrePicker answer calls for.
 */
#include "concentrated_reports/option_rows.h"

#include "concentrated_reports/rates_programmes.h"

#include "catalog_lookup/lookups.h"
#include "catalog_lookup/openers.h"
#include "catalog_lookup/targets.h"
#include "common/db/database.h"
#include "common/ui/ui.h"

namespace duvo::concentrated_reports {

namespace {

// The text the catalogue description look-ups give for a key they do not find; a place box whose
// description equals it is sent to the picker.
const QString kNoEncontrada = QStringLiteral("CVE INEXISTENTE");

// Captions are UTF-8 source text, so accented ones such as "&Defunción" keep their letters.
QString u(const char *t) {
    return QString::fromUtf8(t);
}

// The two option indexes differ per window (ProgPrior uses 0 and 1, EdasIras 2 and 3, the others 3
// and 2), so only they are parameters, while the captions and meanings stay fixed.
GrupoOpciones lugar(const char *titulo, int residencia, int defuncion) {
    return {u("fraEntidad"),
            u(titulo),
            {{residencia, u("&Residencia"), Sentido::Residencia},
             {defuncion, u("&Defunción"), Sentido::Defuncion}}};
}

GrupoOpciones nivel(const char *titulo, int estado, int jur, int mpo) {
    return {u("fraNivel"),
            u(titulo),
            {{estado, u("&Estado"), Sentido::Estado},
             {jur, u("&Jurisdicción"), Sentido::Jurisdiccion},
             {mpo, u("&Municipio"), Sentido::Municipio}}};
}

// The indexes run Hombres, Mujeres, No especificado, Ambos; eleccionesDe turns them into sex "1",
// "2", "9" and an empty sex, so Ambos selects no sex at all.
GrupoOpciones sexo(int h, int m, int ne, int a) {
    return {u("fraSexo"),
            u(" Sexo "),
            {{h, u("&Hombres"), Sentido::Hombres},
             {m, u("M&ujeres"), Sentido::Mujeres},
             {ne, u("&No especificado"), Sentido::SexoNoEspecificado},
             {a, u("Am&bos"), Sentido::Ambos}}};
}

// Unlike the other builders, the indexes here are fixed: 14 to 20 for the named groups and 0 for
// "O&tro". Any window using this frame must keep 0 and 14 to 20 free of other options.
GrupoOpciones gruposEdad(const char *titulo) {
    return {u("fraGrupoEdad"),
            u(titulo),
            {{14, u("In&fantil"), Sentido::Infantil},
             {15, u("&Preescolar"), Sentido::Preescolar},
             {16, u("Es&colar"), Sentido::Escolar},
             {17, u("Pr&oductiva"), Sentido::Productiva},
             {18, u("Posproducti&va"), Sentido::Posproductiva},
             {19, u("No especific&ado"), Sentido::EdadNoEspecificada},
             {20, u("Genera&l"), Sentido::General},
             {0, u("O&tro"), Sentido::Otro}}};
}

// Each block fills one window row and appends it. Fields left unset keep the defaults of
// DescripcionVentana; ProgPrior, for instance, keeps every picker request code at 0 and the
// Jurisdicciones picker.
QList<DescripcionVentana> construye() {
    QList<DescripcionVentana> l;
    {
        DescripcionVentana d;
        d.ventana = Ventana::ListaDet;
        d.nombre = u("frmRepListaDet");
        d.titulo = u("Reporte de Lista Detallada");
        d.item = u("mnuRpt(0)");
        d.itemTitulo = u("Lista &Detallada y Lista Uno");
        d.grupos = {{u("fraReporte"),
                     u("Reporte "),
                     {{0, u("Lista Detallada"), Sentido::ListaDetallada},
                      {1, u("Lista Uno"), Sentido::ListaUno}}},
                    lugar("Entidad ", 3, 2),
                    nivel("Nivel ", 4, 5, 6),
                    {u("fraPeriodo"),
                     u("Periodo "),
                     {{9, u("Mensual"), Sentido::Mensual},
                      {8, u("Fechas"), Sentido::Fechas},
                      {7, u("Semana"), Sentido::Semana}}},
                    {u("fraCausas"),
                     u("Nivel "),
                     {{12, u("&Todo"), Sentido::Todo},
                      {11, u("Ca&pitulo(s)"), Sentido::Capitulos},
                      {10, u("Ca&usa(s)"), Sentido::Causas}}}};
        d.abreCon = {0, 2, 4, 9, 12};
        d.periodoListaDet = true;
        d.codigoEstado = 11;
        d.pickerJur = PickerJurisdiccion::Generico;
        d.codigoJurisdiccion = 810;
        d.codigoMunicipio = 7;
        d.seleccionaAlEntrar = false;
        l << d;
    }
    {
        DescripcionVentana d;
        d.ventana = Ventana::ListaMX;
        d.nombre = u("frmRepListaMX");
        d.titulo = u("Reportes");
        d.item = u("mnuRpt(2)");
        d.itemTitulo = u("Lista &Mexicana");
        d.grupos = {lugar(" Entidad ", 3, 2), nivel("Nivel ", 4, 5, 6), sexo(10, 11, 12, 13),
                    gruposEdad(" Grupo de edad ")};
        // These are Defunción, Estado, Ambos and General.
        d.abreCon = {2, 4, 13, 20};
        d.etiquetaOtro = true;
        d.codigoEstado = 12;
        d.codigoJurisdiccion = 5;
        d.codigoMunicipio = 8;
        l << d;
    }
    {
        DescripcionVentana d;
        d.ventana = Ventana::PrinCau;
        d.nombre = u("frmRepPrinCau");
        d.titulo = u("Reportes");
        d.item = u("mnuRpt(4)");
        d.itemTitulo = u("&Principales Causas");
        d.grupos = {{u("fraTipoSeleccion"),
                     u(" Tipo de Selección "),
                     {{21, u("Lista Mexicana"), Sentido::ListaMexicana},
                      {22, u("Lista GBD"), Sentido::ListaGBD}}},
                    lugar(" Entidad ", 3, 2),
                    nivel(" Nivel ", 4, 5, 6),
                    sexo(10, 11, 12, 13),
                    gruposEdad(" Mortalidad por grupo de edad ")};
        // "Lista Mexicana" is on from design.
        d.abreCon = {21, 2, 4, 13, 20};
        d.periodoMeses = false;
        d.etiquetaOtro = true;
        d.codigoEstado = 10;
        d.pickerJur = PickerJurisdiccion::Generico;
        d.codigoJurisdiccion = 805;
        d.codigoMunicipio = 6;
        d.escCierra = false;
        l << d;
    }
    {
        DescripcionVentana d;
        d.ventana = Ventana::PorProg;
        d.nombre = u("frmRepPorProg");
        d.titulo = u("Reportes");
        d.item = u("mnuRpt(6)");
        d.itemTitulo = u("Por Pro&grama");
        d.grupos = {lugar("Entidad ", 3, 2), nivel("Nivel ", 4, 5, 6)};
        d.abreCon = {2, 4};
        d.combo = u("cmbPrograma");
        // The position of the chosen programme becomes Elecciones::reporte.
        d.itemsCombo = nombresProgramas();
        d.codigoEstado = 13;
        d.codigoJurisdiccion = 6;
        d.codigoMunicipio = 9;
        d.nivelVacia = true;
        d.nivelTab = true;
        l << d;
    }
    {
        DescripcionVentana d;
        d.ventana = Ventana::ProgPrior;
        d.nombre = u("frmRepProgPrior");
        d.titulo = u("REPORTES");
        d.item = u("mnuRpt(8)");
        d.itemTitulo = u("Programas P&rioritarios");
        d.grupos = {lugar(" Entidad ", 0, 1), nivel(" Nivel ", 2, 3, 4), sexo(5, 6, 7, 8)};
        // In this window 0 is Residencia, 2 is Estado and 8 is Ambos, because its frames are
        // numbered from 0.
        d.abreCon = {0, 2, 8};
        d.reglasLugar = false;
        d.cajasDerecha = true;
        l << d;
    }
    {
        DescripcionVentana d;
        d.ventana = Ventana::EdasIras;
        d.nombre = u("frmRepEDAS_IRAS");
        d.titulo = u("Reportes");
        d.item = u("mnuRpt(10)");
        d.itemTitulo = u("&EDAS e IRAS");
        d.grupos = {{u("fraEnfermedad"),
                     u(" Enfermedad"),
                     {{0, u("Di&arreica"), Sentido::Diarreica},
                      {1, u("Res&piratoria"), Sentido::Respiratoria}}},
                    lugar("Entidad ", 2, 3),
                    nivel("Nivel ", 4, 5, 6)};
        // These are Diarreica, Defunción (index 3 in this window) and Estado.
        d.abreCon = {0, 3, 4};
        d.combo = u("cmbReporte");
        // The position of the chosen item becomes Elecciones::reporte.
        d.itemsCombo = {u("Sitio de Ocurrencia"),
                        u("Derechohabiencia (%)"),
                        u("Inst. Responsable y Sitio de Defunción"),
                        u("Grupo de Edad (%)"),
                        u("Mensuales por Derechohabiencia"),
                        u("Mensuales por Todas las Causas"),
                        u("Mortalidad por Grupos de Edad (Tasa)")};
        d.codigoEstado = 17;
        d.codigoJurisdiccion = 7;
        d.codigoMunicipio = 13;
        d.nivelVacia = true;
        d.nivelTab = true;
        l << d;
    }
    return l;
}

}  // namespace

// Searches every frame in turn and returns the first option with that index, which gives the right
// one only while indexes stay unique in a window. Returns null for an index the window lacks.
const Opcion *DescripcionVentana::opcion(int indice) const {
    for (const GrupoOpciones &g : grupos)
        for (const Opcion &o : g.opciones)
            if (o.indice == indice) return &o;
    return nullptr;
}

// Runs the same search by meaning and returns null when no frame has it; PorProg, for example, has
// no sex options.
const Opcion *DescripcionVentana::opcionPor(Sentido s) const {
    for (const GrupoOpciones &g : grupos)
        for (const Opcion &o : g.opciones)
            if (o.sentido == s) return &o;
    return nullptr;
}

// Built on the first call and kept until the program ends, so the returned references and the
// Opcion pointers from opcion stay valid for the whole run.
const QList<DescripcionVentana> &ventanas() {
    static const QList<DescripcionVentana> l = construye();
    return l;
}

// Falls back to the first row (the detailed list) when no row has that kind.
const DescripcionVentana &descripcion(Ventana v) {
    for (const DescripcionVentana &d : ventanas())
        if (d.ventana == v) return d;
    return ventanas().first();
}

// Returns null for a name that no row carries, so callers must check the result.
const DescripcionVentana *descripcionPorNombre(const QString &nombre) {
    for (const DescripcionVentana &d : ventanas())
        if (d.nombre == nombre) return &d;
    return nullptr;
}

Elecciones eleccionesDe(const DescripcionVentana &d, const QList<int> &marcadas,
                        const QStringList &cajas, int mesDe, int mesA, int reporte,
                        const QString &anio) {
    // Boxes missing from cajas read as empty through value(). Month positions are zero-based, so
    // position 0 becomes month 1. A negative reporte is stored as 0, and the checked options are
    // then applied in the order given, a later one in the same frame overwriting an earlier one.
    // Example: PrinCau with marcadas {22, 3, 4, 11} and reporte -1 gives reporte 1, Residencia,
    // Estado and sex "2".
    Elecciones e;
    e.estado = cajas.value(0);
    e.jurisdiccion = cajas.value(1);
    e.municipio = cajas.value(2);
    e.semana = cajas.value(3);
    e.fechaDe = cajas.value(4);
    e.fechaA = cajas.value(5);
    e.mesInicial = mesDe + 1;
    e.mesFinal = mesA + 1;
    e.anio = anio;
    e.reporte = qMax(reporte, 0);
    for (int i : marcadas) {
        const Opcion *o = d.opcion(i);
        // Indexes that the window does not have are skipped.
        if (!o) continue;
        switch (o->sentido) {
        case Sentido::ListaDetallada: e.reporte = 0; break;
        case Sentido::ListaUno: e.reporte = 1; break;
        case Sentido::ListaMexicana: e.reporte = 0; break;
        case Sentido::ListaGBD: e.reporte = 1; break;
        case Sentido::Diarreica: e.diarreica = true; break;
        case Sentido::Respiratoria: e.diarreica = false; break;
        case Sentido::Residencia: e.lugar = TipoLugar::Residencia; break;
        case Sentido::Defuncion: e.lugar = TipoLugar::Defuncion; break;
        case Sentido::Estado: e.nivel = NivelLugar::Estado; break;
        case Sentido::Jurisdiccion: e.nivel = NivelLugar::Jurisdiccion; break;
        case Sentido::Municipio: e.nivel = NivelLugar::Municipio; break;
        case Sentido::Hombres: e.sexo = QStringLiteral("1"); break;
        case Sentido::Mujeres: e.sexo = QStringLiteral("2"); break;
        case Sentido::SexoNoEspecificado: e.sexo = QStringLiteral("9"); break;
        case Sentido::Ambos: e.sexo.clear(); break;
        case Sentido::Infantil: e.grupoEdad = GrupoEdadReporte::Infantil; break;
        case Sentido::Preescolar: e.grupoEdad = GrupoEdadReporte::Preescolar; break;
        case Sentido::Escolar: e.grupoEdad = GrupoEdadReporte::Escolar; break;
        case Sentido::Productiva: e.grupoEdad = GrupoEdadReporte::Productiva; break;
        case Sentido::Posproductiva: e.grupoEdad = GrupoEdadReporte::Posproductiva; break;
        case Sentido::EdadNoEspecificada: e.grupoEdad = GrupoEdadReporte::NoEspecificado; break;
        case Sentido::General: e.grupoEdad = GrupoEdadReporte::General; break;
        case Sentido::Otro: e.grupoEdad = GrupoEdadReporte::Otro; break;
        case Sentido::Mensual: e.periodo = TipoPeriodo::Mensual; break;
        case Sentido::Fechas: e.periodo = TipoPeriodo::Fechas; break;
        case Sentido::Semana: e.periodo = TipoPeriodo::Semana; break;
        // The cause level has no field of its own and travels in extras under tipoCausa: 0 all, 1
        // chapters, 2 causes.
        case Sentido::Todo: e.extras.insert(QStringLiteral("tipoCausa"), 0); break;
        case Sentido::Capitulos: e.extras.insert(QStringLiteral("tipoCausa"), 1); break;
        case Sentido::Causas: e.extras.insert(QStringLiteral("tipoCausa"), 2); break;
        }
    }
    // The combo's index wins over the report options when the window has one.
    if (!d.combo.isEmpty() && reporte >= 0) e.reporte = reporte;
    return e;
}

// ------------------------------------------------------------ place boxes

RevisionCaja revisaCajaLugar(QSqlDatabase db, const DescripcionVentana &d, int indice,
                             const QString &estado, const QString &texto) {
    Q_UNUSED(d)
    RevisionCaja r;
    // Holds the state key as rellena(estado, 2) returns it. Box 0 checks this value, not texto,
    // and when it accepts, it writes this form back.
    const QString s = rellena(estado, 2);
    if (indice == 0) {
        QSqlError e;
        const QString desc = catalog::fnDescripcionEstado(s, 0, &e);
        // A failed look-up opens the picker and carries the error back, so the focus stays in the
        // box.
        if (e.type() != QSqlError::NoError) {
            r.error = e;
            r.accion = RevisionCaja::AbrePicker;
            return r;
        }
        if (s.isEmpty() || desc == kNoEncontrada) {
            r.accion = RevisionCaja::AbrePicker;
            return r;
        }
        r.texto = s;
        return r;
    }
    // Any index other than 0, 1 or 2 is accepted unchanged.
    if (indice != 1 && indice != 2) {
        r.texto = texto;
        return r;
    }
    // Jurisdiction and municipality keys are only looked up within a state, so an empty state box
    // stops here.
    if (estado.trimmed().isEmpty()) {
        ui::ui().message(QStringLiteral("Primero tiene que seleccionar al Estado."),
                         ui::Icon::Information, QStringLiteral("Reportes DUVO"));
        r.accion = RevisionCaja::PideEstado;
        return r;
    }
    if (indice == 1) {
        const QString j = rellena(texto, 2);
        QSqlError e;
        const QVariant n = db::scalar(
            db, QStringLiteral("SELECT count(*) FROM CATJURISD WHERE EDO = ? AND JUR = ?"), {s, j},
            &e);
        // A failed count leaves n invalid, and its toInt() is then 0, so a query error records the
        // error and also opens the picker.
        if (!n.isValid()) r.error = e;
        if (j.isEmpty() || n.toInt() == 0) {
            r.accion = RevisionCaja::AbrePicker;
            return r;
        }
        r.texto = j;
        return r;
    }
    // Municipality keys are padded to three places. A failed look-up, an empty key or an unknown
    // key all open the picker.
    const QString m = rellena(texto, 3);
    QSqlError e;
    const QString desc = catalog::fnDescripcionMunicipio(s, m, 0, &e);
    if (e.type() != QSqlError::NoError) r.error = e;
    if (m.isEmpty() || desc == kNoEncontrada || e.type() != QSqlError::NoError) {
        r.accion = RevisionCaja::AbrePicker;
        return r;
    }
    r.texto = m;
    return r;
}

std::optional<QString> eligeLugar(const DescripcionVentana &d, int indice, const QString &estado) {
    std::optional<catalog::PickedRow> fila;
    std::optional<catalog::PickTarget> destino;
    // Each box has its own picker and request code: the state list; for the jurisdiction, the
    // window's generic CATJURISD picker or the jurisdiction picker, chosen by pickerJur; and the
    // municipality list of the trimmed state. An index outside 0 to 2 opens nothing and returns
    // nothing.
    if (indice == 0) {
        fila = catalog::prSeleccionaEstados(0);
        destino = catalog::targetSelEstado(d.codigoEstado);
    } else if (indice == 1) {
        if (d.pickerJur == PickerJurisdiccion::Generico) {
            fila = catalog::prSeleccionaCatalogo(
                d.codigoJurisdiccion,
                {QStringLiteral("SELECT * FROM CATJURISD WHERE EDO = ? ORDER BY EDO, JUR"),
                 {rellena(estado, 2)}});
            destino = catalog::targetSelCat(d.codigoJurisdiccion);
        } else {
            fila = catalog::prSeleccionaJurisdicciones(rellena(estado, 2));
            destino = catalog::targetSelJurisd(d.codigoJurisdiccion);
        }
    } else if (indice == 2) {
        fila = catalog::prSeleccionaMunicipios(estado.trimmed(), 0);
        destino = catalog::targetSelMpo(d.codigoMunicipio);
    }
    if (!fila) return std::nullopt;
    // The request code says which column of the chosen row is the key.
    const int columna = destino ? destino->column : (indice == 0 ? 0 : 1);
    return fila->text(columna);
}

}  // namespace duvo::concentrated_reports
