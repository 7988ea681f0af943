#pragma once
// The Access (Jet 3/4) side of PackageDb, kept apart so that libmdb's and glib's
// headers reach only package_db_access.cpp.

#include "formats/package_db.h"

namespace duvo::formats {

std::unique_ptr<PackageDb> openAccessPackageDb(const QString &path, PackageDbFormat format,
                                               QString *error);

}  // namespace duvo::formats
