#include "access_copy.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// glib first: mdbtools.h includes it inside its extern "C" block.
#include <glib.h>
#include <mdbtools.h>
#include <sqlite3.h>

namespace duvo::access_reader {

namespace {

// Room for one bound value: a text column's value always fits; a longer memo
// is read again whole (Copy::memoEntero).
constexpr size_t kBindSize = 64 * 1024;
// The longest memo read: 64 MiB in the file (Access's own limit is far above
// anything a package holds).
constexpr size_t kMemoLimit = 64u << 20;
// A progress line every so many rows.
constexpr long kRowsPerLine = 500;

// The decimal places of a NUMERIC column. A Jet 4 column definition keeps
// the precision before the scale; libmdb reads them into each other's
// fields (a Decimal of precision 18 and scale 0 reads as col_scale 18,
// col_prec 0), so the scale is in col_prec.
int numericScale(const MdbColumn *c) { return c->col_prec; }

const char *sqlTypeOf(const MdbColumn *c) {
    switch (c->col_type) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return "INTEGER";
    case MDB_NUMERIC: return numericScale(c) == 0 ? "INTEGER" : "REAL";
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE: return "REAL";
    case MDB_BINARY:
    case MDB_OLE: return "BLOB";
    case MDB_DATETIME: return "DATETIME";  // kept as text, declared as the date it is
    default: return "TEXT";  // text, memo, replication ids
    }
}

// A Jet date is a double: whole days since 30/12/1899 (negative before it),
// and the time of day as the fraction, counted forward from the day's start
// whatever the sign. Access keeps dates of the years 100 to 9999 only.
constexpr double kFirstJetDay = -657434.0;  // 01/01/0100
constexpr double kPastLastJetDay = 2958466.0;  // 01/01/10000

// The text of a Jet date ("dd/mm/yyyy", with " hh:mm:ss" when it has a time
// of day), or empty when the double is no date Access keeps: NaN, an
// infinity, or a day outside the years 100 to 9999.
std::string jetDateText(double v) {
    if (!std::isfinite(v) || v < kFirstJetDay || v >= kPastLastJetDay) return {};
    double whole = 0;
    const double frac = std::fabs(std::modf(v, &whole));
    auto days = static_cast<qint64>(whole);
    auto secs = static_cast<qint64>(std::llround(frac * 86400.0));
    if (secs >= 86400) {  // rounded up to the next midnight
        secs = 0;
        ++days;
    }
    const QDate d = QDate(1899, 12, 30).addDays(days);
    if (!d.isValid() || d.year() < 100 || d.year() > 9999) return {};
    QString t = d.toString(QStringLiteral("dd/MM/yyyy"));
    if (secs != 0)
        t += QStringLiteral(" %1:%2:%3")
                 .arg(secs / 3600, 2, 10, QLatin1Char('0'))
                 .arg(secs / 60 % 60, 2, 10, QLatin1Char('0'))
                 .arg(secs % 60, 2, 10, QLatin1Char('0'));
    return t.toStdString();
}

// Jet 4 keeps a NUMERIC in 17 bytes: a sign byte (0x80: negative), then the
// unscaled value as four 32-bit words, the most significant first, each word
// little-endian. Access holds at most 28 digits; a longer value is damage.
// The decimal text of the value with its scale, or empty when it has more
// than 28 digits or is not 17 bytes long.
std::string jetNumericText(const std::string &raw, int scale) {
    if (raw.size() != 17 || scale < 0 || scale > 28) return {};
    unsigned __int128 m = 0;
    for (int w = 0; w < 4; ++w)
        for (int b = 3; b >= 0; --b) m = (m << 8) | static_cast<unsigned char>(raw[size_t(1 + 4 * w + b)]);
    unsigned __int128 limit = 1;
    for (int i = 0; i < 28; ++i) limit *= 10;
    if (m >= limit) return {};
    std::string digits;
    do {
        digits.insert(digits.begin(), char('0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    if (scale > 0) {
        if (digits.size() <= size_t(scale)) digits.insert(0, size_t(scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - size_t(scale), 1, '.');
    }
    const bool negative = (static_cast<unsigned char>(raw[0]) & 0x80) != 0;
    return negative ? '-' + digits : digits;
}

bool isText(const MdbColumn *c) { return c->col_type == MDB_TEXT || c->col_type == MDB_MEMO; }

std::string quoted(const char *name) {
    std::string r = "\"";
    for (const char *p = name; *p; ++p) {
        if (*p == '"') r += '"';
        r += *p;
    }
    return r + '"';
}

// The object kinds of a catalogue row (its Type, without the high bit): 0 to
// 12 are the kinds a Jet 3 or Jet 4 file holds; anything else is damage.
constexpr int kLastObjectKind = 12;
// The catalogue's flags that mark a system object.
constexpr int kSystemFlags = int(0x80000002u);
// The longest name an Access object or column may have.
constexpr int kNameLimit = 64;

bool knownColumnType(int t) {
    switch (t) {
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case MDB_BINARY:
    case MDB_TEXT:
    case MDB_OLE:
    case MDB_MEMO:
    case MDB_REPID:
    case MDB_NUMERIC: return true;
    default: return false;
    }
}

// A name as Access allows it, in valid UTF-8 as libmdb gives it: 1 to 64
// characters, printable, no leading blank, none of . ! ` [ ]. A damaged name
// reads as anything but that.
bool readableName(const char *name) {
    const QByteArray raw(name);
    const QString s = QString::fromUtf8(raw);
    if (s.isEmpty() || s.size() > kNameLimit || s.toUtf8() != raw || s.at(0).isSpace()) return false;
    for (const QChar ch : s) {
        if (ch == QChar::ReplacementCharacter || QStringLiteral(".!`[]").contains(ch)) return false;
        switch (ch.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return false;
        default: break;
        }
    }
    return true;
}

// Access's own tables are named "MSys..."; they are never copied, whatever
// their flags say.
bool systemName(const char *name) { return g_ascii_strncasecmp(name, "MSys", 4) == 0; }

// Access names compare without regard to case.
std::string foldedName(const char *name) { return QString::fromUtf8(name).toCaseFolded().toStdString(); }

// The copy, with the handles it holds.
class Copy {
public:
    explicit Copy(FILE *out) : out_(out) {}
    ~Copy() {
        if (ins_) sqlite3_finalize(ins_);
        if (db_) sqlite3_close(db_);
        if (mdb_) mdb_close(mdb_);
        // A copy left half made is no copy: only a file this run made goes.
        if (!done_ && !made_.empty()) unlink(made_.c_str());
    }

    bool run(const char *in, const char *outPath) {
        // The copy is a file of our own making: a path that exists, even as a
        // link to nowhere, is refused before the Access file is even read.
        const int fd = open(outPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return fail(errno == EEXIST ? "la copia de trabajo ya existe"
                                        : "no se pudo crear la copia de trabajo");
        close(fd);
        made_ = outPath;

        struct stat st {};
        if (stat(in, &st) != 0) return fail("el archivo no existe o no se puede leer");
        // No table holds more rows than the file has bytes to store them: more
        // means the parser is walking a loop of damaged pages.
        maxRows_ = static_cast<long long>(st.st_size) / 2 + 1000;
        fileSize_ = static_cast<unsigned long long>(st.st_size);

        mdb_ = mdb_open(in, MDB_NOFLAGS);
        if (!mdb_) return fail("no se pudo abrir como base de datos de Access");
        mdb_set_date_fmt(mdb_, "%d/%m/%Y %H:%M:%S");
        mdb_set_shortdate_fmt(mdb_, "%d/%m/%Y");
        mdb_set_boolean_fmt_numbers(mdb_);
        mdb_set_bind_size(mdb_, kBindSize);
        std::vector<MdbCatalogEntry *> tables;
        if (!userTables(&tables)) return false;
        line("tablas " + std::to_string(tables.size()));

        if (sqlite3_open_v2(outPath, &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return fail("no se pudo crear la copia de trabajo");
        // A copy thrown away on any failure: no journal, no sync.
        if (!exec("PRAGMA journal_mode = OFF") || !exec("PRAGMA synchronous = OFF") || !exec("BEGIN"))
            return false;
        for (size_t i = 0; i < tables.size(); ++i) {
            line("tabla " + std::to_string(i + 1) + ' ' + tables[i]->object_name);
            if (!copyTable(tables[i])) return false;
        }
        if (!exec("COMMIT")) return false;
        done_ = true;
        line("fin");
        return true;
    }

private:
    void line(const std::string &s) {
        std::fputs(s.c_str(), out_);
        std::fputc('\n', out_);
        std::fflush(out_);
    }
    bool fail(const std::string &why) {
        std::string s = why;
        for (char &ch : s)
            if (ch == '\n' || ch == '\r') ch = ' ';
        line("error " + s);
        return false;
    }
    bool exec(const std::string &sql) {
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        return fail(std::string("la copia no se pudo escribir (") + sqlite3_errmsg(db_) + ")");
    }

    // The catalogue read whole and checked; the user tables in its order.
    bool userTables(std::vector<MdbCatalogEntry *> *out) {
        if (!mdb_read_catalog(mdb_, MDB_ANY)) return fail("no se pudo leer su catálogo de tablas");
        // The catalogue is a table itself (on page 2): every row its
        // definition declares must have been read.
        MdbCatalogEntry self {};
        self.mdb = mdb_;
        self.object_type = MDB_TABLE;
        self.table_pg = 2;
        std::strcpy(self.object_name, "MSysObjects");
        MdbTableDef *def = mdb_read_table(&self);
        struct Free {
            MdbTableDef *t;
            ~Free() {
                if (t) mdb_free_tabledef(t);
            }
        } freeIt{def};
        if (!def || !mdb_read_columns(def)) return fail("no se pudo leer su catálogo de tablas");
        const unsigned declared = def->num_rows;
        if (mdb_->num_catalog != declared)
            return fail("su catálogo de tablas declara " + std::to_string(declared) + " objetos y se leyeron " +
                        std::to_string(mdb_->num_catalog));
        // The catalogue's own columns, as every Jet 3 and Jet 4 file has them:
        // libmdb reads them by name and takes any type it finds.
        const struct {
            const char *name;
            int type;
        } expected[] = {{"Id", MDB_LONGINT}, {"ParentId", MDB_LONGINT}, {"Name", MDB_TEXT}, {"Type", MDB_INT},
                        {"Flags", MDB_LONGINT}};
        for (const auto &x : expected) {
            bool found = false;
            for (unsigned i = 0; i < def->num_cols && !found; ++i) {
                const auto *c = static_cast<MdbColumn *>(g_ptr_array_index(def->columns, i));
                found = g_ascii_strcasecmp(c->name, x.name) == 0 && c->col_type == x.type;
            }
            if (!found) return fail("la definición de su catálogo de tablas está dañada");
        }
        // libmdb takes a row apart by the column count the row itself gives;
        // a catalogue row that gives more columns than the catalogue has is
        // read from the wrong places (a table read as another kind of object).
        mdb_rewind_table(def);
        while (mdb_fetch_row(def)) {
            int start = 0;
            size_t size = 0;
            if (def->cur_row == 0 || mdb_find_row(mdb_, int(def->cur_row) - 1, &start, &size) != 0 || size < 2)
                return fail("no se pudo leer su catálogo de tablas");
            start &= 0x1fff;
            const unsigned cols = IS_JET3(mdb_) ? unsigned(mdb_->pg_buf[start])
                                                : unsigned(mdb_get_int16(mdb_->pg_buf, start));
            if (cols > def->num_cols) return fail("su catálogo de tablas tiene un registro dañado");
        }

        std::vector<unsigned long> pages;
        std::vector<std::string> names;
        bool listsItself = false;
        for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
            auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb_->catalog, i));
            if (e->object_type < 0 || e->object_type > kLastObjectKind)
                return fail("su catálogo tiene un objeto de un tipo desconocido (" +
                            std::to_string(e->object_type) + ")");
            if (e->object_type != MDB_TABLE) continue;
            if (e->table_pg == 2 && g_ascii_strcasecmp(e->object_name, "MSysObjects") == 0) listsItself = true;
            if (!readableName(e->object_name)) return fail("su catálogo tiene una tabla con un nombre ilegible");
            // Two tables on one definition page: one of them is not what it says.
            if (std::find(pages.begin(), pages.end(), e->table_pg) != pages.end())
                return fail(std::string("su catálogo da a la tabla ") + e->object_name +
                            " la definición de otra tabla");
            pages.push_back(e->table_pg);
            const bool flagged = (e->flags & kSystemFlags) != 0;
            if (systemName(e->object_name)) continue;
            // Access's temporary objects ("~...") may be flagged as its own;
            // any other table so flagged is a user table with damaged flags.
            if (flagged) {
                if (e->object_name[0] == '~') continue;
                return fail(std::string("su catálogo marca la tabla ") + e->object_name + " como tabla del sistema");
            }
            const std::string folded = foldedName(e->object_name);
            if (std::find(names.begin(), names.end(), folded) != names.end())
                return fail(std::string("su catálogo repite la tabla ") + e->object_name);
            names.push_back(folded);
            out->push_back(e);
        }
        // Every file's catalogue lists itself, on page 2.
        if (!listsItself) return fail("su catálogo de tablas no se lista a sí mismo");
        return true;
    }

    bool copyTable(MdbCatalogEntry *entry) {
        const std::string name = entry->object_name;
        MdbTableDef *t = mdb_read_table(entry);
        struct Free {
            MdbTableDef *t;
            ~Free() {
                if (t) mdb_free_tabledef(t);
            }
        } freeIt{t};
        if (!t || !mdb_read_columns(t)) return fail("no se pudo leer la tabla " + name);
        const unsigned n = t->num_cols;
        // Every Access table has a column: none means a damaged definition.
        if (n == 0 || !t->columns || t->columns->len != n) return fail("la tabla " + name + " no tiene columnas");

        std::string create = "CREATE TABLE " + quoted(name.c_str()) + " (";
        std::string marks;
        std::vector<MdbColumn *> cols(n);
        std::vector<std::string> seen;
        for (unsigned i = 0; i < n; ++i) {
            cols[i] = static_cast<MdbColumn *>(g_ptr_array_index(t->columns, i));
            if (!readableName(cols[i]->name))
                return fail("la tabla " + name + " tiene una columna con un nombre ilegible");
            if (!knownColumnType(cols[i]->col_type))
                return fail("la columna " + std::string(cols[i]->name) + " de la tabla " + name +
                            " es de un tipo desconocido");
            const std::string folded = foldedName(cols[i]->name);
            if (std::find(seen.begin(), seen.end(), folded) != seen.end())
                return fail("la tabla " + name + " repite la columna " + cols[i]->name);
            seen.push_back(folded);
            if (i) {
                create += ", ";
                marks += ", ";
            }
            create += quoted(cols[i]->name) + ' ' + sqlTypeOf(cols[i]);
            marks += '?';
        }
        if (!exec(create + ')')) return false;
        if (ins_) sqlite3_finalize(ins_);
        ins_ = nullptr;
        const std::string insert = "INSERT INTO " + quoted(name.c_str()) + " VALUES (" + marks + ')';
        if (sqlite3_prepare_v2(db_, insert.c_str(), -1, &ins_, nullptr) != SQLITE_OK)
            return fail(std::string("la copia no se pudo escribir (") + sqlite3_errmsg(db_) + ")");

        std::vector<std::vector<char>> bufs(n, std::vector<char>(kBindSize + 1, '\0'));
        std::vector<int> lens(n, 0);
        for (unsigned i = 0; i < n; ++i) mdb_bind_column(t, int(i) + 1, bufs[i].data(), &lens[i]);
        std::vector<MdbField> fields(n);
        std::vector<bool> isNull(n);
        std::vector<std::string> kept(n);
        mdb_rewind_table(t);
        long long rows = 0;
        while (mdb_fetch_row(t)) {
            if (++totalRows_ > maxRows_)
                return fail("la tabla " + name + " tiene más registros de los que caben en el archivo");
            // A page the file ends inside reads as whatever its missing part
            // is taken for (a row of NULLs): the row is not in the file.
            if (!pageInFile(t->cur_phys_pg))
                return fail("el registro " + std::to_string(rows + 1) + " de la tabla " + name +
                            " está cortado (el archivo termina dentro de su página)");
            if (!nulls(t, fields, &isNull, &kept))
                return fail("un registro de la tabla " + name + " no se pudo separar en sus columnas");
            for (unsigned i = 0; i < n; ++i) {
                const std::string why = bind(int(i) + 1, cols[i], isNull[i], bufs[i].data(), lens[i], kept[i]);
                if (!why.empty())
                    return fail("el valor de la columna " + std::string(cols[i]->name) + " de la tabla " + name +
                                " en el registro " + std::to_string(rows + 1) + ' ' + why);
            }
            if (sqlite3_step(ins_) != SQLITE_DONE)
                return fail(std::string("la copia no se pudo escribir (") + sqlite3_errmsg(db_) + ")");
            sqlite3_reset(ins_);
            sqlite3_clear_bindings(ins_);
            if (++rows % kRowsPerLine == 0) line("filas " + std::to_string(rows));
        }
        // libmdb passes over a row it cannot take apart, and a damaged page
        // list ends a table early: either way the rows read are not the rows
        // the table's definition declares.
        if (rows != static_cast<long long>(t->num_rows))
            return fail("la tabla " + name + " declara " + std::to_string(t->num_rows) + " registros y se leyeron " +
                        std::to_string(rows));
        line("filas " + std::to_string(rows));
        return true;
    }

    // Which columns of the row just fetched are NULL. The bound text of a NULL
    // and of an empty text is the same (""), so the row is taken apart again
    // for its null mask; false when it cannot be. The stored bytes of its
    // dates and NUMERICs are kept: their bound texts are libmdb's, which
    // shows a date outside its own range as 00/01/1900 and cuts a NUMERIC of
    // too many digits.
    bool nulls(MdbTableDef *t, std::vector<MdbField> &fields, std::vector<bool> *isNull,
               std::vector<std::string> *kept) {
        std::fill(isNull->begin(), isNull->end(), false);
        std::fill(kept->begin(), kept->end(), std::string());
        int start = 0;
        size_t size = 0;
        if (t->cur_row == 0 || mdb_find_row(mdb_, int(t->cur_row) - 1, &start, &size) != 0) return false;
        start &= 0x1fff;  // the row's offset without its flags
        const int got = mdb_crack_row(t, start, size, fields.data());
        if (got < 0) return false;
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const int c = fields[i].colnum;
            if (c < 0 || unsigned(c) >= isNull->size()) return false;
            (*isNull)[size_t(c)] = fields[i].is_null != 0;
            const auto *col = static_cast<const MdbColumn *>(g_ptr_array_index(t->columns, unsigned(c)));
            if (fields[i].is_null || (col->col_type != MDB_DATETIME && col->col_type != MDB_NUMERIC)) continue;
            const int from = fields[i].start, len = fields[i].siz;
            if (from < 0 || len < 0 || size_t(from) + size_t(len) > size_t(mdb_->fmt->pg_size)) return false;
            (*kept)[size_t(c)].assign(reinterpret_cast<const char *>(mdb_->pg_buf) + from, size_t(len));
        }
        return true;
    }

    // Whether page pg lies whole inside the file.
    bool pageInFile(unsigned long pg) const {
        const auto size = static_cast<unsigned long long>(mdb_->fmt->pg_size);
        return (static_cast<unsigned long long>(pg) + 1) * size <= fileSize_;
    }

    // Why the memo value of the row just fetched cannot be read whole, or
    // nothing. Its 12-byte header declares its length and where it is kept:
    // after the header in the row, in one row of another page, or in a chain
    // of such rows, each starting with the next one's page and row. libmdb
    // reads a value shorter than its header as an empty text, a link it
    // cannot follow as an empty text and a chain that ends early as the part
    // it found; the stored bytes are counted here and must be the declared
    // ones. An empty value (no header at all) is an empty text.
    std::string memoGuardado(const MdbColumn *c) {
        const int start = c->cur_value_start, size = c->cur_value_len;
        if (size == 0) return {};
        const std::string danado = "no se pudo leer (texto largo dañado)";
        const std::string cortado = "no se pudo leer entero (texto largo dañado)";
        const int pgSize = int(mdb_->fmt->pg_size);
        if (size < MDB_MEMO_OVERHEAD || start < 0 || start + MDB_MEMO_OVERHEAD > pgSize) return danado;
        const auto header = static_cast<unsigned long>(mdb_get_int32(mdb_->pg_buf, start));
        const unsigned long declared = header & 0x3fffffffUL;
        auto pgRow = static_cast<unsigned long>(mdb_get_int32(mdb_->pg_buf, start + 4));
        // One row of a page of the file: its offset and length, checked.
        const auto row = [&](unsigned long where, void **buf, int *off, size_t *len) {
            return pageInFile(where >> 8) && mdb_find_pg_row(mdb_, int(where), buf, off, len) == 0 && *off >= 0 &&
                   size_t(*off) + *len <= size_t(pgSize);
        };
        void *buf = nullptr;
        int off = 0;
        size_t len = 0;
        if (header & 0x80000000UL) return size_t(size - MDB_MEMO_OVERHEAD) == declared ? std::string() : cortado;
        if (header & 0x40000000UL) {
            if (!row(pgRow, &buf, &off, &len)) return cortado;
            return len == declared ? std::string() : cortado;
        }
        if (header & 0xff000000UL) return danado;  // a kind of value no file has
        // A chain: every link holds at least one byte of the value.
        size_t found = 0;
        for (unsigned long links = 0;; ++links) {
            if (links > declared || !row(pgRow, &buf, &off, &len) || len < 4 || found + (len - 4) > declared)
                return cortado;
            found += len - 4;
            pgRow = static_cast<unsigned long>(mdb_get_int32(buf, off));
            if (pgRow == 0) break;
        }
        return found == declared ? std::string() : cortado;
    }

    // The whole text of the memo value of the row just fetched: the bound
    // copy holds at most the bind size. Empty when it cannot be read.
    bool memoEntero(MdbColumn *c, QByteArray *texto) {
        const int start = c->cur_value_start, size = c->cur_value_len;
        if (size < 12 || start < 0 || size_t(start) + 4 > size_t(mdb_->fmt->pg_size)) return false;
        // The memo's length in the file's bytes; as text, each byte or pair of
        // bytes is at most three bytes of UTF-8.
        const size_t largo = size_t(mdb_get_int32(mdb_->pg_buf, start)) & 0x3fffffffu;
        if (largo > kMemoLimit) return false;
        const size_t antes = mdb_->bind_size;
        mdb_set_bind_size(mdb_, 3 * largo + 16);
        char *s = mdb_col_to_string(mdb_, mdb_->pg_buf, start, MDB_MEMO, size);
        mdb_set_bind_size(mdb_, antes);
        if (!s) return false;
        *texto = QByteArray(s);
        g_free(s);
        return true;
    }

    // Binds one value of the row just fetched; a reason when the value cannot
    // be read as its column's type (the file is then refused: a guess would
    // copy another value than the file holds).
    std::string bind(int at, MdbColumn *c, bool null, const char *buf, int len, const std::string &kept) {
        if (c->col_type == MDB_OLE) {
            if (null || len <= 0) return {};  // left NULL
            // The value's header (12 bytes in the row) declares its length; a
            // read that gives nothing for a value of some length failed.
            const int start = c->cur_value_start, field = c->cur_value_len;
            if (field < 12 || start < 0 || size_t(start) + 4 > size_t(mdb_->fmt->pg_size))
                return "no se pudo leer (objeto OLE dañado)";
            const size_t declarado = size_t(mdb_get_int32(mdb_->pg_buf, start)) & 0x3fffffffu;
            size_t size = 0;
            void *data = mdb_ole_read_full(mdb_, c, &size);
            if (!data || (size == 0 && declarado != 0)) {
                std::free(data);
                return "no se pudo leer (objeto OLE dañado)";
            }
            sqlite3_bind_blob64(ins_, at, data, size, SQLITE_TRANSIENT);
            std::free(data);
            return {};
        }
        if (c->col_type == MDB_BOOL) {
            // A yes/no is kept in the null mask: its bound text is its value.
            const QByteArray v = QByteArray(buf, len).trimmed();
            sqlite3_bind_int(ins_, at, v == "1" || v == "-1" ? 1 : 0);
            return {};
        }
        if (null) return {};
        if (c->col_type == MDB_MEMO) {
            const std::string why = memoGuardado(c);
            if (!why.empty()) return why;
        }
        if (c->col_type == MDB_DATETIME) {
            double v = 0;
            if (kept.size() != sizeof v) return "no es una fecha";
            std::memcpy(&v, kept.data(), sizeof v);  // little-endian, as the file keeps it
            const std::string s = jetDateText(v);
            if (s.empty()) return "no es una fecha";
            sqlite3_bind_text(ins_, at, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
            return {};
        }
        if (c->col_type == MDB_NUMERIC) {
            const std::string s = jetNumericText(kept, numericScale(c));
            if (s.empty()) return "no es un número (más de 28 dígitos)";
            const QByteArray text = QByteArray::fromStdString(s);
            bool ok = false;
            const qlonglong whole = numericScale(c) == 0 ? text.toLongLong(&ok) : 0;
            if (ok) {
                sqlite3_bind_int64(ins_, at, whole);
            } else {
                const double v = text.toDouble(&ok);
                if (!ok || !std::isfinite(v)) return "no es un número";
                sqlite3_bind_double(ins_, at, v);
            }
            return {};
        }
        if (len <= 0) {
            // Only a text can be empty; any other empty value reads as NULL.
            if (isText(c)) sqlite3_bind_text(ins_, at, "", 0, SQLITE_STATIC);
            return {};
        }
        QByteArray raw(buf, len);
        bool ok = false;
        switch (c->col_type) {
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT: {
            const qlonglong v = raw.trimmed().toLongLong(&ok);
            if (!ok) return "no es un número entero";
            sqlite3_bind_int64(ins_, at, v);
            return {};
        }
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE: {
            // NaN and the infinities are no numbers: SQLite would keep NaN as NULL.
            const double v = raw.trimmed().toDouble(&ok);
            if (!ok || !std::isfinite(v)) return "no es un número";
            sqlite3_bind_double(ins_, at, v);
            return {};
        }
        case MDB_BINARY: sqlite3_bind_blob(ins_, at, raw.constData(), int(raw.size()), SQLITE_TRANSIENT); return {};
        default: {
            // A memo the bound copy may have cut is read again whole.
            if (c->col_type == MDB_MEMO && size_t(len) + 1 >= kBindSize && !memoEntero(c, &raw))
                return "no se pudo leer entero (texto largo dañado)";
            // Valid UTF-8 whatever the file held.
            const QByteArray s = QString::fromUtf8(raw).toUtf8();
            sqlite3_bind_text(ins_, at, s.constData(), int(s.size()), SQLITE_TRANSIENT);
            return {};
        }
        }
    }

    FILE *out_;
    MdbHandle *mdb_ = nullptr;
    sqlite3 *db_ = nullptr;
    sqlite3_stmt *ins_ = nullptr;
    long long maxRows_ = 0;
    long long totalRows_ = 0;
    unsigned long long fileSize_ = 0;
    std::string made_;   // the copy's path, once this run made it
    bool done_ = false;  // the copy is complete
};

}  // namespace

int accessReaderMain(int argc, char **argv) {
    if (argc != 3) {
        std::fputs("uso: duvo-access-reader <archivo de Access> <copia SQLite nueva>\n", stderr);
        return 64;
    }
    // The lines for the program that started us go to the standard output as it
    // was; the parser's own prints on that stream are dropped so they cannot be
    // taken for ours.
    const int fd = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (fd < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) return 2;
    close(null);
    FILE *out = fdopen(fd, "w");
    if (!out) return 2;
    bool ok = false;
    {
        Copy copy(out);
        ok = copy.run(argv[1], argv[2]);
    }
    std::fclose(out);
    return ok ? 0 : 2;
}

}  // namespace duvo::access_reader
