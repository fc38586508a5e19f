// SPDX-License-Identifier: GPL-3.0-or-later
// The real program's command line: its options, their errors, and the files it plays.
#include "support/qt_printers.h"
#include "support/test_audio.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString kPlayer = QStringLiteral(ZELO_BINARY_DIR "/app/zelo");
const QString kHelpStart = QStringLiteral("Usage: zelo [options] [FILE]...\n");

struct OptionRow
{
    const char *name;
    QStringList arguments;
    int exitCode;
    // What stdout holds, whole or (for the help) at its start.
    QString out;
    QString err;
};

void PrintTo(const OptionRow &row, std::ostream *out)
{
    *out << row.name;
}

// Starts zelo offscreen in `folder` with its own settings folder, no session bus, and its
// sound written into the WAV file `sound` (when given).
void Start(QProcess &player, const QStringList &arguments, const QString &folder,
    const QString &sound = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("ZELO_AUDIO_SINK"),
        sound.isEmpty() ? QStringLiteral("fakesink")
                        : QStringLiteral("wavenc ! filesink location=\"%1\"").arg(sound));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("QT_LOGGING_RULES"));
    player.setProcessEnvironment(env);
    player.setWorkingDirectory(folder);
    player.start(kPlayer, arguments);
}

class Options : public ::testing::TestWithParam<OptionRow>
{
};

TEST_P(Options, PrintAndEndWithoutAWindow)
{
    const OptionRow &row = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess player;
    Start(player, row.arguments, folder.path());
    ASSERT_TRUE(player.waitForFinished(10000)) << "the player did not end by itself";
    EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(player.exitCode(), row.exitCode);
    const QString out = QString::fromLocal8Bit(player.readAllStandardOutput());
    if (row.out == kHelpStart) {
        EXPECT_TRUE(out.startsWith(kHelpStart)) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("--version"))) << out.toStdString();
    } else {
        EXPECT_EQ(out, row.out);
    }
    EXPECT_EQ(QString::fromLocal8Bit(player.readAllStandardError()), row.err);
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("config"))))
        << "the player started";
}

QString Unknown(const char *option)
{
    return QStringLiteral("zelo: unknown option '%1'\nTry 'zelo --help'.\n")
        .arg(QString::fromLatin1(option));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, Options,
    ::testing::Values(OptionRow { "Version", { QStringLiteral("--version") }, 0,
                          QStringLiteral("zelo 0.7\n"), {} },
        OptionRow { "Help", { QStringLiteral("--help") }, 0, kHelpStart, {} },
        OptionRow { "ShortHelp", { QStringLiteral("-h") }, 0, kHelpStart, {} },
        OptionRow { "HelpAfterAFile", { QStringLiteral("song.mp3"), QStringLiteral("--help") }, 0,
            kHelpStart, {} },
        OptionRow { "UnknownLong", { QStringLiteral("--bogus") }, 2, {}, Unknown("--bogus") },
        OptionRow {
            "UnknownWithAValue", { QStringLiteral("--bogus=1") }, 2, {}, Unknown("--bogus") },
        OptionRow { "UnknownAfterAFile", { QStringLiteral("song.mp3"), QStringLiteral("--bogus") },
            2, {}, Unknown("--bogus") },
        OptionRow {
            "DashFileWithoutDoubleDash", { QStringLiteral("-x.mp3") }, 2, {}, Unknown("-x") }),
    [](const auto &info) { return std::string(info.param.name); });

struct FileRow
{
    const char *name;
    QStringList arguments;
    // The file made to play, in the current folder.
    const char *file;
};

void PrintTo(const FileRow &row, std::ostream *out)
{
    *out << row.name;
}

class Files : public ::testing::TestWithParam<FileRow>
{
};

TEST_P(Files, PlayTheFirstFileNamed)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Made under a plain name: the tools that make it would read a leading "-" as an option.
    const QString tone = testaudio::MakeToneMp3(folder.filePath(QStringLiteral("tone.mp3")));
    ASSERT_FALSE(tone.isEmpty());
    ASSERT_TRUE(QFile::rename(tone, folder.filePath(QString::fromUtf8(GetParam().file))));
    const QString sound = folder.filePath(QStringLiteral("sound.wav"));
    QProcess player;
    Start(player, GetParam().arguments, folder.path(), sound);
    ASSERT_TRUE(player.waitForStarted(10000));
    // Three seconds of 16-bit stereo at 44.1 kHz: over half a megabyte once decoded.
    EXPECT_TRUE(testaudio::WaitFor(
        [&] { return QFileInfo(sound).size() > 100000 || player.state() == QProcess::NotRunning; },
        30000));
    EXPECT_GT(QFileInfo(sound).size(), 100000)
        << "nothing played: " << player.readAllStandardError().toStdString();
    ASSERT_EQ(player.state(), QProcess::Running) << player.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(player.processId()), SIGTERM);
    ASSERT_TRUE(player.waitForFinished(30000));
    EXPECT_EQ(player.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, Files,
    ::testing::Values(FileRow { "Plain", { QStringLiteral("song.mp3") }, "song.mp3" },
        FileRow { "DashFileAfterDoubleDash", { QStringLiteral("--"), QStringLiteral("-x.mp3") },
            "-x.mp3" },
        FileRow { "OptionNameAfterDoubleDash", { QStringLiteral("--"), QStringLiteral("--help") },
            "--help" },
        FileRow { "FirstOfSeveral",
            { QStringLiteral("song.mp3"), QStringLiteral("missing.mp3"),
                QStringLiteral("gone.mp3") },
            "song.mp3" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
