#pragma once
// The title of the report windows' message boxes.

#include <QString>

namespace duvo::reportes {

inline const QString kTitulo = QStringLiteral("Reportes DUVO");

}  // namespace duvo::reportes
