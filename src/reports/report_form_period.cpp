// The report window's period: all, by months of a year, or between two days,
// with the years and months read from the deaths and the pickers kept in bounds.

#include "reports/report_form.h"
#include "reports/report_form_reads.h"

namespace duvo::reportes {

using namespace detalle;

namespace {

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

}  // namespace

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

}  // namespace duvo::reportes
