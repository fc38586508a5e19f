// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers read and written under a locale whose decimal point is a comma. This executable
// has its own main: the application object takes the locale from the environment, as the
// real program's does, instead of the C locale every other test runs under.
#include "common/numbers.h"

#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const char *const kCommaLocale = "de_DE.UTF-8";

class CommaLocale : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::strcmp(std::localeconv()->decimal_point, ",") != 0)
            GTEST_SKIP() << "the locale " << kCommaLocale
                         << " is not generated (scripts/test generates it when run as root)";
    }
};

// The fault these tests guard against: the C library itself reads "1.5" as 1 here.
TEST_F(CommaLocale, TheCLibraryReallyExpectsAComma)
{
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.0);
}

struct ReadRow
{
    const char *name;
    const char *text;
    double expected;
};

void PrintTo(const ReadRow &row, std::ostream *out)
{
    *out << row.name;
}

class CommaLocaleReading : public CommaLocale, public ::testing::WithParamInterface<ReadRow>
{
};

TEST_P(CommaLocaleReading, LeadingNumberReadsThePoint)
{
    EXPECT_DOUBLE_EQ(
        modCommon::LeadingNumber(QString::fromLatin1(GetParam().text)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, CommaLocaleReading,
    ::testing::Values(ReadRow { "Fraction", "1.5", 1.5 },
        ReadRow { "StoredPlace", " 1507.5", 1507.5 }, ReadRow { "Negative", "-0.25", -0.25 },
        ReadRow { "Exponent", "2.5e1", 25 }, ReadRow { "CommaIsNoPoint", "1,5", 1 }),
    [](const auto &info) { return std::string(info.param.name); });

struct WriteRow
{
    const char *name;
    float value;
    const char *expected;
};

void PrintTo(const WriteRow &row, std::ostream *out)
{
    *out << row.name;
}

class CommaLocaleWriting : public CommaLocale, public ::testing::WithParamInterface<WriteRow>
{
};

TEST_P(CommaLocaleWriting, NumberTextWritesAPoint)
{
    EXPECT_EQ(modCommon::NumberText(GetParam().value), QString::fromLatin1(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Values, CommaLocaleWriting,
    ::testing::Values(WriteRow { "Fraction", 1.5F, " 1.5" },
        WriteRow { "StoredPlace", 1507.5F, " 1507.5" }, WriteRow { "Negative", -0.25F, "-0.25" },
        WriteRow { "Whole", 1500.0F, " 1500" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qputenv("LC_ALL", kCommaLocale);
    qputenv("LANG", kCommaLocale);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Sets the C library's locale from the environment, as in the real program.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
