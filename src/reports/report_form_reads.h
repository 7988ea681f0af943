#pragma once
// What the files of the report window's rules share (report_form.cpp,
// report_form_place.cpp, report_form_period.cpp, report_form_run.cpp): the
// fixed items and the list reads, traced for the tests by trazaConsultas.

#include "reports/titles.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace duvo::reportes::detalle {

inline const QString kTotal = QStringLiteral("TOTAL");
inline const QString kTodos = QStringLiteral("TODOS");

// Runs a list query; each row's columns as text. A failure is shown (or, with
// `error`, handed back for the caller to show once its hourglass is over) and
// false comes back, so the caller leaves its list as it was.
bool lee(QSqlDatabase db, const QString &sql, const QVariantList &valores,
         QList<QStringList> *filas, QSqlError *error = nullptr);
// The box of a list query that failed.
void muestraErrorDeLectura(const QSqlError &e);

// Items "code, two blanks, description" of two-column rows, after the fixed ones.
QStringList items(const QStringList &fijos, const QList<QStringList> &filas);

}  // namespace duvo::reportes::detalle
