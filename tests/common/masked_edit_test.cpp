/*
 * Tests MaskedEdit's date and hour kinds: an untouched box reads its underscore prompts, setText
 * keeps digits, codes and partial prompts while an empty text or clear() brings the prompts back,
 * and typed input fills digits only, stepping over separators.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "common/windows/masked_edit.h"

using duvo::ui::MaskedEdit;

namespace {

TEST(MaskedEdit, UntouchedBoxesReadTheirPrompts) {
    MaskedEdit date(MaskedEdit::Kind::Date);
    MaskedEdit hour(MaskedEdit::Kind::Hour);
    EXPECT_EQ(date.text(), QStringLiteral("__/__/____"));
    EXPECT_EQ(hour.text(), QStringLiteral("__:__"));
    EXPECT_TRUE(date.isUntouched());
    EXPECT_TRUE(hour.isUntouched());
}

TEST(MaskedEdit, SetTextKeepsCodesAndPromptsAndClears) {
    // The default kind is a date, as its prompt text below shows.
    MaskedEdit date;
    const struct {
        const char *in, *out;
    } cases[] = {
        {"31/12/2012", "31/12/2012"},
        {"99/99/9999", "99/99/9999"},
        {"88/88/8888", "88/88/8888"},
        {"99/05/2012", "99/05/2012"},
        {"12/0_/____", "12/0_/____"},
        {"__/__/____", "__/__/____"},
        {"", "__/__/____"},
    };
    for (const auto &c : cases) {
        date.setText(QString::fromLatin1(c.in));
        EXPECT_EQ(date.text(), QString::fromLatin1(c.out)) << c.in;
    }
    date.setText(QStringLiteral("01/01/2000"));
    date.clear();
    EXPECT_EQ(date.text(), QStringLiteral("__/__/____"));

    MaskedEdit hour(MaskedEdit::Kind::Hour);
    hour.setText(QStringLiteral("99:99"));
    EXPECT_EQ(hour.text(), QStringLiteral("99:99"));
    hour.setText(QStringLiteral("__:__"));
    EXPECT_EQ(hour.text(), QStringLiteral("__:__"));
}

TEST(MaskedEdit, TypingFillsDigitsOnly) {
    MaskedEdit date;
    // The box must be shown and focused for the key clicks to reach it.
    date.show();
    date.setFocus();
    date.setCursorPosition(0);
    // The letter is refused and the "/" is stepped over, so "1a2" fills the day "12".
    QTest::keyClicks(&date, QStringLiteral("1a2"));
    EXPECT_EQ(date.text(), QStringLiteral("12/__/____"));
    EXPECT_FALSE(date.isUntouched());
    QTest::keyClicks(&date, QStringLiteral("052012"));
    EXPECT_EQ(date.text(), QStringLiteral("12/05/2012"));

    MaskedEdit hour(MaskedEdit::Kind::Hour);
    hour.show();
    hour.setFocus();
    hour.setCursorPosition(0);
    // A single digit fills the first hour place and leaves the other prompts in place.
    QTest::keyClicks(&hour, QStringLiteral("9"));
    EXPECT_EQ(hour.text(), QStringLiteral("9_:__"));
}

}  // namespace
