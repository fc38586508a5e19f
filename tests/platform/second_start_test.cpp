// SPDX-License-Identifier: GPL-3.0-or-later
// One player per session, with real processes on a private session bus under Xvfb: a second
// start hands its files to the running player, the running player is sought and opened from
// outside, and without a bus every start plays by itself.
#include "support/outside_program.h"
#include "support/test_audio.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kPlayerBinary
    = qEnvironmentVariable("ZELO_PLAYER_BINARY", QStringLiteral(ZELO_BINARY_DIR "/app/zelo"));
const QString kMpris = QStringLiteral("org.mpris.MediaPlayer2.zelo");
const QString kInstance = QStringLiteral("org.zelo.Zelo");
const QString kPython = QStringLiteral("/usr/bin/python3");
// Generous: a second start hands over in milliseconds, a loaded machine may take longer.
constexpr int kEndsWithinMs = 10000;

QString Output(const QString &program, const QStringList &arguments)
{
    QString output;
    testaudio::Run(program, arguments, 15000, &output);
    return output.trimmed();
}

QString Playerctl(const QStringList &arguments)
{
    return Output(QStringLiteral("playerctl"), QStringList { "-p", "zelo" } + arguments);
}

QString PlayingUrl()
{
    return Playerctl({ QStringLiteral("metadata"), QStringLiteral("--format"),
        QStringLiteral("{{xesam:url}}") });
}

QString FileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// The bus names of MPRIS players called zelo, an instance name included.
QStringList MprisNames()
{
    QStringList names;
    for (const QString &name :
        QDBusConnection::sessionBus().interface()->registeredServiceNames().value()) {
        if (name.startsWith(kMpris))
            names.append(name);
    }
    return names;
}

uint OwnerPid(const QString &name)
{
    return QDBusConnection::sessionBus().interface()->servicePid(name).value();
}

// Map state and top-left corner of the player's main window, from xwininfo.
struct WindowFacts
{
    QString mapState;
    QString topLeft;
};

WindowFacts MainWindow(const QString &display)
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

// Receives the player's Seeked signals.
class SeekLog final : public QObject
{
    Q_OBJECT
public:
    QList<qlonglong> positions;

public slots:
    void onSeeked(qlonglong position) { positions.append(position); }
};

struct Ended
{
    bool ended = false;
    int exitCode = -1;
    QString errors;
};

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

