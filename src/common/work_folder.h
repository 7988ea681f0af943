#pragma once
// The private work folder of the data folder. Every temporary file or folder
// that holds certificate or package data (a received package taken out of its
// archive, a catalogue package, a send's package database and its check) lives
// in Datos/.trabajo (owner only), in one folder per operation. An operation
// empties its folder when it starts and removes it when it ends; the start-up
// removes the whole work folder (limpiaTemporales, working_db.h). What a
// killed run left therefore goes at the next start or the next run of the same
// operation, and nothing outside the work folder is ever swept by it.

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

}  // namespace duvo
