#include "bench_db.h"

#include "common/db/database.h"

#include <QFileInfo>
#include <QProcess>

namespace duvo::bench {

qlonglong fillWithCertificates(const QString &path, qlonglong wanted,
                               const QStringList &genOptions) {
    qlonglong have = 0;
    if (QFileInfo::exists(path)) {
        QString err;
        if (!db::openCnBD(path, &err)) {
            qCritical("%s", qPrintable(err));
            return -1;
        }
        have = db::scalar(db::cnBD(), QStringLiteral("SELECT count(*) FROM DEFUNCIONES")).toLongLong();
        db::closeCnBD();
    }
    if (have >= wanted) return have;
    QProcess gen;
    gen.setProcessChannelMode(QProcess::ForwardedChannels);
    gen.start(QStringLiteral(GEN_DATA_EXE),
              QStringList{path, QString::number(wanted - have), QStringLiteral("0")} + genOptions);
    if (!gen.waitForFinished(-1) || gen.exitCode() != 0) {
        qCritical("gen_data failed");
        return -1;
    }
    return wanted;
}

}  // namespace duvo::bench
