#pragma once
// The place and period conditions of the concentrated reports and the place
// heading, as functions of the window's choices.
//
// A condition is one SQL boolean expression over DEFUNCIONES (columns named
// bare) with its values bound in order; callers put it after their own WHERE,
// joined with AND. An empty text means no restriction. Every key and bound is a
// bound value; a jurisdiction becomes the list of its municipalities (CatMpo),
// one placeholder each, and a jurisdiction without municipalities restricts to
// the whole state. A whole year (January to December) adds no month term, so a
// death whose month is unknown counts in the totals as in the per-sex counts.
// Dates and epidemiological weeks compare one key, the date of death as
// yyyy-mm-dd (year*10000 + month*100 + day in text form), so a span across a
// month or a year end holds its days; a date with an unknown piece falls in no
// span.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariantList>

#include "concentrated_reports/choices.h"

namespace duvo::concentrated_reports {

struct Condicion {
    QString texto;         // empty: every row
    QVariantList valores;  // one per '?', in order

    // Joins another term with AND.
    void y(const QString &termino, const QVariantList &v = {});
    // The condition as a WHERE clause body ("1" when empty).
    QString oTodo() const { return texto.isEmpty() ? QStringLiteral("1") : texto; }
};

// What a builder answers.
struct ResultadoCondicion {
    bool ok = false;  // false: error or problema tells why
    Condicion condicion;
    bool semanaInexistente = false;  // the week is not in SEMANAS for the year
    QSqlError error;                 // a failed look-up
    QString problema;                // a choice that forms no condition (a bad date)
};

// The underlying cause as the concentrated reports compare it: the completed
// code DEFCAUSACOMP where a package brought one, else the basic cause
// DEFCAUSABAS that the capture and the coding store (the capture never writes
// DEFCAUSACOMP). Compared without regard to case, like the stored codes.
QString causaBasica();

// The place term: state, then the jurisdiction's municipalities or the
// municipality, on the residence or death columns.
ResultadoCondicion terminoLugar(QSqlDatabase db, const Elecciones &e);

// The month term: nothing for January to December, else the month range.
Condicion terminoMeses(const Elecciones &e);

// Detailed list: period (months, dates or week) and place. An unknown week
// gives semanaInexistente, checked before anything is counted.
ResultadoCondicion fnArmaCondicionListaDet(QSqlDatabase db, const Elecciones &e);
// Principal causes: sex, place and age group.
ResultadoCondicion fnArmaCondicionPrinCau(QSqlDatabase db, const Elecciones &e);
// Priority programmes: sex, place and months.
ResultadoCondicion fnArmaCondicionProgPrior(QSqlDatabase db, const Elecciones &e);
// EDA/IRA: place and months.
ResultadoCondicion fnArmaCondicionEDAS_IRAS(QSqlDatabase db, const Elecciones &e);

// The age-group term of the principal-causes and Mexican-list windows.
Condicion terminoGrupoEdad(const Elecciones &e);

// The epidemiological week `semana` (padded "0#") of `anio`: its first and
// last day as keys yyyymmdd. False with found=false when there is no such week
// (an empty box included) or its dates do not read dd/mm/yyyy.
bool buscaSemana(QSqlDatabase db, const QString &anio, const QString &semana, int *desde,
                 int *hasta, bool *encontrada, QSqlError *error);

// A dd/mm/yyyy text as the key yyyymmdd; 0 when it does not read so.
int claveFecha(const QString &ddmmyyyy);

// The municipalities of a jurisdiction, as CatMpo stores them, in key order.
QStringList municipiosJurisdiccion(QSqlDatabase db, const QString &estado,
                                   const QString &jurisdiccion, QSqlError *error);

// The heading of the chosen place for the printed report: "ESTADO: " and the
// state's name, then ",   JURISD: " and the jurisdiction's or ",    MPO: " and
// the municipality's. The chosen level's box empty: its message (information,
// "Reportes DUVO") and the empty text; an unknown state: the empty text.
QString fnDescripcionLugarReporte(QSqlDatabase db, const Elecciones &e, QSqlError *error = nullptr);

// The name of a state in CatEstados; empty when it has none.
QString nombreEstado(QSqlDatabase db, const QString &estado, QSqlError *error = nullptr);

}  // namespace duvo::concentrated_reports
