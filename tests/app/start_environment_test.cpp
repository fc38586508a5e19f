// SPDX-License-Identifier: GPL-3.0-or-later
// The real program started where something a desktop session gives is missing.
#include "support/qt_printers.h"

#include "support/test_audio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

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
        NoDisplayRow { "Unset", false,
            "zelo: needs an X display (XWayland on a Wayland desktop); DISPLAY is not set" },
        NoDisplayRow { "NobodyServesIt", true, "zelo: cannot open the display " }),
    [](const auto &info) { return std::string(info.param.name); });

struct WaylandRow
{
    const char *name;
    const char *platform;
    // Whether DISPLAY names the test's X server (else it is unset).
    bool display;
    // Whether the debug messages of the start-up are asked for.
    bool debug;
};

void PrintTo(const WaylandRow &row, std::ostream *out)
{
    *out << row.name;
}

class WaylandAskedFor : public ::testing::TestWithParam<WaylandRow>
{
};

const QString kNeedsX = QStringLiteral(
    "zelo: needs an X display (XWayland on a Wayland desktop); DISPLAY is not set");
const QString kOnX = QStringLiteral("zelo: zelo.app: QT_QPA_PLATFORM=%1 asks for Wayland; "
                                    "running on X (XWayland)");

TEST_P(WaylandAskedFor, RunsOnXWhenThereIsADisplayAndSaysWhatIsMissingWhenNot)
{
    const WaylandRow &row = GetParam();
    const QString display = qEnvironmentVariable("ZELO_TEST_DISPLAY");
    if (row.display && display.isEmpty())
        GTEST_SKIP() << "no test display (run inside scripts/with-services)";
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(row.platform));
    // A Wayland desktop names its compositor; none serves it here.
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("zelo-test-no-compositor"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("ZELO_AUDIO_SINK"), QStringLiteral("fakesink"));
    if (row.display)
        env.insert(QStringLiteral("DISPLAY"), display);
    else
        env.remove(QStringLiteral("DISPLAY"));
    if (row.debug)
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zelo.app.debug=true"));
    QProcess player;
    player.setProcessEnvironment(env);
    player.start(kPlayer, {});
    ASSERT_TRUE(player.waitForStarted(10000));
    if (!row.display) {
        ASSERT_TRUE(player.waitForFinished(10000));
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << "never an abort";
        EXPECT_EQ(player.exitCode(), 1);
        EXPECT_EQ(QString::fromLocal8Bit(player.readAllStandardError()).trimmed(), kNeedsX);
        return;
    }
    // Up and running on X for a while, then ended as a session ends it.
    testaudio::WaitFor([&] { return player.state() == QProcess::NotRunning; }, 1500);
    ASSERT_EQ(player.state(), QProcess::Running) << player.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(player.processId()), SIGTERM);
    ASSERT_TRUE(player.waitForFinished(10000));
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(player.readAllStandardError());
    EXPECT_EQ(errors.contains(kOnX.arg(QString::fromLatin1(row.platform))), row.debug)
        << errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Platforms, WaylandAskedFor,
    ::testing::Values(WaylandRow { "AloneWithoutDisplay", "wayland", false, false },
        WaylandRow { "FirstOfAListWithoutDisplay", "wayland;xcb", false, false },
        WaylandRow { "AloneWithDisplay", "wayland", true, false },
        WaylandRow { "FirstOfAListWithDisplaySaidAtDebugLevel", "wayland;xcb", true, true }),
    [](const auto &info) { return std::string(info.param.name); });

