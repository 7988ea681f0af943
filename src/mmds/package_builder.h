#pragma once
// The MMDS package builder (frmVisorMMDSNuevo, "&Genera"): the death
// certificates without a basic cause from a starting folio onward, in folio
// order, up to a quantity of folios, recoded and written as the dBASE file
// "MMDS" + number + ".dbf" of 43 character fields in the package folder, and
// logged as a row of DEF_PAQUETESMMDS.
//
// One build is all or nothing: every value is read and recoded before anything
// is written; a value outside its table, wider than its field or without a
// character in the file's code page stops the build and lists the folios. The
// file is written under a temporary name, the log row inserted in a
// transaction, the file named (never over an existing one) and the transaction
// committed; a failure at any step leaves neither file nor row.

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "formats/codepage.h"
#include "formats/dbase.h"

namespace duvo::mmds {

// The largest quantity of folios in one package.
inline constexpr int kMaximoFolios = 500;

// The package file's 43 character fields, in order.
const QList<formats::DbfField> &camposPaquete();

// The setting that names the package file's code page ("1252" or "850"),
// Windows-1252 when unset.
inline constexpr const char *kAjusteCodePage = "MMDS/CodePage";
// The code page of the setting; nothing (with the reason) for an unknown name.
std::optional<formats::CodePage> codePagePaquetes(QString *motivo);

// Leaving the quantity box: empty stays empty, a value of 0 empties it, others
// lose their leading zeros. Above 500 `excede` is set and the box empties.
QString normalizaCantidad(const QString &texto, bool *excede);
QString mensajeCantidadExcedida();
// Leaving the starting-folio box: empty or 0 gives empty, others nine digits.
QString normalizaFolio(const QString &texto);

struct ParametrosPaquete {
    QString consecutivo;   // four digits
    QString cantidad;      // the quantity box
    QString folioInicial;  // the starting-folio box
    bool conBanderas = false;  // only certificates with a surveillance flag
};

// One row of the package file, its values in the order of camposPaquete().
struct FilaPaquete {
    QString folio;
    QStringList valores;
};

// A value that stops the build.
struct Problema {
    QString folio;
    QString campo;
    QString detalle;
};

struct ResultadoPaquete {
    enum class Estado {
        Generado,
        FaltanParametros,   // quantity or starting folio empty or 0
        FolioNoElegible,    // the starting folio is missing, coded or without a flag
        NumeroOcupado,      // the number has a row or a file already
        ValoresInvalidos,   // see problemas
        Error,              // database or file failure (mensaje)
    };
    Estado estado = Estado::Error;
    QString ruta;          // the file written
    int cantidad = 0;      // folios in the package
    QString folioFinal;
    int registros = 0;     // rows in the file
    QList<Problema> problemas;
    QString mensaje;
};

// The rows of the package, recoded, with the folios counted; problems found on
// the way go into `problemas`. False with err on a database failure.
bool leeFilasPaquete(QSqlDatabase db, const ParametrosPaquete &p, formats::CodePage pagina,
                     QList<FilaPaquete> *filas, int *folios, QList<Problema> *problemas,
                     QString *error);

// Builds one package into the folder (see above). `hoy` is the date logged and
// written in the file's header.
ResultadoPaquete generaPaquete(QSqlDatabase db, const ParametrosPaquete &p,
                               const QString &carpeta, formats::CodePage pagina,
                               const QDate &hoy);

// prExportaDBase: writes the rows as the dBASE table `nombre` (the file nombre
// + ".dbf") in the folder: character fields, texts in the code page (a
// character it lacks fails), never over an existing file. Then the status
// panel reads "El archivo fué enviado a: ", two line breaks and the folder.
bool prExportaDBase(const QList<formats::DbfField> &campos, const QList<QStringList> &filas,
                    const QString &nombre, const QString &carpeta, formats::CodePage pagina,
                    const QDate &hoy, QString *error);

// The message of a build that stopped on values (folio, field and value, one a
// line, at most 30 lines).
QString mensajeProblemas(const QList<Problema> &problemas);

// The builder window as "&Genera" reads and updates it.
class GeneradorMMDSForm {
public:
    virtual ~GeneradorMMDSForm() = default;
    virtual QString consecutivo() const = 0;
    virtual QString cantidad() const = 0;
    virtual QString folioInicial() const = 0;
    virtual bool conBanderas() const = 0;
    virtual void setArchivoGenerado(const QString &ruta) = 0;
    virtual void cierra() = 0;
};

// "&Genera": the build with its messages and status texts over the working
// database and the package folder. True when the package was written (the
// window then closed).
bool prGeneraPaquete(GeneradorMMDSForm &form, QSqlDatabase db, const QString &carpeta);

}  // namespace duvo::mmds
