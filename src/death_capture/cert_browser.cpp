/*
 * Keeps a browse set of death certificates as an in-memory list of row id and folio keys, sorted
 * by folio, and reads a whole record only for the row on display. open turns a selection of the
 * form SELECT * FROM DEFUNCIONES <tail> into a key query. It reads the keys straight through the
 * SQLite handle when the connection exposes one, and through QSqlQuery otherwise, then orders them
 * by folio. Lookups by row id use a second list sorted by row id, built on first need and kept in
 * step by noteInserted and noteRemoved. When the tail is only a WHERE and an ORDER BY, rowQuery
 * builds a one-row query, so refreshRow and removeRow can keep the set current without reading the
 * selection again.
 */
#include "death_capture/cert_browser.h"

#include "common/db/database.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <sqlite3.h>
#include <algorithm>
#include <cstring>

namespace duvo::capture {

namespace {
// The key query swaps the selection's "SELECT *" for these two columns and keeps its tail, so the
// same condition, binds and order apply.
const char kHead[] = "SELECT DEFUNCIONES.rowid, DEFUNCIONES.DEFFOLIO FROM DEFUNCIONES";
// Rows reserved beyond those read on opening: a day's keying at most, 96 KB.
constexpr size_t kRoomForNew = 4096;
// Rows of one block of the keys being read: 384 KB.
constexpr size_t kKeysPerBlock = 16384;

// The keys of a selection as they are read, in blocks that never move: the
// list grows without copying what it holds (the selection is read once,
// without a count first), and the browse set's own list is then allocated
// once, at the rows read and its room for new ones, and filled in one copy.
template <typename Row>
class KeyBlocks {
public:
    // A full block is never grown: a new block reserved to kKeysPerBlock is started instead. The
    // 16385th key, for example, opens the second block, and no key already read is moved.
    void push_back(const Row &r) {
        if (blocks_.empty() || blocks_.back().size() == kKeysPerBlock) {
            blocks_.emplace_back();
            blocks_.back().reserve(kKeysPerBlock);
        }
        blocks_.back().push_back(r);
        ++size_;
    }
    size_t size() const { return size_; }
    // Moves the rows to the end of `out`, reserved first to hold `room` more.
    void moveTo(std::vector<Row> &out, size_t room) {
        // After the copy the list can take up to room more rows by push_back without reallocating.
        out.reserve(out.size() + size_ + room);
        for (const std::vector<Row> &b : blocks_) out.insert(out.end(), b.begin(), b.end());
        blocks_.clear();
        size_ = 0;
    }

private:
    std::vector<std::vector<Row>> blocks_;
    size_t size_ = 0;
};

// Answers the raw handle only when the driver's handle variant is typed "sqlite3*". With any other
// driver, or a closed connection, it answers nullptr and open reads through QSqlQuery.
sqlite3 *handleOf(QSqlDatabase &db) {
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(v.data());
    return nullptr;
}

// One statement on the raw handle, its values bound in order, finalized on scope exit.
struct Statement {
    explicit Statement(sqlite3 *h) : db(h) {}
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    QSqlError error() const {
        const QString text = QString::fromUtf8(sqlite3_errmsg(db));
        return QSqlError(text, text, QSqlError::StatementError,
                         QString::number(sqlite3_extended_errcode(db)));
    }
    // Binds are positional, the first to placeholder 1. A statement left half-built by a failed
    // bind is still finalized by the destructor.
    bool run(const QString &sql, const QVariantList &binds, QSqlError *err) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &st,
                               nullptr) != SQLITE_OK) {
            if (err) *err = error();
            return false;
        }
        for (int i = 0; i < binds.size(); ++i) {
            const QVariant &v = binds.at(i);
            int rc;
            // A null variant binds NULL whatever its type. Bool and integer types bind as 64-bit
            // integers, double as real, byte arrays as blobs, and anything else as its UTF-8
            // string. SQLITE_TRANSIENT makes SQLite copy the bytes, because b and t die at the end
            // of their case.
            switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
            case QMetaType::UnknownType: rc = sqlite3_bind_null(st, i + 1); break;
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
                break;
            case QMetaType::Double: rc = sqlite3_bind_double(st, i + 1, v.toDouble()); break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(st, i + 1, b.constData(), static_cast<int>(b.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(st, i + 1, t.constData(), static_cast<int>(t.size()),
                                       SQLITE_TRANSIENT);
            }
            }
            if (rc != SQLITE_OK) {
                if (err) *err = error();
                return false;
            }
        }
        return true;
    }
    // SQLITE_ROW, SQLITE_DONE, or an error code with err set.
    int step(QSqlError *err) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE && err) *err = error();
        return rc;
    }

    sqlite3 *db;
    sqlite3_stmt *st = nullptr;
};
}  // namespace

