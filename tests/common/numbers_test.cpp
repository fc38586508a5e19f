// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/numbers.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace modCommon;

namespace {

// Table-driven checks of text-to-number reading, rounding, narrowing to 16 bits and writing
// numbers back as text. Row structs pair an input with the expected result, and parameterised
// fixtures feed them one at a time to a shared test body. The stages also meet: infinities read
// from text go on into the 16-bit conversion, and written text is read back to see that the value
// survives. No case leaves state behind for another, so rows can be added or reordered freely.
struct LeadingCase
{
    const char *text;
    double expected;
};

class LeadingNumberTest : public ::testing::TestWithParam<LeadingCase>
{
};

TEST_P(LeadingNumberTest, ReadsTheNumberATextBeginsWith)
{
    EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(GetParam().text)), GetParam().expected);
}

// Blanks, tabs and newlines are skipped even between digits, so "1 2 3" reads as 123, but a
// carriage return ends the reading and "\r5" gives 0. An exponent counts when digits follow it:
// "25e-1" is 2.5, while "1e+" falls back to 1.
INSTANTIATE_TEST_SUITE_P(Examples, LeadingNumberTest,
    ::testing::Values(LeadingCase { " 1500", 1500 }, LeadingCase { "1500", 1500 },
        LeadingCase { "-3", -3 }, LeadingCase { "+7", 7 }, LeadingCase { "abc", 0 },
        LeadingCase { "", 0 }, LeadingCase { "12abc", 12 }, LeadingCase { "1.5", 1.5 },
        LeadingCase { "1.2.3", 1.2 }, LeadingCase { ".5", 0.5 }, LeadingCase { "1.", 1 },
        LeadingCase { ".", 0 }, LeadingCase { "-", 0 }, LeadingCase { "+", 0 },
        LeadingCase { "- 5", -5 }, LeadingCase { "1 2 3", 123 }, LeadingCase { "1\t2\n3", 123 },
        LeadingCase { " \t\n42", 42 }, LeadingCase { "1e3", 1000 }, LeadingCase { "1E+2", 100 },
        LeadingCase { "25e-1", 2.5 }, LeadingCase { "1 e 2", 100 }, LeadingCase { "1e", 1 },
        LeadingCase { "1e+", 1 }, LeadingCase { "1ex", 1 }, LeadingCase { "e5", 0 },
        LeadingCase { "07-Song", 7 }, LeadingCase { "1,5", 1 }, LeadingCase { "\r5", 0 },
        LeadingCase { "--5", 0 }, LeadingCase { "99999", 99999 }));

TEST(LeadingNumber, HugeExponentsDoNotCrash)
{
    EXPECT_TRUE(std::isinf(LeadingNumber(QStringLiteral("1e999"))));
    // Converting an infinite double to an integer with a plain cast is undefined in C++, so the
    // saturation has to happen before the cast.
    EXPECT_EQ(ToInt16(LeadingNumber(QStringLiteral("1e999"))), 32767);
    EXPECT_EQ(ToInt16(LeadingNumber(QStringLiteral("-1e999"))), -32768);
}

struct OutOfRangeCase
{
    const char *name;
    QString text;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
// messages, so it has to stay in the namespace of the row type.
void PrintTo(const OutOfRangeCase &row, std::ostream *out)
{
    *out << row.name;
}

class OutOfRangeTest : public ::testing::TestWithParam<OutOfRangeCase>
{
};

// Numbers beyond a double become infinite, numbers below its smallest become zero, each
// with its sign, whichever way the digits and the exponent put them there.
TEST_P(OutOfRangeTest, OverflowsToInfinityAndUnderflowsToZero)
{
    const double value = LeadingNumber(GetParam().text);
    EXPECT_EQ(value, GetParam().expected);
    // Zeros of either sign compare equal, so the line above cannot tell 0.0 from the -0.0 expected
    // for "-1e-999"; the sign bit can.
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().expected));
}

