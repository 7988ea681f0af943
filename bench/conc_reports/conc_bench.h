#pragma once
// What the concentrated-report benchmarks share: the national year with the
// cause lists the reports read, and rounds of measures run interleaved so that
// the machine's load falls on the program and its bare statement alike.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

#include "bench_db.h"
#include "bench_rounds.h"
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

// Prints the ratio of each pair of measures (the program's, then its bare
// statement's).
void imprimeRazones(const std::vector<Medida> &medidas);

// The main of a concentrated-report benchmark: "--rows N", "--db path" and
// "--rounds R" (default 5) read, the offscreen application, the national year
// opened, boxes answered by a script, the report engines installed and the
// state's deaths read once (a warm file cache); then `cuerpo` runs with the
// rounds. Returns the program's exit code.
int principal(int argc, char **argv, const QString &estado,
              const std::function<bool(int rondas)> &cuerpo);

}  // namespace duvo::bench::conc
