#pragma once
// The value checks of a received SQLite package's certificates, made by a SQL
// function that the staging copy calls on every row it copies: the package is
// read once, and each value is judged in C++ from its stored type and bytes
// instead of by a dozen SQL expressions per column.
//
// A value is wrong when it is longer than its working column (in characters,
// as SQL length() counts them), when a numeric column holds text that is no
// number and not blank, when a key column is Null (or empty, where the empty
// text is not accepted), or when the year column names another year than the
// receiver's (a real dd/mm/yyyy date of deaths, a four-digit year of fetal
// deaths; 9999 is the unknown year). The distinct pairs of capture state and
// state of occurrence are gathered on the way.

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

struct sqlite3;

namespace duvo::exchange {

struct ColumnaRevisada {
    QString nombre;            // as the package is asked for it (the fixed column name)
    int ancho = -1;            // text: at most this many characters; -1: any
    bool numerico = false;     // a number, or blank
    bool nula = false;         // a key: Null refused
    bool vacia = false;        // a key that refuses the empty text too
};

struct ReglasFilas {
    QList<ColumnaRevisada> columnas;
    int folio = -1;             // the folio the findings name (index into columnas)
    int version = -1, lugar = -1;  // capture state and state of occurrence (-1: not in the package)
    int ano = -1;               // the year column (-1: none)
    bool anoEntero = false;     // it holds the year itself; otherwise a dd/mm/yyyy date
    QString anoReceptor;
};

struct HallazgosFilas {
    // Up to ten folios each, each once, in package order.
    QStringList anchos, numeros, llaves, anos;
    // The numeric columns holding a value that is no number, each once.
    QStringList columnasNumeros;
    // The distinct (capture state, state of occurrence) pairs, trimmed; Null as empty.
    QList<QPair<QString, QString>> estados;
    // Some value is stored in another form than the staging copy gives it: a
    // text column holding something else than text, a numeric column holding
    // text.
    bool otraForma = false;
};

class RevisorFilas {
public:
    explicit RevisorFilas(ReglasFilas reglas);
    ~RevisorFilas();
    RevisorFilas(const RevisorFilas &) = delete;
    RevisorFilas &operator=(const RevisorFilas &) = delete;

    // Registers the checking function on `db` (a SQLite connection of our
    // own) until this object goes. False when it cannot.
    bool registra(QSqlDatabase db);
    bool registra(sqlite3 *h);
    // The condition that checks each row of the table aliased `alias`; it is
    // always true, the findings collect what was wrong.
    QString condicion(const QString &alias) const;
    const HallazgosFilas &hallazgos() const;

    struct Estado;

private:
    std::unique_ptr<Estado> e_;
};

}  // namespace duvo::exchange
