#pragma once
// Working databases for the benchmark programs.

#include <QString>
#include <QStringList>

namespace duvo::bench {

// Makes sure the working database at path holds at least `wanted` death
// certificates: counts them and, when there are fewer, has gen_data add the
// missing ones (a missing file is created from the schema). `genOptions` are
// passed on to gen_data (--year, --state...). The shared connection is left
// closed. Returns how many certificates the database then holds, or -1 after
// saying why on stderr.
qlonglong fillWithCertificates(const QString &path, qlonglong wanted,
                               const QStringList &genOptions = {});

}  // namespace duvo::bench
