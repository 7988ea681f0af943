// The number check a value from outside passes before a numeric column takes
// it: in C++ (db::esNumero) and in SQL (es_numero), alike.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <limits>

#include "common/db/database.h"
#include "common/db/value_checks.h"
#include "test_support.h"

using namespace duvo;

namespace {

TEST(ValueChecks, OnlyAPlainDecimalNumberIsANumber) {
    const struct {
        const char *texto;
        bool numero;
    } casos[] = {
        // Digits, a sign, a decimal point, blanks around.
        {"12", true}, {"0012", true}, {" 12 ", true}, {"\t7\r\n", true}, {"-3", true}, {"+0.5", true},
        {"7.", true}, {".25", true}, {"-.5", true}, {"123456789012345678901234567890", true},
        // Unicode blanks around it: the no-break space, the ideographic space.
        {"\xc2\xa0" "12" "\xc2\xa0", true}, {"\xe3\x80\x80" "12", true}, {"\xc2\xa0", false},
        // Not a number: no digits, words, special values, other notations.
        {"", false}, {"   ", false}, {".", false}, {"-", false}, {"+.", false}, {"--1", false},
        {"inf", false}, {"-INF", false}, {"+Inf", false}, {"infinity", false}, {"nan", false},
        {"NaN", false}, {"-nan", false}, {"1e5", false}, {"1E-3", false}, {" 1e1 ", false},
        {"0x1A", false}, {"&H1A", false}, {"1,000", false}, {"1 2", false}, {"1.2.3", false},
        {"12abc", false}, {"doce", false}, {"$5", false}, {"5%", false},
        {"\xd9\xa1\xd9\xa2", false},  // Arabic-Indic digits
        {"\xef\xbc\x91", false},      // a full-width digit
    };
    test::TempHome home;
    QSqlDatabase d = test::openScratch(home.file("n.db"), "numeros");
    ASSERT_TRUE(db::registraEsNumero(d));
    for (const auto &c : casos) {
        const QString t = QString::fromUtf8(c.texto);
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(db::esNumeroDecimal(t), c.numero);
        EXPECT_EQ(db::esNumero(QVariant(t)), c.numero);
        EXPECT_EQ(db::scalar(d, "SELECT es_numero(?)", {t}).toInt(), c.numero ? 1 : 0);
    }

    // A NUL inside, and a text whose value is no finite number.
    for (const QString &t : {QStringLiteral("12") + QChar(0) + QStringLiteral("x"), QStringLiteral("1") + QString(400, u'0')}) {
        EXPECT_FALSE(db::esNumero(QVariant(t)));
        EXPECT_EQ(db::scalar(d, "SELECT es_numero(?)", {t}).toInt(), 0);
    }

    // What a copy stores: the number the text names, Null when blank, and a
    // value that is no number unchanged (for the check to refuse).
    EXPECT_EQ(db::scalar(d, QStringLiteral("SELECT quote(numero_de(?)) || ' ' || quote(numero_de(' 40.5 ')) || ' ' || "
                                           "quote(numero_de(?)) || ' ' || quote(numero_de(CAST('7' AS BLOB))) || ' ' || "
                                           "quote(numero_de('doce')) || ' ' || quote(numero_de(3))"),
                         {QStringLiteral("\u00a012\u3000"), QStringLiteral("\u00a0")})
                  .toString(),
              QStringLiteral("12 40.5 NULL 7 'doce' 3"));
    EXPECT_EQ(db::numeroDe(QVariant(QStringLiteral("\u3000 12"))), QVariant(qlonglong(12)));
    EXPECT_EQ(db::numeroDe(QVariant(QStringLiteral("\u00a0"))), QVariant());
    EXPECT_EQ(db::numeroDe(QVariant(QStringLiteral("12x"))), std::nullopt);

    // Stored numbers: finite ones only.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(db::esNumero(QVariant(qlonglong(-7))));
    EXPECT_TRUE(db::esNumero(QVariant(1.5)));
    EXPECT_FALSE(db::esNumero(QVariant(inf)));
    EXPECT_FALSE(db::esNumero(QVariant(-inf)));
    EXPECT_FALSE(db::esNumero(QVariant(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(db::scalar(d, "SELECT es_numero(-7) || es_numero(1.5) || es_numero(9e999) || "
                            "es_numero(-9e999) || es_numero(NULL) || es_numero(x'3132')")
                  .toString(),
              QStringLiteral("110001"));
    d = QSqlDatabase();
    db::closeConnection("numeros");
}

}  // namespace
