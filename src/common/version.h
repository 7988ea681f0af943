#pragma once
// The program's version numbers (major, minor, revision).

#include <QString>

namespace duvo::version {

inline constexpr int kMajor = 3;
inline constexpr int kMinor = 1;
inline constexpr int kRevision = 6;

// "3.1.6"
inline QString text() {
    return QStringLiteral("%1.%2.%3").arg(kMajor).arg(kMinor).arg(kRevision);
}

}  // namespace duvo::version