// Example: "select * from Defunciones where X = ?" gives kHead + " where X = ? ORDER BY
// DEFUNCIONES.DEFFOLIO". An empty selection gives kHead alone, with no order, and open sorts the
// keys afterwards. Any other kind of statement answers empty, with the reason in problem.
QString CertBrowser::keyQuery(const QString &sql, QString *problem) {
    const QString trimmed = sql.trimmed();
    if (trimmed.isEmpty()) return QString::fromLatin1(kHead);
    static const QRegularExpression re(
        QStringLiteral("^select\\s+\\*\\s+from\\s+defunciones\\b(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(trimmed);
    if (!m.hasMatch()) {
        if (problem)
            *problem = QStringLiteral("La selección no es una consulta de DEFUNCIONES: ") + trimmed;
        return {};
    }
    QString tail = m.captured(1);
    // A trailing ';' would end the statement before our own order.
    while (tail.trimmed().endsWith(QLatin1Char(';'))) tail = tail.trimmed().chopped(1);
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A selection with its own ORDER BY keeps it. open's stable sort then keeps that order only
    // among rows sharing a folio.
    if (!orderBy.match(tail).hasMatch()) tail += QStringLiteral(" ORDER BY DEFUNCIONES.DEFFOLIO");
    return QString::fromLatin1(kHead) + QLatin1Char(' ') + tail.trimmed();
}

// Copies at most the size of the folio array, so a longer folio is cut. Only ASCII a-z is
// uppercased, and the rest is zero-filled, so "ab12" becomes "AB12" with len 4.
CertBrowser::Row CertBrowser::makeRow(qint64 rowid, const QByteArray &folio) {
    Row r;
    r.rowid = rowid;
    r.folio.fill(0);
    const int n = std::min<int>(folio.size(), static_cast<int>(r.folio.size()));
    for (int i = 0; i < n; ++i) {
        char c = folio.at(i);
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        r.folio[i] = c;
    }
    r.len = static_cast<std::uint8_t>(n);
    return r;
}

// The whole fixed array is compared, zero padding included, so "AB" sorts before "AB1" (0 is less
// than '1'). Because makeRow uppercased the folios, the order ignores ASCII case.
bool CertBrowser::less(const Row &a, const Row &b) {
    return std::memcmp(a.folio.data(), b.folio.data(), a.folio.size()) < 0;
}

bool CertBrowser::open(QSqlDatabase db, const QString &sql, const QVariantList &binds,
                       QSqlError *err) {
    // Closing first means any failure below returns with the set closed and empty.
    close();
    db_ = db;
    QString problem;
    const QString q = keyQuery(sql, &problem);
    if (q.isEmpty()) {
        if (err) *err = QSqlError(problem, problem, QSqlError::StatementError);
        return false;
    }
    bool wholeTable = false;
    // wholeTable comes back true only when the tail qualifies and has no condition, which is when
    // a plain count can size the list.
    const QString oneRow = rowQuery(sql, &wholeTable);
    // The keys go straight into the set's list when it was reserved to the
    // count, into blocks otherwise.
    bool counted = false;
    KeyBlocks<Row> keysRead;
    size_t read = 0;
    // Each key goes to the reserved list when counted, and to the blocks otherwise. The first key
    // sets minRowid_; maxRowid_ starts at -1 after close, so max picks up the first key too.
    const auto take = [&](qint64 rowid, const QByteArray &folio) {
        const Row r = makeRow(rowid, folio);
        if (counted)
            rows_.push_back(r);
        else
            keysRead.push_back(r);
        minRowid_ = ++read == 1 ? rowid : std::min(minRowid_, rowid);
        maxRowid_ = std::max(maxRowid_, rowid);
    };
    if (sqlite3 *h = handleOf(db)) {
        // Every certificate: their count is cheap (SQLite counts the entries
        // of the table's smallest index), so the list is reserved to it and
        // its room for new rows before the keys are read. A condition is
        // computed once only, in the reading of the keys.
        if (wholeTable) {
            Statement count(h);
            // A failed count is not an error: counted stays false and the keys are read into
            // blocks.
            if (count.run(QStringLiteral("SELECT count(*) FROM DEFUNCIONES"), {}, nullptr) &&
                count.step(nullptr) == SQLITE_ROW) {
                rows_.reserve(static_cast<size_t>(std::max<sqlite3_int64>(0, sqlite3_column_int64(count.st, 0))) +
                              kRoomForNew);
                counted = true;
            }
        }
        // Straight from SQLite: the folio's bytes go into the row as they come.
        Statement keys(h);
        // A failed prepare or bind returns false with err set and the set still closed.
        if (!keys.run(q, binds, err)) return false;
        int rc;
        while ((rc = keys.step(err)) == SQLITE_ROW) {
            // fromRawData does not copy, and the text is only valid until the next step. makeRow
            // copies the bytes out before that. A NULL folio becomes an empty one.
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(keys.st, 1));
            const int n = sqlite3_column_bytes(keys.st, 1);
            take(sqlite3_column_int64(keys.st, 0), QByteArray::fromRawData(text ? text : "", text ? n : 0));
        }
        // A step that ends in an error rather than SQLITE_DONE drops what was read, and err holds
        // the step's message.
        if (rc != SQLITE_DONE) {
            rows_.clear();
            return false;
        }
    } else {
        // Forward-only, because the keys are read once in order.
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!db::execQuery(query, q, binds, err)) return false;
        while (query.next()) take(query.value(0).toLongLong(), query.value(1).toString().toUtf8());
    }
    // Room for the certificates keyed while the set is open, so that taking
    // in a new one does not copy the whole set.
    if (!counted) keysRead.moveTo(rows_, kRoomForNew);
    // The selection may carry an order of its own; the set is browsed by folio.
    if (!std::is_sorted(rows_.begin(), rows_.end(), less))
        std::stable_sort(rows_.begin(), rows_.end(), less);
    resetCursor(static_cast<int>(rows_.size()));
    sql_ = sql;
    binds_ = binds;
    // Empty when the selection cannot be checked row by row; refreshRow then refuses.
    rowQuery_ = oneRow;
    {
        static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
        // Records whether the caller gave an order, which refreshRow needs when a folio repeats.
        ownOrder_ = orderBy.match(sql).hasMatch();
    }
    open_ = true;
    if (err) *err = QSqlError();
    return true;
}

