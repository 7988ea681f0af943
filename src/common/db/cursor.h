#pragma once
// The position of a static cursor over a set of rows held in memory: the moves,
// the BOF and EOF markers and the absolute position the windows browse with.
// Recordset (whole rows) and the capture window's browse set (keys only) both
// derive from it; they own the rows and tell the cursor how many there are.
//
// The position may stand before the first row (BOF) or after the last (EOF).
// A new or refilled cursor stands on the first row (EOF as well when empty).

namespace duvo::db {

class Cursor {
public:
    // AbsolutePosition off the rows: the set is empty, before the first row,
    // after the last.
    static constexpr int kPosUnknown = -1;
    static constexpr int kPosBOF = -2;
    static constexpr int kPosEOF = -3;

    int RecordCount() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool isBOF() const { return count_ == 0 || pos_ < 0; }
    bool isEOF() const { return count_ == 0 || pos_ >= count_; }
    // The cursor stands on a row.
    bool onRow() const { return !isBOF() && !isEOF(); }

    void MoveFirst() { pos_ = 0; }
    void MoveLast() { pos_ = count_ == 0 ? 0 : count_ - 1; }
    void MoveNext() {
        if (pos_ < count_) ++pos_;
    }
    void MovePrevious() {
        if (pos_ >= 0) --pos_;
    }
    // Moves n rows (negative: back), stopping at BOF or EOF.
    void Move(int n) {
        long p = static_cast<long>(pos_) + n;
        if (p < -1) p = -1;
        if (p > count_) p = count_;
        pos_ = static_cast<int>(p);
    }

    // 1-based position of the current row; kPosBOF before the first row, kPosEOF
    // after the last, kPosUnknown when the set is empty.
    int AbsolutePosition() const {
        if (count_ == 0) return kPosUnknown;
        if (pos_ < 0) return kPosBOF;
        if (pos_ >= count_) return kPosEOF;
        return pos_ + 1;
    }
    // Moves to a 1-based position; a position outside the rows changes nothing.
    void setAbsolutePosition(int oneBased) {
        if (oneBased >= 1 && oneBased <= count_) pos_ = oneBased - 1;
    }

protected:
    // The current row's 0-based index (meaningful only onRow()).
    int row() const { return pos_; }
    // Moves to a 0-based row index; count_ stands for EOF.
    void setRow(int index) { pos_ = index; }
    // The rows were replaced or emptied: count them and stand on the first.
    void resetCursor(int count) {
        count_ = count;
        pos_ = 0;
    }

private:
    int count_ = 0;
    int pos_ = 0;
};

}  // namespace duvo::db
