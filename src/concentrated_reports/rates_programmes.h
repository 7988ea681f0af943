#pragma once
// The report by programme: the deaths of one health programme (a set of
// three-character ICD-10 categories of the underlying cause) in the chosen
// place and months, for all ages and eight age positions, with rates per
// 100,000 inhabitants of POBLAC. The three cancer programmes count women only
// and take the women's population. DEFUNCIONES is read once; the nine lines go
// to the TEMP table Enf_X_Programa (position, deaths, population), whose
// definition computes each rate only for a population above 0.

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include "concentrated_reports/run.h"

namespace duvo::concentrated_reports {

// The programmes of cmbPrograma, in list order.
const QStringList &nombresProgramas();
// The categories of a programme (list index); empty for an unknown index.
QStringList categoriasPrograma(int indice);
// True for the programmes that count women only (indices 0 to 2).
bool programaSoloMujeres(int indice);

// The detailed-list causes of a programme, (Causa, Descrip) in table order.
QList<QPair<QString, QString>> causasPrograma(QSqlDatabase db, int indice, QSqlError *error);

FinReporte ObtenValores_PorPrograma(ContextoReporte &ctx);

// Registers the engine for frmRepPorProg.
void installTasasProgramas();

}  // namespace duvo::concentrated_reports
