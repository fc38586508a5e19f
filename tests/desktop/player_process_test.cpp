// SPDX-License-Identifier: GPL-3.0-or-later
// The real player as a child process under Xvfb: its tray item as a StatusNotifierItem
// host sees it, its MPRIS service as playerctl drives it, and the alternate-volume box
// across a restart.
#include "support/outside_program.h"
#include "support/test_audio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QUrl>
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSource = QStringLiteral(ZELO_SOURCE_DIR);
// ZELO_PLAYER_BINARY names another build of the player to test.
const QString kPlayerBinary
    = qEnvironmentVariable("ZELO_PLAYER_BINARY", QStringLiteral(ZELO_BINARY_DIR "/app/zelo"));
const QString kPython = QStringLiteral("/usr/bin/python3");

QString Script(const QString &name)
{
    return kSource + QStringLiteral("/tests/desktop/") + name;
}

QString Output(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QString output;
    const bool succeeded = testaudio::Run(program, arguments, 15000, &output);
    if (ok != nullptr)
        *ok = succeeded;
    return output.trimmed();
}

QString SniClient(const QStringList &arguments, bool *ok = nullptr)
{
    bool succeeded = false;
    const QString output = Output(
        kPython, QStringList { Script(QStringLiteral("sni_client.py")) } + arguments, &succeeded);
    if (ok != nullptr)
        *ok = succeeded;
    // A failed call prints its reason, never an answer.
    return succeeded ? output : QString();
}

QString Playerctl(const QStringList &arguments)
{
    return Output(QStringLiteral("playerctl"), QStringList { "-p", "zelo" } + arguments);
}

// xwininfo's facts of the window with this title: "IsViewable", "IsUnMapped", ...
struct WindowFacts
{
    bool found = false;
    QString mapState;
    QPoint topLeft;
    QSize size;
    [[nodiscard]] QRect rect() const { return { topLeft, size }; }
};

WindowFacts Window(const QString &display, const QString &title)
{
    WindowFacts facts;
    // The player's own windows carry its class; Qt's helper windows share the title.
    const QString tree = Output(QStringLiteral("xwininfo"),
        { QStringLiteral("-display"), display, QStringLiteral("-root"), QStringLiteral("-tree") });
    const QRegularExpression line(
        QStringLiteral("(0x[0-9a-f]+) \"%1\": \\(\"zelo\"").arg(QRegularExpression::escape(title)));
    const QString id = line.match(tree).captured(1);
    if (id.isEmpty())
        return facts;
    bool ok = false;
    const QString text = Output(QStringLiteral("xwininfo"),
        { QStringLiteral("-display"), display, QStringLiteral("-id"), id }, &ok);
    if (!ok)
        return facts;
    facts.found = true;
    static const QRegularExpression map(QStringLiteral("Map State:\\s*(\\w+)"));
    static const QRegularExpression x(QStringLiteral("Absolute upper-left X:\\s*(-?\\d+)"));
    static const QRegularExpression y(QStringLiteral("Absolute upper-left Y:\\s*(-?\\d+)"));
    static const QRegularExpression width(QStringLiteral("Width:\\s*(\\d+)"));
    static const QRegularExpression height(QStringLiteral("Height:\\s*(\\d+)"));
    facts.mapState = map.match(text).captured(1);
    facts.topLeft = QPoint(x.match(text).captured(1).toInt(), y.match(text).captured(1).toInt());
    facts.size
        = QSize(width.match(text).captured(1).toInt(), height.match(text).captured(1).toInt());
    return facts;
}

class PlayerProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_display = qEnvironmentVariable("ZELO_TEST_DISPLAY");
        if (m_display.isEmpty())
            GTEST_SKIP() << "no test display (run inside scripts/with-services)";
        if (!QFile::exists(kPlayerBinary))
            GTEST_SKIP() << "the player is not built: " << kPlayerBinary.toStdString();
        ASSERT_TRUE(m_dir.isValid());
        const QString python = testsupport::OutsideProgram(kPython);
        ASSERT_FALSE(python.isEmpty());
        m_watcher = std::make_unique<QProcess>();
        m_watcher->start(python, { Script(QStringLiteral("sni_watcher.py")) });
        ASSERT_TRUE(m_watcher->waitForStarted(5000)) << m_watcher->errorString().toStdString();
        ASSERT_TRUE(testaudio::WaitFor(
            [&] { return m_watcher->canReadLine() || m_watcher->state() == QProcess::NotRunning; },
            10000))
            << "the watcher did not start";
        ASSERT_TRUE(m_watcher->canReadLine())
            << "the watcher ended: " << m_watcher->readAllStandardError().toStdString();
        ASSERT_EQ(m_watcher->readLine().trimmed(), QByteArray("ready"));
        m_track = testaudio::MakeToneMp3(
            m_dir.filePath(QStringLiteral("tone.mp3")), { .seconds = 30.0 });
        ASSERT_FALSE(m_track.isEmpty());
    }

    void TearDown() override
    {
        stopPlayer();
        if (m_watcher) {
            m_watcher->terminate();
            m_watcher->waitForFinished(5000);
        }
    }

    void writeSettings(const QString &text)
    {
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("config/Zelo"))));
        QFile conf(m_dir.filePath(QStringLiteral("config/Zelo/Zelo.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(text.toUtf8());
    }

    // Starts the player (on the accessibility bus when accessible); returns at once when
    // the process runs.
    void launchPlayer(const QStringList &arguments, bool accessible = false)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (accessible)
            env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("ZELO_AUDIO_SINK"), QStringLiteral("fakesink sync=true"));
        m_player = std::make_unique<QProcess>();
        m_player->setProcessEnvironment(env);
        m_player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_player->start(kPlayerBinary, arguments);
        ASSERT_TRUE(m_player->waitForStarted(5000));
    }

    void startPlayer(const QStringList &arguments)
    {
        launchPlayer(arguments);
        ASSERT_TRUE(testaudio::WaitFor([&] { return !item().isEmpty(); }, 15000))
            << "the player's tray item never registered";
        ASSERT_TRUE(testaudio::WaitFor(
            [&] { return !Playerctl({ QStringLiteral("status") }).isEmpty(); }, 15000))
            << "the player never appeared on MPRIS";
    }

    // Waits for the player to end by itself; true when it exited normally.
    bool playerEnds()
    {
        if (!m_player)
            return true;
        const bool ended = m_player->waitForFinished(15000);
        return ended && m_player->exitStatus() == QProcess::NormalExit && m_player->exitCode() == 0;
    }

    void stopPlayer()
    {
        if (!m_player || m_player->state() == QProcess::NotRunning)
            return;
        m_player->terminate();
        if (!m_player->waitForFinished(10000)) {
            m_player->kill();
            m_player->waitForFinished(5000);
        }
    }

    // The first item the watcher lists, or empty.
    static QString item()
    {
        return SniClient({ QStringLiteral("items") }).section(QLatin1Char('\n'), 0, 0);
    }

    // Waits until the window with this title is on screen.
    bool waitForWindow(const QString &title, bool viewable = true)
    {
        return testaudio::WaitFor(
            [&] { return (Window(m_display, title).mapState == "IsViewable") == viewable; }, 10000);
    }

    bool waitForStatus(const QString &status)
    {
        return testaudio::WaitFor(
            [&] { return Playerctl({ QStringLiteral("status") }) == status; }, 10000);
    }

    void click(QPoint point)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QProcess process;
        env.insert(QStringLiteral("DISPLAY"), m_display);
        process.setProcessEnvironment(env);
        process.start(testsupport::OutsideProgram(kPython),
            QStringList { Script(QStringLiteral("x_click.py")), QString::number(point.x()),
                QString::number(point.y()) });
        ASSERT_TRUE(process.waitForFinished(10000)) << process.errorString().toStdString();
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    QString m_display;
    QTemporaryDir m_dir;
    QString m_track;
    std::unique_ptr<QProcess> m_watcher;
    std::unique_ptr<QProcess> m_player;
};

TEST_F(PlayerProcess, TrayItemShowsTooltipAndTheSixMenuItems)
{
    startPlayer({});
    const QString tooltip = SniClient({ QStringLiteral("tooltip"), item() });
    EXPECT_TRUE(tooltip.contains(QStringLiteral("Zelo"))) << tooltip.toStdString();
    // The menu protocol marks the keyboard letter with "_" where Qt has "&".
    EXPECT_EQ(SniClient({ QStringLiteral("labels"), item() }),
        QStringLiteral("_Play\n_Stop\nP_ause\n_Prev\n_Next\n_Close"));
}

