#pragma once
// Working databases for the benchmark programs.

#include <QString>
#include <QStringList>
#include <vector>

namespace duvo::bench {

// Makes sure the working database at path holds at least `wanted` death
// certificates: counts them and, when there are fewer, has gen_data add the
// missing ones (a missing file is created from the schema). `genOptions` are
// passed on to gen_data (--year, --state...). The shared connection is left
// closed. Returns how many certificates the database then holds, or -1 after
// saying why on stderr.
qlonglong fillWithCertificates(const QString &path, qlonglong wanted,
                               const QStringList &genOptions = {});

// The command line of a benchmark over a working database of certificates:
// "--rows N", "--db PATH" and "--grow" are taken out; the rest (the program's
// name first) is for Qt and the benchmark library. A database named with --db is
// used as it stands (made only when missing) unless --grow asks to fill it up to
// the rows.
struct CertificateArgs {
    qlonglong rows = 0;
    QString path;  // empty: a file in the temporary folder named by the rows
    bool grow = false;
    bool ownDatabase = false;  // the path is the benchmark's own file, not one given
    std::vector<char *> rest;
    int restCount() const { return static_cast<int>(rest.size()); }
};
CertificateArgs readCertificateArgs(int argc, char **argv, qlonglong defaultRows);

// Takes "name V" out of args.rest: V, or `fallback` when the option is absent.
qlonglong takeNumber(CertificateArgs &args, const char *name, qlonglong fallback);

// Fills the working database of the arguments up to its rows (gen_data with
// genOptions; without --db the file is fileName, "%1" standing for the rows, in
// the temporary folder; a database given with --db only when it is missing or
// --grow is set), opens it on the shared connection and sets the national
// profile. False after saying why on stderr.
bool openCertificates(CertificateArgs &args,
                      const QString &fileName = QStringLiteral("duvo_bench_capture_%1.mdb"),
                      const QStringList &genOptions = {});

// Makes an empty working database at path (the schema, and the seed rows when
// asked), opens it on the shared connection and leaves it open. False after
// saying why on stderr.
bool openNewDatabase(const QString &path, bool seeds = false);

}  // namespace duvo::bench