// The player started offscreen without HOME, through an optional wrapper command (a
// changed user, a private password database), then ended as a session would end it.
class WithoutHome : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Another user may have to reach the cache folder.
        ASSERT_TRUE(QDir().mkpath(cache()));
        ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFileDevice::Permissions(0x7777)));
        ASSERT_TRUE(QFile::setPermissions(cache(), QFileDevice::Permissions(0x7777)));
    }

    [[nodiscard]] QString cache() const { return m_dir.filePath(QStringLiteral("cache")); }

    // Runs the player for a moment; false when it did not end cleanly. stderr goes to m_errors.
    bool run(const QStringList &wrapper, const QProcessEnvironment &extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name :
            { "HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "DISPLAY", "DBUS_SESSION_BUS_ADDRESS" })
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache());
        env.insert(extra);
        QProcess player;
        player.setProcessEnvironment(env);
        const QStringList command = wrapper + QStringList { kPlayer };
        player.start(command.first(), command.mid(1));
        if (!player.waitForStarted(10000))
            return false;
        testaudio::WaitFor([] { return false; }, 1500);
        if (player.state() != QProcess::Running) {
            m_errors = QString::fromLocal8Bit(player.readAllStandardError());
            ADD_FAILURE() << "the player ended early: " << m_errors.toStdString();
            return false;
        }
        ::kill(static_cast<pid_t>(player.processId()), SIGTERM);
        const bool ended = player.waitForFinished(10000);
        m_errors = QString::fromLocal8Bit(player.readAllStandardError());
        return ended && player.exitStatus() == QProcess::NormalExit && player.exitCode() == 0;
    }

    // The player with a password database whose only entry is the root user with this home,
    // in a mount namespace of its own so that the real database stays as it is.
    QStringList withPasswordHome(const QString &home)
    {
        const QString database = m_dir.filePath(QStringLiteral("passwd"));
        QFile file(database);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QStringLiteral("root:x:0:0:root:%1:/bin/sh\n").arg(home).toUtf8());
        file.close();
        return { QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--"),
            QStringLiteral("sh"), QStringLiteral("-c"),
            QStringLiteral("mount --bind \"$0\" /etc/passwd && exec \"$@\""), database };
    }

    // Whether this machine lets the test fake the password database (root, namespaces).
    static bool canFakePasswordDatabase()
    {
        return ::getuid() == 0
            && !QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()
            && testaudio::Run(QStringLiteral("unshare"),
                { QStringLiteral("--mount"), QStringLiteral("--"), QStringLiteral("true") }, 10000);
    }

    QTemporaryDir m_dir;
    QString m_errors;
};

const QString kNoHome = QStringLiteral("zelo: no home folder; settings will not be saved");

TEST_F(WithoutHome, TheConfigFolderStillRules)
{
    const QString config = m_dir.filePath(QStringLiteral("config"));
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    ASSERT_TRUE(run({}, env)) << m_errors.toStdString();
    EXPECT_TRUE(QFile::exists(config + QStringLiteral("/Zelo/Zelo.conf")));
    EXPECT_FALSE(m_errors.contains(kNoHome));
}

TEST_F(WithoutHome, TheHomeComesFromThePasswordDatabase)
{
    if (!canFakePasswordDatabase())
        GTEST_SKIP() << "needs root and unshare to give the player a password database";
    const bool rootConfigExisted = QFile::exists(QStringLiteral("/.config"));
    const QString home = m_dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    ASSERT_TRUE(run(withPasswordHome(home))) << m_errors.toStdString();
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/.config/Zelo/Zelo.conf")));
    EXPECT_FALSE(m_errors.contains(kNoHome));
    if (!rootConfigExisted && QFile::exists(QStringLiteral("/.config"))) {
        QDir(QStringLiteral("/.config")).removeRecursively();
        ADD_FAILURE() << "the settings went to /.config";
    }
}

TEST_F(WithoutHome, AHomeThatDoesNotExistSavesNothingAndSaysSoOnce)
{
    if (!canFakePasswordDatabase())
        GTEST_SKIP() << "needs root and unshare to give the player a password database";
    const bool rootConfigExisted = QFile::exists(QStringLiteral("/.config"));
    const QString home = m_dir.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(run(withPasswordHome(home))) << m_errors.toStdString();
    EXPECT_EQ(m_errors.count(kNoHome), 1) << m_errors.toStdString();
    // The sound server's client library may make the folder for files of its own; the
    // player's settings must not be among them.
    EXPECT_FALSE(QFile::exists(home + QStringLiteral("/.config/Zelo")));
    if (!rootConfigExisted && QFile::exists(QStringLiteral("/.config"))) {
        QDir(QStringLiteral("/.config")).removeRecursively();
        ADD_FAILURE() << "the settings went to /.config";
    }
}

TEST_F(WithoutHome, AUserUnknownToThePasswordDatabaseSavesNothingAndSaysSoOnce)
{
    // A user id without an entry, as in a container started with an arbitrary user.
    uid_t unknown = 54321;
    while (::getpwuid(unknown) != nullptr)
        ++unknown;
    if (::getuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root and setpriv to run the player as another user";
    const QString id = QString::number(unknown);
    ASSERT_TRUE(run({ QStringLiteral("setpriv"), QStringLiteral("--reuid=") + id,
        QStringLiteral("--regid=") + id, QStringLiteral("--clear-groups"), QStringLiteral("--") }))
        << m_errors.toStdString();
    EXPECT_EQ(m_errors.count(kNoHome), 1) << m_errors.toStdString();
}

} // namespace
