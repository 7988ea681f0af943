/*
 * A PackageDb backed by mdbtools. open() reads the table catalogue once; columns() and readRows()
 * each load the table definition afresh by its stored name, and the Table guard frees it when the
 * call ends. Rows are fetched into one bound buffer per column, and each bound text is converted
 * to the typed QVariant the PackageDb contract lists, with sqlTypeOf naming the matching SQLite
 * type. openAccessPackageDb creates and opens one, or returns nullptr with the error filled.
 */
#include "formats/package_db_access.h"

#include <mdbtools.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QVector>

#include <cstdlib>

namespace duvo::formats {

namespace {

// Room for one bound value: text and memo columns of a catalogue stay far below.
constexpr size_t kBindSize = 64 * 1024;

QString sqlTypeOf(const MdbColumn *c) {
    switch (c->col_type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return QStringLiteral("INTEGER");
    // A NUMERIC column with scale 0 counts as INTEGER and any other as REAL, mirroring how value()
    // converts it.
    case MDB_NUMERIC: return c->col_scale == 0 ? QStringLiteral("INTEGER") : QStringLiteral("REAL");
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE: return QStringLiteral("REAL");
    case MDB_BINARY:
    case MDB_OLE: return QStringLiteral("BLOB");
    default: return QStringLiteral("TEXT");  // text, memo, dates, replication ids
    }
}

// The table definition and its columns, freed together.
struct Table {
    MdbTableDef *def = nullptr;
    // Also frees a definition whose columns failed to load, since readTable returns false after
    // setting def.
    ~Table() {
        if (def) mdb_free_tabledef(def);
    }
};

class AccessPackageDb : public PackageDb {
public:
    AccessPackageDb(const QString &path, PackageDbFormat f) : PackageDb(f, path) {}
    ~AccessPackageDb() override {
        if (mdb_) mdb_close(mdb_);
    }

    bool open(QString *error) {
        const QString file = QFileInfo(path_).fileName();
        // The path is converted to the file system's encoding before being handed to mdbtools.
        mdb_ = mdb_open(QFile::encodeName(path_).constData(), MDB_NOFLAGS);
        if (!mdb_) {
            if (error)
                *error = QStringLiteral("No se pudo abrir la base de datos de Access ") + file +
                         QStringLiteral(": el archivo está dañado o no es legible.");
            return false;
        }
        // The date formats give the "dd/mm/yyyy hh:mm:ss" and "dd/mm/yyyy" texts the row contract
        // promises; booleans come out as digits that value() parses.
        mdb_set_date_fmt(mdb_, "%d/%m/%Y %H:%M:%S");
        mdb_set_shortdate_fmt(mdb_, "%d/%m/%Y");
        mdb_set_boolean_fmt_numbers(mdb_);
        mdb_set_bind_size(mdb_, kBindSize);
        if (!mdb_read_catalog(mdb_, MDB_TABLE)) {
            if (error)
                *error = QStringLiteral("No se pudo leer el catálogo de tablas de ") + file +
                         QStringLiteral(": el archivo está dañado.");
            return false;
        }
        // Only catalogue entries that are user tables are listed; system objects are left out.
        for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
            auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb_->catalog, i));
            if (e->object_type == MDB_TABLE && mdb_is_user_table(e))
                tables_ << QString::fromUtf8(e->object_name);
        }
        return true;
    }

    bool columns(const QString &table, QList<PackageColumn> *out, QString *error) override {
        Table t;
        if (!readTable(table, &t, error)) return false;
        QList<PackageColumn> cols;
        for (unsigned i = 0; i < t.def->num_cols; ++i) {
            auto *c = static_cast<MdbColumn *>(g_ptr_array_index(t.def->columns, i));
            cols << PackageColumn{QString::fromUtf8(c->name), sqlTypeOf(c)};
        }
        if (out) *out = cols;
        return true;
    }

    bool readRows(const QString &table, const RowFn &fn, QString *error) override {
        Table t;
        if (!readTable(table, &t, error)) return false;
        const unsigned n = t.def->num_cols;
        // Each buffer is one byte larger than the bind size. lens receives the length of each
        // fetched value, and bound columns are numbered from 1.
        QVector<QByteArray> bufs(static_cast<int>(n));
        QVector<int> lens(int(n), 0);
        for (unsigned i = 0; i < n; ++i) {
            bufs[int(i)] = QByteArray(int(kBindSize) + 1, '\0');
            mdb_bind_column(t.def, int(i) + 1, bufs[int(i)].data(), &lens[int(i)]);
        }
        // The definition is freshly read, but the read position is set to the first row before
        // fetching.
        mdb_rewind_table(t.def);
        QVariantList row;
        while (mdb_fetch_row(t.def)) {
            row.clear();
            for (unsigned i = 0; i < n; ++i) {
                auto *c = static_cast<MdbColumn *>(g_ptr_array_index(t.def->columns, i));
                row << value(c, bufs[int(i)].constData(), lens[int(i)]);
            }
            if (!fn(row)) return true;
        }
        return true;
    }

