// SPDX-License-Identifier: GPL-3.0-or-later
// One player per session, with real processes on a private session bus under Xvfb: a second
// start hands its files to the running player, the running player is sought and opened from
// outside, and without a bus every start plays by itself.
#include "player_session.h"

#include <QElapsedTimer>

namespace {

using namespace playersession;

// Receives the player's Seeked signals.
class SeekLog final : public QObject
{
    Q_OBJECT
public:
    QList<qlonglong> positions;

public slots:
    void onSeeked(qlonglong position) { positions.append(position); }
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
