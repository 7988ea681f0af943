/*
 * Opens a package database by the kind its first bytes show. A SQLite file is opened read-only
 * through Qt SQL on a connection named after a fresh UUID. A Jet 3 or Jet 4 Access file is first
 * copied to SQLite by a separate reader program, run under resource limits, into a private
 * temporary folder, and that copy is opened the same way. While the reader runs, its output lines
 * are parsed into a ReaderState that drives the progress text, the stall timer and the final check
 * that the copy holds the tables and row counts the reader announced. Both paths end in
 * SqlitePackageDb, which serves columns and rows through findTable's case-insensitive lookup.
 */
#include "formats/package_db.h"

#include "common/ui/cancel.h"
#include "common/ui/ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>
#include <optional>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace duvo::formats {

namespace {

QString quoted(const QString &name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Prefers the database's own text and falls back to the driver's when it is empty. When there is a
// native error code, it is put in front with " - ".
QString sqlErrorText(const QSqlError &e) {
    QString d = e.databaseText();
    if (d.isEmpty()) d = e.driverText();
    return e.nativeErrorCode().isEmpty() ? d : e.nativeErrorCode() + QStringLiteral(" - ") + d;
}

// A SQLite package, opened read-only on a connection of its own; or the SQLite
// copy of an Access package (then `file` is the copy, path() and format() the
// Access file's, and the copy's folder goes with the object).
class SqlitePackageDb : public PackageDb {
public:
    // Without a copy, file_ is the package path itself. A UUID in the connection name gives each
    // object a Qt SQL connection of its own, so closing one package never touches another's
    // connection.
    explicit SqlitePackageDb(const QString &path, PackageDbFormat format = PackageDbFormat::SQLite,
                             const QString &file = {}, std::unique_ptr<QTemporaryDir> dir = {})
        : PackageDb(format, path),
          file_(file.isEmpty() ? path : file),
          dir_(std::move(dir)),
          conn_(QStringLiteral("duvo_package_") +
                QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

    ~SqlitePackageDb() override {
        {
            // The handle is confined to this inner block so that no QSqlDatabase copy is alive
            // when removeDatabase runs. The copy's folder in dir_ is destroyed only after this
            // body, once the connection is gone.
            QSqlDatabase db = QSqlDatabase::database(conn_, false);
            if (db.isValid()) db.close();
        }
        QSqlDatabase::removeDatabase(conn_);
    }

    // Must succeed before columns, readRows or holds, which look the connection up by conn_. The
    // table list is gathered here once, in the order of their rows in sqlite_master.
    bool open(QString *error) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn_);
        db.setDatabaseName(file_);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            if (error) *error = sqlErrorText(db.lastError());
            return false;
        }
        // The ESCAPE clause makes "_" literal, so only names that really start with "sqlite_" are
        // dropped. Without it, "_" would match any character.
        QSqlQuery q(db);
        // Plain tables only: a view or a virtual table would run the package's
        // own SQL when read.
        if (!q.exec(QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                "ESCAPE '\\' AND upper(substr(ltrim(sql), 1, 20)) <> 'CREATE VIRTUAL TABLE' "
                "ORDER BY rowid"))) {
            if (error)
                *error = QStringLiteral("El archivo ") + QFileInfo(path_).fileName() +
                         QStringLiteral(" no es una base de datos válida o está dañado (") +
                         sqlErrorText(q.lastError()) + QStringLiteral(")");
            return false;
        }
        while (q.next()) tables_ << q.value(0).toString();
        return true;
    }

    bool columns(const QString &table, QList<PackageColumn> *out, QString *error) override {
        const QString t = findTable(table);
        if (t.isEmpty()) {
            if (error) *error = QStringLiteral("No existe la tabla ") + table;
            return false;
        }
        QSqlQuery q(QSqlDatabase::database(conn_));
        if (!q.exec(QStringLiteral("PRAGMA table_info(") + quoted(t) + QStringLiteral(")"))) {
            if (error) *error = sqlErrorText(q.lastError());
            return false;
        }
        QList<PackageColumn> cols;
        while (q.next())
            cols << PackageColumn{q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0};
        if (out) *out = cols;
        return true;
    }

    bool readRows(const QString &table, const RowFn &fn, QString *error) override {
        const QString t = findTable(table);
        if (t.isEmpty()) {
            if (error) *error = QStringLiteral("No existe la tabla ") + table;
            return false;
        }
        QSqlQuery q(QSqlDatabase::database(conn_));
        // Forward-only, so the query does not keep already-read rows as the table is walked.
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT * FROM ") + quoted(t))) {
            if (error) *error = sqlErrorText(q.lastError());
            return false;
        }
        const int n = q.record().count();
        QVariantList row;
        while (q.next()) {
            row.clear();
            for (int i = 0; i < n; ++i) {
                const QVariant v = q.value(i);
                // Each null is turned into a default QVariant, so fn sees NULL as an invalid
                // QVariant whatever typed null the driver gives.
                row << (v.isNull() ? QVariant() : v);
            }
            // fn answering false ends the walk early, and that still counts as success.
            if (!fn(row)) return true;
        }
        // q.next() is false both at the end and on a failed fetch; the query's last error tells
        // the two apart.
        if (q.lastError().isValid()) {
            if (error) *error = sqlErrorText(q.lastError());
            return false;
        }
        return true;
    }

    // True when the file holds exactly these tables, in this order, with these
    // row counts: the copy is what its reader said it made.
    bool holds(const QList<QPair<QString, qint64>> &expected, QString *error) {
        QStringList names;
        for (const auto &e : expected) names << e.first;
        // A plain list comparison, so the order and spelling of the names must match exactly, not
        // just the set of names.
        if (tables_ != names) {
            if (error) *error = QStringLiteral("la copia no tiene las tablas que se leyeron");
            return false;
        }
        QSqlQuery q(QSqlDatabase::database(conn_));
        for (const auto &e : expected) {
            // A failed exec, a missing result row and a different count all give the same message
            // naming the table.
            if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + quoted(e.first)) || !q.next() ||
                q.value(0).toLongLong() != e.second) {
                if (error) *error = QStringLiteral("la copia de la tabla ") + e.first +
                                    QStringLiteral(" no tiene los registros que se leyeron");
                return false;
            }
        }
        return true;
    }