private:
    bool readTable(const QString &table, Table *t, QString *error) {
        const QString stored = findTable(table);
        if (stored.isEmpty()) {
            if (error) *error = QStringLiteral("No existe la tabla ") + table;
            return false;
        }
        QByteArray name = stored.toUtf8();
        t->def = mdb_read_table_by_name(mdb_, name.data(), MDB_TABLE);
        if (!t->def || !mdb_read_columns(t->def)) {
            if (error)
                *error = QStringLiteral("No se pudo leer la tabla ") + stored +
                         QStringLiteral(" de la base de datos de Access: el archivo está dañado.");
            return false;
        }
        return true;
    }

    QVariant value(MdbColumn *c, const char *buf, int len) {
        if (c->col_type == MDB_OLE) {
            // An empty OLE value is null. Otherwise the full object is read separately, copied
            // into a QByteArray and then freed.
            if (len <= 0) return {};
            size_t size = 0;
            void *data = mdb_ole_read_full(mdb_, c, &size);
            if (!data) return {};
            const QByteArray bytes(static_cast<const char *>(data), qsizetype(size));
            free(data);
            return bytes;
        }
        // An empty value is null for every type but boolean, where empty text becomes 0.
        if (len <= 0 && c->col_type != MDB_BOOL) return {};
        const QByteArray raw(buf, len);
        switch (c->col_type) {
        case MDB_BOOL:
            // A boolean becomes 1 for "1" or "-1" and 0 for anything else.
            return raw.trimmed() == "1" || raw.trimmed() == "-1" ? 1 : 0;
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT: return raw.trimmed().toLongLong();
        case MDB_NUMERIC:
            // A scale-0 NUMERIC becomes an integer when its text parses as one, and a double
            // otherwise.
            if (c->col_scale == 0) {
                bool ok = false;
                const qlonglong v = raw.trimmed().toLongLong(&ok);
                if (ok) return v;
            }
            return raw.trimmed().toDouble();
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE: return raw.trimmed().toDouble();
        case MDB_BINARY: return raw;
        case MDB_DATETIME: {
            QString s = QString::fromUtf8(raw);
            // A date without a time of day reads as the date alone.
            if (s.endsWith(QLatin1String(" 00:00:00"))) s.chop(9);
            return s;
        }
        default: return QString::fromUtf8(raw);
        }
    }

    MdbHandle *mdb_ = nullptr;
};

}  // namespace

std::unique_ptr<PackageDb> openAccessPackageDb(const QString &path, PackageDbFormat format,
                                               QString *error) {
    // On failure, the object is dropped and the destructor closes any handle already opened.
    auto db = std::make_unique<AccessPackageDb>(path, format);
    if (!db->open(error)) return nullptr;
    return db;
}

}  // namespace duvo::formats
