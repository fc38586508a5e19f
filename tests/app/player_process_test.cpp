// SPDX-License-Identifier: GPL-3.0-or-later
// The real program as a user starts it: its settings file, its command line and its end.
#include "platform/qsettings_store.h"
#include "support/qt_printers.h"
#include "support/test_audio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <string_view>

using namespace std::string_view_literals;

namespace {

class PlayerProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        configFile = home.filePath(QStringLiteral("config/Zelo/Zelo.conf"));
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("config/Zelo"))));
    }

    // Starts zelo offscreen with its own configuration folder and the given arguments.
    void start(const QStringList &arguments, const QString &folder = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("ZELO_AUDIO_SINK"), QStringLiteral("fakesink sync=true"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        player.setProcessEnvironment(env);
        player.setProcessChannelMode(QProcess::MergedChannels);
        if (!folder.isEmpty())
            player.setWorkingDirectory(folder);
        player.start(QStringLiteral(ZELO_BINARY_DIR "/app/zelo"), arguments);
        ASSERT_TRUE(player.waitForStarted(10000));
    }

    // Waits until the player has settled, then ends it as a desktop session would.
    void stop()
    {
        testaudio::WaitFor([] { return false; }, 1500);
        ASSERT_EQ(player.state(), QProcess::Running) << player.readAll().toStdString();
        ::kill(static_cast<pid_t>(player.processId()), SIGTERM);
        ASSERT_TRUE(player.waitForFinished(10000));
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << player.readAll().toStdString();
        EXPECT_EQ(player.exitCode(), 0);
    }

    QString stored(const QString &key)
    {
        QSettingsStore store(configFile);
        return store.GetSetting(key, QStringLiteral("<missing>"));
    }

    QTemporaryDir home;
    QString configFile;
    QProcess player;
};

TEST_F(PlayerProcess, AFirstRunWritesEveryKeyInItsForm)
{
    start({});
    stop();
    EXPECT_EQ(stored(QStringLiteral("left")), QStringLiteral(" 1500"));
    EXPECT_EQ(stored(QStringLiteral("top")), QStringLiteral(" 1500"));
    EXPECT_EQ(stored(QStringLiteral("time")), QStringLiteral(" 0"));
    EXPECT_EQ(stored(QStringLiteral("volume")), QStringLiteral(" 0"));
    EXPECT_EQ(stored(QStringLiteral("shuffle")), QStringLiteral(" 0"));
    EXPECT_EQ(stored(QStringLiteral("left4")), QStringLiteral(" 1500"));
    EXPECT_EQ(stored(QStringLiteral("top4")), QStringLiteral(" 1500"));
    EXPECT_EQ(stored(QStringLiteral("lastpath")), QStringLiteral("<missing>"));
}

TEST_F(PlayerProcess, StoredValuesComeBackUnchanged)
{
    {
        QSettingsStore store(configFile);
        store.SaveSetting(QStringLiteral("left"), QStringLiteral(" 3000"));
        store.SaveSetting(QStringLiteral("top"), QStringLiteral(" 450"));
        store.SaveSetting(QStringLiteral("time"), QStringLiteral(" 2"));
        store.SaveSetting(QStringLiteral("shuffle"), QStringLiteral(" 1"));
        store.SaveSetting(QStringLiteral("lastpath"), QStringLiteral("/music"));
    }
    start({});
    stop();
    EXPECT_EQ(stored(QStringLiteral("left")), QStringLiteral(" 3000"));
    EXPECT_EQ(stored(QStringLiteral("top")), QStringLiteral(" 450"));
    EXPECT_EQ(stored(QStringLiteral("time")), QStringLiteral(" 2"));
    EXPECT_EQ(stored(QStringLiteral("shuffle")), QStringLiteral(" 1"));
    EXPECT_EQ(stored(QStringLiteral("lastpath")), QStringLiteral("/music"));
}

TEST_F(PlayerProcess, ACorruptSettingsFileGivesTheDefaultsAndIsNotFatal)
{
    QFile file(configFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A NUL, a byte that is no UTF-8, an unclosed section and quote, control bytes.
    const std::string_view corrupt = "\x00\xff[params\nleft=\"unterminated\n\x01\x02"sv;
    file.write(corrupt.data(), static_cast<qint64>(corrupt.size()));
    file.close();
    start({});
    stop();
    for (const char *key : { "volume", "left4", "top4", "shuffle", "left", "top", "time" })
        EXPECT_NE(stored(QString::fromLatin1(key)), QStringLiteral("<missing>")) << key;
    EXPECT_EQ(stored(QStringLiteral("left")), QStringLiteral(" 1500"));
    EXPECT_TRUE(QFile::exists(configFile + QStringLiteral(".corrupt")));
}

TEST_F(PlayerProcess, ARelativeFileOnTheCommandLinePlaysAndABadOneDoesNotEndThePlayer)
{
    testaudio::ToneSpec spec;
    spec.seconds = 4;
    ASSERT_FALSE(testaudio::MakeToneMp3(home.filePath(QStringLiteral("song.mp3")), spec).isEmpty());
    start({ QStringLiteral("song.mp3") }, home.path());
    stop();
    start({ QStringLiteral("missing.mp3") }, home.path());
    stop();
    start({ home.path() }, home.path());
    stop();
}

TEST_F(PlayerProcess, VersionAndHelpPrintAndExit)
{
    QString output;
    ASSERT_TRUE(testaudio::Run(QStringLiteral(ZELO_BINARY_DIR "/app/zelo"),
        { QStringLiteral("--version") }, 10000, &output));
    EXPECT_TRUE(output.contains(QStringLiteral("Version 0.7")));
    ASSERT_TRUE(testaudio::Run(
        QStringLiteral(ZELO_BINARY_DIR "/app/zelo"), { QStringLiteral("--help") }, 10000, &output));
    EXPECT_TRUE(output.contains(QStringLiteral("Usage: zelo [FILE]")));
}

} // namespace
