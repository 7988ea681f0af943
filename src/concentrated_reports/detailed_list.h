#pragma once
// The detailed-list concentrate ("Lista Detallada" and "Lista Uno") and the
// age bands shared with the Mexican list.
//
// One grouped pass over DEFUNCIONES under the window's place and period counts
// the deaths by underlying cause and sex with the 23 age bands as conditional
// sums (temp.EDADES_COMPLETA); the rows the report prints (temp.LISTADETCOMPLETA:
// state, chapters, causes and complete causes, each for all sexes and by sex)
// are summed from that table. A row's total is the sum of its bands and rows
// whose total is zero are dropped. Deaths without a recorded sex count in no
// band, as in the age-class counts.

#include <QList>
#include <QSqlDatabase>
#include <optional>
#include <QString>
#include <QStringList>

#include "concentrated_reports/run.h"

namespace duvo::concentrated_reports {

// One age band: where it counts and its columns in the two concentrates.
struct BandaEdad {
    enum Tipo { MenorUnAnio, Anios, NoEspecificada };
    Tipo tipo;
    int desde, hasta;        // years, both included (Anios only)
    const char *columnaLD;   // LISTADETCOMPLETA
    const char *columnaLM;   // CONCGRUPO_LM
};
// The 23 bands in report order: under one year (any unit but years), 1 to 4
// years one by one, five-year bands 5 to 84, 85 to 150, age not specified
// (999, whatever the unit).
const QList<BandaEdad> &bandasEdad();
// The band's test over DEFUNCIONES (only fixed numbers in it).
QString pruebaBanda(const BandaEdad &b);

// The chapter of a cause key, as an SQL CASE over `expr` (the chapter ranges
// are fixed data); empty text when no chapter holds it.
QString capituloDe(const QString &expr);

// extras of the detailed-list window: "tipoCausa" 0 every cause, 1 chapters,
// 2 causes; "claves" the chosen chapter or cause keys in order.
inline constexpr const char *kTipoCausa = "tipoCausa";
inline constexpr const char *kClaves = "claves";

// Counts into temp.LISTADETCOMPLETA (Lista Uno: without the three-character
// cause rows). Detenido with its message when there is nothing to report.
FinReporte prGeneraConcListaDet(ContextoReporte &ctx);

// The entries of the window's source list: "key<TAB>description" of Capitulo
// (chapters) or LISTADET (causes; a three-character key gets one blank before
// the tab so the descriptions line up). Empty with the catalogue's message
// shown when it has no rows; nullopt on a failed read (error kept).
std::optional<QStringList> entradasCatalogo(QSqlDatabase db, bool capitulos, QSqlError *error);
// The key of an entry: its first 2 (chapter) or 4 (cause) characters, trimmed.
QString claveEntrada(const QString &entrada, bool capitulos);

void installListaDetallada();

}  // namespace duvo::concentrated_reports