private:
    // The SQLite file actually opened: the package itself, or the Access file's copy.
    QString file_;
    std::unique_ptr<QTemporaryDir> dir_;  // removed after the connection is closed
    // Registered in open() and removed in the destructor.
    QString conn_;
};

// ---------------------------------------------------------------- Access files

const QString kReaderName = QStringLiteral("duvo-access-reader");

// An explicit path is the only candidate when given. Otherwise the candidates are the program
// beside the running application (only when an application object exists) and then
// accessReaderFallback(). The first one that is an executable file wins; the result is empty when
// none is. For example, with no path given and the application in /opt/d,
// /opt/d/duvo-access-reader is tried first.
QString readerProgram(const QString &given) {
    QStringList candidates;
    if (!given.isEmpty()) candidates << given;
    else if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QLatin1Char('/') + kReaderName;
    if (given.isEmpty() && !accessReaderFallback().isEmpty()) candidates << accessReaderFallback();
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile() && QFileInfo(c).isExecutable()) return c;
    return {};
}

// What the reader has said so far, from its lines (see access_copy.h).
struct ReaderState {
    // The table count announced by a "tablas" line.
    int tables = 0;
    // The current table's number from the last "tabla" line; 0 until the first one arrives.
    int table = 0;
    QString tableName;
    // The row count from the latest "filas" line, reset to 0 by each "tabla".
    qint64 rows = 0;
    // The text of the last "error" line.
    QString error;
    // Set by a "fin" line.
    bool finished = false;
    // Each table the reader copied with its last row count, in its order.
    QList<QPair<QString, qint64>> copied;
};

// Takes the complete lines of `pending`; true when any was a sign of progress.
bool takeLines(QByteArray *pending, ReaderState *st) {
    // Each complete line is split at its first space into a word and the rest. For example, "tabla
    // 2 Clientes" sets table 2 and name Clientes and appends (Clientes, 0) to copied; a later
    // "filas 150" sets rows, and that pair, to 150. Any complete line counts as progress, even one
    // with an unknown word.
    bool progress = false;
    for (qsizetype nl; (nl = pending->indexOf('\n')) >= 0;) {
        const QString line = QString::fromUtf8(pending->left(nl));
        pending->remove(0, nl + 1);
        const QString word = line.section(QLatin1Char(' '), 0, 0);
        const QString rest = line.section(QLatin1Char(' '), 1);
        progress = true;
        if (word == QLatin1String("tablas")) {
            st->tables = rest.toInt();
        } else if (word == QLatin1String("tabla")) {
            st->table = rest.section(QLatin1Char(' '), 0, 0).toInt();
            st->tableName = rest.section(QLatin1Char(' '), 1);
            st->rows = 0;
            st->copied.append({st->tableName, 0});
        } else if (word == QLatin1String("filas")) {
            st->rows = rest.toLongLong();
            if (!st->copied.isEmpty()) st->copied.last().second = st->rows;
        } else if (word == QLatin1String("error")) {
            st->error = rest;
        } else if (word == QLatin1String("fin")) {
            st->finished = true;
        }
    }
    // The reader writes short lines only; anything longer is no line of its.
    if (pending->size() > 4096) pending->clear();
    return progress;
}

