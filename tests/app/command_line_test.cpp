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

} // namespace
