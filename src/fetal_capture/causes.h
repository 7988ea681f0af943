#pragma once
// The cause section of the fetal death certificate (item 15, six lines of
// description, kind of cause and ICD-10 code; item 16, the basic cause): the
// line check before a save and the international-notification warning of a
// code.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <array>

namespace duvo::fetal_capture {

struct LineaCausa {
    const char *descripcion;  // description box
    const char *tipo;         // kind-of-cause list
    const char *codigo;       // ICD-10 code box
    const char *etiqueta;     // name of the line in the messages, a blank at each end
};
// The six lines in the order of the form: Part I a) to d), Part II first and second.
const std::array<LineaCausa, 6> &lineasCausa();

// What ValidaCausas answers: whether the line may be saved, and otherwise the
// message (information box titled "Validación de datos") and the control that
// takes the focus.
struct ResultadoCausa {
    bool ok = true;
    QString mensaje;
    QString foco;
};
// A line is complete when empty (blank description, no kind, no code text at
// all) or when it has a description, a kind and some code text; the length
// and the catalogue are not looked at. `tipo` is the item data of the kind
// list's selected entry (negative: no kind chosen).
ResultadoCausa ValidaCausas(const QString &descripcion, int tipo, const QString &codigo,
                            const LineaCausa &linea);

// The warning for a code that CatCIE10 flags for international notification
// (any of N_inter, NOb, NIn, NInMtObs is "T" in either case); empty otherwise,
// also for a code the catalogue lacks. A database error goes to err and
// answers empty.
QString fnNotificacionInternacional(QSqlDatabase db, const QString &codigo, QSqlError *err = nullptr);

}  // namespace duvo::fetal_capture
