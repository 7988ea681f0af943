#pragma once
// The private work folder of the data folder. Every temporary file or folder
// that holds certificate or package data (a received package taken out of its
// archive, a catalogue package, a send's package database and its check) lives
// in Datos/.trabajo (owner only), in one folder per operation. An operation
// empties its folder when it starts and removes it when it ends; the start-up
// removes the whole work folder (limpiaTemporales, working_db.h). What a
// killed run left therefore goes at the next start or the next run of the same
// operation, and nothing outside the work folder is ever swept by it.

#include <QRegularExpression>
#include <QString>

namespace duvo {

class CarpetaTrabajo {
public:
    // Datos/.trabajo of the data folder's Datos `rutaDatos` (empty:
    // paths::datosDir()).
    static QString raiz(const QString &rutaDatos = {});
    // One operation's folder in it ("recepcion", "catalogos", "envio").
    static QString ruta(const QString &operacion, const QString &rutaDatos = {});
    // Removes what a run of the operation left and makes its folder again,
    // private. The folder's path, or empty with the reason in `error`.
    static QString prepara(const QString &operacion, const QString &rutaDatos, QString *error);
    // Removes the operation's folder and everything in it, and the work folder
    // when nothing else is left in it.
    static void barre(const QString &operacion, const QString &rutaDatos = {});
    // The start-up's sweep: the files recorded by runs that did not end
    // (RegistroTemporal::barreRegistrados), then the work folder with
    // everything else in it. Returns how many recorded files were removed,
    // plus one when the work folder (or something in it) was.
    static int barreAlArrancar(const QString &rutaDatos = {});

    // The operation's folder for the object's lifetime (prepara ... barre).
    explicit CarpetaTrabajo(const QString &operacion, const QString &rutaDatos = {});
    ~CarpetaTrabajo();
    CarpetaTrabajo(const CarpetaTrabajo &) = delete;
    CarpetaTrabajo &operator=(const CarpetaTrabajo &) = delete;

    bool valida() const { return !ruta_.isEmpty(); }
    const QString &error() const { return error_; }
    const QString &path() const { return ruta_; }
    QString filePath(const QString &nombre) const;

private:
    QString operacion_, rutaDatos_, ruta_, error_;
};

// The record of one temporary file, from before the file is created until it
// was renamed to its final name or deleted (the object's lifetime). Only a
// file outside Datos and its work folder is recorded (the start-up sweeps
// those by their names), and only when Datos exists. The temporary file's name
// must have the writers' hidden form ".<name>.<8 hex digits>.tmp" or ".part":
// the sweep removes nothing else.
// The writers' temporary files: a file is filled under a hidden name beside
// its target, ".<name>.<8 hex digits>.tmp" (a database, with its journals) or
// ".part" (any other file), and renamed over the target when whole, so that
// the target is only ever the old file or the new one. This is the one place
// that builds and recognises that name.
namespace temporal {

enum class Clase { Tmp, Part };

// A new temporary name beside `destino`.
QString junto(const QString &destino, Clase clase);
// Whether a file name has the temporary form; with `diarios`, a ".tmp" one's
// journals ("-journal", "-wal", "-shm") too.
bool esNombre(const QString &nombre, bool diarios = false);
// The temporary names of the targets whose names match the regular
// expression `patronDestino` (unanchored text, anchored here).
QRegularExpression formaDe(const QString &patronDestino, Clase clase);
// Puts the whole temporary file in place under its target's name: over an
// existing target, or, without `reemplaza`, only where no file of that name
// exists (one that appeared meanwhile is kept, and *existe tells it). A
// target outside Datos takes the mode the user's own mask gives a new file
// (the process itself makes its files its user's alone; where the file
// system keeps no modes, the mount's). False with the system's reason.
bool renombra(const QString &temporal, const QString &destino, QString *razon, bool reemplaza = true,
              bool *existe = nullptr);

}  // namespace temporal

class RegistroTemporal {
public:
    explicit RegistroTemporal(const QString &temporal, const QString &rutaDatos = {});
    ~RegistroTemporal();
    RegistroTemporal(const RegistroTemporal &) = delete;
    RegistroTemporal &operator=(const RegistroTemporal &) = delete;

    // False when the record could not be written (the reason in error()).
    bool valido() const { return error_.isEmpty(); }
    const QString &error() const { return error_; }

    // Removes the files recorded by runs that did not end, with their
    // journals, and their records. A record whose file's folder is missing
    // (removable media not mounted) is kept for a later start. Returns how
    // many files were removed. The start-up calls it before the work folder
    // goes (limpiaTemporales).
    static int barreRegistrados(const QString &rutaDatos = {});
    // Removes what killed runs left in `carpeta` for a writer about to write
    // there again: the files whose names `forma` matches (of the temporary
    // form only), with their journals, and the records naming such a file in
    // that folder, also when the file is gone. With `soloRegistrados`, only
    // the files this installation recorded: in a folder others write to too
    // (a shared network folder), an unrecorded one may be another
    // workstation's file being written.
    static void barreCarpeta(const QString &carpeta, const QRegularExpression &forma,
                             const QString &rutaDatos = {}, bool soloRegistrados = false);

private:
    QString registro_, rutaDatos_, error_;
};

}  // namespace duvo
