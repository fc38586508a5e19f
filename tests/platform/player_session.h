// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real player processes on a private session bus under Xvfb: starting them, calling them
// as a desktop would, and reading what they put on the bus.
#include "support/outside_program.h"
#include "support/test_audio.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace playersession {

inline const QString kPlayerBinary
    = qEnvironmentVariable("ZELO_PLAYER_BINARY", QStringLiteral(ZELO_BINARY_DIR "/app/zelo"));
inline const QString kMpris = QStringLiteral("org.mpris.MediaPlayer2.zelo");
inline const QString kInstance = QStringLiteral("org.zelo.Zelo");
inline const QString kPython = QStringLiteral("/usr/bin/python3");
// Generous: a second start hands over in milliseconds, a loaded machine may take longer.
inline constexpr int kEndsWithinMs = 10000;

inline QString Output(const QString &program, const QStringList &arguments)
{
    QString output;
    testaudio::Run(program, arguments, 15000, &output);
    return output.trimmed();
}

inline QString Playerctl(const QStringList &arguments)
{
    return Output(QStringLiteral("playerctl"), QStringList { "-p", "zelo" } + arguments);
}

inline QString PlayingUrl()
{
    return Playerctl({ QStringLiteral("metadata"), QStringLiteral("--format"),
        QStringLiteral("{{xesam:url}}") });
}

inline QString FileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// The bus names of MPRIS players called zelo, an instance name included.
inline QStringList MprisNames()
{
    QStringList names;
    for (const QString &name :
        QDBusConnection::sessionBus().interface()->registeredServiceNames().value()) {
        if (name.startsWith(kMpris))
            names.append(name);
    }
    return names;
}

inline uint OwnerPid(const QString &name)
{
    return QDBusConnection::sessionBus().interface()->servicePid(name).value();
}

// Map state and top-left corner of the player's main window, from xwininfo.
struct WindowFacts
{
    QString mapState;
    QString topLeft;
};

inline WindowFacts MainWindow(const QString &display)
{
    const QString tree = Output(QStringLiteral("xwininfo"),
        { QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("-tree") });
    static const QRegularExpression line(QStringLiteral("(0x[0-9a-f]+) \"Zelo\": \\(\"zelo\""));
    const QString id = line.match(tree).captured(1);
    if (id.isEmpty())
        return {};
    const QString text = Output(QStringLiteral("xwininfo"),
        { QStringLiteral("-display"), display, QStringLiteral("-id"), id });
    static const QRegularExpression map(QStringLiteral("Map State:\\s*(\\w+)"));
    static const QRegularExpression corner(
        QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)\\s*Absolute upper-left Y:\\s*(-?\\d+)"));
    const auto place = corner.match(text);
    return { map.match(text).captured(1), place.captured(1) + u',' + place.captured(2) };
}

struct Ended
{
    bool ended = false;
    int exitCode = -1;
    QString errors;
};

// Each test starts on an empty bus with two 30 s tones, a.mp3 and b.mp3, in its folder, and
// ends every player it started.
class SecondStart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_display = qEnvironmentVariable("ZELO_TEST_DISPLAY");
        if (m_display.isEmpty())
            GTEST_SKIP() << "no test display (run inside scripts/with-services)";
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run inside scripts/with-services)";
        if (!QFile::exists(kPlayerBinary))
            GTEST_SKIP() << "the player is not built: " << kPlayerBinary.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(MprisNames().isEmpty()) << "another player is on the bus";
        for (const char *name : { "a.mp3", "b.mp3" }) {
            const QString path = m_dir.filePath(QString::fromLatin1(name));
            ASSERT_FALSE(testaudio::MakeToneMp3(path, { .seconds = 30.0 }).isEmpty());
            m_tracks.append(path);
        }
    }

    void TearDown() override
    {
        for (auto &player : m_players)
            stop(*player);
        if (m_watcher) {
            m_watcher->terminate();
            m_watcher->waitForFinished(5000);
        }
        // The next test starts on an empty bus.
        testaudio::WaitFor([] { return MprisNames().isEmpty(); }, 10000);
    }

    [[nodiscard]] QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("ZELO_AUDIO_SINK"), QStringLiteral("fakesink sync=true"));
        return env;
    }

    // Starts a player in the test folder without waiting for it.
    QProcess &launch(const QStringList &arguments, const QProcessEnvironment &env)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setWorkingDirectory(m_dir.path());
        process->start(kPlayerBinary, arguments);
        m_players.push_back(std::move(process));
        return *m_players.back();
    }

    // Starts the session's player and waits until it serves both its names.
    QProcess &startFirst(const QStringList &arguments = {})
    {
        QProcess &first = launch(arguments, environment());
        const bool ready = testaudio::WaitFor(
            [] {
                auto *const bus = QDBusConnection::sessionBus().interface();
                return bus->isServiceRegistered(kMpris).value()
                    && bus->isServiceRegistered(kInstance).value();
            },
            15000);
        EXPECT_TRUE(ready) << "the first player never came on the bus";
        return first;
    }

    // Runs a start to its end.
    Ended runToEnd(const QStringList &arguments, const QProcessEnvironment &env)
    {
        QProcess &process = launch(arguments, env);
        Ended result;
        result.ended = testaudio::WaitFor(
            [&] { return process.state() == QProcess::NotRunning; }, kEndsWithinMs);
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.errors = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }

    Ended secondStart(const QStringList &arguments) { return runToEnd(arguments, environment()); }

    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    bool waitForUrl(const QString &path)
    {
        return testaudio::WaitFor([&] { return PlayingUrl() == FileUrl(path); }, 10000);
    }

    // A tray stand-in, so that the minimize button hides the main window.
    void startTrayWatcher()
    {
        const QString python = testsupport::OutsideProgram(kPython);
        ASSERT_FALSE(python.isEmpty());
        m_watcher = std::make_unique<QProcess>();
        m_watcher->start(
            python, { QStringLiteral(ZELO_SOURCE_DIR "/tests/desktop/sni_watcher.py") });
        ASSERT_TRUE(m_watcher->waitForStarted(5000));
        // A helper that lacks a module says which one on stderr and ends.
        ASSERT_TRUE(testaudio::WaitFor([&] { return m_watcher->canReadLine(); }, 10000))
            << m_watcher->readAllStandardError().toStdString();
        ASSERT_EQ(m_watcher->readLine().trimmed(), QByteArray("ready"));
    }

    QString m_display;
    QTemporaryDir m_dir;
    QStringList m_tracks;
    std::vector<std::unique_ptr<QProcess>> m_players;
    std::unique_ptr<QProcess> m_watcher;
};

} // namespace playersession
