#pragma once
// The windows of the reference tables: population by age group and sex
// (POBLAC), registered live births (NVR36), epidemiological weeks (SEMANAS) and
// age groups (CATGPOEDAD). Each is the catalogue window over a descriptor with
// hooks (hooks.h); this file also holds their pure rules, which the hooks and
// the tests share.

#include "catalog_admin/descriptor.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace duvo::catalog_admin {

// The area level a population or live-births window works at.
enum class Nivel { Estado, Jurisdiccion, Municipio };

// ---- population ----
// One window per level (frmPoblacion): every level lists the configured
// state's rows; the level decides the caption and the key boxes left open.
const CatalogDescriptor &poblacion(Nivel nivel);
// The name of a sex code: "AMBOS", "MASCULINO", "FEMENINO", or empty.
QString nombreSexo(const QString &code);
// The sum of the nineteen age-group texts (blank counts 0). On a refusal the
// position of the offending text goes to bad and the message to message.
std::optional<qint32> totalPoblacion(const QStringList &groups, int *bad = nullptr,
                                     QString *message = nullptr);

// ---- live births ----
// One window per level (frmNacVivosReg): each lists the rows that carry the
// level's area column.
const CatalogDescriptor &nacVivos(Nivel nivel);

// ---- epidemiological weeks ----
const CatalogDescriptor &semanasEpid();
// The epidemiological week of a day: weeks run Sunday to Saturday, and week 1
// is the week of the year's first Wednesday (so it has at least four days of
// January); the days before it belong to the last week of the previous year.
struct SemanaEpid {
    int ano = 0;
    int semana = 0;
};
SemanaEpid semanaEpidemiologica(const QDate &date);
// A day as the table keeps it: dd/mm/yyyy with zeros.
QString textoFecha(const QDate &date);
// A kept text back to a day (invalid when it is not one).
QDate fechaDeTexto(const QString &text);
// The check of a date box when it is left, read by position as dd/mm/yyyy:
// the year (1901 to 2065), then the month, then the day of that month. The
// first failing part's message; nothing when the date passes. A part that is
// not a number fails as that part.
std::optional<QString> errorFechaSemana(const QString &text);

// ---- age groups ----
const CatalogDescriptor &catGpoEdad();
// The limits of an age in a unit: the message when value is out of them,
// nothing when it passes or the unit has no limits.
std::optional<QString> errorLimiteEdad(int unit, int value);
// The number a box's leading digits make (0 for none).
int valorNumerico(const QString &text);

}  // namespace duvo::catalog_admin