TEST_F(SecondStart, HandsItsFileToTheRunningPlayerAndEnds)
{
    QProcess &first = startFirst();
    // A relative path is made absolute against the second start's own folder.
    const Ended second = secondStart({ QStringLiteral("a.mp3") });
    ASSERT_TRUE(second.ended) << "the second start did not end";
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    EXPECT_TRUE(waitForUrl(m_tracks.at(0)));
    EXPECT_TRUE(testaudio::WaitFor(
        [] { return Playerctl({ QStringLiteral("status") }) == QStringLiteral("Playing"); },
        10000));
    EXPECT_EQ(MprisNames(), QStringList { kMpris });
    EXPECT_EQ(OwnerPid(kMpris), static_cast<uint>(first.processId()));
    EXPECT_EQ(OwnerPid(kInstance), static_cast<uint>(first.processId()));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(SecondStart, WithSeveralFilesAppendsThemAndPlaysTheFirst)
{
    startFirst({ m_tracks.at(1) });
    ASSERT_TRUE(waitForUrl(m_tracks.at(1)));
    const Ended second = secondStart({ m_tracks.at(0), m_tracks.at(1) });
    ASSERT_TRUE(second.ended);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(waitForUrl(m_tracks.at(0)));
    // Both are in the playlist, in order: the next entry is the second file.
    Playerctl({ QStringLiteral("next") });
    EXPECT_TRUE(waitForUrl(m_tracks.at(1)));
}

TEST_F(SecondStart, WithoutAFileShowsTheRunningWindowAtItsPlace)
{
    startTrayWatcher();
    startFirst();
    ASSERT_TRUE(testaudio::WaitFor(
        [&] { return MainWindow(m_display).mapState == QStringLiteral("IsViewable"); }, 10000));
    const QString place = MainWindow(m_display).topLeft;
    // Hide it as the minimize button does when a tray can bring it back.
    const QStringList coordinates = place.split(u',');
    ASSERT_EQ(coordinates.size(), 2);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    const QString python = testsupport::OutsideProgram(kPython);
    ASSERT_FALSE(python.isEmpty());
    QProcess click;
    click.setProcessEnvironment(env);
    click.start(python,
        { QStringLiteral(ZELO_SOURCE_DIR "/tests/desktop/x_click.py"),
            QString::number(coordinates.at(0).toInt() + 144 + 12),
            QString::number(coordinates.at(1).toInt() + 48 + 8) });
    ASSERT_TRUE(click.waitForFinished(10000));
    ASSERT_EQ(click.exitCode(), 0) << click.readAllStandardError().toStdString();
    ASSERT_TRUE(testaudio::WaitFor(
        [&] { return MainWindow(m_display).mapState == QStringLiteral("IsUnMapped"); }, 10000))
        << "the minimize button did not hide the window";

    const Ended second = secondStart({});
    ASSERT_TRUE(second.ended);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(testaudio::WaitFor(
        [&] { return MainWindow(m_display).mapState == QStringLiteral("IsViewable"); }, 10000));
    EXPECT_EQ(MainWindow(m_display).topLeft, place);
}

TEST_F(SecondStart, TwoStartsAtOnceLeaveOnePlayer)
{
    QProcess &one = launch({ m_tracks.at(0) }, environment());
    QProcess &two = launch({ m_tracks.at(1) }, environment());
    ASSERT_TRUE(testaudio::WaitFor(
        [&] {
            return (one.state() == QProcess::NotRunning) != (two.state() == QProcess::NotRunning);
        },
        kEndsWithinMs))
        << "not exactly one of the two ended";
    QProcess &gone = one.state() == QProcess::NotRunning ? one : two;
    QProcess &player = &gone == &one ? two : one;
    EXPECT_EQ(gone.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(gone.exitCode(), 0);
    // The player plays its own file first, then the one handed to it.
    EXPECT_TRUE(waitForUrl(m_tracks.at(&gone == &one ? 0 : 1)));
    EXPECT_EQ(MprisNames(), QStringList { kMpris });
    EXPECT_EQ(OwnerPid(kMpris), static_cast<uint>(player.processId()));
}

TEST_F(SecondStart, OpenUriDoesWhatASecondStartWithThatFileDoes)
{
    startFirst({ m_tracks.at(0) });
    ASSERT_TRUE(waitForUrl(m_tracks.at(0)));
    QDBusMessage open
        = QDBusMessage::createMethodCall(kMpris, QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("OpenUri"));
    open << FileUrl(m_tracks.at(1));
    EXPECT_EQ(QDBusConnection::sessionBus().call(open).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(waitForUrl(m_tracks.at(1)));
}

TEST_F(SecondStart, OptionsDoNotReachTheRunningPlayer)
{
    startFirst({ m_tracks.at(0) });
    ASSERT_TRUE(waitForUrl(m_tracks.at(0)));
    const QString track
        = Playerctl({ QStringLiteral("metadata"), QStringLiteral("mpris:trackid") });
    struct OptionStart
    {
        QString option;
        int exitCode;
        QString printed;
    };
    for (const OptionStart &start :
        { OptionStart { QStringLiteral("--version"), 0, QStringLiteral("zelo 0.7\n") },
            OptionStart { QStringLiteral("--help"), 0, QStringLiteral("Usage: zelo") },
            OptionStart { QStringLiteral("--bogus"), 2,
                QStringLiteral("zelo: unknown option '--bogus'") } }) {
        QProcess &process = launch({ start.option, m_tracks.at(1) }, environment());
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), start.exitCode) << start.option.toStdString();
        const QString output = QString::fromLocal8Bit(
            process.readAllStandardOutput() + process.readAllStandardError());
        EXPECT_TRUE(output.startsWith(start.printed)) << output.toStdString();
    }
    EXPECT_EQ(Playerctl({ QStringLiteral("metadata"), QStringLiteral("mpris:trackid") }), track);
    EXPECT_EQ(PlayingUrl(), FileUrl(m_tracks.at(0)));
}

TEST_F(SecondStart, ANameOwnerThatTakesNoFilesLeavesTheStartItsOwnPlayer)
{
    // Something else holds the name and answers Open with an error.
    QDBusConnection squatter
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("squatter"));
    ASSERT_TRUE(squatter.registerService(kInstance));
    QProcess &player = launch({ m_tracks.at(0) }, environment());
    EXPECT_TRUE(waitForUrl(m_tracks.at(0)));
    EXPECT_EQ(OwnerPid(kMpris), static_cast<uint>(player.processId()));
    EXPECT_EQ(player.state(), QProcess::Running);
    squatter.unregisterService(kInstance);
    QDBusConnection::disconnectFromBus(QStringLiteral("squatter"));
}