// Before the first "tabla" line a general text is shown; after it, for example, "tabla 2 de 5
// (Clientes), 150 registros".
QString progressText(const QString &file, const ReaderState &st) {
    if (st.table == 0)
        return QStringLiteral("Leyendo la base de datos del paquete ") + file +
               QStringLiteral("... Esc cancela la lectura.");
    return QStringLiteral("Leyendo la base de datos del paquete: tabla %1 de %2 (%3), %4 registros. "
                          "Esc cancela la lectura.")
        .arg(st.table)
        .arg(st.tables)
        .arg(st.tableName)
        .arg(st.rows);
}

QString damaged(const QString &file, const QString &why) {
    return QStringLiteral("El archivo de base de datos del paquete está dañado: no se pudo leer ") +
           file + QStringLiteral(" (") + why + QStringLiteral(").");
}

// Runs the reader on the Access file at `path`, making the SQLite copy `copy`,
// under the limits of `o`.
bool copyThroughReader(const QString &path, const QString &copy, const PackageOpenOptions &o,
                       ReaderState *state, QString *error, PackageOpenFailure *failure) {
    const QString file = QFileInfo(path).fileName();
    // Every failure here fills both the message and the failure kind.
    const auto fail = [&](PackageOpenFailure f, const QString &m) {
        if (error) *error = m;
        if (failure) *failure = f;
        return false;
    };
    const QString program = readerProgram(o.readerProgram);
    if (program.isEmpty())
        return fail(PackageOpenFailure::NotReadable,
                    QStringLiteral("No se encontró el programa ") + kReaderName +
                        QStringLiteral(", que lee las bases de datos de Access; debe estar junto al "
                                       "programa. No se pudo leer ") +
                        file + QLatin1Char('.'));

    // The reader's limits, set in the child between fork and exec.
    const AccessReadLimits lim = o.limits;
    // Copied into locals so the child-process lambda captures plain values.
    const rlim_t memory = rlim_t(lim.memoryBytes);
    const rlim_t cpu = rlim_t(lim.cpuSeconds);
    // The copy holds the same data in another layout: far less than this.
    const rlim_t copySize = rlim_t((qint64(64) << 20) + 16 * QFileInfo(path).size());
    QProcess p;
    p.setProgram(program);
    // The reader takes the Access file, then the path of the copy to make.
    p.setArguments({path, copy});
    // The reader's input is empty and its error output is dropped; only its standard output is
    // read, as status lines.
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.setChildProcessModifier([memory, cpu, copySize] {
        rlimit r{};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        // (AddressSanitizer and ThreadSanitizer map far more address space than they use.)
        r.rlim_cur = r.rlim_max = memory;
        setrlimit(RLIMIT_AS, &r);
#else
        (void)memory;
#endif
        // At the soft CPU limit the kernel sends SIGXCPU; five seconds later, at the hard limit,
        // it sends SIGKILL.
        r.rlim_cur = cpu;
        r.rlim_max = cpu + 5;
        setrlimit(RLIMIT_CPU, &r);
        r.rlim_cur = r.rlim_max = copySize;
        setrlimit(RLIMIT_FSIZE, &r);
        // A zero core-size limit keeps a crashing reader from leaving a core dump.
        r.rlim_cur = r.rlim_max = 0;
        setrlimit(RLIMIT_CORE, &r);
        // Ends with the program, should the program end first.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
    });

    // The default progress is the status panel, the default cancel Esc.
    const bool ownStatus = !o.progress;
    // The status text in place before the read, restored by Restore when the status panel is used.
    const QString before = ownStatus ? ui::ui().status() : QString();
    std::optional<ui::CancelWatch> watch;
    // A CancelWatch is held for the whole read only when the default Esc check is in use.
    if (!o.cancelled) watch.emplace();
    const auto progress = [&](const QString &t) {
        if (o.progress) {
            o.progress(t);
        } else {
            if (ui::ui().status() != t) ui::ui().setStatus(t);
            // Processing events here keeps the windows painted and lets the Esc key be seen
            // between polls.
            ui::ui().processEvents();
        }
    };
    const auto cancelled = [&] { return o.cancelled ? o.cancelled() : ui::cancelRequested(); };
    // Its destructor runs on every return path below, so the status panel gets its earlier text
    // back however the read ends.
    struct Restore {
        bool own;
        QString text;
        ~Restore() {
            if (own) ui::ui().setStatus(text);
        }
    } restore{ownStatus, before};

    const auto stop = [&p] {
        p.kill();
        // Waits without a timeout, so the killed reader has ended before the failure is returned.
        p.waitForFinished(-1);
    };
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(-1))
        return fail(PackageOpenFailure::NotReadable,
                    QStringLiteral("No se pudo iniciar el programa ") + kReaderName +
                        QStringLiteral(" (") + p.errorString() + QStringLiteral("). No se pudo leer ") +
                        file + QLatin1Char('.'));
    // The caller's state is filled in place, so openAccess can check the copy against st.copied
    // afterwards.
    ReaderState &st = *state;
    QByteArray pending;
    // clock times the whole read against wallSeconds; quiet restarts on each line and is timed
    // against stallSeconds.
    QElapsedTimer clock, quiet;
    clock.start();
    quiet.start();
    progress(progressText(file, st));
    for (;;) {
        if (cancelled()) {
            stop();
            return fail(PackageOpenFailure::Cancelled,
                        QStringLiteral("Se canceló la lectura del archivo de base de datos del paquete ") +
                            file + QLatin1Char('.'));
        }
        // Waits up to 100 ms, which gives about ten polls a second. Whether the reader has ended
        // is taken before draining its output, so lines written just before it exited are still
        // parsed before the loop breaks.
        const bool ended = p.waitForFinished(100) || p.state() == QProcess::NotRunning;
        pending += p.readAllStandardOutput();
        if (takeLines(&pending, &st)) quiet.restart();
        if (ended) break;
        progress(progressText(file, st));
        // For example, a wallSeconds of 1800 allows 1,800,000 ms.
        if (clock.elapsed() > qint64(lim.wallSeconds) * 1000) {
            stop();
            return fail(PackageOpenFailure::Damaged, damaged(file, QStringLiteral("la lectura pasó del tiempo permitido")));
        }
        if (quiet.elapsed() > qint64(lim.stallSeconds) * 1000) {
            stop();
            return fail(PackageOpenFailure::Damaged, damaged(file, QStringLiteral("la lectura dejó de avanzar")));
        }
    }
    // Success needs a normal exit with code 0, a "fin" line, and as many "tabla" lines as "tablas"
    // announced.
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && st.finished &&
        st.copied.size() == st.tables)
        return true;
    // A reader killed by a signal, such as one of the limits above, never gets here; it gets the
    // general text below.
    if (p.exitStatus() == QProcess::NormalExit && !st.error.isEmpty())
        return fail(PackageOpenFailure::Damaged, damaged(file, st.error));
    return fail(PackageOpenFailure::Damaged,
                damaged(file, QStringLiteral("su lectura terminó de forma anormal")));
}

