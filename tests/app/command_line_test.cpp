// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

struct CommandLineCase
{
    const char *name;
    QStringList arguments;
    const char *text;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase>
{
};

TEST_P(CommandLine, IsTheFirstArgumentMadeAbsoluteBetweenQuotes)
{
    EXPECT_EQ(CommandLineText(GetParam().arguments, QStringLiteral("/home/u")),
        QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine,
    ::testing::Values(CommandLineCase { "None", { QStringLiteral("zelo") }, "" },
        CommandLineCase {
            "Absolute", { QStringLiteral("zelo"), QStringLiteral("/m/a.mp3") }, "\"/m/a.mp3\"" },
        CommandLineCase { "Relative", { QStringLiteral("zelo"), QStringLiteral("m/a b.mp3") },
            "\"/home/u/m/a b.mp3\"" },
        CommandLineCase {
            "DotDot", { QStringLiteral("zelo"), QStringLiteral("../x.mp3") }, "\"/home/x.mp3\"" },
        CommandLineCase { "FileUrl",
            { QStringLiteral("zelo"), QStringLiteral("file:///m/a%20b.mp3") }, "\"/m/a b.mp3\"" },
        CommandLineCase { "FurtherArgumentsIgnored",
            { QStringLiteral("zelo"), QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3") },
            "\"/m/a.mp3\"" },
        CommandLineCase { "Empty", { QStringLiteral("zelo"), QString() }, "" }),
    [](const auto &info) { return std::string(info.param.name); });

struct FileArgumentsCase
{
    const char *name;
    QStringList arguments;
    QStringList paths;
};

void PrintTo(const FileArgumentsCase &row, std::ostream *out)
{
    *out << row.name;
}

class FileArgumentsTest : public ::testing::TestWithParam<FileArgumentsCase>
{
};

TEST_P(FileArgumentsTest, AreEveryArgumentMadeAbsolute)
{
    EXPECT_EQ(FileArguments(GetParam().arguments, QStringLiteral("/home/u")), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(Arguments, FileArgumentsTest,
    ::testing::Values(FileArgumentsCase { "None", { QStringLiteral("zelo") }, {} },
        FileArgumentsCase { "Several",
            { QStringLiteral("zelo"), QStringLiteral("a.mp3"), QStringLiteral("/m/b.mp3"),
                QStringLiteral("../c d.mp3"), QStringLiteral("file:///m/e%23f.mp3") },
            { QStringLiteral("/home/u/a.mp3"), QStringLiteral("/m/b.mp3"),
                QStringLiteral("/home/c d.mp3"), QStringLiteral("/m/e#f.mp3") } },
        FileArgumentsCase { "EmptyOnesAreLeftOut",
            { QStringLiteral("zelo"), QString(), QStringLiteral("a.mp3"), QString() },
            { QStringLiteral("/home/u/a.mp3") } },
        FileArgumentsCase { "UrlsOfNoLocalFileAreLeftOut",
            { QStringLiteral("zelo"), QStringLiteral("file://localhost/m/a.mp3"),
                QStringLiteral("file://otherhost/m/b.mp3"),
                QStringLiteral("file:///m/t3.mp3%00/../../etc/passwd") },
            { QStringLiteral("/m/a.mp3") } },
        // A name that is not UTF-8 keeps its bytes as lone surrogates (U+DC80 + byte).
        FileArgumentsCase { "BytesThatAreNotUtf8Stay",
            { QStringLiteral("zelo"),
                QStringLiteral("bad") + QChar(0xdcff) + QStringLiteral(".mp3"),
                QStringLiteral("file:///m/bad%FF.mp3") },
            { QStringLiteral("/home/u/bad") + QChar(0xdcff) + QStringLiteral(".mp3"),
                QStringLiteral("/m/bad") + QChar(0xdcff) + QStringLiteral(".mp3") } }),
    [](const auto &info) { return std::string(info.param.name); });

// getcwd fails when the current folder was removed: a relative name then names nothing,
// not a file at the root; absolute ones still stand.
TEST(FileArgumentsWithoutCurrentFolder, LeaveRelativeNamesOut)
{
    const QStringList arguments { QStringLiteral("zelo"), QStringLiteral("a.mp3"),
        QStringLiteral("/m/b.mp3") };
    EXPECT_EQ(FileArguments(arguments, QString()), QStringList { QStringLiteral("/m/b.mp3") });
    EXPECT_EQ(CommandLineText(arguments, QString()), QString());
}

} // namespace