TEST_F(PlayerProcess, CloseFromTheTrayMenuEndsThePlayerAndTheItem)
{
    startPlayer({ m_track });
    bool ok = false;
    SniClient({ QStringLiteral("click"), item(), QStringLiteral("_Close") }, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(playerEnds());
    EXPECT_TRUE(testaudio::WaitFor([] { return item().isEmpty(); }, 10000));
}

TEST_F(PlayerProcess, ActivatingTheItemShowsTheHiddenMainWindow)
{
    startPlayer({});
    ASSERT_TRUE(waitForWindow(QStringLiteral("Zelo")));
    const QPoint origin = Window(m_display, QStringLiteral("Zelo")).topLeft;
    // Command6, the minimize button, at 2160,720 twips.
    click(origin + QPoint(144 + 12, 48 + 8));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Zelo"), false))
        << "the minimize button did not hide the main window";
    bool ok = false;
    SniClient({ QStringLiteral("activate"), item() }, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(waitForWindow(QStringLiteral("Zelo")));
    EXPECT_EQ(Window(m_display, QStringLiteral("Zelo")).topLeft, origin);
}

TEST_F(PlayerProcess, PlayerctlDrivesTheTransport)
{
    startPlayer({ m_track });
    ASSERT_TRUE(waitForStatus(QStringLiteral("Playing")));
    EXPECT_EQ(Playerctl({ QStringLiteral("metadata"), QStringLiteral("--format"),
                  QStringLiteral("{{xesam:url}}") }),
        QUrl::fromLocalFile(m_track).toString(QUrl::FullyEncoded));
    // playerctl quotes object paths.
    EXPECT_TRUE(Playerctl({ QStringLiteral("metadata"), QStringLiteral("mpris:trackid") })
                    .startsWith(QStringLiteral("'/org/zelo/track/")));
    // The length is there once the engine has opened the file.
    qint64 length = 0;
    testaudio::WaitFor(
        [&] {
            length = Playerctl({ QStringLiteral("metadata"), QStringLiteral("mpris:length") })
                         .toLongLong();
            return length > 0;
        },
        10000);
    EXPECT_NEAR(static_cast<double>(length), 30e6, 0.5e6);

    Playerctl({ QStringLiteral("pause") });
    EXPECT_TRUE(waitForStatus(QStringLiteral("Paused")));
    Playerctl({ QStringLiteral("pause") });
    EXPECT_TRUE(waitForStatus(QStringLiteral("Paused"))) << "pause does not resume";
    Playerctl({ QStringLiteral("play") });
    EXPECT_TRUE(waitForStatus(QStringLiteral("Playing")));
    Playerctl({ QStringLiteral("play-pause") });
    EXPECT_TRUE(waitForStatus(QStringLiteral("Paused")));
    Playerctl({ QStringLiteral("play-pause") });
    EXPECT_TRUE(waitForStatus(QStringLiteral("Playing")));
    Playerctl({ QStringLiteral("stop") });
    EXPECT_TRUE(waitForStatus(QStringLiteral("Stopped")));
    Playerctl({ QStringLiteral("play") });
    EXPECT_TRUE(waitForStatus(QStringLiteral("Playing"))) << "play starts the selected track";
    Playerctl({ QStringLiteral("next") });
    Playerctl({ QStringLiteral("previous") });
    EXPECT_FALSE(Playerctl({ QStringLiteral("status") }).isEmpty()) << "the player still answers";
    EXPECT_EQ(m_player->state(), QProcess::Running);
}

TEST_F(PlayerProcess, AFifoOnTheCommandLineShowsTheWindowAtOnceSaysWhyAndEndsOnSigterm)
{
    const QString fifo = m_dir.filePath(QStringLiteral("stream.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    launchPlayer({ fifo }, true);
    // Nothing waits for the FIFO: the window is on screen at once.
    ASSERT_TRUE(testaudio::WaitFor(
        [&] { return Window(m_display, QStringLiteral("Zelo")).mapState == "IsViewable"; }, 5000));
    EXPECT_LT(clock.elapsed(), 1000) << "the window took too long to show";
    // A screen reader reads the marquee by its whole text: the file and the reason.
    QString objects;
    const bool said = testaudio::WaitFor(
        [&] {
            objects = Output(
                kPython, { Script(QStringLiteral("atspi_client.py")), QStringLiteral("dump") });
            return objects.contains(
                QStringLiteral("\tlabel\tCannot play stream.mp3: not a regular file\t"));
        },
        10000);
    EXPECT_TRUE(said) << objects.toStdString();
    // The desktop's view of the player names the file that failed, and nothing plays.
    EXPECT_EQ(Playerctl({ QStringLiteral("metadata"), QStringLiteral("title") }),
        QStringLiteral("stream.mp3"));
    EXPECT_EQ(Playerctl({ QStringLiteral("status") }), QStringLiteral("Stopped"));
    // Nobody ever opened the FIFO.
    const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
    EXPECT_LT(writer, 0);
    if (writer >= 0)
        ::close(writer);

    clock.restart();
    m_player->terminate();
    ASSERT_TRUE(m_player->waitForFinished(10000));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(m_player->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_player->exitCode(), 0);
    QFile conf(m_dir.filePath(QStringLiteral("config/Zelo/Zelo.conf")));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QByteArray stored = conf.readAll();
    for (const char *key : { "volume=", "left4=", "top4=", "shuffle=", "left=", "top=", "time=" })
        EXPECT_TRUE(stored.contains(key)) << key << " missing from " << stored.toStdString();
}

// The sink's raw volume (the first channel), or -1.
long RawVolume(const QString &sink)
{
    const QString text
        = Output(QStringLiteral("pactl"), { QStringLiteral("get-sink-volume"), sink });
    static const QRegularExpression channel(QStringLiteral(":\\s*(\\d+)\\s*/"));
    const auto match = channel.match(text);
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

TEST_F(PlayerProcess, AlternateVolumeBoxSurvivesARestartAndTheBarStartsAtThatDevicesVolume)
{
    if (!testaudio::PulseAvailable())
        GTEST_SKIP() << "no PulseAudio server";
    startPlayer({});
    ASSERT_TRUE(waitForWindow(QStringLiteral("Zelo")));
    const QPoint origin = Window(m_display, QStringLiteral("Zelo")).topLeft;
    // Command4, the About button, at 1800,720 twips.
    click(origin + QPoint(120 + 12, 48 + 8));
    ASSERT_TRUE(waitForWindow(QStringLiteral("About Zelo")));
    // Check1 at 240,1560 twips in the About window.
    click(Window(m_display, QStringLiteral("About Zelo")).topLeft + QPoint(16 + 6, 104 + 8));
    Output(QStringLiteral("dbus-send"),
        { QStringLiteral("--session"), QStringLiteral("--print-reply"),
            QStringLiteral("--dest=org.mpris.MediaPlayer2.zelo"),
            QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.mpris.MediaPlayer2.Quit") });
    ASSERT_TRUE(playerEnds());

    QFile conf(m_dir.filePath(QStringLiteral("config/Zelo/Zelo.conf")));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(conf.readAll());
    EXPECT_TRUE(stored.contains(QRegularExpression(QStringLiteral("volume=\"? 1\"?"))))
        << stored.toStdString();

    for (const QString &sink : { QStringLiteral("out0"), QStringLiteral("out1") })
        ASSERT_TRUE(testaudio::Run(QStringLiteral("pactl"),
            { QStringLiteral("set-sink-volume"), sink, QStringLiteral("20000") }));
    startPlayer({});
    // The bar comes to stand at the alternate device's volume: raw 20000 on the cubic
    // scale is the word (20000 / 65536)^3 x 65535, 3 on the bar.
    const long word = std::lround(std::pow(20000.0 / 65536.0, 3) * 65535.0);
    const double bar = std::nearbyint(static_cast<double>(word) * 100.0 / 65535.0) / 100.0;
    EXPECT_TRUE(testaudio::WaitFor(
        [&] { return std::abs(Playerctl({ QStringLiteral("volume") }).toDouble() - bar) < 1e-3; },
        10000))
        << "the bar stands at " << Playerctl({ QStringLiteral("volume") }).toStdString();
    // Reading the volume sent none back.
    EXPECT_EQ(RawVolume(QStringLiteral("out0")), 20000);
    EXPECT_EQ(RawVolume(QStringLiteral("out1")), 20000);

    Playerctl({ QStringLiteral("volume"), QStringLiteral("0.5") });
    // Word 32768 on the cubic scale: cbrt(32768 / 65535) x 65536.
    const long expected = std::lround(std::cbrt(32768.0 / 65535.0) * 65536.0);
    EXPECT_TRUE(testaudio::WaitFor(
        [&] { return std::abs(RawVolume(QStringLiteral("out1")) - expected) <= 2; }, 10000))
        << "out1 holds " << RawVolume(QStringLiteral("out1"));
    EXPECT_EQ(RawVolume(QStringLiteral("out0")), 20000);
}

// The screen of the test display.
const QRect kScreen(0, 0, 1280, 800);

TEST_F(PlayerProcess, StopOnTheMainWindowAndTheTrayWorkWhileTheFolderPickerIsOpen)
{
    // The playlist window far from the main window, so that the picker over it leaves the
    // main window free to click.
    writeSettings(QStringLiteral("[params]\nleft=\" 1500\"\ntop=\" 1500\"\n"
                                 "left4=\" 9000\"\ntop4=\" 6000\"\n"));
    startPlayer({ m_track });
    ASSERT_TRUE(waitForStatus(QStringLiteral("Playing")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Zelo")));
    const QPoint main = Window(m_display, QStringLiteral("Zelo")).topLeft;
    // Command9, the playlist button, at 2160,480 twips.
    click(main + QPoint(144 + 12, 32 + 8));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Playlist")));
    // The playlist window's add-folder button Command1 at 3840,720 twips.
    click(Window(m_display, QStringLiteral("Playlist")).topLeft + QPoint(256 + 12, 48 + 8));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Select Directory"))) << "no folder picker opened";
    const WindowFacts picker = Window(m_display, QStringLiteral("Select Directory"));
    ASSERT_FALSE(picker.rect().intersects(Window(m_display, QStringLiteral("Zelo")).rect()))
        << "the picker covers the main window";

    // Command2, the stop button, at 1080,480 twips.
    click(main + QPoint(72 + 12, 32 + 8));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Stopped"))) << "Stop did nothing";
    bool ok = false;
    SniClient({ QStringLiteral("click"), item(), QStringLiteral("_Play") }, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(waitForStatus(QStringLiteral("Playing"))) << "the tray menu did nothing";
    EXPECT_EQ(Window(m_display, QStringLiteral("Select Directory")).mapState, "IsViewable");

    // The player shuts down normally with the picker still open.
    Output(QStringLiteral("dbus-send"),
        { QStringLiteral("--session"), QStringLiteral("--print-reply"),
            QStringLiteral("--dest=org.mpris.MediaPlayer2.zelo"),
            QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.mpris.MediaPlayer2.Quit") });
    EXPECT_TRUE(playerEnds());
}

TEST_F(PlayerProcess, AFirstRunPlacesThePlaylistBelowTheMainWindowAndTheOpenFileWindowBesideThem)
{
    startPlayer({});
    ASSERT_TRUE(waitForWindow(QStringLiteral("Zelo")));
    const WindowFacts main = Window(m_display, QStringLiteral("Zelo"));
    EXPECT_EQ(main.topLeft, QPoint(100, 100));
    click(main.topLeft + QPoint(144 + 12, 32 + 8));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Playlist")));
    // Command5, the open button, at 0,480 twips.
    click(main.topLeft + QPoint(0 + 12, 32 + 8));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Open a file..")));

    const WindowFacts playlist = Window(m_display, QStringLiteral("Playlist"));
    const WindowFacts open = Window(m_display, QStringLiteral("Open a file.."));
    EXPECT_EQ(playlist.topLeft, QPoint(main.rect().left(), main.rect().bottom() + 1));
    // Right of the main window it would cover the wider playlist window: right of that.
    EXPECT_EQ(open.topLeft, QPoint(playlist.rect().right() + 1, playlist.rect().top()));
    EXPECT_FALSE(open.rect().intersects(playlist.rect())) << "the playlist window is covered";
    for (const WindowFacts &other : { playlist, open }) {
        EXPECT_FALSE(other.rect().intersects(main.rect())) << "the main window is covered";
        EXPECT_TRUE(kScreen.contains(other.rect())) << "a window is off the screen";
    }
}

TEST_F(PlayerProcess, PlacesStoredOffEveryScreenOpenOnTheScreen)
{
    writeSettings(QStringLiteral("[params]\nleft=\" 99000\"\ntop=\" 99000\"\n"
                                 "left4=\"-99000\"\ntop4=\" 99000\"\n"));
    startPlayer({});
    ASSERT_TRUE(waitForWindow(QStringLiteral("Zelo")));
    const WindowFacts main = Window(m_display, QStringLiteral("Zelo"));
    EXPECT_TRUE(kScreen.contains(main.rect()));
    click(main.topLeft + QPoint(144 + 12, 32 + 8));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Playlist")));
    EXPECT_TRUE(kScreen.contains(Window(m_display, QStringLiteral("Playlist")).rect()));
}

} // namespace
