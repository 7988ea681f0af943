// Damaged copies of the two Access fixtures, made from a fixed seed: every one is
// read or refused with a message, never a crash or a hang of the program. The
// copies are opened several at a time, each through its own reader process.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

#include "formats/package_db.h"
#include "test_support.h"

using namespace duvo::formats;

namespace {

struct Outcome {
    bool opened = false;
    PackageOpenFailure failure = PackageOpenFailure::None;
    QString error;      // of the open, or of reading a table of an opened file
    bool workLeft = false;  // something stayed in the work folder
};

Outcome readWhole(const QString &path, const QString &work) {
    PackageOpenOptions o;
    o.workDir = work;
    o.progress = [](const QString &) {};
    o.cancelled = [] { return false; };
    o.limits.wallSeconds = 30;
    o.limits.stallSeconds = 2;
    o.limits.cpuSeconds = 15;
    o.limits.memoryBytes = qint64(512) << 20;
    Outcome r;
    {
        auto db = PackageDb::open(path, &r.error, o, &r.failure);
        r.opened = db != nullptr;
        if (db) {
            for (const QString &t : db->tables()) {
                QList<PackageColumn> cols;
                QString err;
                if (!db->columns(t, &cols, &err) ||
                    !db->readRows(t, [](const QVariantList &) { return true; }, &err))
                    r.error = err;
            }
        }
    }
    r.workLeft = !QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
    return r;
}

}  // namespace

TEST(PackageDbFuzz, DamagedAccessFilesAreReadOrRefusedNeverCrashOrHang) {
    QTemporaryDir dir;
    std::mt19937 rng(58);
    // How many bytes a copy has changed: mostly a few, sometimes many.
    const int changes[] = {1, 1, 2, 3, 8, 300};
    QStringList paths;
    for (const char *fixture : {"jet3-four-tables.mdb", "jet4-numeric.mdb"}) {
        const QByteArray original = duvo::test::fixtureBytes(QStringLiteral("access/") + QLatin1String(fixture));
        ASSERT_FALSE(original.isEmpty()) << fixture;
        for (int i = 0; i < 150; ++i) {
            QByteArray bytes = original;
            const int n = changes[rng() % std::size(changes)];
            for (int k = 0; k < n; ++k) bytes[qsizetype(rng() % bytes.size())] = char(rng() % 256);
            const QString path = dir.filePath(QStringLiteral("%1-%2.mdb").arg(QLatin1String(fixture).left(4)).arg(i));
            QFile m(path);
            ASSERT_TRUE(m.open(QIODevice::WriteOnly));
            m.write(bytes);
            paths << path;
        }
    }

    std::vector<Outcome> outcomes(size_t(paths.size()));
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i; (i = next++) < paths.size();) {
                const QString work = dir.filePath(QStringLiteral("w%1").arg(i));
                QDir().mkpath(work);
                outcomes[size_t(i)] = readWhole(paths[i], work);
            }
        });
    for (std::thread &t : workers) t.join();

    int read = 0, damaged = 0, other = 0;
    for (int i = 0; i < paths.size(); ++i) {
        const Outcome &o = outcomes[size_t(i)];
        SCOPED_TRACE(paths[i].toStdString());
        EXPECT_FALSE(o.workLeft);
        if (o.opened) {
            ++read;
            EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
            continue;
        }
        EXPECT_FALSE(o.error.isEmpty());
        EXPECT_TRUE(o.failure == PackageOpenFailure::Damaged || o.failure == PackageOpenFailure::NotReadable);
        if (o.failure == PackageOpenFailure::Damaged) {
            ++damaged;
            EXPECT_TRUE(o.error.startsWith(QStringLiteral("El archivo de base de datos del paquete está dañado")))
                << o.error.toStdString();
        } else {
            ++other;
        }
    }
    std::cout << "read " << read << ", refused as damaged " << damaged << ", refused otherwise " << other
              << '\n';
}