// Digits and exponent have to be weighed together. A 1 with 400 zeros and e-90 is 1e310, still
// above the largest double (about 1.8e308), so it is infinite. A 1 in the 401st decimal place with
// e50 is 1e-351, below the smallest double, so it is zero.
INSTANTIATE_TEST_SUITE_P(Limits, OutOfRangeTest,
    ::testing::Values(OutOfRangeCase { "BigExponent", QStringLiteral("1e999"), HUGE_VAL },
        OutOfRangeCase { "NegativeBigExponent", QStringLiteral("-1e999"), -HUGE_VAL },
        OutOfRangeCase { "TinyExponent", QStringLiteral("1e-999"), 0.0 },
        OutOfRangeCase { "NegativeTiny", QStringLiteral("-1e-999"), -0.0 },
        OutOfRangeCase { "ManyDigits", QStringLiteral("1") + QString(400, u'0'), HUGE_VAL },
        OutOfRangeCase { "ManyDigitsAgainstTheExponent",
            QStringLiteral("1") + QString(400, u'0') + "e-90", HUGE_VAL },
        OutOfRangeCase { "ManyZerosAfterThePoint",
            QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1"), 0.0 },
        OutOfRangeCase { "ZerosAgainstABigExponent",
            QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1e50"), 0.0 },
        OutOfRangeCase {
            "HugeExponentDigits", QStringLiteral("1e") + QString(40, u'9'), HUGE_VAL }),
    [](const auto &info) { return std::string(info.param.name); });

struct RoundCase
{
    double value;
    double halfEven;
    double integerPart;
};

class RoundingTest : public ::testing::TestWithParam<RoundCase>
{
};

TEST_P(RoundingTest, TiesGoToTheEvenNeighbourAndTheIntegerPartRoundsDown)
{
    EXPECT_EQ(RoundHalfEven(GetParam().value), GetParam().halfEven);
    EXPECT_EQ(IntegerPart(GetParam().value), GetParam().integerPart);
}

// Ties separate this from rounding away from zero: 2.5 goes to 2 but 3.5 to 4. The integer part is
// a floor, not a truncation, so -2.5 gives -3.
INSTANTIATE_TEST_SUITE_P(Examples, RoundingTest,
    ::testing::Values(RoundCase { 2.5, 2, 2 }, RoundCase { 3.5, 4, 3 }, RoundCase { 0.5, 0, 0 },
        RoundCase { 1.5, 2, 1 }, RoundCase { -2.5, -2, -3 }, RoundCase { -0.4, -0.0, -1 },
        RoundCase { 59.7, 60, 59 }, RoundCase { 58.5, 58, 58 }, RoundCase { 59.5, 60, 59 },
        RoundCase { 199.4, 199, 199 }, RoundCase { 32767.5, 32768, 32767 }));

TEST(ToInt16, SaturatesAtSixteenBits)
{
    EXPECT_EQ(ToInt16(2.5), 2);
    EXPECT_EQ(ToInt16(32767.4), 32767);
    EXPECT_EQ(ToInt16(32768), 32767);
    EXPECT_EQ(ToInt16(100000), 32767);
    EXPECT_EQ(ToInt16(-40000), -32768);
    // NaN compares false against both limits, so a clamp by comparison alone would let it through
    // to the cast.
    EXPECT_EQ(ToInt16(std::nan("")), 0);
    EXPECT_EQ(ClampToInt16(40000.0), 32767);
}

TEST(ToWord, ConvertsVolumeLevels)
{
    EXPECT_EQ(ToWord(0.0 * 65535), 0);
    EXPECT_EQ(ToWord(static_cast<double>(0.01F * 65535.0F)), 655);
    // 0.5 * 65535 is 32767.5, a tie that goes to the even 32768; the line above has 655.35, which
    // simply rounds down.
    EXPECT_EQ(ToWord(0.5 * 65535), 32768);
    EXPECT_EQ(ToWord(1.0 * 65535), 65535);
    EXPECT_EQ(ToWord(70000), 65535);
    EXPECT_EQ(ToWord(-1), 0);
}

struct TextCase
{
    float value;
    const char *text;
};

class NumberTextTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(NumberTextTest, WritesALeadingSignPosition)
{
    EXPECT_EQ(NumberText(GetParam().value), QString::fromUtf8(GetParam().text));
    // Reading back works because the blank that stands in the sign position is skipped. The
    // comparison allows a few units in the last place, which 1/3 needs after being cut to
    // 0.3333333.
    EXPECT_FLOAT_EQ(
        static_cast<float>(LeadingNumber(NumberText(GetParam().value))), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Examples, NumberTextTest,
    ::testing::Values(TextCase { 1500.0F, " 1500" }, TextCase { 0.0F, " 0" },
        TextCase { -0.0F, " 0" }, TextCase { -15.0F, "-15" }, TextCase { 1.5F, " 1.5" },
        TextCase { -0.25F, "-0.25" }, TextCase { 123456.7F, " 123456.7" },
        TextCase { 10000000.0F, " 10000000" }, TextCase { 1.0F / 3.0F, " 0.3333333" }));

TEST(NumberText, WholeNumbers)
{
    EXPECT_EQ(NumberText(std::int64_t { 0 }), QStringLiteral(" 0"));
    EXPECT_EQ(NumberText(std::int64_t { 3 }), QStringLiteral(" 3"));
    EXPECT_EQ(NumberText(std::int64_t { 12 }), QStringLiteral(" 12"));
    EXPECT_EQ(NumberText(std::int64_t { -1 }), QStringLiteral("-1"));
}

} // namespace
