#pragma once
// The three fetal reports by the mother's state of usual residence: the
// fetal death certificates of DEFFETAL counted by the product's sex, by who
// attended the expulsion and by who certified. One row for the whole country
// ("00") and one per state in code order, each with its total and one count
// per category; a record whose counted column is Null counts in the total only.
//
// The counts come from one grouped query over DEFFETAL; nothing is written to
// the database. The report files (rptFetxSEXO, rptFetxAtenRec,
// rptFetxTipoCertif) give the layout.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVector>

namespace duvo::earlier_fetal {

enum class ReporteFetal { Sexo = 0, Atencion = 1, Certificante = 2 };

struct CategoriaFetal {
    const char *columna;  // the report's column
    const char *codigo;   // the code it counts; nullptr: any other non-null value
};

struct DefinicionReporteFetal {
    const char *reporte;  // report file name
    const char *contada;  // the DEFFETAL column counted
    QVector<CategoriaFetal> categorias;
};
const DefinicionReporteFetal &definicionReporteFetal(ReporteFetal r);

// The report's statement: columns EDO, TOTAL and one per category.
QString sqlReporteFetal(ReporteFetal r);

struct FilaReporteFetal {
    QString edo;  // "00" the whole country; "" the records without a state
    qint64 total = 0;
    QVector<qint64> categorias;
    bool operator==(const FilaReporteFetal &) const = default;
};
// The report's rows, the national row first. A database error goes to err.
QVector<FilaReporteFetal> filasReporteFetal(QSqlDatabase db, ReporteFetal r, QSqlError *err);

// The configured state's name and one blank (the report's DescEntidad); empty
// when the states catalogue has no name for it.
QString descEntidad(QSqlDatabase db, const QString &estado, QSqlError *err = nullptr);

// One report run: the status texts, the no-data message when DEFFETAL is
// empty, the preview through the report service. False when nothing was shown.
bool prReporteFetalesSexo();
bool prReporteFetalesAtencion();
bool prReporteFetalesCertificante();
// The menu handler: index 0 sex, 1 attendant, 2 certifier (any other does
// nothing); a database error is told as number, " - ", a carriage return and
// the description, titled "Reportes Fetales DUVO".
void prReportesFetales(int indice);

}  // namespace duvo::earlier_fetal