std::unique_ptr<PackageDb> openAccess(const QString &path, PackageDbFormat format,
                                      const PackageOpenOptions &o, QString *error,
                                      PackageOpenFailure *failure) {
    const QString file = QFileInfo(path).fileName();
    // Without workDir, the copy is made in the Access file's own folder.
    const QString base = o.workDir.isEmpty() ? QFileInfo(path).absolutePath() : o.workDir;
    // A folder of our own (mode 0700) for the copy, removed with the PackageDb.
    auto dir = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral(".lectura-access-XXXXXX")));
    if (!dir->isValid()) {
        if (error)
            *error = QStringLiteral("No se pudo crear la carpeta de trabajo para leer ") + file +
                     QStringLiteral(" en ") + base;
        if (failure) *failure = PackageOpenFailure::NotReadable;
        return nullptr;
    }
    // The copy is made as paquete.sqlite inside the private folder.
    const QString copy = dir->filePath(QStringLiteral("paquete.sqlite"));
    ReaderState st;
    if (!copyThroughReader(path, copy, o, &st, error, failure)) return nullptr;
    // The folder is moved into the PackageDb, so it lives exactly as long as the object that reads
    // the copy.
    auto db = std::make_unique<SqlitePackageDb>(path, format, copy, std::move(dir));
    QString why;
    // If the copy cannot be opened or does not match what the reader reported, db is dropped here,
    // which closes the connection and removes the folder.
    if (!db->open(&why) || !db->holds(st.copied, &why)) {
        if (error) *error = damaged(file, why);
        if (failure) *failure = PackageOpenFailure::Damaged;
        return nullptr;
    }
    return db;
}

}  // namespace

