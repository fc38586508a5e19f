// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/code_points.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

struct CodePointRow
{
    const char *name;
    QString text;
    modCommon::CodePoints points;
};

class CodePointWalk : public ::testing::TestWithParam<CodePointRow>
{
};

TEST_P(CodePointWalk, SplitsCountsAndJoinsBackUnchanged)
{
    const CodePointRow &row = GetParam();
    const modCommon::CodePoints points = modCommon::ToCodePoints(row.text);
    EXPECT_EQ(points, row.points);
    EXPECT_EQ(modCommon::CodePointCount(row.text), static_cast<qsizetype>(row.points.size()));
    EXPECT_EQ(modCommon::FromCodePoints(points.cbegin(), points.cend()), row.text);
}

INSTANTIATE_TEST_SUITE_P(Texts, CodePointWalk,
    ::testing::Values(CodePointRow { "Empty", QString(), {} },
        CodePointRow { "Latin", QStringLiteral("aé"), { U'a', U'é' } },
        CodePointRow { "Pair", QString::fromUcs4(U"x\U0001F3B5"), { U'x', 0x1F3B5 } },
        CodePointRow { "LoneHigh", QString(QChar(0xD83C)) + u'a', { 0xD83C, U'a' } },
        CodePointRow { "LoneLow", QString(QChar(0xDFB5)), { 0xDFB5 } },
        CodePointRow {
            "LowBeforeHigh", QString(QChar(0xDFB5)) + QChar(0xD83C), { 0xDFB5, 0xD83C } },
        CodePointRow {
            "HighAtTheEnd", QStringLiteral("ab") + QChar(0xD83C), { U'a', U'b', 0xD83C } }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
