#pragma once
// What the concentrated-report benchmarks share: the national year with the
// cause lists the reports read, and rounds of measures run interleaved so that
// the machine's load falls on the program and its bare statement alike.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

#include "bench_db.h"
#include "legacy/concentrated/corrida.h"

namespace duvo::bench::conc {

// Opens the national year (made by gen_data --national the first time) with
// its cause lists filled. The shared national file is only read: the lists go
// into a copy of it kept beside it in the temporary folder, made once. A
// database named with --db is measured as it stands. False after saying why.
bool abreAnioNacional(CertificateArgs &args);

// One concentrated report from Pre&liminar to the document ready. `paginas`
// gets the time its document's layout takes (the report read back from the
// run's TEMP table and laid out), measured by laying it out once more inside
// the presenter (the caller takes that second layout out of the run's time);
// `filas` gets the document's rows. False when the run did not end with one
// report shown.
bool corre(const QString &ventana, const legacy::concentrados::Elecciones &e, double *paginas,
           int *filas);

// A bare statement read to its end; its rows, or -1 when it failed.
long long desnudo(const QString &sql, const QVariantList &valores = {});

// A step answers whether it worked and may set `aparte`: milliseconds of its
// own measuring, taken out of its time and kept in `paginas`.
struct Medida {
    const char *nombre;
    std::function<bool(double *aparte)> paso;
    std::vector<double> ms, paginas;
};

// Runs every measure once per round, in order, and prints each median (and
// the median of what a step kept apart); false when a step failed. The load
// average is printed before and after.
bool rondas(std::vector<Medida> &medidas, int cuantas);

double mediana(std::vector<double> v);

}  // namespace duvo::bench::conc
