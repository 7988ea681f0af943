/*
 * Registers the DejaVu Sans and Serif files from three fixed font directories with the
 * application, once per process, then reports whether "DejaVu Sans" is known.
 */
#include "reports_engine/fonts.h"

#include <QDir>
#include <QFontDatabase>

namespace duvo::report {

bool ensureFonts() {
    // The static initialiser runs only on the first call; later calls return its stored result,
    // even when that result is false.
    static const bool ok = [] {
        const QStringList dirs = {QStringLiteral("/usr/share/fonts/truetype/dejavu"),
                                  QStringLiteral("/usr/share/fonts/dejavu"),
                                  QStringLiteral("/usr/local/share/fonts/dejavu")};
        for (const QString &d : dirs) {
            const QDir dir(d);
            for (const QString &f : dir.entryList({QStringLiteral("DejaVuSans*.ttf"),
                                                   QStringLiteral("DejaVuSerif*.ttf")},
                                                  QDir::Files))
                QFontDatabase::addApplicationFont(dir.filePath(f));
        }
        return QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"));
    }();
    return ok;
}

}  // namespace duvo::report
