#pragma once
// The recoding of a death certificate's items into the codes MMDS reads, as
// tables: one per item. An item's value is looked up in its table; a value the
// table does not list stays as it is in an open table, and stops the package in
// a closed one (a cut would send MMDS a wrong code). An empty or null value is
// no value and always stays empty.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace duvo::mmds {

// One row of an item's table: the certificate's values and what the file gets.
struct Equivalencia {
    QStringList de;
    QString a;
};

struct TablaItem {
    QString campo;  // the package file's field
    QList<Equivalencia> filas;
    bool cerrada = false;  // a value outside the table stops the package
};

// SEXO, CONDIEMB, PRESUNTO, OCURRIO, LUGLESION, VIOLENCIA.
const QList<TablaItem> &tablasItems();
const TablaItem &tablaItem(const QString &campo);

// The value of an item in the file; nothing when a closed table does not list it.
std::optional<QString> recodifica(const TablaItem &tabla, const QString &valor);

// Age unit and value. Each row: the unit keys, the unit letter, and the value
// written when the age is unknown ("999"), or always when `siempre`.
struct EquivalenciaEdad {
    QStringList claves;
    QString letra;
    QString reemplazo;
    bool siempre = false;
};
const QList<EquivalenciaEdad> &tablaEdad();

// The age as the file carries it (EDADUNI, EDADVALOR). A unit the table does not
// list (empty among them) stays as it is, with its value.
struct Edad {
    QString unidad;
    QString valor;
};
Edad recodificaEdad(const QString &unidad, const QString &valor);

// A cause's duration: the unit key becomes a word and an unknown value ("999")
// "000"; the units of the last row always take "000".
struct EquivalenciaDuracion {
    QStringList claves;
    QString unidad;
    bool siempre = false;
};
const QList<EquivalenciaDuracion> &tablaDuracion();

// The duration field: the value, one blank and the unit ("5 DIAS", "000 AÑOS",
// "000 NO ESPECIFICADO"); a unit the table does not list stays as it is.
QString duracion(const QString &unidad, const QString &valor);

}  // namespace duvo::mmds
