#pragma once
// The box numbers and refusal texts that several rule files share.

#include <QString>

namespace duvo::death_rules {

inline constexpr int kCasillaMaterna = 3;
inline constexpr int kFolioNacimiento = 6, kClaveEdad = 9, kEdad = 10, kGramos = 11;
// The boxes of the mother's block (maternal deaths).
inline constexpr int kBloqueMaterno[] = {84, 85, 86};

inline const QString kInexistente = QStringLiteral("CVE INEXISTENTE");
inline const QString kDatosIncorrectos = QStringLiteral("Datos incorrectos, revise por favor");

}  // namespace duvo::death_rules
