#pragma once
// Backups of the working database into a folder of the user's choice
// (Herramientas, "&Respaldar Base de Datos"; dialog frmRespaldos).
//
// The file is the folder, a prefix, the year's last two digits, the state and
// ".mdb":
//   Estado + Todas                 "E"     the whole database, compacted first
//   Jurisdicción + Todas           "J"     the whole database
//   Estado + Defunciones y Fetales "DEFE"  a new file with DEFUNCIONES and DEFFETAL
//   Jurisdicción + ...             "DEFJ"  the same
// The content is SQLite (the extension stays for the offices that expect it).
// Every file is written through the safe copy: a backup of the same name is
// replaced only by a complete, checked new one.

#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "maintenance/safe_copy.h"

namespace duvo::maintenance {

enum class NivelRespaldo { Estado, Jurisdiccion };
enum class TablasRespaldo { Todas, DefuncionesFetales };

// "E1209.mdb", "DEFJ1209.mdb", ... from the year (four digits) and the state.
QString nombreRespaldo(NivelRespaldo nivel, TablasRespaldo tablas, const QString &anio,
                       const QString &estado);

// The dialog as the backup reads and drives it.
class RespaldoForm {
public:
    virtual ~RespaldoForm() = default;
    virtual NivelRespaldo nivel() const = 0;
    virtual TablasRespaldo tablas() const = 0;
    virtual QString carpeta() const = 0;  // the folder box's text
    virtual void setCarpeta(const QString &carpeta) = 0;
    // The compaction closed every window: the dialog goes too.
    virtual void cierra() = 0;
};

// The dialog's defaults on every opening: the data folder, Estado, Todas.
QString carpetaInicialRespaldo();

// cmdUbicacion: the folder box takes the chosen folder (empty when cancelled).
void cmdUbicacion(RespaldoForm &form);

// Why a folder cannot take a backup (our text), or nothing when it can.
std::optional<QString> problemaCarpeta(const QString &carpeta);

// The two certificate tables of the source into a new file at destino (safe
// copy; tables made from schema.sql's definitions, rows copied in one
// transaction).
std::optional<FalloCopia> respaldaTablas(QSqlDatabase origen, const QString &destino);
// The whole database on that connection into destino (safe copy).
std::optional<FalloCopia> respaldaTodo(QSqlDatabase origen, const QString &destino);

// cmdAceptar: the backup with its texts and messages. True when the file was
// written.
bool prRespaldaBD(RespaldoForm &form);

}  // namespace duvo::maintenance
