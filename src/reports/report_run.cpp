/*
 * Turns the report window's choices into combinations of place, site, affiliation, sex and age
 * values, then produces one report per combination that has deaths. For each combination, matching
 * deaths are first counted into the TEMP table PASOREPORTE, then reshaped into REPLISTADO with one
 * row per printed code and one column per age class. That result goes either to a preview through
 * the report service or, for single years of age, to one sheet of a workbook. ejecuta fixes the
 * order: it loads the causes into temp.rep_causas, opens the workbook when needed, prepares the
 * optional grouped pass (PASOTODOS and the rep_pasoN tables), calls combinacion once per
 * combination, and then drops every TEMP table. A generator registered under a report's name takes
 * the selected deaths in place of the built-in shaping.
 */
#include "reports/report_run.h"

#include "common/db/database.h"
#include "common/paths.h"
#include "common/ui/ui.h"
#include "reports/titles.h"
#include "formats/xlsx_writer.h"
#include "reports_engine/report_service.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <utility>

namespace duvo::reportes {

namespace {

// Compared with the trimmed state name in encabezados: the whole country is headed with a plain "
// - " instead of " - ENTIDAD: ".
const QString kPaisEntero = QStringLiteral("ESTADOS UNIDOS MEXICANOS");

// Year and month of death as numbers; NULL when the piece is not digits (a coded
// 99 or 88 stays 99 or 88).
const QString kAnoDef = QStringLiteral("DEFANO_DEF");
const QString kMesDef = QStringLiteral("DEFMES_DEF");
// ISO date of death; NULL for coded and impossible dates.
const QString kFechaIsoDef = QStringLiteral("DEFFECH_DEF_ISO");

// Age classes 0, 1, 2 and 4 all count as under one year; the first grand group and the under-one
// classes of clasesEdad use the same codes.
const QString kMenorUno = QStringLiteral("DEFCLV_EDA IN ('0','1','2','4')");

// A grand group's fields are UTF-8 literals, converted to QString each time grupoEdad or
// etiquetasEdad reads them.
struct Grupo {
    const char *etiqueta;
    const char *condicion;
    const char *codigo;
};

// Grand age groups: label, filter condition, code piece.
const Grupo kGrandes[] = {
    {"La Población Infantil (Menores de Un Año)", "DEFCLV_EDA IN ('0','1','2','4')", "E<1"},
    {"Los Niños en Edad Preescolar (1 a 4 Años)", "(DEFCLV_EDA='3' AND DEFEDAD BETWEEN 1 AND 4)", "E1_4"},
    {"Los Niños en Edad Escolar (5 a 14 Años)", "(DEFCLV_EDA='3' AND DEFEDAD BETWEEN 5 AND 14)", "E5_14"},
    {"Los Adolescentes y Jóvenes (15 a 24 Años)", "(DEFCLV_EDA='3' AND DEFEDAD BETWEEN 15 AND 24)", "E15_24"},
    {"Los Adultos Jovenes (25 a 44 Años)", "(DEFCLV_EDA='3' AND DEFEDAD BETWEEN 25 AND 44)", "E25_44"},
    {"Los Adultos Maduros (45 a 64 Años)", "(DEFCLV_EDA='3' AND DEFEDAD BETWEEN 45 AND 64)", "E45_64"},
    {"Los Adultos Mayores (65 a Años o Más)", "(DEFCLV_EDA='3' AND DEFEDAD>=65 AND DEFEDAD <>999)", "E>65"},
    {"Se Ignora", "(DEFCLV_EDA IN ('9') OR (DEFCLV_EDA='3' AND DEFEDAD=999))", "E_S.I"},
    {"No Especificada", "(DEFCLV_EDA='8')", "E_N.E"},
};

// Five-year groups; the year ranges are made in code.
struct GrupoQ {
    // Label as listed in the window, SQL condition on DEFCLV_EDA and DEFEDAD, and the code piece
    // added to the window identifier.
    QString etiqueta, condicion, codigo;
};
// Built once, on the first call, as a function-local static. The order is under one, 1-4, the
// nineteen ranges 5-9 through 95-99, 100 and over, Se Ignora, and No Especificada, which makes 24
// entries.
const QList<GrupoQ> &quinquenales() {
    static const QList<GrupoQ> l = [] {
        QList<GrupoQ> r;
        r.append({QStringLiteral("Menores de 1 Año"), kMenorUno, QStringLiteral("E<1")});
        auto rango = [&](int a, int b) {
            r.append({QStringLiteral("%1 - %2 Años").arg(a).arg(b),
                      QStringLiteral("(DEFCLV_EDA='3' AND DEFEDAD BETWEEN %1 AND %2)").arg(a).arg(b),
                      QStringLiteral("E%1_%2").arg(a).arg(b)});
        };
        rango(1, 4);
        // For example, a = 95 gives the label "95 - 99 Años", the condition "DEFEDAD BETWEEN 95
        // AND 99" and the code "E95_99".
        for (int a = 5; a <= 95; a += 5) rango(a, a + 4);
        // DEFEDAD>99 is the same as 100 or more; the value 999 is left out here because it goes to
        // Se Ignora.
        r.append({QStringLiteral("100 y Más Años"),
                  QStringLiteral("(DEFCLV_EDA='3' AND DEFEDAD>99 AND DEFEDAD<>999)"), QStringLiteral("E>100")});
        r.append({QStringLiteral("Se Ignora"),
                  QStringLiteral("(DEFCLV_EDA IN ('9') OR (DEFCLV_EDA='3' AND DEFEDAD=999))"),
                  QStringLiteral("E_S.I")});
        r.append({QStringLiteral("No Especificada"), QStringLiteral("(DEFCLV_EDA='8')"), QStringLiteral("E_N.E")});
        return r;
    }();
    return l;
}

// The label must match exactly. When no label matches, or the grouping is Desagregada, false comes
// back and both outputs stay as they were.
bool grupoEdad(Agrupacion a, const QString &etiqueta, QString *condicion, QString *codigo) {
    if (a == Agrupacion::GrandesGrupos) {
        for (const Grupo &g : kGrandes)
            if (etiqueta == QString::fromUtf8(g.etiqueta)) {
                *condicion = QString::fromUtf8(g.condicion);
                *codigo = QString::fromUtf8(g.codigo);
                return true;
            }
    } else if (a == Agrupacion::Quinquenal) {
        for (const GrupoQ &g : quinquenales())
            if (etiqueta == g.etiqueta) {
                *condicion = g.condicion;
                *codigo = g.codigo;
                return true;
            }
    }
    return false;
}

// Position is 1-based. For example, mediaDesde("09  CIUDAD DE MEXICO", 5) skips the code and the
// two blanks and returns "CIUDAD DE MEXICO".
QString mediaDesde(const QString &item, int posicion) { return item.mid(posicion - 1); }

// An empty list (a disabled or hidden level) and the single item TOTAL both mean the level does
// not split the report.
bool esTotal(const QStringList &l) {
    return l.isEmpty() || (l.size() == 1 && l.first() == QLatin1String("TOTAL"));
}

// Used on names that may be only blanks, so that a blank name counts as absent in the headings.
bool esVacio(const QString &s) { return s.trimmed().isEmpty(); }

// Each level's pass over its values: the pieces and condition of one value.
struct Paso {
    // cve is the piece appended to the window identifier, nom is the name printed in the headings,
    // condicion is an SQL piece with ? placeholders, and valores holds the values bound to those
    // placeholders in order.
    QString cve, nom, condicion;
    QVariantList valores;
};

// Returns a level's passes in the order of its selected items. A level that does not split gives
// one empty Paso, which leaves the number of combinations unchanged, and an unknown level gives
// none.
QList<Paso> pasosNivel(const Selecciones &s, int nivel) {
    QList<Paso> r;
    const bool residencia = s.tipoLugar == QLatin1String("Residencia");
    const bool ocurrencia = s.tipoLugar == QLatin1String("Ocurrencia");
    const QString campoEnt = residencia ? QStringLiteral("DEFENT_HAB")
                             : ocurrencia ? QStringLiteral("DEFENT_DEF") : QStringLiteral("DEFENT_REG");
    const QString campoMun = residencia ? QStringLiteral("DEFDEL_HAB")
                             : ocurrencia ? QStringLiteral("DEFDEL_DEF") : QStringLiteral("DEFDEL_REG");
    // Generic lambda shared by the list levels: one empty Paso for TOTAL or nothing, otherwise
    // whatever hace builds from each item.
    auto porValor = [&](const QStringList &items, auto hace) {
        if (esTotal(items)) {
            r.append(Paso{});
            return;
        }
        for (const QString &it : items) r.append(hace(it));
    };
    switch (nivel) {
    // The state level always takes s.entidades, and each item gives one pass. The country item,
    // whose code is 36, has no code piece: under Residencia it keeps state codes below 33, and
    // under the other types it adds no condition at all.
    case Entidad:
        for (const QString &it : s.entidades) {
            Paso p;
            p.nom = mediaDesde(it, 5).toUpper();
            if (it.startsWith(QLatin1String("36"))) {
                if (residencia) p.condicion = QStringLiteral("CAST(DEFENT_HAB AS INTEGER) < 33");
            } else {
                // For example, "09  CIUDAD DE MEXICO" gives the code "09", which is both the
                // identifier piece and the bound value.
                p.cve = codigoItem(it, 2);
                p.condicion = campoEnt + QStringLiteral(" = ?");
                p.valores << p.cve;
            }
            r.append(p);
        }
        break;
    // Every list level appends a letter (J, M, O, D, S) to its code piece. The names skip the code
    // and its blanks by a fixed offset that depends on the width of each catalogue's codes.
    case Jurisdiccion:
        porValor(s.jurisdicciones, [&](const QString &it) {
            const QString c = codigoItem(it, 2);
            return Paso{c + QLatin1Char('J'), mediaDesde(it, 4), QStringLiteral("DEFJUR_DEF = ?"), {c}};
        });
        break;
    case Municipio:
        porValor(s.municipios, [&](const QString &it) {
            const QString c = codigoItem(it, 3);
            return Paso{c + QLatin1Char('M'), mediaDesde(it, 5), campoMun + QStringLiteral(" = ?"), {c}};
        });
        break;
    case Clues:
        porValor(s.clues, [&](const QString &it) {
            // A CLUES code can be up to 11 characters long and its name is the whole item; the
            // CLUES level appends no letter to its code piece.
            const QString c = codigoItem(it, 11);
            return Paso{c, it, QStringLiteral("DEFCLUES = ?"), {c}};
        });
        break;
    case Sitio:
        porValor(s.sitios, [&](const QString &it) {
            const QString c = codigoItem(it, 2);
            return Paso{c + QLatin1Char('O'), mediaDesde(it, 5), QStringLiteral("DEFSITIO = ?"), {c}};
        });
        break;
    case Derechohabiencia:
        porValor(s.derechohabiencias, [&](const QString &it) {
            const QString c = codigoItem(it, 2);
            return Paso{c + QLatin1Char('D'), mediaDesde(it, 3), QStringLiteral("DEFDERECHO = ?"), {c}};
        });
        break;
    case Sexo:
        // With the sex list hidden, every combination is restricted to DEFSEXO '2'. That pass has
        // no code and no name, so the headings say nothing about sex.
        if (s.sexoOculto) {
            r.append(Paso{{}, {}, QStringLiteral("DEFSEXO = '2'"), {}});
            break;
        }
        porValor(s.sexos, [&](const QString &it) {
            const QString c = codigoItem(it, 1);
            return Paso{c + QLatin1Char('S'), mediaDesde(it, 3), QStringLiteral("DEFSEXO = ?"), {c}};
        });
        break;
    case Edad:
        // With age hidden, deaths are limited to children under five: the under-one classes plus
        // ages in years below 5.
        if (!s.edadVisible) {
            r.append(Paso{{}, {}, QStringLiteral("(DEFCLV_EDA IN ('0','1','2','4') OR (DEFCLV_EDA='3' AND DEFEDAD<5))"), {}});
        } else if (s.agrupacion == Agrupacion::Desagregada) {
            Paso p;
            p.nom = QStringLiteral("%1 a %2 Años").arg(s.edadDe).arg(s.edadA);
            // For example, 0 to 0 gives under one year only, 0 to 3 gives under one or ages up to
            // 3 years (3 is bound), and 2 to 10 gives ages between 2 and 10 years (2 and 10 are
            // bound).
            if (s.edadDe == 0 && s.edadA == 0) {
                p.condicion = kMenorUno;
            } else if (s.edadDe == 0) {
                p.condicion = QStringLiteral("(DEFCLV_EDA IN ('0','1','2','4') OR (DEFCLV_EDA='3' AND DEFEDAD<=?))");
                p.valores << s.edadA;
            } else {
                p.condicion = QStringLiteral("(DEFCLV_EDA='3' AND DEFEDAD BETWEEN ? AND ?)");
                p.valores << s.edadDe << s.edadA;
            }
            r.append(p);
        } else if (s.gruposEdad.isEmpty()) {
            r.append(Paso{});
        } else {
            for (const QString &it : s.gruposEdad) {
                Paso p;
                // Quinquenal names read "5 a 9 Años" rather than "5 - 9 Años". When a label is not
                // found, grupoEdad leaves condicion empty, so that group adds no age filter.
                p.nom = s.agrupacion == Agrupacion::Quinquenal ? QString(it).replace(QLatin1Char('-'), QLatin1Char('a'))
                                                               : it;
                grupoEdad(s.agrupacion, it, &p.condicion, &p.cve);
                r.append(p);
            }
        }
        break;
    default:
        break;
    }
    return r;
}

// Builds the Cartesian product depth-first, with level 0 outermost. For example, two states and
// three sexes give six combinations, with the state changing slowest. paso[nivel] records the
// index of each pass, which the grouped pass later matches.
void recorre(const Selecciones &s, int nivel, const Combinacion &afuera, QList<Combinacion> *salida) {
    if (nivel == kNiveles) {
        salida->append(afuera);
        return;
    }
    const QList<Paso> pasos = pasosNivel(s, nivel);
    for (int i = 0; i < pasos.size(); ++i) {
        const Paso &p = pasos[i];
        Combinacion c = afuera;
        c.paso[nivel] = i;
        c.cve[nivel] = p.cve;
        c.nom[nivel] = p.nom;
        // A pass with no condition adds neither a condition nor values, so the ? placeholders and
        // the bound values stay in the same order.
        if (!p.condicion.isEmpty()) {
            c.condiciones << p.condicion;
            c.valores += p.valores;
        }
        recorre(s, nivel + 1, c, salida);
    }
}

bool esIrasEdas(const QString &r) { return r == QLatin1String("EDAS") || r == QLatin1String("IRAS"); }

// DEFCLV_EDA is trimmed before it is compared, so that codes with blanks around them still fall
// into a class.
QString claseUnidad() { return QStringLiteral("trim(DEFCLV_EDA)"); }

// The column a level's pass matches to one value ("DEFENT_HAB = ?"), or empty.
QString columnaIgual(const Paso &p) {
    // Only a condition of exactly the form "COLUMN = ?" with a single value qualifies. Composite
    // conditions such as the country filter or age ranges give an empty result, so the grouped
    // pass is not used.
    static const QRegularExpression igual(QStringLiteral("^([A-Z_]+) = \\?$"));
    const QRegularExpressionMatch m = igual.match(p.condicion);
    return m.hasMatch() && p.valores.size() == 1 ? m.captured(1) : QString();
}

// The work tables of one grouped pass over many combinations.
QString tablaPaso(int nivel) { return QStringLiteral("rep_paso%1").arg(nivel); }

}  // namespace

// ------------------------------------------------------------ pieces

QString codigoItem(const QString &item, int n) {
    // The code ends at the first double blank or after n characters, whichever comes first. For
    // example, ("09  X", 2) gives "09", and ("A09X", 11), which has no double blank, gives "A09X".
    const int dos = item.indexOf(QLatin1String("  "));
    const int fin = dos >= 0 ? qMin(dos, n) : n;
    return item.left(fin).trimmed();
}

// Empty when the label is unknown, or for the Desagregada grouping.
QString codigoEdad(Agrupacion a, const QString &etiqueta) {
    QString cond, cod;
    grupoEdad(a, etiqueta, &cond, &cod);
    return cod;
}

// The first name is kept whole, and each later name loses its first 13 characters. For example,
// "Notificación Inmediata" and "Notificación Obligatoria" give "Notificación Inmediata,
// Obligatoria".
QString nombreNotificacion(const QStringList &notificaciones) {
    QString r;
    for (int i = 0; i < notificaciones.size(); ++i)
        r += i == 0 ? notificaciones[i] : QStringLiteral(", ") + notificaciones[i].mid(13);
    return r;
}

// Gives one combination for every path through all levels; the window asks for confirmation above
// 20 of them.
QList<Combinacion> combinaciones(const Selecciones &s) {
    QList<Combinacion> r;
    recorre(s, 0, Combinacion{}, &r);
    return r;
}

// Starts from the combination's own conditions and adds the numbered parts, all joined with AND.
// Bound values follow the placeholders in order: the combination's values first, then the
// period's. Causes and notifications bind nothing here, because the causes come from
// temp.rep_causas.
Filtro armaFiltro(const Selecciones &s, const Combinacion &c) {
    QStringList cond = c.condiciones;
    QVariantList val = c.valores;
    // 9: causes, bound through the run's TEMP table.
    if (s.causasVisible && !s.causas.isEmpty()) {
        // Under CAPITULO the stored values are chapter keys, resolved to cause codes through
        // CatCIE10; every other cause type treats them as cause codes.
        if (s.tipoCausa == QLatin1String("CAPITULO"))
            cond << QStringLiteral("DEFCAUSABAS IN (SELECT Clave FROM CatCIE10 WHERE capitulo IN "
                                   "(SELECT v FROM temp.rep_causas))");
        else
            cond << QStringLiteral("DEFCAUSABAS IN (SELECT v FROM temp.rep_causas)");
    }
    // 10: notifications.
    if (s.notificacionesVisible) {
        QStringList flags;
        for (const QString &n : s.notificaciones) {
            if (n == QStringLiteral("Notificación Internacional")) flags << QStringLiteral("N_Inter='T'");
            else if (n == QStringLiteral("Notificación Obligatoria")) flags << QStringLiteral("Nob='T'");
            else if (n == QStringLiteral("Notificación Inmediata")) flags << QStringLiteral("Nin='T'");
            else if (n == QStringLiteral("Notificación Inmediata Obstétrica")) flags << QStringLiteral("Ninmtobs='T'");
        }
        // When no selected name is one of the four recognised notifications, no notification
        // filter is added.
        if (!flags.isEmpty())
            cond << QStringLiteral("DEFCAUSABAS IN (SELECT Clave FROM CatCIE10 WHERE ") +
                        flags.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    // 11: report kind.
    if (s.reporte == QLatin1String("Maternas"))
        cond << QStringLiteral(
            "(substr(trim(DEFCAUSABAS),1,1)='O' OR trim(DEFCAUSABAS) IN ('A34X','D392','F531','M830') OR "
            "substr(trim(DEFCAUSABAS),1,3) = 'C58' OR (substr(trim(DEFCAUSABAS),1,3) BETWEEN 'B20' AND 'B24' "
            "AND (DEFCOM_EMB BETWEEN '1' AND '3')))");
    else if (s.reporte == QLatin1String("EDAS"))
        cond << QStringLiteral("(substr(trim(DEFCAUSABAS),1,3) BETWEEN 'A00' AND 'A09')");
    else if (s.reporte == QLatin1String("IRAS"))
        cond << QStringLiteral("(substr(trim(DEFCAUSABAS),1,3) BETWEEN 'J00' AND 'J22')");
    // 12: period. Months: a coded day with a known month still counts; days:
    // coded and impossible dates never match.
    if (s.periodo == Periodo::Meses) {
        // For example, year "2020", first month "03 MARZO" and last month "05 MAYO" bind 2020, 3
        // and 5.
        cond << kAnoDef + QStringLiteral(" = ? AND ") + kMesDef + QStringLiteral(" BETWEEN ? AND ?");
        val << s.anio.trimmed().toInt() << s.mesUno.left(2).toInt() << s.mesDos.left(2).toInt();
    } else if (s.periodo == Periodo::Dias) {
        // Dates in yyyy-MM-dd form compare as text in calendar order, so BETWEEN on the ISO column
        // picks the right days.
        cond << kFechaIsoDef + QStringLiteral(" BETWEEN ? AND ?");
        val << s.fechaInicial.toString(QStringLiteral("yyyy-MM-dd"))
            << s.fechaFinal.toString(QStringLiteral("yyyy-MM-dd"));
    }
    QString texto = cond.join(QStringLiteral(" AND "));
    // 13, 14: extemporaneous records (a NULL stays out) and a coded cause.
    QStringList fin;
    if (!s.extemporaneos) fin << QStringLiteral("DEFEXTEMPORANEO <> 1");
    // Only deaths whose cause is a four-character code are counted.
    fin << QStringLiteral("length(trim(DEFCAUSABAS)) = 4");
    // No leading "and" is added when no earlier condition exists, so texto is never left starting
    // with a dangling operator.
    for (const QString &f : fin) texto += (texto.isEmpty() ? QString() : QStringLiteral(" and ")) + f;
    return Filtro{texto, val};
}

// Empty for Desagregada, which has no fixed labels.
QStringList etiquetasEdad(Agrupacion a) {
    QStringList r;
    if (a == Agrupacion::GrandesGrupos)
        for (const Grupo &g : kGrandes) r << QString::fromUtf8(g.etiqueta);
    else if (a == Agrupacion::Quinquenal)
        for (const GrupoQ &g : quinquenales()) r << g.etiqueta;
    return r;
}

namespace {
// A single process-wide registry, keyed by the report name exactly as the window shows it.
QHash<QString, GeneradorReporte> &generadores() {
    static QHash<QString, GeneradorReporte> g;
    return g;
}
}  // namespace

// Registering a null generator removes any generator already stored under that name.
void registraGenerador(const QString &reporte, GeneradorReporte generador) {
    if (generador) generadores().insert(reporte, std::move(generador));
    else generadores().remove(reporte);
}

// A report is available when it has a built-in identifier or a registered generator.
bool reporteDisponible(const QString &reporte) {
    return !idReporte(reporte).isEmpty() || generadores().contains(reporte);
}

// Two names share the identifier "Vigilancia", and EDAS and IRAS map to themselves; any name not
// listed here gives an empty identifier.
QString idReporte(const QString &reporte) {
    if (reporte == QLatin1String("Lista Detallada")) return QStringLiteral("Detallada");
    if (reporte == QLatin1String("Notificaciones")) return QStringLiteral("Vigilancia");
    if (reporte == QLatin1String("Maternas")) return QStringLiteral("Maternas");
    if (reporte == QLatin1String("Programas Prioritarios")) return QStringLiteral("Prioritario");
    if (reporte == QLatin1String("Vigilancia Epidemiologica")) return QStringLiteral("Vigilancia");
    if (reporte == QLatin1String("Grandes Grupos GBD")) return QStringLiteral("GruposGBD");
    if (esIrasEdas(reporte)) return reporte;
    return {};
}

// For example, Programas Prioritarios with Quinquenal gives "rptDUVO_PROGRAMAS_QUINQUENAL", and
// Maternas with GrandesGrupos gives "rptDUVO_GRANDES_GRUPOS". Desagregada returns an empty name
// because it never previews.
QString definicionReporte(const QString &reporte, Agrupacion a) {
    if (esIrasEdas(reporte)) return QStringLiteral("rptDUVO_IRAS_EDAS");
    QString base;
    if (reporte == QLatin1String("Vigilancia Epidemiologica") || reporte == QLatin1String("Programas Prioritarios"))
        base = QStringLiteral("PROGRAMAS_");
    else if (reporte == QLatin1String("Grandes Grupos GBD"))
        base = QStringLiteral("GBD_");
    if (a == Agrupacion::GrandesGrupos)
        return reporte == QLatin1String("Lista Detallada") ? QStringLiteral("rptDUVO_GRANDES_GRUPOS_DETALLADA")
                                                           : QStringLiteral("rptDUVO_") + base + QStringLiteral("GRANDES_GRUPOS");
    if (a == Agrupacion::Quinquenal)
        return reporte == QLatin1String("Lista Detallada") ? QStringLiteral("rptDUVO_QUINQUENAL_DETALLADA")
                                                           : QStringLiteral("rptDUVO_") + base + QStringLiteral("QUINQUENAL");
    return {};
}

// p1 is the subreport and p2 the place; p3 holds site, affiliation, sex, age and notifications; p4
// holds the period. titulo and ventana name the preview and the file.
Encabezados encabezados(const Selecciones &s, const Combinacion &c) {
    Encabezados e;
    e.p1 = s.subReporte.toUpper();
    // Place.
    e.p2 = QStringLiteral(" POR ") + s.tipoLugar.toUpper();
    if (!esVacio(c.nom[Entidad])) {
        // The state name, followed by any jurisdiction and municipality names, builds up the place
        // line.
        e.p2 += c.nom[Entidad].trimmed() == kPaisEntero ? QStringLiteral(" - ") : QStringLiteral(" - ENTIDAD: ");
        e.p2 += c.nom[Entidad];
        if (!esVacio(c.nom[Jurisdiccion])) e.p2 += QStringLiteral("- JURISDICCION: ") + c.nom[Jurisdiccion];
        if (!esVacio(c.nom[Municipio])) e.p2 += QStringLiteral(" - MUNICIPIO: ") + c.nom[Municipio];
        // A CLUES name replaces the whole place line rather than being added to it.
        if (!esVacio(c.nom[Clues])) e.p2 = c.nom[Clues].toUpper();
    }
    // Site, affiliation, sex, age, notifications.
    e.p3 = QStringLiteral(" ");
    // The site assignment replaces the single blank that starts p3, and the parts after it append.
    if (!esVacio(c.nom[Sitio])) e.p3 = QStringLiteral(" - OCURRENCIA: ") + c.nom[Sitio].toUpper();
    if (!esVacio(c.nom[Derechohabiencia]))
        e.p3 += QStringLiteral(" - DERECHOHABIENCIA: ") + c.nom[Derechohabiencia].toUpper();
    if (!esVacio(c.nom[Sexo])) {
        const QString t = c.nom[Sexo].trimmed();
        if (t == QLatin1String("HOMBRE")) e.p3 += QStringLiteral(" - HOMBRES");
        else if (t == QLatin1String("MUJER")) e.p3 += QStringLiteral(" - MUJERES");
        else e.p3 += QStringLiteral(" - SEXO: ") + c.nom[Sexo].toUpper();
    }
    const QString edad = c.nom[Edad].trimmed();
    // An empty or TOTAL age name adds nothing; "No Especificada" is introduced by "  EDAD: "
    // instead of " - ".
    if (!edad.isEmpty() && edad != QLatin1String("TOTAL"))
        e.p3 += (edad == QLatin1String("No Especificada") ? QStringLiteral("  EDAD: ") : QStringLiteral(" - ")) +
                c.nom[Edad].toUpper();
    const QString notif = s.notificacionesVisible ? nombreNotificacion(s.notificaciones) : QString();
    if (!notif.isEmpty()) e.p3 += QStringLiteral(" - ") + notif.toUpper();
    // Period.
    if (s.periodo == Periodo::Meses)
        e.p4 = QStringLiteral("INFORMACIÓN DE ") + s.mesUno.mid(3).toUpper() + QStringLiteral(" A ") +
               s.mesDos.mid(3).toUpper() + QStringLiteral(" DE ") + s.anio;
    else if (s.periodo == Periodo::Dias)
        e.p4 = QStringLiteral("INFORMACIÓN DEL  ") + s.fechaInicial.toString(QStringLiteral("dd/MM/yyyy")) +
               QStringLiteral("  AL  ") + s.fechaFinal.toString(QStringLiteral("dd/MM/yyyy"));
    if (s.extemporaneos) e.p4 += QStringLiteral(" (INCLUYE EXTEMPORANEOS)");
    e.titulo = s.reporte.toUpper();
    e.ventana = idReporte(s.reporte);
    // The window identifier is the report identifier followed by every level's code piece in level
    // order. For example, Maternas, state 09 and sex 1 give "Maternas091S".
    for (const QString &p : c.cve) e.ventana += p;
    return e;
}

// The order of the list defines the Clase numbers that expresionClase writes, and each column name
// is a REPLISTADO column. IRAS and EDAS always use under one plus each year from 1 to 4, whatever
// the grouping.
QList<ClaseEdad> clasesEdad(const Selecciones &s) {
    const QString u = claseUnidad();
    const QString menor = u + QStringLiteral(" IN ('0','1','2','4')");
    auto rango = [&](int a, int b) {
        return ClaseEdad{QStringLiteral("EDAD%1_%2").arg(a).arg(b),
                         u + QStringLiteral(" = '3' AND DEFEDAD >= %1 AND DEFEDAD <= %2").arg(a).arg(b)};
    };
    auto desde = [&](int a) {
        return ClaseEdad{QStringLiteral("EDAD%1").arg(a),
                         u + QStringLiteral(" = '3' AND DEFEDAD >= %1 AND DEFEDAD <> 999").arg(a)};
    };
    auto anio = [&](int y) {
        return ClaseEdad{QStringLiteral("EDAD%1").arg(y), u + QStringLiteral(" = '3' AND DEFEDAD = %1").arg(y)};
    };
    const ClaseEdad si{QStringLiteral("EDAD_SI"),
                       u + QStringLiteral(" IN ('9') OR (") + u + QStringLiteral(" = '3' AND DEFEDAD = 999)")};
    const ClaseEdad ne{QStringLiteral("EDAD_NE"), u + QStringLiteral(" IN ('8')")};
    QList<ClaseEdad> r;
    if (esIrasEdas(s.reporte)) {
        r << ClaseEdad{QStringLiteral("EDAD0"), menor};
        for (int y = 1; y <= 4; ++y) r << anio(y);
        return r;
    }
    switch (s.agrupacion) {
    case Agrupacion::GrandesGrupos:
        r << ClaseEdad{QStringLiteral("EDAD0"), menor} << rango(1, 4) << rango(5, 14) << rango(15, 24)
          << rango(25, 44) << rango(45, 64) << desde(65) << si << ne;
        break;
    case Agrupacion::Quinquenal:
        r << ClaseEdad{QStringLiteral("EDAD0"), menor} << rango(1, 4);
        for (int a = 5; a <= 95; a += 5) r << rango(a, a + 4);
        r << desde(100) << si << ne;
        break;
    case Agrupacion::Desagregada:
        // A class under one year appears only when the range starts at 0, and single years then
        // run from max(edadDe, 1) to edadA. For example, 0 to 3 gives EDAD0, EDAD1, EDAD2 and
        // EDAD3.
        if (s.edadDe == 0 && s.edadA >= 0) r << ClaseEdad{QStringLiteral("EDAD0"), menor};
        for (int y = qMax(s.edadDe, 1); y <= s.edadA; ++y) r << anio(y);
        break;
    }
    return r;
}

// ------------------------------------------------------------ the workbook

QString rutaEdadDesagregada() { return paths::datosDir() + QStringLiteral("/EdadDesagregada.xlsx"); }

// A single combination always gets the sheet name "EdadDesagregada", and several combinations get
// their window identifiers. Names must be unique without regard to case, so a second "Maternas09"
// becomes "Maternas09~2", and so on.
QString nombreHoja(const QString &identificador, int combinaciones, QStringList *usados) {
    QString base = combinaciones == 1 ? QStringLiteral("EdadDesagregada") : identificador;
    // Characters a sheet name cannot hold, and no apostrophe at either end.
    for (QChar c : {u'[', u']', u':', u'*', u'?', u'/', u'\\'}) base.replace(c, QLatin1Char('_'));
    // The name is cut to the sheet-name limit before apostrophes are trimmed; a name that ends up
    // empty becomes "Hoja".
    base = base.left(formats::kXlsxMaxSheetName);
    while (base.startsWith(QLatin1Char('\''))) base.remove(0, 1);
    while (base.endsWith(QLatin1Char('\''))) base.chop(1);
    if (base.isEmpty()) base = QStringLiteral("Hoja");
    QString nombre = base;
    for (int n = 2; usados->contains(nombre, Qt::CaseInsensitive); ++n) {
        const QString sufijo = QStringLiteral("~%1").arg(n);
        // The base is shortened enough to leave room for the suffix, so the whole name stays
        // within the limit.
        nombre = base.left(formats::kXlsxMaxSheetName - sufijo.size()) + sufijo;
    }
    usados->append(nombre);
    return nombre;
}

// The workbook being written and the sheet names already used in it, which nombreHoja checks
// against.
struct CorridaReporte::Libro {
    formats::XlsxWriter escritor;
    QStringList hojas;
};

// ------------------------------------------------------------ the run

CorridaReporte::CorridaReporte(QSqlDatabase db) : db_(db) {}
CorridaReporte::~CorridaReporte() = default;

// Drops the per-combination tables, discards any open workbook, shows the error and returns false,
// so a caller can simply return falla(...). rep_causas and the grouped-pass tables are left for
// the caller to drop.
bool CorridaReporte::falla(const QString &texto) {
    limpia();
    if (libro_) libro_->escritor.discard();
    libro_.reset();
    ui::ui().msgBox(texto, ui::Icon::Critical, ui::Buttons::OK, kTitulo);
    return false;
}

// The two tables rebuilt for every combination.
void CorridaReporte::limpia() {
    for (const char *t : {"PASOREPORTE", "REPLISTADO"})
        db::exec(db_, QStringLiteral("DROP TABLE IF EXISTS temp.") + QLatin1String(t));
}

// The order matters: counters reset, checks, causes table, workbook, grouped pass, one call per
// combination, then cleanup. A stop or failure ends the loop, and ok comes back false.
bool CorridaReporte::ejecuta(const Selecciones &s) {
    mostrados_ = 0;
    conDefunciones_ = 0;
    if (s.notificacionesVisible && s.notificaciones.isEmpty()) {
        ui::ui().msgBox(QStringLiteral("Debe seleccionar al menos una Notificacion....."), ui::Icon::Information);
        return false;
    }
    if (!reporteDisponible(s.reporte)) {
        ui::ui().msgBox(QStringLiteral("El reporte \"%1\" aún no está disponible.").arg(s.reporte),
                        ui::Icon::Information, ui::Buttons::OK, kTitulo);
        return false;
    }
    const QList<Combinacion> todas = combinaciones(s);
    QSqlError e;
    // The run's causes, bound through a TEMP table whatever their number.
    if (!db::exec(db_, QStringLiteral("DROP TABLE IF EXISTS temp.rep_causas"), {}, &e) ||
        !db::exec(db_, QStringLiteral("CREATE TEMP TABLE rep_causas (v TEXT COLLATE NOCASE)"), {}, &e))
        return falla(db::errorText(e));
    // Causes are stored trimmed and uppercased, and the column is NOCASE, so the IN tests in
    // armaFiltro ignore case.
    for (const QString &c : s.causas)
        if (!db::exec(db_, QStringLiteral("INSERT INTO temp.rep_causas (v) VALUES (?)"), {c.trimmed().toUpper()}, &e))
            return falla(db::errorText(e));
    // A registered generator takes even the single-year grouping, so no workbook is opened for it.
    const bool desagregada = !esIrasEdas(s.reporte) && s.agrupacion == Agrupacion::Desagregada &&
                             !generadores().contains(s.reporte);
    libro_.reset();
    if (desagregada) {
        libro_ = std::make_unique<Libro>();
        QString error;
        // The data folder is created first so that opening the workbook does not fail for lack of
        // it.
        QDir().mkpath(paths::datosDir());
        if (!libro_->escritor.open(rutaEdadDesagregada(), &error)) return falla(error);
    }
    // On failure preparaUnaPasada has already reported the error, so only rep_causas and the
    // workbook still need cleaning up.
    if (!preparaUnaPasada(s, int(todas.size()))) {
        db::exec(db_, QStringLiteral("DROP TABLE IF EXISTS temp.rep_causas"));
        // std::exchange empties libro_ before discarding, so nothing can discard the workbook a
        // second time.
        if (libro_) std::exchange(libro_, nullptr)->escritor.discard();
        return false;
    }
    bool ok = true;
    for (int i = 0; i < todas.size(); ++i) {
        // The progress callback is checked before each combination, and a false answer stops the
        // run with ok false.
        if (progreso && !progreso(i, todas.size())) {
            ok = false;
            break;
        }
        if (!combinacion(s, todas[i], todas.size())) {
            ok = false;
            break;
        }
        ui::ui().processEvents();
    }
    db::exec(db_, QStringLiteral("DROP TABLE IF EXISTS temp.rep_causas"));
    limpiaPasada();
    if (libro_) {
        std::unique_ptr<Libro> libro = std::move(libro_);
        // Without sheets, no combination had deaths; ok is returned with no workbook and no
        // message.
        if (!ok || libro->hojas.isEmpty()) {
            // Stopped, failed, or no combination with deaths: no workbook.
            libro->escritor.discard();
            return ok;
        }
        QString error;
        // libro_ is already empty here, so falla only cleans up the tables and shows the error.
        if (!libro->escritor.close(&error)) return falla(error);
        ui::ui().msgBox(QStringLiteral("Puede revisar su reporte en: ") + QDir::toNativeSeparators(rutaEdadDesagregada()));
    }
    return ok;
}

// One sheet of the single-year workbook: REPLISTADO's columns as headings, one
// row per table row; an age without deaths stays an empty cell.
bool CorridaReporte::escribeHoja(const Combinacion &c, const Selecciones &s, int total) {
    // The rows are read once in order, so a forward-only query is enough.
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    QSqlError e;
    if (!db::execQuery(q, QStringLiteral("SELECT * FROM temp.REPLISTADO ORDER BY rowid"), {}, &e))
        return falla(db::errorText(e));
    QString error;
    const QSqlRecord rec = q.record();
    QStringList cabeza;
    for (int i = 0; i < rec.count(); ++i) cabeza << rec.fieldName(i);
    // Each sheet name is checked against, and then added to, the workbook's list of used names.
    const QString hoja = nombreHoja(encabezados(s, c).ventana, total, &libro_->hojas);
    if (!libro_->escritor.addSheet(hoja, &error) || !libro_->escritor.writeHeader(cabeza, &error))
        return falla(error);
    while (q.next()) {
        QList<formats::XlsxCell> fila;
        for (int i = 0; i < rec.count(); ++i) fila << formats::XlsxCell::fromVariant(q.value(i));
        if (!libro_->escritor.appendRow(fila, &error)) return falla(error);
    }
    return true;
}

namespace {

// Each death's age class of the grouping (index into clases; NULL: none),
// worked out once as it is selected: a death falls in at most one class.
QString expresionClase(const QList<ClaseEdad> &clases) {
    // With classes [under one, 1 year] this gives "CASE WHEN <under one> THEN 0 WHEN <1 year> THEN
    // 1 END". A death that meets no condition gets NULL, because there is no ELSE.
    if (clases.isEmpty()) return QStringLiteral("NULL");
    QString clase = QStringLiteral("CASE");
    for (int i = 0; i < clases.size(); ++i)
        clase += QStringLiteral(" WHEN %1 THEN %2").arg(clases[i].condicion).arg(i);
    return clase + QStringLiteral(" END");
}

// The pregnancy complication matters only to programme 02's HIV causes.
QString expresionEmbarazo(const Selecciones &s) {
    // Anything other than programme 02 of Programas Prioritarios carries NULL, which agrupaConteo
    // then leaves out of the grouping.
    return s.reporte == QLatin1String("Programas Prioritarios") && s.subReporte.left(2) == QLatin1String("02")
               ? QStringLiteral("DEFCOM_EMB")
               : QStringLiteral("NULL");
}

// The counts' grouping: the class first, so that the grouping never walks the
// cause index (a full scan is the cheaper path), then the cause and the
// complication as stored (BINARY: causes differing only in case stay apart).
QString agrupaConteo(const Selecciones &s, const QString &clase) {
    // The complication is grouped on only when expresionEmbarazo selects the column.
    const QString emb = expresionEmbarazo(s);
    return clase + QStringLiteral(", DEFCAUSABAS COLLATE BINARY") +
           (emb == QLatin1String("NULL") ? QString() : QStringLiteral(", DEFCOM_EMB COLLATE BINARY"));
}

// Shared by PASOTODOS and by the counted form of PASOREPORTE, so rows can be copied from one to
// the other column for column.
const QString kColumnasConteo =
    QStringLiteral("Clave TEXT COLLATE NOCASE, DEFCOM_EMB TEXT, Clase INTEGER, n INTEGER");

}  // namespace

// Must run before variantes_ is cleared, because the rep_pasoN table names come from it.
void CorridaReporte::limpiaPasada() {
    db::exec(db_, QStringLiteral("DROP TABLE IF EXISTS temp.PASOTODOS"));
    for (int nivel : std::as_const(variantes_))
        db::exec(db_, QStringLiteral("DROP TABLE IF EXISTS temp.") + tablaPaso(nivel));
    variantes_.clear();
    unaPasada_ = false;
}

// Used only when there is more than one combination and no generator. Levels with a single pass
// fold into one common filter. If any varying level fails the "column = ?" test, no grouped pass
// is built (unaPasada_ stays false), true is returned, and each combination is then selected on
// its own.
bool CorridaReporte::preparaUnaPasada(const Selecciones &s, int combinaciones) {
    limpiaPasada();
    if (combinaciones <= 1 || generadores().value(s.reporte)) return true;
    // The varying levels must each match one column to one value per pass;
    // any other run selects each combination on its own.
    Combinacion comun;
    QList<QString> columnas;
    QList<QList<Paso>> pasosVariantes;
    for (int nivel = 0; nivel < kNiveles; ++nivel) {
        const QList<Paso> pasos = pasosNivel(s, nivel);
        // A level with exactly one pass is the same for every combination, so its condition joins
        // comun.
        if (pasos.size() == 1) {
            if (!pasos.first().condicion.isEmpty()) {
                comun.condiciones << pasos.first().condicion;
                comun.valores += pasos.first().valores;
            }
            continue;
        }
        // An empty level gives no column, which makes the run fall back to selecting each
        // combination on its own.
        const QString col = pasos.isEmpty() ? QString() : columnaIgual(pasos.first());
        const bool simple =
            !col.isEmpty() && std::all_of(pasos.begin(), pasos.end(), [&](const Paso &p) { return columnaIgual(p) == col; });
        if (!simple) {
            // No TEMP tables exist yet at this point, so clearing the list is enough to leave the
            // run on the per-combination path.
            variantes_.clear();
            return true;
        }
        variantes_ << nivel;
        columnas << col;
        pasosVariantes << pasos;
    }
    QSqlError e;
    auto ejecutaSql = [&](const QString &sql, const QVariantList &v = {}) { return db::exec(db_, sql, v, &e); };
    // Each varying level's passes as a TEMP table; its value column has no type,
    // so "column = value" compares as "column = ?" does (the column's affinity
    // and collation, which the grouped subquery's column keeps). The scan groups
    // by the stored values; each group then meets its passes. A plain scan:
    // walking a level's index for every pass reads the table in random order.
    QStringList claves, definiciones, crudos, grupos, enPasos, tablas;
    for (int k = 0; k < variantes_.size(); ++k) {
        const QString t = tablaPaso(variantes_[k]);
        if (!ejecutaSql(QStringLiteral("CREATE TEMP TABLE %1 (paso_i INTEGER, paso_v)").arg(t))) {
            limpiaPasada();
            return falla(db::errorText(e));
        }
        for (int i = 0; i < pasosVariantes[k].size(); ++i)
            if (!ejecutaSql(QStringLiteral("INSERT INTO temp.%1 VALUES (?, ?)").arg(t),
                            {i, pasosVariantes[k][i].valores.first()})) {
                limpiaPasada();
                return falla(db::errorText(e));
            }
        const QString p = QStringLiteral("P%1").arg(variantes_[k]);
        const QString v = QStringLiteral("V%1").arg(variantes_[k]);
        claves << t + QStringLiteral(".paso_i");
        definiciones << p + QStringLiteral(" INTEGER");
        // Raw values are aliased V<level> so that the outer join can match them against paso_v.
        crudos << columnas[k] + QStringLiteral(" AS ") + v;
        grupos << columnas[k] + QStringLiteral(" COLLATE BINARY");
        enPasos << QStringLiteral("%1 IN (SELECT paso_v FROM temp.%2)").arg(columnas[k], t);
        // The join maps each group's stored value back to its pass index; groups whose value
        // matches no pass are dropped.
        tablas << QStringLiteral(" JOIN temp.%1 ON g.%2 = %1.paso_v").arg(t, v);
    }
    const Filtro f = armaFiltro(s, comun);
    const QString clase = expresionClase(clasesEdad(s));
    QStringList indice;
    // PASOTODOS is indexed on the P columns, in level order, for each combination's lookup.
    for (int nivel : std::as_const(variantes_)) indice << QStringLiteral("P%1").arg(nivel);
    // Set before the SQL runs; if the SQL fails, limpiaPasada clears it again.
    unaPasada_ = true;
    // One scan of DEFUNCIONES, filtered by the common filter and by each varying level's set of
    // values, counts the deaths per level value, class, cause and complication. Each count is then
    // labelled with its pass indices through the joins.
    if (!ejecutaSql(QStringLiteral("CREATE TEMP TABLE PASOTODOS (") + definiciones.join(QStringLiteral(", ")) +
                    QStringLiteral(", ") + kColumnasConteo + QLatin1Char(')')) ||
        !ejecutaSql(QStringLiteral("INSERT INTO temp.PASOTODOS SELECT ") + claves.join(QStringLiteral(", ")) +
                        QStringLiteral(", g.Clave, g.DEFCOM_EMB, g.Clase, g.n FROM (SELECT ") +
                        crudos.join(QStringLiteral(", ")) + QStringLiteral(", DEFCAUSABAS AS Clave, ") +
                        expresionEmbarazo(s) + QStringLiteral(" AS DEFCOM_EMB, ") + clase +
                        QStringLiteral(" AS Clase, count(*) AS n FROM main.DEFUNCIONES NOT INDEXED WHERE ") +
                        enPasos.join(QStringLiteral(" AND ")) + QStringLiteral(" AND ") + f.texto +
                        QStringLiteral(" GROUP BY ") + grupos.join(QStringLiteral(", ")) + QStringLiteral(", ") +
                        agrupaConteo(s, clase) + QStringLiteral(") g") + tablas.join(QString()),
                    f.valores) ||
        !ejecutaSql(QStringLiteral("CREATE INDEX temp.PASOTODOS_P ON PASOTODOS (") + indice.join(QStringLiteral(", ")) +
                    QLatin1Char(')'))) {
        limpiaPasada();
        return falla(db::errorText(e));
    }
    return true;
}

// Fills PASOREPORTE in one of three ways: one row per death for a generator, rows copied from
// PASOTODOS, or its own grouped count. It returns true when there were no deaths or the result was
// written or shown, and false on a stop or failure.
bool CorridaReporte::combinacion(const Selecciones &s, const Combinacion &c, int combinaciones) {
    limpia();
    QSqlError e;
    auto ejecutaSql = [&](const QString &sql, const QVariantList &v = {}) { return db::exec(db_, sql, v, &e); };
    const QList<ClaseEdad> clases = clasesEdad(s);
    const QString clase = expresionClase(clases);
    const GeneradorReporte generador = generadores().value(s.reporte);
    bool seleccionado;
    if (generador) {
        // One row per death for a kind computed elsewhere.
        const Filtro f = armaFiltro(s, c);
        seleccionado =
            ejecutaSql(QStringLiteral("CREATE TEMP TABLE PASOREPORTE (DEFCLV_EDA TEXT, DEFEDAD NUMERIC, "
                                      "Clave TEXT COLLATE NOCASE, DEFCOM_EMB TEXT, Clase INTEGER)")) &&
            ejecutaSql(QStringLiteral("INSERT INTO temp.PASOREPORTE SELECT DEFCLV_EDA, DEFEDAD, DEFCAUSABAS, "
                                      "DEFCOM_EMB, ") + clase + QStringLiteral(" FROM main.DEFUNCIONES WHERE ") + f.texto,
                       f.valores);
    } else if (unaPasada_) {
        // This combination's counts out of the run's one grouped pass.
        QStringList cond;
        QVariantList val;
        for (int nivel : std::as_const(variantes_)) {
            cond << QStringLiteral("P%1 = ?").arg(nivel);
            // The pass indices in c.paso come from the same pasosNivel order that filled paso_i,
            // so they pick out this combination's rows.
            val << c.paso[nivel];
        }
        seleccionado = ejecutaSql(QStringLiteral("CREATE TEMP TABLE PASOREPORTE (") + kColumnasConteo + QLatin1Char(')')) &&
                       ejecutaSql(QStringLiteral("INSERT INTO temp.PASOREPORTE SELECT Clave, DEFCOM_EMB, Clase, n "
                                                 "FROM temp.PASOTODOS WHERE ") + cond.join(QStringLiteral(" AND ")),
                                  val);
    } else {
        const Filtro f = armaFiltro(s, c);
        seleccionado = ejecutaSql(QStringLiteral("CREATE TEMP TABLE PASOREPORTE (") + kColumnasConteo + QLatin1Char(')')) &&
                       ejecutaSql(QStringLiteral("INSERT INTO temp.PASOREPORTE SELECT DEFCAUSABAS, ") +
                                      expresionEmbarazo(s) + QStringLiteral(", ") + clase +
                                      QStringLiteral(", count(*) FROM main.DEFUNCIONES WHERE ") + f.texto +
                                      QStringLiteral(" GROUP BY ") + agrupaConteo(s, clase),
                                  f.valores);
    }
    if (!seleccionado) return falla(db::errorText(e));
    // Zero rows means no deaths, so the combination is skipped without counting and the run
    // carries on.
    const QVariant total = db::scalar(db_, QStringLiteral("SELECT count(*) FROM temp.PASOREPORTE"), {}, &e);
    if (!total.isValid()) return falla(db::errorText(e));
    if (total.toLongLong() <= 0) {
        limpia();
        return true;
    }
    // Counts combinations with deaths; the window shows its no-deaths message when this stays 0.
    ++conDefunciones_;

    // A kind computed elsewhere takes the selected deaths from here.
    if (generador) {
        // The generator works on PASOREPORTE; limpia drops the table afterwards, whatever the
        // outcome.
        const bool hecho = generador(db_, s, c);
        limpia();
        if (hecho) ++mostrados_;
        return hecho;
    }

    // Preparation by kind: PASOREPORTE's codes and REPLISTADO's rows.
    const QString v = s.subReporte.trimmed();
    const QString prog = s.subReporte.left(2);
    bool orden = false;
    QString filas;  // SELECT [ORDEN,] Descrip, Clave ... in printed order
    QVariantList valoresFilas;
    QStringList prep;
    QList<QVariantList> valoresPrep;
    // Keeps only the causes listed for the programme, then replaces each cause with the lowest
    // disease number it maps to.
    if (s.reporte == QLatin1String("Programas Prioritarios")) {
        orden = true;
        prep << QStringLiteral("DELETE FROM temp.PASOREPORTE WHERE NOT EXISTS (SELECT 1 FROM PROGRAMADETALLE l "
                               "WHERE l.CAUSAS = PASOREPORTE.Clave AND trim(l.Programa) = ?)");
        valoresPrep << QVariantList{prog};
        // Each prep statement pushes exactly one value list, so prep and valoresPrep stay paired
        // by index.
        if (prog == QLatin1String("02")) {
            // B20-B24 count in programme 02 only as a pregnancy complication.
            prep << QStringLiteral("DELETE FROM temp.PASOREPORTE WHERE substr(Clave,1,3) BETWEEN 'B20' AND 'B24' "
                                   "AND coalesce(DEFCOM_EMB,'') NOT BETWEEN '1' AND '3'");
            valoresPrep << QVariantList{};
        }
        prep << QStringLiteral("UPDATE temp.PASOREPORTE SET Clave = (SELECT min(l.ENFERMEDAD) FROM PROGRAMADETALLE l "
                               "WHERE trim(l.CAUSAS) = trim(PASOREPORTE.Clave) AND l.Programa = ?)");
        valoresPrep << QVariantList{prog};
        // One row per disease of the programme, with ORDEN as a number. The description comes from
        // the first PROGRAMADESGLOCE row, or the literal 'Descrip' when there is none.
        filas = QStringLiteral(
            "SELECT CAST(d.ENFERMEDAD AS INTEGER) AS ORDEN, coalesce((SELECT l.DESCRIPCION FROM PROGRAMADESGLOCE l "
            "WHERE trim(l.ENFERMEDAD) = trim(d.ENFERMEDAD) AND l.Programa = ? ORDER BY l.rowid LIMIT 1), 'Descrip') "
            "AS Descrip, d.ENFERMEDAD AS Clave FROM PROGRAMADETALLE d WHERE d.Programa = ? "
            "GROUP BY d.ENFERMEDAD ORDER BY d.ENFERMEDAD");
        valoresFilas << prog << prog;
    } else if (s.reporte == QLatin1String("Vigilancia Epidemiologica")) {
        orden = true;
        // A death counts under list V when its cause is listed under V, whatever
        // other lists also hold it.
        if (v == QLatin1String("TODAS")) {
            prep << QStringLiteral("DELETE FROM temp.PASOREPORTE WHERE NOT EXISTS (SELECT 1 FROM CatVig_Epi l "
                                   "WHERE l.Causas = PASOREPORTE.Clave)");
            valoresPrep << QVariantList{};
            // Under TODAS every listed cause is kept and the row list covers all surveillance
            // lists.
            filas = QStringLiteral("SELECT 0 AS ORDEN, Descripcion AS Descrip, Causas AS Clave FROM CatVig_Epi "
                                   "GROUP BY Descripcion, Causas ORDER BY Causas, Descripcion");
        } else {
            prep << QStringLiteral("DELETE FROM temp.PASOREPORTE WHERE NOT EXISTS (SELECT 1 FROM CatVig_Epi l "
                                   "WHERE l.Causas = PASOREPORTE.Clave AND trim(l.Vigilancia) = ?)");
            valoresPrep << QVariantList{v};
            filas = QStringLiteral("SELECT 0 AS ORDEN, Descripcion AS Descrip, Causas AS Clave FROM CatVig_Epi "
                                   "WHERE Vigilancia = ? GROUP BY Descripcion, Causas ORDER BY Causas, Descripcion");
            valoresFilas << v;
        }
    } else if (s.reporte == QLatin1String("Grandes Grupos GBD")) {
        orden = true;
        // Causes are mapped to their lgbd165 code and then to the lowest GBD group for it; a cause
        // with no match gets a NULL Clave.
        prep << QStringLiteral("UPDATE temp.PASOREPORTE SET Clave = (SELECT trim(l.lgbd165) FROM CatCIE10 l "
                               "WHERE l.Clave = PASOREPORTE.Clave)")
             << QStringLiteral("UPDATE temp.PASOREPORTE SET Clave = (SELECT min(trim(g.GRUPOGBD)) FROM GBDMORTA g "
                               "WHERE g.lgbd165 = PASOREPORTE.Clave)");
        valoresPrep << QVariantList{} << QVariantList{};
        filas = QStringLiteral("SELECT GRUPOGBD AS ORDEN, ENFERMEDAD AS Descrip, GRUPOGBD AS Clave FROM GBDMORTA "
                               "WHERE TOTALES = '0' GROUP BY GRUPOGBD, ENFERMEDAD ORDER BY GRUPOGBD");
    } else {
        // The causes of the selection, one row per distinct cause in code order.
        filas = QStringLiteral("SELECT g.Nombre AS Descrip, g.Clave AS Clave FROM (SELECT DISTINCT Clave FROM "
                               "temp.PASOREPORTE) p LEFT JOIN CatCIE10 g ON p.Clave = g.Clave "
                               "GROUP BY g.Clave, g.Nombre ORDER BY g.Clave");
    }
    // Runs in list order; the first failure ends the combination through falla.
    for (int i = 0; i < prep.size(); ++i)
        if (!ejecutaSql(prep[i], valoresPrep[i])) return falla(db::errorText(e));

    // REPLISTADO with its final columns, filled by one conditional aggregate:
    // the deaths counted per code and class, then spread into the class columns.
    const bool desagregada = !esIrasEdas(s.reporte) && s.agrupacion == Agrupacion::Desagregada;
    // defs are the column definitions, nombres the insert column names, sumas the aggregates per
    // code, and salida the selected expressions, all kept in the same column order.
    QStringList defs, nombres, sumas, salida;
    // The three catalogue kinds carry an ORDEN column first; the plain cause list has none.
    if (orden) {
        defs << QStringLiteral("ORDEN");  // no affinity: a number or a group code as it comes
        nombres << QStringLiteral("ORDEN");
        salida << QStringLiteral("r.ORDEN");
    }
    defs << QStringLiteral("Descrip TEXT") << QStringLiteral("Clave TEXT COLLATE NOCASE")
         << QStringLiteral("Totales INTEGER");
    nombres << QStringLiteral("Descrip") << QStringLiteral("Clave") << QStringLiteral("Totales");
    salida << QStringLiteral("r.Descrip") << QStringLiteral("r.Clave") << QStringLiteral("coalesce(c.Totales, 0)");
    // Totales adds up every class, including deaths whose class is NULL.
    sumas << QStringLiteral("sum(n) AS Totales");
    for (int i = 0; i < clases.size(); ++i) {
        const ClaseEdad &k = clases[i];
        defs << k.columna + QStringLiteral(" INTEGER");
        nombres << k.columna;
        // For example, class 2 under GrandesGrupos gives "sum(CASE WHEN Clase = 2 THEN n ELSE 0
        // END) AS EDAD5_14".
        sumas << QStringLiteral("sum(CASE WHEN Clase = %1 THEN n ELSE 0 END) AS %2").arg(i).arg(k.columna);
        // Single years: an age without deaths stays an empty cell.
        salida << (desagregada ? QStringLiteral("nullif(c.%1, 0)").arg(k.columna)
                               : QStringLiteral("coalesce(c.%1, 0)").arg(k.columna));
    }
    // The rows are the catalogue rows in filas, left-joined with the counts. A catalogue code
    // without deaths prints zeros (or empty cells for single years), and counts for a code missing
    // from filas never reach REPLISTADO.
    if (!ejecutaSql(QStringLiteral("CREATE TEMP TABLE REPLISTADO (") + defs.join(QStringLiteral(", ")) +
                    QLatin1Char(')')) ||
        !ejecutaSql(QStringLiteral("INSERT INTO temp.REPLISTADO (") + nombres.join(QStringLiteral(", ")) +
                        QStringLiteral(") SELECT ") + salida.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM (") + filas + QStringLiteral(") r LEFT JOIN (SELECT Clave, ") +
                        sumas.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM (SELECT Clave, Clase, sum(n) AS n FROM temp.PASOREPORTE "
                                       "GROUP BY Clave, Clase) GROUP BY Clave) c ON c.Clave = r.Clave"),
                    valoresFilas))
        return falla(db::errorText(e));

    // Completion by kind.
    if (s.reporte == QLatin1String("Programas Prioritarios")) {
        // The printed code is the disease's ICD-10 list; the counts matched on its number.
        if (!ejecutaSql(QStringLiteral("UPDATE temp.REPLISTADO SET Clave = (SELECT l.CIE10 FROM PROGRAMADESGLOCE l "
                                       "WHERE trim(l.ENFERMEDAD) = trim(REPLISTADO.Clave) AND l.Programa = ? "
                                       "ORDER BY l.rowid LIMIT 1) WHERE EXISTS (SELECT 1 FROM PROGRAMADESGLOCE l "
                                       "WHERE trim(l.ENFERMEDAD) = trim(REPLISTADO.Clave) AND l.Programa = ?)"),
                        {prog, prog}))
            return falla(db::errorText(e));
    } else if (s.reporte == QLatin1String("Lista Detallada") && !desagregada) {
        // Lista Detallada has no ORDEN column, so mid(2) skips Descrip and Clave and sums Totales
        // and the class columns.
        QStringList sub;
        for (const QString &n : nombres.mid(2)) sub << QStringLiteral("sum(%1)").arg(n);
        // Adds one subtotal row per three-character category found in CatCIE10. Empty descriptions
        // are then filled from the exact code, or else from the first code of the category.
        if (!ejecutaSql(QStringLiteral("INSERT INTO temp.REPLISTADO (") + nombres.join(QStringLiteral(", ")) +
                        QStringLiteral(") SELECT '', substr(Clave,1,3), ") + sub.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM temp.REPLISTADO WHERE substr(Clave,1,3) IN (SELECT Clave FROM CatCIE10 "
                                       "WHERE length(trim(Clave)) = 3) GROUP BY substr(Clave,1,3) "
                                       "ORDER BY substr(Clave,1,3)")) ||
            !ejecutaSql(QStringLiteral("UPDATE temp.REPLISTADO SET Descrip = (SELECT l.Nombre FROM CatCIE10 l "
                                       "WHERE l.Clave = REPLISTADO.Clave) WHERE trim(Descrip) = '' AND EXISTS "
                                       "(SELECT 1 FROM CatCIE10 l WHERE l.Clave = REPLISTADO.Clave)")) ||
            !ejecutaSql(QStringLiteral("UPDATE temp.REPLISTADO SET Descrip = (SELECT l.Nombre FROM CatCIE10 l "
                                       "WHERE substr(l.Clave,1,3) = substr(REPLISTADO.Clave,1,3) ORDER BY l.Clave "
                                       "LIMIT 1) WHERE trim(Descrip) = '' AND EXISTS (SELECT 1 FROM CatCIE10 l "
                                       "WHERE substr(l.Clave,1,3) = substr(REPLISTADO.Clave,1,3))")))
            return falla(db::errorText(e));
    }
    // Called once REPLISTADO is complete and before it is written or previewed.
    if (alLlenar) alLlenar(c);

    // Single years are written to the workbook rather than previewed, and count as neither shown
    // nor failed.
    if (desagregada) {
        if (!escribeHoja(c, s, combinaciones)) return false;
        limpia();
        return true;
    }

    const Encabezados h = encabezados(s, c);
    report::Request r;
    // IRAS and EDAS use their own definition whatever the grouping; every other report gets its
    // name from the report kind and the grouping.
    r.name = esIrasEdas(s.reporte) ? QStringLiteral("rptDUVO_IRAS_EDAS") : definicionReporte(s.reporte, s.agrupacion);
    r.title = h.titulo;
    // The preview is captioned with the report's title; the combination's
    // identifier names the PDF it proposes.
    r.windowTitle = h.titulo;
    r.fileName = h.ventana;
    r.params = {{QStringLiteral("p1"), h.p1}, {QStringLiteral("p2"), h.p2},
                {QStringLiteral("p3"), h.p3}, {QStringLiteral("p4"), h.p4}};
    r.connection = db_.connectionName();
    r.errorTitle = kTitulo;
    // run tells whether the preview was shown; the TEMP tables are dropped either way, and only a
    // shown preview adds to mostrados_.
    const bool mostrado = report::reports().run(r);
    limpia();
    if (mostrado) ++mostrados_;
    return mostrado;
}

}  // namespace duvo::reportes