TEST_F(SecondStart, WithoutASessionBusEveryStartIsItsOwnPlayer)
{
    QProcessEnvironment env = environment();
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess &one = launch({ m_tracks.at(0) }, env);
    QProcess &two = launch({ m_tracks.at(1) }, env);
    ASSERT_TRUE(one.waitForStarted(5000));
    ASSERT_TRUE(two.waitForStarted(5000));
    // Both keep running: neither hands its file to the other.
    EXPECT_FALSE(testaudio::WaitFor(
        [&] { return one.state() != QProcess::Running || two.state() != QProcess::Running; },
        2000));
}

TEST_F(SecondStart, PlayerctlSeeksAndTheBusHearsSeeked)
{
    startFirst({ m_tracks.at(0) });
    ASSERT_TRUE(waitForUrl(m_tracks.at(0)));
    // The length is there once the engine has opened the file.
    EXPECT_TRUE(testaudio::WaitFor(
        [&] {
            return Playerctl({ QStringLiteral("metadata"), QStringLiteral("mpris:length") })
                       .toLongLong()
                / 1'000'000
                == 30;
        },
        10000));
    SeekLog log;
    ASSERT_TRUE(QDBusConnection::sessionBus().connect(kMpris,
        QStringLiteral("/org/mpris/MediaPlayer2"), QStringLiteral("org.mpris.MediaPlayer2.Player"),
        QStringLiteral("Seeked"), &log, SLOT(onSeeked(qlonglong))));

    Playerctl({ QStringLiteral("position"), QStringLiteral("10") });
    ASSERT_TRUE(testaudio::WaitFor([&] { return !log.positions.isEmpty(); }, 10000))
        << "no Seeked signal";
    EXPECT_EQ(log.positions.constFirst(), 10'000'000);
    const double at = Playerctl({ QStringLiteral("position") }).toDouble();
    EXPECT_GE(at, 10.0);
    EXPECT_LT(at, 13.0);

    Playerctl({ QStringLiteral("position"), QStringLiteral("5+") });
    ASSERT_TRUE(testaudio::WaitFor([&] { return log.positions.size() >= 2; }, 10000));
    // Five seconds on from where it played, in whole seconds.
    EXPECT_GE(log.positions.at(1), 15'000'000);
    EXPECT_LE(log.positions.at(1), 18'000'000);
    EXPECT_EQ(log.positions.at(1) % 1'000'000, 0);
    EXPECT_GE(Playerctl({ QStringLiteral("position") }).toDouble(),
        static_cast<double>(log.positions.at(1)) / 1e6);
    QDBusConnection::sessionBus().disconnect(kMpris, QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seeked"), &log,
        SLOT(onSeeked(qlonglong)));
}

} // namespace

#include "second_start_test.moc"
