// The static cursor that Recordset and the capture window's browse set share.
#include <gtest/gtest.h>

#include "common/db/cursor.h"

namespace {

using duvo::db::Cursor;

// This minimal Cursor has n rows. As the tests expect, a non-empty set starts on row 1.
struct Rows : Cursor {
    explicit Rows(int n) { resetCursor(n); }
};

// The steps run in order on one cursor, so each one starts where the previous one left it. For
// example, Move(-2) from past the last of 3 rows lands on row 2. setAbsolutePosition with 4 or 0
// is ignored and leaves row 2.
TEST(Cursor, MovesStopOneStepPastEitherEndWithTheirMarkers) {
    Rows rs(3);
    EXPECT_EQ(rs.AbsolutePosition(), 1);
    struct Step {
        void (*move)(Cursor &);
        int position;
        bool bof, eof;
    };
    const Step steps[] = {
        {[](Cursor &c) { c.MovePrevious(); }, Cursor::kPosBOF, true, false},
        {[](Cursor &c) { c.MovePrevious(); }, Cursor::kPosBOF, true,
         false},  // stays before the first
        {[](Cursor &c) { c.MoveNext(); }, 1, false, false},
        {[](Cursor &c) { c.MoveLast(); }, 3, false, false},
        {[](Cursor &c) { c.MoveNext(); }, Cursor::kPosEOF, false, true},
        {[](Cursor &c) { c.MoveNext(); }, Cursor::kPosEOF, false, true},  // stays after the last
        {[](Cursor &c) { c.Move(-2); }, 2, false, false},
        {[](Cursor &c) { c.Move(-10); }, Cursor::kPosBOF, true, false},
        {[](Cursor &c) { c.Move(10); }, Cursor::kPosEOF, false, true},
        {[](Cursor &c) { c.setAbsolutePosition(2); }, 2, false, false},
        {[](Cursor &c) { c.setAbsolutePosition(4); }, 2, false,
         false},  // outside the rows: unchanged
        {[](Cursor &c) { c.setAbsolutePosition(0); }, 2, false, false},
        {[](Cursor &c) { c.MoveFirst(); }, 1, false, false},
    };
    int n = 0;
    for (const Step &s : steps) {
        s.move(rs);
        EXPECT_EQ(rs.AbsolutePosition(), s.position) << "step " << n;
        EXPECT_EQ(rs.isBOF(), s.bof) << "step " << n;
        EXPECT_EQ(rs.isEOF(), s.eof) << "step " << n;
        // The cursor is on a row exactly when neither the BOF nor the EOF marker is set.
        EXPECT_EQ(rs.onRow(), !s.bof && !s.eof) << "step " << n;
        ++n;
    }
}

// With no rows, every move, including setAbsolutePosition(1), sets both markers and an unknown
// position.
TEST(Cursor, EmptySetIsBothBofAndEofWhateverTheMove) {
    Rows rs(0);
    // The unary + turns each captureless lambda into a plain function pointer, so the braced list
    // has a single element type.
    for (auto move : {+[](Cursor &c) { c.MoveFirst(); }, +[](Cursor &c) { c.MoveLast(); },
                      +[](Cursor &c) { c.MoveNext(); }, +[](Cursor &c) { c.MovePrevious(); },
                      +[](Cursor &c) { c.setAbsolutePosition(1); }}) {
        move(rs);
        EXPECT_TRUE(rs.isBOF());
        EXPECT_TRUE(rs.isEOF());
        EXPECT_EQ(rs.AbsolutePosition(), Cursor::kPosUnknown);
    }
}

}  // namespace