// shrink_to_fit gives the memory back, which matters for large selections. readQuery_ is dropped
// so the next read prepares against the next connection.
void CertBrowser::close() {
    rows_.clear();
    rows_.shrink_to_fit();
    byRowid_.clear();
    byRowid_.shrink_to_fit();
    indexed_ = false;
    minRowid_ = 0;
    maxRowid_ = -1;
    resetCursor(0);
    sql_.clear();
    binds_.clear();
    rowQuery_.clear();
    open_ = false;
    readQuery_ = QSqlQuery();
    readPrepared_ = false;
}

// The row id of the current row, or 0 when the set stands on no row.
qint64 CertBrowser::Bookmark() const {
    return onRow() ? rows_[row()].rowid : 0;
}

// An unknown row id answers false and leaves the position where it was.
bool CertBrowser::setBookmark(qint64 rowid) {
    const std::ptrdiff_t i = indexOf(rowid);
    if (i < 0) return false;
    setRow(static_cast<int>(i));
    return true;
}

// The current row is checked first, and ids outside the min-max range fail at once. Otherwise the
// id index is built once, by copying and sorting, and gives the row's folio. A binary search in
// rows_ then finds that folio's run, which is scanned for the id: with rows "A1"/7 and "A1"/3,
// looking up 3 lands on 7 first and steps to 3.
std::ptrdiff_t CertBrowser::indexOf(qint64 rowid) {
    if (onRow() && rows_[row()].rowid == rowid) return row();
    if (rows_.empty() || rowid < minRowid_ || rowid > maxRowid_) return -1;
    if (!indexed_) {
        byRowid_ = rows_;
        std::sort(byRowid_.begin(), byRowid_.end(),
                  [](const Row &a, const Row &b) { return a.rowid < b.rowid; });
        indexed_ = true;
    }
    const auto k = std::lower_bound(byRowid_.begin(), byRowid_.end(), rowid,
                                    rowidBefore);
    if (k == byRowid_.end() || k->rowid != rowid) return -1;
    for (auto it = std::lower_bound(rows_.begin(), rows_.end(), *k, less);
         it != rows_.end() && !less(*k, *it); ++it)
        if (it->rowid == rowid) return it - rows_.begin();
    return -1;
}

