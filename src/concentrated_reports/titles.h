#pragma once
// The title of the concentrated reports' message boxes.

#include <QString>

namespace duvo::concentrated_reports {

inline const QString kTitulo = QStringLiteral("Reportes DUVO");

}  // namespace duvo::concentrated_reports
