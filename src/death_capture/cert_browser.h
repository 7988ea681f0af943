#pragma once
// The browse set of the capture window: the certificates of DEFUNCIONES that a
// selection holds, in folio order, kept as keys only (row id and folio). The
// certificate on display is read from the table when it is shown, so opening
// the set costs one pass over two columns however many certificates there are.
//
// The moves, BOF/EOF and absolute positions are the shared static cursor's
// (db::Cursor); the set adds a bookmark and a find by folio.

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <array>
#include <cstdint>
#include <vector>

#include "common/db/cursor.h"

namespace duvo::capture {

class CertBrowser : public db::Cursor {
public:
    // Opens the set. `sql` is empty (every certificate) or a selection of the form
    // "SELECT * FROM DEFUNCIONES <tail>", where the tail (WHERE, ORDER BY) may use
    // positional '?' placeholders filled from `binds`. Whatever order the tail
    // asks for, the set is browsed in DEFFOLIO order. On failure the set is
    // closed and empty, and err says why.
    bool open(QSqlDatabase db, const QString &sql, const QVariantList &binds = {},
              QSqlError *err = nullptr);
    void close();
    bool isOpen() const { return open_; }

    // The current row's key: its row id (0 off the rows). A bookmark is the row id.
    qint64 Bookmark() const;
    // Moves to the row with that row id; false (position unchanged) when the set
    // does not hold it.
    bool setBookmark(qint64 rowid);

    // Folio of the current row ("" off the rows).
    QString folio() const;

    // Moves to the first row, in folio order, whose folio equals `folio` (case
    // folded). Leaves the position at EOF when the set holds none.
    bool FindFolio(const QString &folio);

    // Moves to the first row, in folio order, whose row id is in `rowids`; false,
    // position unchanged, when the set holds none of them.
    bool FindFirstOf(const QSet<qint64> &rowids);

    // Reads the whole current row from DEFUNCIONES. An empty record with err set
    // when the row is gone or the read fails; an empty record, err clear, off the rows.
    QSqlRecord readCurrent(QSqlError *err = nullptr);

    // Builds the key query of a selection (exposed for tests); empty on a
    // selection this set cannot browse.
    static QString keyQuery(const QString &sql, QString *problem = nullptr);

    // Whether the set is open on exactly this selection (same text, same values)
    // and can be kept current row by row instead of being read again.
    bool keepsCurrent(const QString &sql, const QVariantList &binds) const;

    // Keeps the set current after the row with that row id was saved: the row is
    // tested alone against the selection's condition; it is put in at its folio
    // place (after the rows of an equal folio) when it belongs and is missing,
    // taken out when it no longer belongs, and its folio is refreshed when it
    // stays. The position is left on the same index (clamped); callers move on.
    // False, set unchanged, when the selection cannot be tested row by row or the
    // test fails (err says why); the caller reads the set again then.
    bool refreshRow(qint64 rowid, QSqlError *err = nullptr);

    // Takes the row with that row id out of the set; false when it is not there.
    // The position stays on the same index (clamped to the last row).
    bool removeRow(qint64 rowid);

private:
    struct Row {
        qint64 rowid;
        std::array<char, 15> folio;  // upper-cased, zero-padded; longer folios are cut
        std::uint8_t len;
    };
    static Row makeRow(qint64 rowid, const QByteArray &folio);
    static bool less(const Row &a, const Row &b);
    static bool rowidBefore(const Row &a, qint64 rowid) { return a.rowid < rowid; }

    // The single-row test of the open selection ("" when it has none);
    // wholeTable tells whether the selection takes every certificate.
    static QString rowQuery(const QString &sql, bool *wholeTable = nullptr);
    void recount(int index);

    // Where the row with that row id stands in rows_, -1 when the set does not
    // hold it. Constant time for the current row and for a row id beyond the
    // set's bounds, logarithmic otherwise: the row id gives the folio in
    // byRowid_, the folio gives the place in rows_.
    std::ptrdiff_t indexOf(qint64 rowid);
    // The rows put in or taken out of rows_, mirrored in byRowid_ and the bounds.
    void noteInserted(const Row &r);
    void noteRemoved(qint64 rowid);

    QSqlDatabase db_;
    QString sql_;
    QVariantList binds_;
    QString rowQuery_;
    bool ownOrder_ = false;  // the selection orders the rows of one folio itself
    std::vector<Row> rows_;
    // The same rows by row id, built on the first look-up that needs it (opening
    // the set does not pay for it) and kept current after that.
    std::vector<Row> byRowid_;
    bool indexed_ = false;
    // No row id of the set lies outside these (they may be loose after a removal).
    qint64 minRowid_ = 0;
    qint64 maxRowid_ = -1;
    bool open_ = false;
    QSqlQuery readQuery_;
    bool readPrepared_ = false;
};

}  // namespace duvo::capture