void CertBrowser::noteInserted(const Row &r) {
    // When the inserted row is the only one, the bounds left from an earlier set are reset to it.
    if (rows_.size() == 1) minRowid_ = maxRowid_ = r.rowid;
    minRowid_ = std::min(minRowid_, r.rowid);
    maxRowid_ = std::max(maxRowid_, r.rowid);
    if (!indexed_) return;
    byRowid_.insert(std::lower_bound(byRowid_.begin(), byRowid_.end(), r.rowid,
                                     rowidBefore),
                    r);
}

// The min-max bounds are not narrowed here; they only bound the search, so staying wide is
// harmless.
void CertBrowser::noteRemoved(qint64 rowid) {
    if (!indexed_) return;
    const auto k = std::lower_bound(byRowid_.begin(), byRowid_.end(), rowid,
                                    rowidBefore);
    if (k != byRowid_.end() && k->rowid == rowid) byRowid_.erase(k);
}

QString CertBrowser::folio() const {
    if (!onRow()) return {};
    const Row &r = rows_[row()];
    return QString::fromUtf8(r.folio.data(), r.len);
}

// The search folio goes through makeRow, so the match ignores ASCII case and cuts at the same
// length. A miss sets the position to RecordCount() and answers false.
bool CertBrowser::FindFolio(const QString &folio) {
    const Row want = makeRow(0, folio.toUtf8());
    auto it = std::lower_bound(rows_.begin(), rows_.end(), want, less);
    if (it == rows_.end() ||
        std::memcmp(it->folio.data(), want.folio.data(), want.folio.size()) != 0) {
        setRow(RecordCount());
        return false;
    }
    setRow(static_cast<int>(it - rows_.begin()));
    return true;
}

