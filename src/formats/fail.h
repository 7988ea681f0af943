#pragma once
// How the readers and writers of this folder report a failure: the text into
// the caller's error, when it asked for one, and false back.

#include <QString>

namespace duvo::formats {

inline bool fail(QString *error, const QString &text) {
    if (error) *error = text;
    return false;
}

}  // namespace duvo::formats
