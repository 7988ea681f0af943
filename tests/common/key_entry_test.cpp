// The character classes of the entry boxes: what a typed character becomes and
// what is left of a pasted text.
#include <gtest/gtest.h>

#include "common/ui/key_entry.h"

using duvo::ui::CharClass;

namespace {

// The characters a box admits plus two flags. In the cases below, the third flag upper-cases what
// is kept, and kUsers is the only named class shown taking a blank.
const CharClass kUsers{QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ01234567890."), true, true};
// Has no Ñ, so a typed ñ is refused even though upper-casing would make it Ñ.
const CharClass kCauseKey{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), false, true};
const CharClass kKeptAsTyped{QStringLiteral("ABC"), false, false};

// admitChar returns nothing when it refuses, or else the character to insert. Membership is tested
// on the upper-cased character even when the typed case is kept.
TEST(KeyEntry, TypedCharacters) {
    const struct {
        const char *name;
        CharClass chars;
        const char *typed;
        const char *out;  // nullptr: refused
    } cases[] = {
        {"digit in digits", CharClass::digits(), "7", "7"},
        {"letter in digits", CharClass::digits(), "a", nullptr},
        {"blank in digits", CharClass::digits(), " ", nullptr},
        {"letter upper-cased", kUsers, "ñ", "Ñ"},
        {"full stop", kUsers, ".", "."},
        {"blank where the class takes it", kUsers, " ", " "},
        {"quote refused", kUsers, "'", nullptr},
        {"Ñ outside an ASCII class", kCauseKey, "ñ", nullptr},
        {"compared upper-cased, kept as typed", kKeptAsTyped, "b", "b"},
        {"any printable, upper-cased", CharClass::anyPrintable(), "é", "É"},
        {"any printable, as typed", CharClass::anyPrintable(false), "é", "é"},
        {"any printable takes the blank", CharClass::anyPrintable(), " ", " "},
        {"line break never", CharClass::anyPrintable(), "\n", nullptr},
        {"tab never", kUsers, "\t", nullptr},
        {"Backspace is no character", CharClass::digits(), "\b", nullptr},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const auto r = duvo::ui::admitChar(c.chars, typed.at(0));
        if (!c.out) {
            EXPECT_FALSE(r.has_value()) << c.name;
        } else {
            ASSERT_TRUE(r.has_value()) << c.name;
            EXPECT_EQ(QString(*r), QString::fromUtf8(c.out)) << c.name;
        }
    }
}

// filterText returns the characters it keeps and writes the number it dropped to the
// out-parameter. It starts at -1 here so a count of zero is seen to be written. Example: "12-34 a"
// keeps "1234" and drops "-", " " and "a", giving 3.
TEST(KeyEntry, PastedText) {
    const struct {
        const char *name;
        CharClass chars;
        const char *pasted, *kept;
        int refused;
    } cases[] = {
        {"folio digits", CharClass::digits(), "12-34 a", "1234", 3},
        {"sheet keys", CharClass{QStringLiteral("12"), false, true}, "x2", "2", 1},
        {"upper-cased and filtered", kUsers, "ana.p-z", "ANA.PZ", 1},
        {"line breaks dropped", CharClass::anyPrintable(), "ab\r\ncd\t", "ABCD", 3},
        {"a quote searches nothing", kUsers, "' OR 1=1 --", " OR 11 ", 4},
        {"empty", kUsers, "", "", 0},
        {"all refused", CharClass::digits(), "abc", "", 3},
    };
    for (const auto &c : cases) {
        int refused = -1;
        EXPECT_EQ(duvo::ui::filterText(c.chars, QString::fromUtf8(c.pasted), &refused),
                  QString::fromUtf8(c.kept))
            << c.name;
        EXPECT_EQ(refused, c.refused) << c.name;
    }
}

TEST(KeyEntry, FullBox) {
    EXPECT_TRUE(duvo::ui::fillsBox(QStringLiteral("12345"), 5));
    EXPECT_FALSE(duvo::ui::fillsBox(QStringLiteral("1234 "), 5));  // trailing blanks do not count
    // The leading blank also keeps a box of 4 from counting as full.
    EXPECT_FALSE(duvo::ui::fillsBox(QStringLiteral(" 234"), 4));
    EXPECT_FALSE(duvo::ui::fillsBox(QStringLiteral("abc"), 0));  // no limit: never full
}

}  // namespace