bool CertBrowser::FindFirstOf(const QSet<qint64> &rowids) {
    if (rowids.isEmpty()) return false;
    // Fewer ids than a 32nd of the rows are looked up one by one: 100 ids against 10000 rows gives
    // 3200, less than 10000. More are found by one walk in folio order. Either way the lowest
    // folio position among the ids wins, and an empty set leaves the position unchanged.
    if (static_cast<size_t>(rowids.size()) * 32 < rows_.size()) {
        // A few row ids: each looked up, the first in folio order wins.
        std::ptrdiff_t first = -1;
        for (const qint64 id : rowids) {
            const std::ptrdiff_t i = indexOf(id);
            if (i >= 0 && (first < 0 || i < first)) first = i;
        }
        if (first < 0) return false;
        setRow(static_cast<int>(first));
        return true;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rowids.contains(rows_[i].rowid)) {
            setRow(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

// err is cleared first, so an empty record with no error means no current row. The statement is
// prepared once and reused with each row id, and finish frees it between reads.
QSqlRecord CertBrowser::readCurrent(QSqlError *err) {
    if (err) *err = QSqlError();
    if (!onRow()) return {};
    if (!readPrepared_) {
        readQuery_ = QSqlQuery(db_);
        readQuery_.setForwardOnly(true);
        if (!readQuery_.prepare(QStringLiteral("SELECT * FROM DEFUNCIONES WHERE rowid = ?"))) {
            if (err) *err = readQuery_.lastError();
            return {};
        }
        readPrepared_ = true;
    }
    readQuery_.bindValue(0, rows_[row()].rowid);
    if (!readQuery_.exec()) {
        if (err) *err = readQuery_.lastError();
        return {};
    }
    if (!readQuery_.next()) {
        if (err)
            *err = QSqlError(QStringLiteral("El certificado ya no está en la base de datos."), {},
                             QSqlError::StatementError);
        return {};
    }
    QSqlRecord rec = readQuery_.record();
    readQuery_.finish();
    return rec;
}

// ---------------------------------------------------------------- kept current in place

namespace {

// Splits the tail of "SELECT * FROM DEFUNCIONES <tail>" into its WHERE condition
// and what follows it. Only a tail made of an optional WHERE and an optional
// ORDER BY qualifies: anything else (joins, grouping, limits) answers false.
// Quoted text and parentheses are skipped, so words inside them never count.
bool splitTail(const QString &tail, QString *condition) {
    const QString t = tail.trimmed();
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    // Top-level words with their positions.
    struct Word {
        QString text;
        int at;
    };
    std::vector<Word> words;
    int depth = 0;
    for (int i = 0; i < t.size();) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[') ||
            c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            for (;;) {
                if (j >= t.size()) return false;  // unterminated
                if (t.at(j) == close) {
                    // A doubled quote inside a quoted text, as in 'it''s', is taken as part of the
                    // text. Bracketed names have no such escape.
                    if (close != QLatin1Char(']') && j + 1 < t.size() && t.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('(')) ++depth;
        if (c == QLatin1Char(')') && --depth < 0) return false;
        // A ';' or a comment start anywhere outside quotes rejects the tail, so no second
        // statement or cut-off text can reach rowQuery's query.
        if (c == QLatin1Char(';') || (c == QLatin1Char('-') && i + 1 < t.size() &&
                                      t.at(i + 1) == QLatin1Char('-')) ||
            (c == QLatin1Char('/') && i + 1 < t.size() && t.at(i + 1) == QLatin1Char('*')))
            return false;
        if (isWord(c)) {
            int j = i;
            while (j < t.size() && isWord(t.at(j))) ++j;
            // Only words outside parentheses are kept, so a JOIN or WHERE inside a subquery does
            // not disqualify the tail.
            if (depth == 0) words.push_back({t.mid(i, j - i).toUpper(), i});
            i = j;
            continue;
        }
        ++i;
    }
    if (depth != 0) return false;
    static const QSet<QString> kForeign = {
        QStringLiteral("JOIN"),  QStringLiteral("GROUP"),     QStringLiteral("HAVING"),
        QStringLiteral("LIMIT"), QStringLiteral("UNION"),     QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("WINDOW"), QStringLiteral("OFFSET")};
    int orderAt = -1;
    for (size_t k = 0; k < words.size(); ++k) {
        if (kForeign.contains(words[k].text)) return false;
        // Only the first ORDER BY ends the condition; what follows it is not checked further.
        if (words[k].text == QLatin1String("ORDER") && k + 1 < words.size() &&
            words[k + 1].text == QLatin1String("BY") && orderAt < 0)
            orderAt = words[k].at;
    }
    const QString head = orderAt < 0 ? t : t.left(orderAt).trimmed();
    if (head.isEmpty()) {
        condition->clear();
        return true;
    }
    // Example: "WHERE a = ? ORDER BY b" gives the condition "a = ?". "ORDER BY b" alone, or an
    // empty tail, gives an empty condition and true. "WHERE" with nothing after it answers false.
    if (words.empty() || words.front().at != 0 || words.front().text != QLatin1String("WHERE"))
        return false;
    // Only one WHERE at the top level.
    for (size_t k = 1; k < words.size(); ++k)
        if (words[k].text == QLatin1String("WHERE")) return false;
    *condition = head.mid(5).trimmed();
    return !condition->isEmpty();
}

}  // namespace

// Example: "SELECT * FROM DEFUNCIONES WHERE X = ? ORDER BY Y" gives kHead + " WHERE (X = ?) AND
// DEFUNCIONES.rowid = ?". The parentheses keep an OR in the condition from swallowing the row-id
// test. A selection that does not qualify answers empty.
QString CertBrowser::rowQuery(const QString &sql, bool *wholeTable) {
    if (wholeTable) *wholeTable = false;
    const QString trimmed = sql.trimmed();
    QString tail;
    if (!trimmed.isEmpty()) {
        static const QRegularExpression re(
            QStringLiteral("^select\\s+\\*\\s+from\\s+defunciones\\b(.*)$"),
            QRegularExpression::CaseInsensitiveOption |
                QRegularExpression::DotMatchesEverythingOption);
        const auto m = re.match(trimmed);
        if (!m.hasMatch()) return {};
        tail = m.captured(1);
        while (tail.trimmed().endsWith(QLatin1Char(';'))) tail = tail.trimmed().chopped(1);
    }
    QString condition;
    if (!splitTail(tail, &condition)) return {};
    if (wholeTable) *wholeTable = condition.isEmpty();
    // The condition's own placeholders come first, the row id last.
    QString q = QString::fromLatin1(kHead) + QStringLiteral(" WHERE ");
    if (!condition.isEmpty()) q += QLatin1Char('(') + condition + QStringLiteral(") AND ");
    return q + QStringLiteral("DEFUNCIONES.rowid = ?");
}

// True only for the same selection text, ignoring outer blanks, and equal binds, on a set that can
// be checked by row.
bool CertBrowser::keepsCurrent(const QString &sql, const QVariantList &binds) const {
    return open_ && !rowQuery_.isEmpty() && sql.trimmed() == sql_.trimmed() && binds == binds_;
}

// The old position is clamped: at index 4 of 5 rows, removing one leaves 4 rows and index 3. With
// no rows left there is no current row.
void CertBrowser::recount(int index) {
    const int n = static_cast<int>(rows_.size());
    resetCursor(n);
    if (n > 0) setRow(std::clamp(index, 0, n - 1));
}

bool CertBrowser::removeRow(qint64 rowid) {
    const std::ptrdiff_t i = indexOf(rowid);
    if (i < 0) return false;
    // The position keeps its index, not its certificate; recount only clamps it.
    const int index = onRow() ? row() : 0;
    rows_.erase(rows_.begin() + i);
    noteRemoved(rowid);
    recount(index);
    return true;
}

bool CertBrowser::refreshRow(qint64 rowid, QSqlError *err) {
    if (err) *err = QSqlError();
    if (!open_ || rowQuery_.isEmpty()) {
        if (err)
            *err = QSqlError(QStringLiteral("La selección no puede revisarse por renglón."), {},
                             QSqlError::StatementError);
        return false;
    }
    // The row query's placeholders are the selection's own followed by the row id, so the binds go
    // in that order.
    QVariantList values = binds_;
    values << rowid;
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!db::execQuery(q, rowQuery_, values, err)) return false;
    const bool belongs = q.next();
    const QByteArray folio = belongs ? q.value(1).toString().toUtf8() : QByteArray();
    q.finish();

    const int index = onRow() ? row() : 0;
    const Row r = makeRow(rowid, folio);
    const std::ptrdiff_t at0 = indexOf(rowid);
    const auto it = at0 < 0 ? rows_.end() : rows_.begin() + at0;
    const auto sameFolio = [&r](const Row &x) {
        return std::memcmp(x.folio.data(), r.folio.data(), r.folio.size()) == 0;
    };
    // The row still belongs and its folio is unchanged, so its place in folio order is unchanged
    // and nothing is touched.
    if (it != rows_.end() && belongs && sameFolio(*it)) return true;  // still in, in place
    if (belongs && ownOrder_) {
        // Rows of one folio follow the selection's own order, which only a
        // fresh reading knows.
        const auto at = std::lower_bound(rows_.begin(), rows_.end(), r, less);
        // A row already holding the new folio, either ahead of this row's insertion point or just
        // after its current place, means the selection's own order would have to decide. The
        // refresh is refused instead of guessing.
        if ((at != rows_.end() && at != it && sameFolio(*at)) ||
            (at + 1 < rows_.end() && at == it && sameFolio(*(at + 1)))) {
            if (err)
                *err = QSqlError(QStringLiteral("El folio se repite en una selección ordenada."),
                                 {}, QSqlError::StatementError);
            return false;
        }
    }
    if (it != rows_.end()) {
        rows_.erase(it);
        noteRemoved(rowid);
    }
    if (belongs) {
        // upper_bound puts the row after any others with the same folio.
        rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), r, less), r);
        noteInserted(r);
    }
    recount(index);
    return true;
}

}  // namespace duvo::capture
