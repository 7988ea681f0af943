// make_sample_package <sql> <ListaCatalogos.txt> <out.zip>
// Builds a catalogue update package: the SQL text run into a new SQLite file,
// named in the archive as the control file's BASEDATOS says, and the control
// file itself.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>

#include <cstdio>

#include "common/db/database.h"
#include "formats/archive.h"
#include "maintenance/catalog_list.h"

namespace {

// Prints the message to stderr with the tool's name in front and returns exit code 1, so main can
// return the call directly.
int fail(const QString &m) {
    std::fprintf(stderr, "make_sample_package: %s\n", qPrintable(m));
    return 1;
}

// *ok only reports whether the file opened; an empty file gives true with no bytes.
QByteArray readFile(const QString &path, bool *ok) {
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? f.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The argument list includes the program's own name, so 4 means exactly three arguments.
    if (args.size() != 4) return fail(QStringLiteral("uso: make_sample_package <sql> <lista> <zip>"));
    bool ok = false;
    const QByteArray sql = readFile(args.at(1), &ok);
    if (!ok) return fail(QStringLiteral("no se pudo leer ") + args.at(1));
    const QByteArray lista = readFile(args.at(2), &ok);
    if (!ok) return fail(QStringLiteral("no se pudo leer ") + args.at(2));

    duvo::maintenance::ListaCatalogos entries;
    duvo::maintenance::UpdateError e;
    if (!entries.lee(lista, &e)) return fail(e.description);
    const QString dbName = entries.valor(QStringLiteral("BASEDATOS"));
    // BASEDATOS is needed to name the database inside the archive.
    if (dbName.isEmpty()) return fail(QStringLiteral("la lista no indica BASEDATOS"));

    QTemporaryDir tmp;
    const QString dbPath = tmp.filePath(QStringLiteral("paquete.db"));
    {
        // The inner scope closes the empty file before openFile uses that path.
        QFile f(dbPath);
        f.open(QIODevice::WriteOnly);
    }
    QString err;
    const QString conn = QStringLiteral("sample_package");
    if (!duvo::db::openFile(dbPath, conn, &err)) return fail(err);
    {
        QSqlError se;
        const bool ran = duvo::db::execScript(QSqlDatabase::database(conn), QString::fromUtf8(sql), &se);
        // The connection is closed on both paths, before the result is checked.
        duvo::db::closeConnection(conn);
        if (!ran) return fail(duvo::db::errorText(se));
    }
    // The output's folder and its parents are made first, so writeZip has somewhere to create the
    // file.
    QDir().mkpath(QFileInfo(args.at(3)).absolutePath());
    // The control file goes in from the bytes already read, and the database from its file in tmp.
    // That file still exists here, because tmp lives until main returns.
    if (!duvo::formats::writeZip(args.at(3),
                                 {{QStringLiteral("ListaCatalogos.txt"), {}, lista},
                                  {dbName, dbPath, {}}},
                                 &err))
        return fail(err);
    return 0;
}
