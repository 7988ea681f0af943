// Damaged copies of the two Access fixtures, made from a fixed seed: every one is
// refused with a message, or read with the fixture's own tables and row counts
// (its values may differ), never a crash, a hang of the program, or a file that
// opens with tables or rows missing, added or renamed. The copies are opened
// several at a time, each through its own reader process.
//
// DUVO_FUZZ_MUTANTS=<n> makes n copies of each fixture instead of the few the
// suite runs, DUVO_FUZZ_SEED=<s> another seed.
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

// The tables of a file with their row counts, in the file's order.
using Shape = QList<QPair<QString, qint64>>;

struct Outcome {
    bool opened = false;
    PackageOpenFailure failure = PackageOpenFailure::None;
    QString error;      // of the open, or of reading a table of an opened file
    Shape shape;        // of an opened file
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
                qint64 rows = 0;
                if (!db->columns(t, &cols, &err) ||
                    !db->readRows(t, [&](const QVariantList &) { return ++rows > 0; }, &err))
                    r.error = err;
                r.shape.append({t, rows});
            }
        }
    }
    r.workLeft = !QDir(work).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty();
    return r;
}

std::string describe(const Shape &s) {
    QStringList parts;
    for (const auto &t : s) parts << QStringLiteral("%1 (%2)").arg(t.first).arg(t.second);
    return parts.join(QStringLiteral(", ")).toStdString();
}

int envNumber(const char *name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v > 0 ? v : fallback;
}

}  // namespace

TEST(PackageDbFuzz, DamagedAccessFilesAreRefusedOrReadWithTheirTablesAndRows) {
    QTemporaryDir dir;
    const int perFixture = envNumber("DUVO_FUZZ_MUTANTS", 60);
    std::mt19937 rng(unsigned(envNumber("DUVO_FUZZ_SEED", 58)));
    // How many bytes a copy has changed: mostly a few, sometimes many.
    const int changes[] = {1, 1, 2, 3, 8, 300};
    struct Fixture {
        const char *file;
        Shape shape;
    };
    const Fixture fixtures[] = {
        {"jet3-four-tables.mdb",
         {{QStringLiteral("Table1"), 2}, {QStringLiteral("Table2"), 0}, {QStringLiteral("Table3"), 0},
          {QStringLiteral("Table4"), 0}}},
        {"jet4-numeric.mdb", {{QStringLiteral("test"), 1}}},
    };
    QStringList paths;
    QList<const Fixture *> of;
    for (const Fixture &f : fixtures) {
        const QString name = QStringLiteral("access/") + QLatin1String(f.file);
        // The fixture itself reads as the shape every copy is held to.
        const Outcome whole = readWhole(QStringLiteral(DUVO_FIXTURES_DIR "/") + name, dir.path());
        ASSERT_TRUE(whole.opened) << whole.error.toStdString();
        ASSERT_EQ(describe(whole.shape), describe(f.shape));
        const QByteArray original = duvo::test::fixtureBytes(name);
        ASSERT_FALSE(original.isEmpty()) << f.file;
        for (int i = 0; i < perFixture; ++i) {
            QByteArray bytes = original;
            const int n = changes[rng() % std::size(changes)];
            for (int k = 0; k < n; ++k) bytes[qsizetype(rng() % bytes.size())] = char(rng() % 256);
            const QString path =
                dir.filePath(QStringLiteral("%1-%2.mdb").arg(QLatin1String(f.file).left(4)).arg(i));
            QFile m(path);
            ASSERT_TRUE(m.open(QIODevice::WriteOnly));
            m.write(bytes);
            paths << path;
            of << &f;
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

    int whole = 0, damaged = 0, other = 0, wrong = 0;
    for (int i = 0; i < paths.size(); ++i) {
        const Outcome &o = outcomes[size_t(i)];
        SCOPED_TRACE(paths[i].toStdString());
        EXPECT_FALSE(o.workLeft);
        if (o.opened) {
            EXPECT_TRUE(o.error.isEmpty()) << o.error.toStdString();
            if (describe(o.shape) == describe(of[i]->shape)) {
                ++whole;
            } else {
                ++wrong;
                ADD_FAILURE() << "opened as " << describe(o.shape);
            }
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
    std::cout << paths.size() << " copies: read whole " << whole << ", refused as damaged " << damaged
              << ", refused otherwise " << other << ", structurally wrong " << wrong << '\n';
}
