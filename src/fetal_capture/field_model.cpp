/*
 * Describes each control of the fetal capture window in one static table (name, kind, item, panel,
 * a number, caption, stored column, list loader and a flag), and converts between the window's
 * state and a stored row. controlFetal indexes that table by name, listasEnOrdenDeCarga gives the
 * lists' load order, and captionMarco gives the five panel captions. AsignaVariables walks the
 * table to write a FormaFetal into a RegistroFetal; formaDesdeFila walks it to build a FormaFetal
 * from a query row. The date and hour pickers span two or three part columns. Parts that make no
 * valid date or hour are kept in the partes lists, so they are written back unchanged.
 */
#include "fetal_capture/field_model.h"

#include <QHash>

namespace duvo::fetal_capture {

namespace {
using K = TipoControl;
using C = Cargador;
// SiNo is also a real loader (cbo_14_1, cbo_20), so the loader field alone cannot tell a list from
// another control; the kind has to be checked.
constexpr C kNinguno = C::SiNo;  // loader slot of a control that is no list (not read)
}  // namespace

const std::vector<ControlFetal> &controlesFetal() {
    // Built once and never changed, so the pointers that controlFetal keeps into it stay valid.
    // Both conversions walk it in this order. A picker's column is its first part column (PRODDIA,
    // PRODHORA, CERDIA_DEF), matching partesDe; dtpFecha_8 and dtpHr_8 share item "8".
    static const std::vector<ControlFetal> c = {
        {"txtFolio", K::Texto, "folio", 0, 9, "FOLIO :", "FETFOLIO", kNinguno, false},
        // pnl01: items 1 to 14
        {"cbo_1", K::Lista, "1", 1, 0, "1. SEXO", "PRODSEXO", C::Sexo, false},
        {"txt_2", K::Texto, "2", 1, 2, "2. EDAD GESTACIONAL", "PRODEDAD", kNinguno, false},
        {"txt_3", K::Texto, "3", 1, 4, "3. PESO", "PRODPESO", kNinguno, false},
        {"cbo_4", K::Lista, "4", 1, 0, "4. DE UN EMBARAZO", "PRODCANTIDAD", C::ProductoEmbarazo, false},
        {"cbo_5_1", K::Lista, "5.1", 1, 0, "5.1 Recibio atención prenatal", "PRODATEPREN", C::SiNoClave, false},
        {"txt_5_2", K::Texto, "5.2", 1, 2, "5.2 Total de consultas recibidas", "PRO_CONRECIB", kNinguno, false},
        {"cbo_6", K::Lista, "6", 1, 0, "6. ESTE EMBARAZO FUE", "PRODTIPEMB", C::EmbarazoFue, false},
        {"cbo_7", K::Lista, "7", 1, 0, "7. LA MUERTE FETAL OCURRIO", "PRODEFFET", C::MuerteOcurrio, false},
        {"cbo_7_1", K::Lista, "7.1", 1, 0, "7.1 Estado de la piel del producto", "PRO_ESTPIEL", C::EstadoPiel, false},
        {"dtpFecha_8", K::Fecha, "8", 1, 0, "8. FECHA Y HORA DE LA EXPULSION O EXTRACCION", "PRODDIA", kNinguno, false},
        {"dtpHr_8", K::Hora, "8", 1, 0, "", "PRODHORA", kNinguno, false},
        {"txt_9_5", K::Texto, "9.5", 1, 2, "9.5 Entidad federativa:", "PRODENT_OCUR", kNinguno, false},
        {"txt_9_4", K::Texto, "9.4", 1, 3, "9.4 Mpo/Del. :", "PRODMPO_OCUR", kNinguno, false},
        {"txt_9_3", K::Texto, "9.3", 1, 4, "9.3 Localidad :", "PRODLOC_OCUR", kNinguno, false},
        {"txt_9_2", K::Texto, "9.2", 1, 50, "9.2 Colonia :", "PRO_DOMCOL", kNinguno, false},
        {"txt_9_1", K::Texto, "9.1", 1, 50, "9.1 Calle y número :", "PRODDOM_OCUR", kNinguno, false},
        {"cbo_10", K::Lista, "10", 1, 0, "Lugar de expulsión o extracción :", "PRODSITIO", C::Sitio, false},
        {"txt_10_1", K::Texto, "10.1", 1, 150, "10.1 Nombre de la unidad médica :", "FETHOSPIT", kNinguno, false},
        {"txt_10_2", K::Texto, "10.2", 1, 11, "10.2 CLUES :", "PRO_CLUES", kNinguno, false},
        {"cbo_11", K::Lista, "11", 1, 0, "11. ¿QUIÉN ATENDIO LA EXPULSION O EXTRACCIÓN? ", "PRODATENMED", C::QuienAtendio, false},
        {"cbo_12", K::Lista, "12", 1, 0, "12. SI SE TRATA DE UN ABORTO ÉSTE FUE :", "PRODTIPABOR", C::Aborto, false},
        {"cbo_13", K::Lista, "13", 1, 0, "13. PROCEDIMIENTO PARA LA EXPULSIÓN O EXTRACCIÓN : ", "PRODPROCEXP", C::Procedimiento, false},
        {"txt_13", K::Texto, "13", 1, 50, "Si es otro especifique:", "PROD_OTROEXP", kNinguno, false},
        {"cbo_14_1", K::Lista, "14.1", 1, 0, "14.1 ¿La muerte  fetal fue consecuencia de un acto de violencia hacia la madre? ", "PRO_CAUVIOLE", C::SiNo, false},
        {"cbo_14_2", K::Lista, "14.2", 1, 0, "14.2 ¿Que parentesco tiene el presunto agresor con la madre? ", "PRO_PARENAGRE", C::ParentescoAgresor, false},
        // pnl02: items 15 and 16
        {"txt_15_a", K::Texto, "15", 2, 100, "a)", "FETCAUSA_DESC", kNinguno, true},
        {"cbo_15_a", K::Lista, "15", 2, 0, "", "FETTIPCAUSA", C::CausaFue, false},
        {"txt_15_CIE_a", K::Texto, "15", 2, 4, "", "FETCAUSA", kNinguno, false},
        {"txt_15_b", K::Texto, "15", 2, 100, "b)", "FETCAUSAB_DESC", kNinguno, true},
        {"cbo_15_b", K::Lista, "15", 2, 0, "", "FETTIPCAUSAB", C::CausaFue, false},
        {"txt_15_CIE_b", K::Texto, "15", 2, 4, "", "FETCAUSAB", kNinguno, false},
        {"txt_15_c", K::Texto, "15", 2, 100, "c)", "FETCAUSAC_DESC", kNinguno, true},
        {"cbo_15_c", K::Lista, "15", 2, 0, "", "FETTIPCAUSAC", C::CausaFue, false},
        {"txt_15_CIE_c", K::Texto, "15", 2, 4, "", "FETCAUSAC", kNinguno, false},
        {"txt_15_d", K::Texto, "15", 2, 100, "d)", "FETCAUSAD_DESC", kNinguno, true},
        {"cbo_15_d", K::Lista, "15", 2, 0, "", "FETTIPCAUSAD", C::CausaFue, false},
        {"txt_15_CIE_d", K::Texto, "15", 2, 4, "", "FETCAUSAD", kNinguno, false},
        {"txt_15_a_II", K::Texto, "15", 2, 100, "Parte II", "FETCAUSAE_DESC", kNinguno, true},
        {"cbo_15_a_II", K::Lista, "15", 2, 0, "", "FETTIPCAUSAE", C::CausaFue, false},
        {"txt_15_CIE_a_II", K::Texto, "15", 2, 4, "", "FETCAUSAE", kNinguno, false},
        {"txt_15_b_II", K::Texto, "15", 2, 100, "", "FETCAUSAF_DESC", kNinguno, true},
        {"cbo_15_b_II", K::Lista, "15", 2, 0, "", "FETTIPCAUSAF", C::CausaFue, false},
        {"txt_15_CIE_b_II", K::Texto, "15", 2, 4, "", "FETCAUSAF", kNinguno, false},
        {"txt_16", K::Texto, "16", 2, 4, "16. CAUSA BÁSICA DE DEFUNCION Codigo CIE : ", "FETCAUSACOM", kNinguno, false},
        // pnl03: items 17 to 28
        {"txt_17n", K::Texto, "17", 3, 30, "17. NOMBRE : ", "MADNOMBRE", kNinguno, false},
        {"txt_17p", K::Texto, "17", 3, 30, "", "MADAPEPATER", kNinguno, false},
        {"txt_17m", K::Texto, "17", 3, 30, "", "MADAPEMATER", kNinguno, false},
        {"txt_18", K::Texto, "18", 3, 18, "18. CURP :", "PRO_CURPMADRE", kNinguno, false},
        {"cbo_19", K::Lista, "19", 3, 0, "19. NACIONALIDAD :", "PRO_NACMADRE", C::Nacionalidad, false},
        {"cbo_20", K::Lista, "20", 3, 0, "20. ¿HABLA ALGUNA LENGUA INDIGENA? :", "PRO_LINDMADRE", C::SiNo, false},
        {"txt_21", K::Texto, "21", 3, 2, "21. EDAD:", "MADEDAD", kNinguno, false},
        {"cbo_22", K::Lista, "22", 3, 0, "22. ESTADO CONYUGAL :", "MADEDO_CIV", C::EstadoConyugal, false},
        {"txt_23_5", K::Texto, "23.5", 3, 2, "23.5 Entidad :", "MADENT_HAB", kNinguno, false},
        {"txt_23_4", K::Texto, "23.4", 3, 3, "23.4 Mpo/Del. :", "MADDMPO_HAB", kNinguno, false},
        {"txt_23_3", K::Texto, "23.3", 3, 4, "23.3 Localidad :", "MADLOC_HAB", kNinguno, false},
        {"txt_23_2", K::Texto, "23.2", 3, 50, "23.2 Colonia :", "PRO_MADCOL", kNinguno, false},
        {"txt_23_1", K::Texto, "23.1", 3, 50, "23.1 Calle y número :", "MADDOM_HAB", kNinguno, false},
        {"cbo_24", K::Lista, "24", 3, 0, "24. ESCOLARIDAD :", "MADESCOLAR", C::Escolaridad, false},
        {"cbo_25", K::Lista, "25", 3, 0, "25. OCUPACIÓN HABITUAL :", "MADOCUPACI", C::Ocupacion, false},
        {"cbo_25_1", K::Lista, "25.1", 3, 0, "25.1  Trabaja Actualmente : ", "PRO_TRABACT", C::SiNo, false},
        {"cbo_26", K::Lista, "26", 3, 0, "26. AFILIACION A SERVICIO DE SALUD :", "MADDERECHO", C::Afiliacion, false},
        {"txt_26_1", K::Texto, "26.1", 3, 18, "26.1 Número de afiliación :", "MADAFILIAC", kNinguno, false},
        {"txt_27_1", K::Texto, "27.1", 3, 2, "27.1 Nacidos vivos", "MADNACVIVOS", kNinguno, false},
        {"txt_27_2", K::Texto, "27.2", 3, 2, "27.2 Nacidos muertos", "MADNACMUERTOS", kNinguno, false},
        {"cbo_28", K::Lista, "28", 3, 0, "28. ¿VIVE LA MADRE? :", "MADCONDIC", C::SiNoClave, false},
        {"txt_28_1", K::Texto, "28.1", 3, 9, "28.1 No. Folio Cert. defunción :", "MADCERDEF", kNinguno, false},
        // pnl04: items 29 and 30
        {"txt_29n", K::Texto, "29", 4, 30, "29. NOMBRE :", "CERNOMBINFOR", kNinguno, false},
        {"txt_29p", K::Texto, "29", 4, 30, "", "PRO_APECERTINF", kNinguno, false},
        {"txt_29m", K::Texto, "29", 4, 30, "", "PRO_APEMCERTINF", kNinguno, false},
        {"cbo_30", K::Lista, "30", 4, 0, "30. PARENTESCO CON EL(LA) FALLECIDO(A) :", "DEFPARENTINFOR", C::ParentescoInformante, false},
        // pnl05: items 31 to 37
        {"cbo_31", K::Lista, "31", 5, 0, "31. CERTIFICADA POR :", "CERCERTIFI", C::CertificadoPor, false},
        {"txt_32", K::Texto, "32", 5, 15, "32. SI EL CERTIFICANTE ES MÉDICO :", "CERCEDCERTIFI", kNinguno, false},
        {"txt_33n", K::Texto, "33", 5, 30, "33. NOMBRE DEL CERTIFICANTE :", "CERNOMBCERTIFI", kNinguno, false},
        {"txt_33p", K::Texto, "33", 5, 30, "", "PRO_APECERTIFI", kNinguno, false},
        {"txt_33m", K::Texto, "33", 5, 30, "", "PRO_APEMCERTIFI", kNinguno, false},
        {"txt_34_5", K::Texto, "34.5", 5, 2, "34.5 Entidad :", "PRO_CERTENT", kNinguno, false},
        {"txt_34_4", K::Texto, "34.4", 5, 3, "34.4 Mpo/Del. :", "PRO_CERTMUN", kNinguno, false},
        {"txt_34_3", K::Texto, "34.3", 5, 4, "34.3 Localidad :", "PRO_CERTLOC", kNinguno, false},
        {"txt_34_2", K::Texto, "34.2", 5, 50, "34.2 Colonia :", "PRO_CERTCOL", kNinguno, false},
        {"txt_34_1", K::Texto, "34.1", 5, 50, "34.1 Calle y número :", "CERDOMCERTIFI", kNinguno, false},
        {"txt_35", K::Texto, "35", 5, 15, "35. TELEFONO :", "PRO_CERTTEL", kNinguno, false},
        {"cbo_36", K::Lista, "36", 5, 0, "36. FIRMA :", "PRO_CERTFIRM", C::SiNoClave, false},
        {"dtpFecha_37", K::Fecha, "37", 5, 0, "37. FECHA DE CERTIFICACIÓN :", "CERDIA_DEF", kNinguno, false},
    };
    return c;
}

const ControlFetal *controlFetal(const QString &nombre) {
    // Built on the first call from the table. QHash::insert replaces, so a repeated name would map
    // to its later entry.
    static const QHash<QString, const ControlFetal *> h = [] {
        QHash<QString, const ControlFetal *> r;
        for (const ControlFetal &c : controlesFetal()) r.insert(c.name(), &c);
        return r;
    }();
    // An unknown name gives nullptr.
    return h.value(nombre, nullptr);
}

const QStringList &listasEnOrdenDeCarga() {
    // Names the 29 list controls of the table, in the table's own order.
    static const QStringList l = {
        QStringLiteral("cbo_1"),    QStringLiteral("cbo_4"),       QStringLiteral("cbo_5_1"),
        QStringLiteral("cbo_6"),    QStringLiteral("cbo_7"),       QStringLiteral("cbo_7_1"),
        QStringLiteral("cbo_10"),   QStringLiteral("cbo_11"),      QStringLiteral("cbo_12"),
        QStringLiteral("cbo_13"),   QStringLiteral("cbo_14_1"),    QStringLiteral("cbo_14_2"),
        QStringLiteral("cbo_15_a"), QStringLiteral("cbo_15_b"),    QStringLiteral("cbo_15_c"),
        QStringLiteral("cbo_15_d"), QStringLiteral("cbo_15_a_II"), QStringLiteral("cbo_15_b_II"),
        QStringLiteral("cbo_19"),   QStringLiteral("cbo_20"),      QStringLiteral("cbo_22"),
        QStringLiteral("cbo_24"),   QStringLiteral("cbo_25"),      QStringLiteral("cbo_25_1"),
        QStringLiteral("cbo_26"),   QStringLiteral("cbo_28"),      QStringLiteral("cbo_30"),
        QStringLiteral("cbo_31"),   QStringLiteral("cbo_36")};
    return l;
}

QString captionMarco(int marco) {
    switch (marco) {
    case 1: return QStringLiteral("DATOS DEL PRODUCTO DEL EMBARAZO Y DEL SUCESO");
    case 2: return QStringLiteral("15. CAUSAS DE LA MUERTE FETAL");
    case 3: return QStringLiteral("DATOS DE LA MADRE ");
    case 4: return QStringLiteral("DEL INFORMANTE ");
    case 5: return QStringLiteral("DATOS DEL CERTIFICANTE");
    // Any number outside 1 to 5 gives the empty caption.
    default: return {};
    }
}

FormaFetal FormaFetal::vacia(const QDate &hoy, const QTime &ahora) {
    // The partes lists and listaGuardada start empty. Pickers get no entry in the texto or lista
    // maps, only today's date, the current time and today's certificate date.
    FormaFetal f;
    for (const ControlFetal &c : controlesFetal()) {
        if (c.tipo == TipoControl::Texto)
            f.texto.insert(c.name(), QLatin1String(""));
        else if (c.tipo == TipoControl::Lista)
            f.lista.insert(c.name(), kEntradaVacia);
    }
    f.fecha8 = hoy;
    f.hora8 = ahora;
    f.fecha37 = hoy;
    return f;
}

bool FormaFetal::operator==(const FormaFetal &o) const {
    // Compares the kept parts and listaGuardada as well, so two forms that show the same values
    // but carry different kept parts are not equal.
    return texto == o.texto && lista == o.lista && fecha8 == o.fecha8 && hora8 == o.hora8 &&
           fecha37 == o.fecha37 && partesFecha8 == o.partesFecha8 &&
           partesHora8 == o.partesHora8 && partesFecha37 == o.partesFecha37 &&
           listaGuardada == o.listaGuardada;
}

QString quitaEspacios(const QString &s) {
    // Strips only the space character, unlike QString::trimmed: "  ab\t " gives "ab\t", and an
    // all-space text gives the empty text.
    int i = 0, j = s.size();
    while (i < j && s.at(i) == QLatin1Char(' ')) ++i;
    while (j > i && s.at(j - 1) == QLatin1Char(' ')) --j;
    return s.mid(i, j - i);
}

namespace {

// Columns of a picker's parts, in order.
QStringList partesDe(const QString &control) {
    // Any name other than these two gets the certificate date's parts. Dates are always day,
    // month, year and the hour is hour, minute, the order both conversions rely on.
    if (control == QLatin1String("dtpFecha_8"))
        return {QStringLiteral("PRODDIA"), QStringLiteral("PRODMES"), QStringLiteral("PRODANIO")};
    if (control == QLatin1String("dtpHr_8"))
        return {QStringLiteral("PRODHORA"), QStringLiteral("PRODMIN")};
    return {QStringLiteral("CERDIA_DEF"), QStringLiteral("CERMES_DEF"), QStringLiteral("CERANO_DEF")};
}

void escribePartes(RegistroFetal *r, const QStringList &columnas, const QStringList &partes) {
    // QStringList::value gives an empty QString for a missing index, so a shorter parts list
    // writes empty parts instead of failing.
    for (int i = 0; i < columnas.size(); ++i) r->setTexto(columnas[i], partes.value(i));
}

QStringList partesFecha(const QDate &d) {
    // Two-digit day and month and a four-digit year, in partesDe's order: day 5 of month 3 gives
    // {"05","03", year}.
    return d.toString(QStringLiteral("dd/MM/yyyy")).split(QLatin1Char('/'));
}

QVariant valor(const QSqlRecord &fila, const QString &columna) {
    const int i = fila.indexOf(columna);
    // A column absent from the row counts as null, the same as a stored null.
    return i < 0 ? QVariant() : fila.value(i);
}

// A stored part as text, null as the empty text.
QString parte(const QSqlRecord &fila, const QString &columna) {
    const QVariant v = valor(fila, columna);
    return v.isNull() ? QLatin1String("") : v.toString();
}

// A whole number of a stored text ("05" -> 5); -1 when it is none. A date or
// hour part that is empty (null) counts as 0, as the load writes it.
int numero(const QString &s) {
    bool ok = false;
    // Spaces around the number are ignored: " 05 " gives 5 and "x" gives -1. A stored "-1" also
    // gives -1.
    const int n = s.trimmed().toInt(&ok);
    return ok ? n : -1;
}
// Lets an all-blank part reach QDate or QTime as 0 and make them invalid, instead of being read as
// -1.
int numeroParte(const QString &s) { return s.trimmed().isEmpty() ? 0 : numero(s); }

}  // namespace

void AsignaVariables(const FormaFetal &forma, const QString &sEstadoActual, RegistroFetal *r) {
    for (const ControlFetal &c : controlesFetal()) {
        const QString nombre = c.name();
        const QString columna = QString::fromLatin1(c.columna);
        switch (c.tipo) {
        case TipoControl::Texto:
            // The folio goes to FETFOLIO untouched; every other text is written with its outer
            // spaces removed.
            if (nombre == QLatin1String("txtFolio"))
                r->FETFOLIO = forma.txt(nombre);
            else
                r->setTexto(columna, quitaEspacios(forma.txt(nombre)));
            break;
        case TipoControl::Lista: {
            const int v = forma.cbo(nombre);
            if (v == kSinSeleccion) break;  // keeps the value it had
            // The blank entry is stored as 0. The kept code, if any, is set after it, so
            // setCodigoGuardado is called last for that column.
            r->setCodigo(columna, v == kEntradaVacia ? 0 : v);
            if (v == kEntradaVacia && forma.listaGuardada.contains(nombre))
                r->setCodigoGuardado(columna, forma.listaGuardada.value(nombre));
            break;
        }
        case TipoControl::Fecha: {
            const bool es8 = nombre == QLatin1String("dtpFecha_8");
            const QDate d = es8 ? forma.fecha8 : forma.fecha37;
            const QStringList &guardadas = es8 ? forma.partesFecha8 : forma.partesFecha37;
            // A valid date is written as fresh parts; otherwise the parts formaDesdeFila kept are
            // written back.
            escribePartes(r, partesDe(nombre), d.isValid() ? partesFecha(d) : guardadas);
            break;
        }
        case TipoControl::Hora:
            // A valid hour is written as two-digit 24-hour parts (7:05 gives "07","05"); otherwise
            // the kept parts are written.
            escribePartes(r, partesDe(nombre),
                          forma.hora8.isValid()
                              ? QStringList{forma.hora8.toString(QStringLiteral("HH")),
                                            forma.hora8.toString(QStringLiteral("mm"))}
                              : forma.partesHora8);
            break;
        }
    }
    // Set after the walk over the controls.
    r->edo = sEstadoActual;
}

FormaFetal formaDesdeFila(const QSqlRecord &fila) {
    FormaFetal f;
    for (const ControlFetal &c : controlesFetal()) {
        const QString nombre = c.name();
        const QString columna = QString::fromLatin1(c.columna);
        switch (c.tipo) {
        case TipoControl::Texto: {
            const QVariant v = valor(fila, columna);
            // A null text is loaded as the empty text, which AsignaVariables later writes back as
            // empty.
            f.texto.insert(nombre, v.isNull() ? QLatin1String("") : v.toString());
            break;
        }
        case TipoControl::Lista: {
            // The column's whole number; null, 0 and a text that is no number
            // select the blank entry.
            const int n = numero(valor(fila, columna).toString());
            // Negative numbers and the -1 of a failed parse also fall to the blank entry;
            // listaGuardada is not filled here.
            f.lista.insert(nombre, n > 0 ? n : kEntradaVacia);
            break;
        }
        case TipoControl::Fecha: {
            QStringList p;
            // partesDe always gives three parts for a date here, so p[2] exists.
            for (const QString &col : partesDe(nombre)) p << parte(fila, col);
            // QDate takes year, month, day, the reverse of the parts' order. Blank parts become 0,
            // which never makes a valid date.
            const QDate d(numeroParte(p[2]), numeroParte(p[1]), numeroParte(p[0]));
            const bool es8 = nombre == QLatin1String("dtpFecha_8");
            (es8 ? f.fecha8 : f.fecha37) = d.isValid() ? d : QDate();
            (es8 ? f.partesFecha8 : f.partesFecha37) = d.isValid() ? QStringList() : p;
            break;
        }
        case TipoControl::Hora: {
            QStringList p;
            for (const QString &col : partesDe(nombre)) p << parte(fila, col);
            // A non-number part gives -1, and hour "24" is out of range: either makes the time
            // invalid, so the raw parts are kept.
            const QTime t(numeroParte(p[0]), numeroParte(p[1]));
            f.hora8 = t.isValid() ? t : QTime();
            f.partesHora8 = t.isValid() ? QStringList() : p;
            break;
        }
        }
    }
    return f;
}

}  // namespace duvo::fetal_capture
