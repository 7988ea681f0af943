/*
 * Prepares the working databases the benchmarks run on. readCertificateArgs is called first and
 * takeNumber may then strip more options from rest. openCertificates then counts the file's
 * certificates, has the gen_data program add any that are missing, and opens the file on the
 * shared connection. fillWithCertificates leaves that connection closed, so openCertificates
 * reopens it afterwards. openNewDatabase instead makes an empty file and applies the schema to it.
 */
#include "bench_db.h"

#include "common/db/database.h"
#include "common/db/schema.h"
#include "common/session.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace duvo::bench {

qlonglong fillWithCertificates(const QString &path, qlonglong wanted,
                               const QStringList &genOptions) {
    // A missing file keeps this at 0, so gen_data is asked for all `wanted` rows.
    qlonglong have = 0;
    if (QFileInfo::exists(path)) {
        QString err;
        if (!db::openCnBD(path, &err)) {
            qCritical("%s", qPrintable(err));
            return -1;
        }
        have = db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM DEFUNCIONES")).toLongLong();
        // Closed before gen_data runs and left closed on return, so callers must reopen it.
        db::closeCnBD();
    }
    // The result can exceed `wanted`: with 1500 held and 1000 wanted, 1500 is returned and nothing
    // is generated.
    if (have >= wanted) return have;
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    // With 400 held and 1000 wanted, the count argument is "600".
    gen.start(QStringLiteral(GEN_DATA_EXE),
              QStringList{path, QString::number(wanted - have), QStringLiteral("0")} + genOptions);
    // A wait of -1 has no timeout; a program that never starts also fails here.
    if (!gen.waitForFinished(-1) || gen.exitCode() != 0) {
        qCritical("gen_data failed");
        return -1;
    }
    // The result is `wanted`, not a fresh count of the table.
    return wanted;
}

CertificateArgs readCertificateArgs(int argc, char **argv, qlonglong defaultRows) {
    CertificateArgs a;
    a.rows = defaultRows;
    // Starting at 0 puts argv[0], the program name, first in rest.
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last with no value falls through to rest; atoll turns a non-numeric
        // value into 0.
        if (arg == "--rows" && i + 1 < argc)
            a.rows = std::atoll(argv[++i]);
        else if (arg == "--db" && i + 1 < argc)
            a.path = QString::fromLocal8Bit(argv[++i]);
        else if (arg == "--grow")
            a.grow = true;
        else
            a.rest.push_back(argv[i]);
    }
    return a;
}

qlonglong takeNumber(CertificateArgs &args, const char *name, qlonglong fallback) {
    qlonglong v = fallback;
    std::vector<char *> rest;
    for (size_t i = 0; i < args.rest.size(); ++i) {
        // When the option is repeated, the last value wins; a trailing name with no value stays in
        // rest.
        if (std::string(args.rest[i]) == name && i + 1 < args.rest.size())
            v = std::atoll(args.rest[++i]);
        else
            rest.push_back(args.rest[i]);
    }
    // Rebuilt without the option, so the Qt and benchmark parsers never see it.
    args.rest = rest;
    return v;
}

bool openCertificates(CertificateArgs &args, const QString &fileName,
                      const QStringList &genOptions) {
    const bool given = !args.path.isEmpty();
    // With rows 1200000 and the default name, this gives duvo_bench_capture_1200000.mdb, so each
    // size gets its own file.
    if (!given) args.path = QDir::temp().filePath(fileName.arg(args.rows));
    args.ownDatabase = !given;
    // A database the user named is measured as it is: adding rows to it would
    // change what the figures describe (and the user's file).
    if ((!given || args.grow || !QFileInfo::exists(args.path)) &&
        fillWithCertificates(args.path, args.rows, genOptions) < 0)
        return false;
    QString err;
    if (!db::openCnBD(args.path, &err)) {
        fprintf(stderr, "%s\n", qPrintable(err));
        return false;
    }
    session().iPerfilAcceso = 0;
    return true;
}

bool openNewDatabase(const QString &path, bool seeds) {
    // WriteOnly truncates an existing QFile, so any database already at path is emptied before the
    // schema goes in.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        fprintf(stderr, "%s\n", qPrintable(f.errorString()));
        return false;
    }
    f.close();
    QString err;
    if (!db::openCnBD(path, &err)) {
        fprintf(stderr, "%s\n", qPrintable(err));
        return false;
    }
    QSqlError e;
    if (!db::applySchema(db::cnBD(), &e) || (seeds && !db::applySeeds(db::cnBD(), &e))) {
        fprintf(stderr, "%s\n", qPrintable(db::errorText(e)));
        return false;
    }
    return true;
}

}  // namespace duvo::bench