// A function-local static created on first use. PackageOpenOptions copies it in its default member
// initializer, so a change reaches only options built after it.
AccessReadLimits &accessReadLimits() {
    static AccessReadLimits l;
    return l;
}

// Empty until set; readerProgram consults it only when no explicit program is given.
QString &accessReaderFallback() {
    static QString p;
    return p;
}

PackageDbFormat sniffPackageDb(const QString &path) {
    QFile f(path);
    if (!f.exists()) return PackageDbFormat::Missing;
    if (!f.open(QIODevice::ReadOnly)) return PackageDbFormat::Unreadable;
    // Reads at most 32 bytes; an empty or short file yields fewer and falls through to Unknown.
    const QByteArray head = f.read(0x20);
    // The SQLite magic is 16 bytes including its trailing NUL, which the literal keeps.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return PackageDbFormat::SQLite;
    // Bytes 4 to 18 hold the Jet signature; the size check ensures that byte 0x14 exists before it
    // is read.
    if (head.size() >= 0x15 && head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB")) {
        // The engine version byte: 0 Jet 3, 1 Jet 4.
        switch (static_cast<unsigned char>(head.at(0x14))) {
        case 0: return PackageDbFormat::Jet3;
        case 1: return PackageDbFormat::Jet4;
        default: return PackageDbFormat::OtherAccess;
        }
    }
    if (head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB")) return PackageDbFormat::OtherAccess;
    return PackageDbFormat::Unknown;
}

QString formatName(PackageDbFormat f) {
    switch (f) {
    case PackageDbFormat::SQLite: return QStringLiteral("SQLite");
    case PackageDbFormat::Jet3: return QStringLiteral("Access 97 (Jet 3)");
    case PackageDbFormat::Jet4: return QStringLiteral("Access 2000 (Jet 4)");
    case PackageDbFormat::OtherAccess: return QStringLiteral("Access 2007 o posterior");
    case PackageDbFormat::Missing: return QStringLiteral("inexistente");
    case PackageDbFormat::Unreadable: return QStringLiteral("ilegible");
    // Unknown leaves the switch to share the final return, which also covers any value outside the
    // enum.
    case PackageDbFormat::Unknown: break;
    }
    return QStringLiteral("desconocido");
}

// Returns the first case-insensitive match in the order of tables_.
QString PackageDb::findTable(const QString &name) const {
    for (const QString &t : tables_)
        if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
    return {};
}

std::unique_ptr<PackageDb> PackageDb::open(const QString &path, QString *error,
                                           const PackageOpenOptions &options,
                                           PackageOpenFailure *failure) {
    const QString file = QFileInfo(path).fileName();
    // Reset first, so a successful open leaves the failure kind at None.
    if (failure) *failure = PackageOpenFailure::None;
    auto fail = [&](const QString &m) -> std::unique_ptr<PackageDb> {
        if (error) *error = m;
        if (failure) *failure = PackageOpenFailure::NotReadable;
        return nullptr;
    };
    switch (sniffPackageDb(path)) {
    case PackageDbFormat::Missing:
        return fail(QStringLiteral("No existe el archivo ") + path);
    case PackageDbFormat::Unreadable:
        return fail(QStringLiteral("No se pudo leer el archivo ") + path);
    case PackageDbFormat::Unknown:
        return fail(QStringLiteral("El archivo ") + file +
                    QStringLiteral(" no es una base de datos válida o está dañado."));
    case PackageDbFormat::OtherAccess:
        return fail(QStringLiteral("El archivo ") + file +
                    QStringLiteral(" es una base de datos de Access 2007 o posterior; sólo se "
                                   "leen bases de datos de Access 97 y Access 2000."));
    case PackageDbFormat::SQLite: {
        auto db = std::make_unique<SqlitePackageDb>(path);
        // The error text comes from db->open(); only the failure kind is set here.
        if (!db->open(error)) {
            if (failure) *failure = PackageOpenFailure::NotReadable;
            return nullptr;
        }
        return db;
    }
    case PackageDbFormat::Jet3:
    case PackageDbFormat::Jet4:
        // The format passed on is taken from the file again, so the PackageDb reports Jet3 or
        // Jet4.
        return openAccess(path, sniffPackageDb(path), options, error, failure);
    }
    // Reached only for a value outside the cases listed above.
    return nullptr;
}

}  // namespace duvo::formats
