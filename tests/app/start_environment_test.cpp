// SPDX-License-Identifier: GPL-3.0-or-later
// The real program started where something a desktop session gives is missing.
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kPlayer = QStringLiteral(ZELO_BINARY_DIR "/app/zelo");

// A display number that no X server serves here.
QString UnservedDisplay()
{
    for (int n = 250; n < 400; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
    return {};
}

struct NoDisplayRow
{
    const char *name;
    // DISPLAY, or nothing to leave it unset.
    bool set;
    const char *expected;
};

void PrintTo(const NoDisplayRow &row, std::ostream *out)
{
    *out << row.name;
}

class NoDisplay : public ::testing::TestWithParam<NoDisplayRow>
{
};

TEST_P(NoDisplay, SaysSoAndEndsWithOne)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QString expected = QString::fromLatin1(GetParam().expected);
    if (GetParam().set) {
        const QString display = UnservedDisplay();
        ASSERT_FALSE(display.isEmpty());
        env.insert(QStringLiteral("DISPLAY"), display);
        expected += display;
    } else {
        env.remove(QStringLiteral("DISPLAY"));
    }
    QProcess player;
    player.setProcessEnvironment(env);
    player.start(kPlayer, {});
    ASSERT_TRUE(player.waitForFinished(10000));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(player.readAllStandardError()).trimmed(), expected);
    EXPECT_TRUE(QDir(config.path()).isEmpty()) << "nothing is written";
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplay,
    ::testing::Values(
        NoDisplayRow { "Unset", false, "zelo: cannot open the display (DISPLAY is not set)" },
        NoDisplayRow { "NobodyServesIt", true, "zelo: cannot open the display " }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
