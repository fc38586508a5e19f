// SPDX-License-Identifier: GPL-3.0-or-later
// The real player under Xvfb, looked at and driven from outside: through the
// accessibility bus as a screen reader does (tests/desktop/atspi_client.py), with real
// mouse clicks and key presses through the X server (xdotool), and read back from
// MPRIS, the settings file and the PulseAudio null sinks.
#include "platform/fixed_seed_random.h"
#include "playlist/track_selection.h"
#include "support/hostile_text.h"
#include "support/outside_program.h"
#include "support/qt_printers.h"
#include "support/test_audio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Runs the built player as a separate process with a private settings folder and compares what
// outside tools report about it with what a user should get. A test prepares its tracks, and where
// needed the tray host and settings, before startPlayer, which returns once the player answers on
// both buses. After that, helpers send one action at a time through a short-lived tool process,
// and the tests poll for the result because the player reacts in its own time. The fixture holds
// the display, folder, scale and both processes, and its teardown ends whatever is still running.
const QString kSource = QStringLiteral(ZELO_SOURCE_DIR);
// The environment variable lets the same tests run against a player outside the build tree.
const QString kPlayerBinary
    = qEnvironmentVariable("ZELO_PLAYER_BINARY", QStringLiteral(ZELO_BINARY_DIR "/app/zelo"));
// An absolute path, since another python3 found first in PATH may lack the pyatspi module that
// SetUp checks for.
const QString kPython = QStringLiteral("/usr/bin/python3");

QString Script(const QString &name)
{
    return kSource + QStringLiteral("/tests/desktop/") + name;
}

// Without the ok pointer a failed run is not reported separately, so callers that need to tell
// failure from an empty answer must pass one.
QString Output(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QString output;
    const bool succeeded = testaudio::Run(program, arguments, 20000, &output);
    if (ok != nullptr)
        *ok = succeeded;
    // Trimming drops the final newline, so one-word answers such as "Playing" can be compared
    // directly.
    return output.trimmed();
}

// One object as the accessibility bus shows it.
struct Accessible
{
    QString window;
    QString role;
    QString name;
    QStringList states;
    QRect place;
    // For a list this is its number of entries, which is how the tests count the playlist.
    int children = 0;

    [[nodiscard]] bool showing() const { return states.contains(QStringLiteral("showing")); }
};

// An MP3 tone of some seconds with an ID3v1 tag whose fields are the given bytes.
QString TaggedTone(const QString &path, const QByteArray &artist, const QByteArray &title)
{
    if (testaudio::MakeToneMp3(path, { .seconds = 30.0 }).isEmpty())
        return {};
    QFile file(path);
    // An ID3v1 tag is the last 128 bytes of a file, so it has to be appended after the audio is
    // complete.
    if (!file.open(QIODevice::Append))
        return {};
    // Pads short text with blanks and cuts long text, so each field starts at its fixed offset
    // whatever is passed in.
    const auto field
        = [](const QByteArray &text, int width) { return text.leftJustified(width, ' ', true); };
    // The sizes add up to the 128 bytes the format requires: 3 + 30 + 30 + 30 + 4 + 30 + 1. The
    // title comes before the artist, the reverse of this function's parameters.
    file.write("TAG" + field(title, 30) + field(artist, 30) + field({}, 30) + field({}, 4)
        + field({}, 30) + QByteArray(1, '\xFF'));
    return path;
}

// The peak resident memory of a process in kilobytes (VmHWM), or -1.
long PeakKilobytes(qint64 pid)
{
    // The entry goes away with the process, so the peak has to be read before the player is ended.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression peak(QStringLiteral("VmHWM:\\s*(\\d+)\\s*kB"));
    const QRegularExpressionMatch match = peak.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

// The raw volume of a sink's first channel, or -1.
long RawVolume(const QString &sink)
{
    const QString text
        = Output(QStringLiteral("pactl"), { QStringLiteral("get-sink-volume"), sink });
    // In "Volume: front-left: 32768 / 50% / ..." the first colon is followed by a word, so the
    // match starts at the second and captures 32768.
    static const QRegularExpression channel(QStringLiteral(":\\s*(\\d+)\\s*/"));
    const QRegularExpressionMatch match = channel.match(text);
    return match.hasMatch() ? match.captured(1).toLong() : -1;
}

// The volume bar's value for a raw sink volume: the word that gives it (the inverse of
// PulseAudio's cubic scale), then on the bar's scale of 0 to 100, rounded half-even.
int BarOfRaw(long raw)
{
    // Half volume as an example: 32768 / 65536 is 0.5, its cube 0.125, and times 65535 that rounds
    // to the word 8192. On the bar this is 12.5002, so 13. Sinks set above 100 % are capped at
    // 1.0. The -1 of a failed reading comes out as 0.
    const double word
        = std::round(std::min(1.0, std::pow(static_cast<double>(raw) / 65536.0, 3.0)) * 65535.0);
    return static_cast<int>(std::nearbyint(word * 100.0 / 65535.0));
}

class RealPlayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_display = qEnvironmentVariable("ZELO_TEST_DISPLAY");
        // A missing display or player skips the test, while the missing tools below fail it. After
        // either, GoogleTest leaves out the test body but still calls TearDown, so that must cope
        // with processes that were never started.
        if (m_display.isEmpty())
            GTEST_SKIP() << "no test display (run inside scripts/with-services)";
        if (!QFile::exists(kPlayerBinary))
            GTEST_SKIP() << "the player is not built: " << kPlayerBinary.toStdString();
        for (const char *program : { "xdotool", "playerctl", "xwininfo" })
            ASSERT_FALSE(testsupport::OutsideProgram(QString::fromLatin1(program)).isEmpty());
        bool ok = false;
        Output(kPython, { QStringLiteral("-c"), QStringLiteral("import pyatspi") }, &ok);
        ASSERT_TRUE(ok) << "this test needs python3-pyatspi for /usr/bin/python3";
        ASSERT_TRUE(m_dir.isValid());
        // Opening a file for writing does not create its folders, so writeSettings relies on this
        // one being there.
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("config/Zelo"))));
    }

    void TearDown() override
    {
        // The player goes first, so it does not lose its tray host while it is still running.
        stopPlayer();
        if (m_watcher) {
            m_watcher->terminate();
            m_watcher->waitForFinished(5000);
        }
    }

    // A tray host, so that the player has a tray icon and its minimize button hides it.
    void startTray()
    {
        m_watcher = std::make_unique<QProcess>();
        m_watcher->start(kPython, { Script(QStringLiteral("sni_watcher.py")) });
        ASSERT_TRUE(m_watcher->waitForStarted(5000));
        // A started process is not yet a working tray host; the script's "ready" line marks the
        // point from which the player may be started.
        ASSERT_TRUE(testaudio::WaitFor([&] { return m_watcher->canReadLine(); }, 10000));
        ASSERT_EQ(m_watcher->readLine().trimmed(), QByteArray("ready"));
    }

    // Replaces the whole file. Call it before startPlayer so that the player finds the settings
    // when it starts.
    void writeSettings(const QString &text)
    {
        // This path has to agree with the XDG_CONFIG_HOME that startPlayer passes on, or the test
        // and the player would use different files.
        QFile conf(m_dir.filePath(QStringLiteral("config/Zelo/Zelo.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(text.toUtf8());
    }

    [[nodiscard]] QString settingsText() const
    {
        QFile conf(m_dir.filePath(QStringLiteral("config/Zelo/Zelo.conf")));
        return conf.open(QIODevice::ReadOnly) ? QString::fromUtf8(conf.readAll()) : QString();
    }

    // Starts the player on the test display with accessibility on, waits until it is on
    // the accessibility bus and on MPRIS.
    void startPlayer(const QStringList &arguments, int scale = 1, const QString &folder = {})
    {
        // Kept for mouse(), which has to turn logical coordinates into device pixels.
        m_scale = scale;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Forces the X11 backend, since xdotool and xwininfo can only reach X windows.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        // Keeps the player away from the settings of the user who runs the tests.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        // The sink discards the sound but keeps to the clock, so the position advances in real
        // time as the tests expect.
        env.insert(QStringLiteral("ZELO_AUDIO_SINK"), QStringLiteral("fakesink sync=true"));
        // Assigning destroys the previous process object, so a test that starts the player twice
        // should end the first run beforehand, as quitPlayer does.
        m_player = std::make_unique<QProcess>();
        m_player->setProcessEnvironment(env);
        m_player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Lets a test choose where relative file names resolve.
        if (!folder.isEmpty())
            m_player->setWorkingDirectory(folder);
        m_player->start(kPlayerBinary, arguments);
        ASSERT_TRUE(m_player->waitForStarted(5000));
        bool ok = false;
        atspi({ QStringLiteral("wait"), QStringLiteral("20") }, &ok);
        ASSERT_TRUE(ok) << "the player never came onto the accessibility bus";
        // Being on the accessibility bus does not imply being on MPRIS, so both are awaited before
        // a test sends its first command.
        ASSERT_TRUE(testaudio::WaitFor([&] { return !playerctl({ "status" }).isEmpty(); }, 15000))
            << "the player never appeared on MPRIS";
    }

    void stopPlayer()
    {
        // Does nothing when no player was started or when quitPlayer has already ended it, so
        // TearDown can call it unconditionally.
        if (!m_player || m_player->state() == QProcess::NotRunning)
            return;
        m_player->terminate();
        // Asks politely first and kills only after the wait has run out, so a hanging player
        // cannot outlive its test.
        if (!m_player->waitForFinished(10000)) {
            m_player->kill();
            m_player->waitForFinished(5000);
        }
    }

    // Ends the player through MPRIS, as a desktop would, and waits for its clean end.
    void quitPlayer()
    {
        // The reply is not checked, since the player may be gone before it answers; the exit of
        // the process is the proof.
        Output(QStringLiteral("dbus-send"),
            { QStringLiteral("--session"), QStringLiteral("--print-reply"),
                QStringLiteral("--dest=org.mpris.MediaPlayer2.zelo"),
                QStringLiteral("/org/mpris/MediaPlayer2"),
                QStringLiteral("org.mpris.MediaPlayer2.Quit") });
        ASSERT_TRUE(m_player->waitForFinished(15000));
        // A crash also finishes the process, so waiting for its end alone would not show a clean
        // one.
        EXPECT_EQ(m_player->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_player->exitCode(), 0);
    }

    QString atspi(const QStringList &arguments, bool *ok = nullptr) const
    {
        return Output(
            kPython, QStringList { Script(QStringLiteral("atspi_client.py")) } + arguments, ok);
    }

    [[nodiscard]] QList<Accessible> objects() const
    {
        QList<Accessible> found;
        for (const QString &line : atspi({ QStringLiteral("dump") }).split(u'\n')) {
            const QStringList cells = line.split(u'\t');
            // A line must have window, role, name, states, box and child count, separated by tabs,
            // for example Zelo, label, jstereo, "showing,visible", "10,20,50,12" and 0. A line
            // with another number of cells is passed over.
            if (cells.size() != 6)
                continue;
            const QStringList box = cells[4].split(u',');
            // Skipping empty parts gives an object without states an empty list instead of one
            // empty state. Box numbers that are missing read as 0.
            found.append({ cells[0], cells[1], cells[2], cells[3].split(u',', Qt::SkipEmptyParts),
                QRect(box.value(0).toInt(), box.value(1).toInt(), box.value(2).toInt(),
                    box.value(3).toInt()),
                cells[5].toInt() });
        }
        return found;
    }

    [[nodiscard]] std::optional<Accessible> shown(const QString &role, const QString &name) const
    {
        for (const Accessible &object : objects()) {
            // A hidden object with the same role and name is passed over. The result is a snapshot
            // from one dump, so waiting for something to appear means calling this again.
            if (object.role == role && object.name == name && object.showing())
                return object;
        }
        return std::nullopt;
    }

    // Runs an accessible action; true when the object was there and took it.
    [[nodiscard]] bool act(const QString &role, const QString &name, const QString &action) const
    {
        bool ok = false;
        atspi({ QStringLiteral("do"), role, name, action }, &ok);
        return ok;
    }
    // True means that the button took the action, not that its effect has happened; callers wait
    // for the effect themselves.
    [[nodiscard]] bool press(const QString &name) const
    {
        return act(QStringLiteral("push button"), name, QStringLiteral("Press"));
    }
    // Selects a row of the shown list with this name.
    [[nodiscard]] bool select(const QString &list, int row) const
    {
        bool ok = false;
        // Rows count from 0. In a list that allows several selected rows, repeated calls add to
        // the selection, which the shuffle test uses to choose seven files.
        atspi(
            { QStringLiteral("select"), QStringLiteral("list"), list, QString::number(row) }, &ok);
        return ok;
    }

    [[nodiscard]] QString playerctl(const QStringList &arguments) const
    {
        // Names the player, so other media players on the same session bus are not asked or
        // controlled.
        return Output(QStringLiteral("playerctl"), QStringList { "-p", "zelo" } + arguments);
    }
    // The tests rely on this id changing with each start, even when the same file plays again; the
    // URL could not show that.
    [[nodiscard]] QString trackId() const
    {
        return playerctl({ QStringLiteral("metadata"), QStringLiteral("mpris:trackid") });
    }
    [[nodiscard]] QString trackUrl() const
    {
        return playerctl({ QStringLiteral("metadata"), QStringLiteral("xesam:url") });
    }
    [[nodiscard]] double position() const
    {
        // An empty answer converts to 0, so a position that cannot be read looks like the start of
        // the track.
        return playerctl({ QStringLiteral("position") }).toDouble();
    }
    [[nodiscard]] bool waitForStatus(const QString &status) const
    {
        return testaudio::WaitFor([&] { return playerctl({ "status" }) == status; }, 10000);
    }
    // Waits until another track has started than the one with this id.
    [[nodiscard]] bool waitForNewTrack(const QString &before) const
    {
        return testaudio::WaitFor(
            [&] {
                const QString now = trackId();
                // The id may be empty for a moment between two tracks, which must not count as a
                // new one.
                return !now.isEmpty() && now != before;
            },
            10000);
    }

    // Whether a window of the player with this title is mapped.
    [[nodiscard]] bool windowViewable(const QString &title) const
    {
        // Works in two steps: the window tree gives the id for the title, and a second query on
        // that id gives the map state.
        const QString tree = Output(QStringLiteral("xwininfo"),
            { QStringLiteral("-display"), m_display, QStringLiteral("-root"),
                QStringLiteral("-tree") });
        // The title is escaped because "Open a file.." holds dots, which a pattern would match
        // against other characters. The class name keeps windows of other programs out.
        const QRegularExpression line(QStringLiteral("(0x[0-9a-f]+) \"%1\": \\(\"zelo\"")
                                          .arg(QRegularExpression::escape(title)));
        const QString id = line.match(tree).captured(1);
        // A window that does not exist counts as not viewable, so waiting for a window to go away
        // succeeds whether it was hidden or destroyed.
        if (id.isEmpty())
            return false;
        return Output(QStringLiteral("xwininfo"),
            { QStringLiteral("-display"), m_display, QStringLiteral("-id"), id })
            .contains(QStringLiteral("IsViewable"));
    }
    [[nodiscard]] bool waitForWindow(const QString &title, bool viewable = true) const
    {
        return testaudio::WaitFor([&] { return windowViewable(title) == viewable; }, 10000);
    }

    // xdotool on the test display.
    [[nodiscard]] bool xdotool(const QStringList &arguments) const
    {
        // Uses its own process because Output has no way to pass an environment, and xdotool takes
        // its display from there.
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral("xdotool"), arguments);
        return process.waitForFinished(10000) && process.exitCode() == 0;
    }
    // A mouse button at a point given in the accessibility bus's (logical) coordinates.
    [[nodiscard]] bool mouse(QPointF logical, int button) const
    {
        // At scale 2 the logical point (100, 40) is the device pixel (200, 80); xdotool knows
        // nothing of the toolkit's scaling.
        const QPoint device = (logical * m_scale).toPoint();
        // The click is sent only if the move succeeded, so it cannot land where the pointer stood
        // before. Buttons 4 and 5 are the wheel in X.
        return xdotool({ QStringLiteral("mousemove"), QString::number(device.x()),
                   QString::number(device.y()) })
            && xdotool({ QStringLiteral("click"), QString::number(button) });
    }
    // Gives the window with this title the X input focus, as a click on it would.
    [[nodiscard]] bool focusWindow(const QString &title) const
    {
        QProcess search;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        search.setProcessEnvironment(env);
        search.start(QStringLiteral("xdotool"),
            { QStringLiteral("search"), QStringLiteral("--name"),
                QStringLiteral("^%1$").arg(title) });
        if (!search.waitForFinished(10000))
            return false;
        // The search prints one id per line when several windows match; the first is taken.
        const QString id = QString::fromLatin1(search.readAll()).section(u'\n', 0, 0).trimmed();
        // The --sync option waits for the focus to arrive, so keys sent afterwards go to this
        // window.
        return !id.isEmpty()
            && xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), id });
    }

    QString m_display;
    // Declared before the processes and so destroyed after them, which keeps the folder in place
    // as long as they exist.
    QTemporaryDir m_dir;
    int m_scale = 1;
    std::unique_ptr<QProcess> m_watcher;
    std::unique_ptr<QProcess> m_player;
};

TEST_F(RealPlayer, LabelsAreReadAsTheyShowAndValueHoldersAreNotShown)
{
    const QString track
        = TaggedTone(m_dir.filePath(QStringLiteral("tone.mp3")), "Zelo", "Tone of a test");
    ASSERT_FALSE(track.isEmpty());
    startPlayer({ track });
    ASSERT_TRUE(waitForStatus(QStringLiteral("Playing")));
    // Wait for the clock's first tick, so every label has its text.
    ASSERT_TRUE(testaudio::WaitFor([&] { return position() >= 1.2; }, 10000));

    QList<Accessible> labels;
    for (const Accessible &object : objects()) {
        if (object.window == QStringLiteral("Zelo") && object.role == QStringLiteral("label")
            && object.showing())
            labels.append(object);
        // Nothing that is shown is named by an object name, and no value holder is shown.
        if (object.showing()) {
            EXPECT_FALSE(object.name.contains(
                QRegularExpression(QStringLiteral("^(Label|Command|Check)\\d"))))
                << object.role.toStdString() << " " << object.name.toStdString();
            EXPECT_NE(object.name, QStringLiteral("tone.mp3")) << "Label6 is shown";
            EXPECT_NE(object.name, m_dir.path() + QStringLiteral("/")) << "Label7 is shown";
            EXPECT_NE(object.role, QStringLiteral("check box")) << object.name.toStdString();
        }
    }
    std::sort(labels.begin(), labels.end(), [](const Accessible &a, const Accessible &b) {
        return std::pair(a.place.y(), a.place.x()) < std::pair(b.place.y(), b.place.x());
    });
    ASSERT_EQ(labels.size(), 5);
    // The marquee, then channel mode, bitrate, sampling rate and time, left to right. A
    // stereo tone at 128 kbps and 44.1 kHz; lame writes joint stereo.
    EXPECT_EQ(labels[0].name, QStringLiteral("Zelo - Tone of a test"));
    EXPECT_EQ(labels[1].name, QStringLiteral("jstereo"));
    EXPECT_EQ(labels[2].name, QStringLiteral(" 128 kb/s"));
    EXPECT_EQ(labels[3].name, QStringLiteral("44.1 khz"));
    EXPECT_TRUE(
        labels[4].name.contains(QRegularExpression(QStringLiteral("^Elapsed \\d+:\\d\\d$"))))
        << labels[4].name.toStdString();
}

TEST_F(RealPlayer, TheMovingMarqueeIsNamedByItsWholeTitleAndAnnouncedOnce)
{
    const QString title = QStringLiteral("A title much longer than the marquee shows at once");
    const QString track = m_dir.filePath(title + QStringLiteral(".mp3"));
    ASSERT_FALSE(testaudio::MakeToneMp3(track, { .seconds = 30.0 }).isEmpty());
    startPlayer({ track });
    ASSERT_TRUE(waitForStatus(QStringLiteral("Playing")));
    ASSERT_TRUE(shown(QStringLiteral("label"), title).has_value());
    // Over seven marquee steps, no label is renamed to a piece of the title.
    const QStringList heard = atspi({ QStringLiteral("names-changed"), QStringLiteral("3") })
                                  .split(u'\n', Qt::SkipEmptyParts);
    // Empty lines were dropped when splitting because an empty string is contained in any title
    // and would fail here. Names that are not part of the title, such as the running time, are
    // allowed.
    for (const QString &name : heard)
        EXPECT_FALSE(title.contains(name.trimmed())) << "announced: " << name.toStdString();
    EXPECT_TRUE(shown(QStringLiteral("label"), title).has_value());
}

TEST_F(RealPlayer, EveryButtonIsPressedByItsName)
{
    startTray();
    const QString track = m_dir.filePath(QStringLiteral("tone.mp3"));
    ASSERT_FALSE(testaudio::MakeToneMp3(track, { .seconds = 30.0 }).isEmpty());
    // Points the player at the folder with the tone, so that row 0 of the file list chosen further
    // down is that file.
    writeSettings(QStringLiteral("[params]\nlastpath=%1\n").arg(m_dir.path()));
    startPlayer({ track });
    ASSERT_TRUE(waitForStatus(QStringLiteral("Playing")));

    // The main window.
    ASSERT_TRUE(press(QStringLiteral("Pause")));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Paused")));
    ASSERT_TRUE(press(QStringLiteral("Stop")));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Stopped")));
    ASSERT_TRUE(press(QStringLiteral("Play")));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Playing")));
    // Only one file is there to play, so Next and Previous can be told from doing nothing only by
    // a new track id. It is therefore read afresh before each press.
    QString id = trackId();
    ASSERT_TRUE(press(QStringLiteral("Next")));
    EXPECT_TRUE(waitForNewTrack(id)) << "Next played nothing";
    id = trackId();
    ASSERT_TRUE(press(QStringLiteral("Previous")));
    EXPECT_TRUE(waitForNewTrack(id)) << "Previous played nothing";
    ASSERT_TRUE(press(QStringLiteral("About")));
    EXPECT_TRUE(waitForWindow(QStringLiteral("About Zelo")));
    // The same button closes the window again, so both directions are checked.
    ASSERT_TRUE(press(QStringLiteral("About")));
    EXPECT_TRUE(waitForWindow(QStringLiteral("About Zelo"), false));
    ASSERT_TRUE(press(QStringLiteral("Open")));
    EXPECT_TRUE(waitForWindow(QStringLiteral("Open a file..")));
    ASSERT_TRUE(press(QStringLiteral("OK")));
    EXPECT_TRUE(waitForWindow(QStringLiteral("Open a file.."), false));

    // The playlist window; its list is filled through the open-file window in append mode.
    ASSERT_TRUE(press(QStringLiteral("Playlist")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Playlist")));
    const auto entries = [&] {
        const std::optional<Accessible> list
            = shown(QStringLiteral("list"), QStringLiteral("Playlist"));
        // Returning -1 for a list that is not shown keeps that apart from a shown list with no
        // entries.
        return list ? list->children : -1;
    };
    // Assertions in here return from the lambda only, so the entry count checked after each call
    // is what confirms the addition.
    const auto addFile = [&] {
        ASSERT_TRUE(press(QStringLiteral("Add file")));
        ASSERT_TRUE(waitForWindow(QStringLiteral("Open a file..")));
        ASSERT_TRUE(select(QStringLiteral("Files"), 0));
        ASSERT_TRUE(press(QStringLiteral("OK")));
        ASSERT_TRUE(waitForWindow(QStringLiteral("Open a file.."), false));
    };
    EXPECT_EQ(entries(), 0);
    addFile();
    EXPECT_EQ(entries(), 1);
    ASSERT_TRUE(press(QStringLiteral("Remove"))) << "nothing selected: it does nothing";
    EXPECT_EQ(entries(), 1);
    ASSERT_TRUE(select(QStringLiteral("Playlist"), 0));
    ASSERT_TRUE(press(QStringLiteral("Remove")));
    EXPECT_TRUE(testaudio::WaitFor([&] { return entries() == 0; }, 5000));
    addFile();
    EXPECT_EQ(entries(), 1);
    ASSERT_TRUE(press(QStringLiteral("Clear")));
    EXPECT_TRUE(testaudio::WaitFor([&] { return entries() == 0; }, 5000));
    ASSERT_TRUE(press(QStringLiteral("Add folder")));
    // The picker is recognised by its Cancel button, so no other shown window may have one at this
    // point.
    EXPECT_TRUE(testaudio::WaitFor(
        [&] { return shown(QStringLiteral("push button"), QStringLiteral("Cancel")).has_value(); },
        10000))
        << "the folder picker did not open";
    ASSERT_TRUE(press(QStringLiteral("Cancel")));
    EXPECT_TRUE(testaudio::WaitFor(
        [&] { return !shown(QStringLiteral("push button"), QStringLiteral("Cancel")); }, 10000));
    ASSERT_TRUE(press(QStringLiteral("Playlist")));
    EXPECT_TRUE(waitForWindow(QStringLiteral("Playlist"), false));

    // Comes last because it hides the main window. With a tray host present the player must stay
    // alive in the background, which the final check confirms.
    ASSERT_TRUE(press(QStringLiteral("Minimize")));
    EXPECT_TRUE(waitForWindow(QStringLiteral("Zelo"), false));
    EXPECT_EQ(m_player->state(), QProcess::Running);
}

TEST_F(RealPlayer, ShuffleToggledByItsAccessibleActionChangesTheDrawsAndIsSaved)
{
    // Alphabetical, so that an index in this list is also the row in the file list and the
    // position in the playlist.
    const QStringList names { "a.mp3", "b.mp3", "c.mp3", "d.mp3", "e.mp3", "f.mp3", "g.mp3" };
    for (const QString &name : names)
        ASSERT_FALSE(testaudio::MakeToneMp3(m_dir.filePath(name), { .seconds = 20.0 }).isEmpty());
    writeSettings(QStringLiteral("[params]\nlastpath=%1\n").arg(m_dir.path()));
    startPlayer({});

    // Fill the playlist as a screen reader user would: the open-file window in append mode,
    // each file chosen in the file list.
    ASSERT_TRUE(press(QStringLiteral("Playlist")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Playlist")));
    ASSERT_TRUE(press(QStringLiteral("Add file")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Open a file..")));
    for (int row = 0; row < names.size(); ++row)
        ASSERT_TRUE(select(QStringLiteral("Files"), row)) << "row " << row;
    ASSERT_TRUE(press(QStringLiteral("OK")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Open a file.."), false));
    // A list that is not shown becomes an empty object with 0 children, so this fails with a count
    // instead of reading an empty optional.
    ASSERT_EQ(
        shown(QStringLiteral("list"), QStringLiteral("Playlist")).value_or(Accessible {}).children,
        names.size());

    // The same draws the player makes: one generator, from its fixed start.
    FixedSeedRandom random;
    const int count = static_cast<int>(names.size());
    // Captures the generator by reference, so shuffled draws carry on from one call to the next.
    // Calls must come in the same order as the presses they predict.
    const auto followed = [&](int from, bool shuffle, int presses) {
        QList<int> order;
        for (int current = from; order.size() < presses;) {
            current = trackselection::Next(current, count, shuffle, random);
            order.append(current);
        }
        return order;
    };
    const auto pressNext = [&](int times) {
        QList<int> order;
        for (int i = 0; i < times; ++i) {
            // The id is taken before each press and a new one awaited after it, so two quick
            // presses cannot be mistaken for one track change.
            const QString before = trackId();
            EXPECT_TRUE(press(QStringLiteral("Next")));
            EXPECT_TRUE(waitForNewTrack(before));
            const QString file = QUrl(trackUrl()).toLocalFile();
            // A file outside the list gives -1, which would show up as a mismatch in the compared
            // order.
            order.append(static_cast<int>(names.indexOf(QFileInfo(file).fileName())));
        }
        return order;
    };

    // In order first: curtrack starts at 0.
    EXPECT_EQ(pressNext(2), followed(0, false, 2));
    // A separate generator, so that working out the ordered sequence cannot use up draws that the
    // prediction still needs.
    FixedSeedRandom unused;
    QList<int> inOrder;
    // Two presses from 0 have led to track 2, so going on in order would give 3, 4, 5 and 6.
    for (int current = 2; inOrder.size() < 4;)
        inOrder.append(current = trackselection::Next(current, count, false, unused));
    ASSERT_TRUE(
        act(QStringLiteral("check box"), QStringLiteral("Shuffle"), QStringLiteral("Toggle")));
    EXPECT_TRUE(shown(QStringLiteral("check box"), QStringLiteral("Shuffle"))
                    .value_or(Accessible {})
                    .states.contains(QStringLiteral("checked")));
    const QList<int> expected = followed(2, true, 4);
    // If the fixed draws happened to match that sequence, the test would pass even with shuffle
    // ignored.
    ASSERT_NE(expected, inOrder) << "these draws would not tell shuffle from order";
    EXPECT_EQ(pressNext(4), expected);

    // Ending the player first means that the file read next is what it leaves behind for the
    // following start.
    quitPlayer();
    // The value is written with a leading blank, and the pattern accepts it with or without
    // quotes.
    EXPECT_TRUE(settingsText().contains(QRegularExpression(QStringLiteral("shuffle=\"? 1\"?"))))
        << settingsText().toStdString();
}

// Every hostile text as an ID3v1 title: the marquee names it literally and nothing it names
// is loaded; with the texts that name a picture, the player's peak memory stays within
// 100 MB of a plain title's.
class HostileTag : public RealPlayer, public ::testing::WithParamInterface<hostile::HostileText>
{
protected:
    // Plays a track with this title for a few marquee steps; its peak memory in kB.
    long playTitled(const QString &title)
    {
        // The field holds 30 bytes and characters outside Latin-1 become question marks, so a
        // title has to fit both limits to be found whole below.
        const QString track
            = TaggedTone(m_dir.filePath(QStringLiteral("tagged.mp3")), "Zelo", title.toLatin1());
        // Non-fatal checks are used throughout because GoogleTest's fatal ones need a function
        // that returns void.
        EXPECT_FALSE(track.isEmpty());
        // The track's folder is also the working folder, so a relative picture name in a title
        // would resolve to the watched file there.
        startPlayer({ track }, 1, m_dir.path());
        // The marquee has stepped twice by then.
        EXPECT_TRUE(testaudio::WaitFor([&] { return position() >= 1.0; }, 15000))
            << "the track did not play";
        const long peak = PeakKilobytes(m_player->processId());
        EXPECT_TRUE(shown(QStringLiteral("label"), QStringLiteral("Zelo - ") + title).has_value())
            << "the marquee is not named by the title";
        EXPECT_EQ(m_player->state(), QProcess::Running);
        quitPlayer();
        return peak;
    }
};

TEST_P(HostileTag, ShowsLiterallyLoadsNothingAndCostsNoMemory)
{
    const bool picture = QString::fromUtf8(GetParam().text).contains(QStringLiteral("<img"));
    // The baseline is measured with the same track length and steps, so the title is what differs.
    // Texts without a picture skip this extra run.
    const long plain = picture ? playTitled(QStringLiteral("Plain title")) : 0;
    // Set up after the baseline run, so it covers only the playing of the title under test.
    hostile::OpenWatch watch(m_dir.filePath(QStringLiteral("probe")));
    ASSERT_TRUE(watch.valid());
    const long peak = playTitled(hostile::Text(GetParam(), QStringLiteral("probe")));
    EXPECT_FALSE(watch.opened()) << "a picture named in the title was loaded";
    if (picture) {
        // Rules out the -1 of a failed reading, which would make the difference below meaningless.
        ASSERT_GT(plain, 0);
        EXPECT_LT(peak - plain, 100 * 1024)
            << "peak " << peak << " kB against " << plain << " kB for a plain title";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileTag, ::testing::ValuesIn(hostile::kTexts),
    [](const auto &info) { return hostile::CaseName(info.param); });

// The volume bar with real clicks at 1x and 2x, read back from the default null sink.
class RealVolumeBar : public RealPlayer, public ::testing::WithParamInterface<int>
{
};

TEST_P(RealVolumeBar, StartsAtTheSinksVolumeAndMovesTowardsTheClicks)
{
    if (!testaudio::PulseAvailable())
        GTEST_SKIP() << "no PulseAudio server";
    // The player is expected to follow the default sink, so the sink that the test reads has to be
    // that one before the player starts.
    ASSERT_TRUE(testaudio::Run(
        QStringLiteral("pactl"), { QStringLiteral("set-default-sink"), QStringLiteral("out0") }));
    ASSERT_TRUE(testaudio::Run(QStringLiteral("pactl"),
        { QStringLiteral("set-sink-volume"), QStringLiteral("out0"), QStringLiteral("50%") }));
    const long startRaw = RawVolume(QStringLiteral("out0"));
    // Half of 65536, the raw value PulseAudio uses for 100 %.
    ASSERT_EQ(startRaw, 32768);
    startPlayer({}, GetParam());

    const auto bar = [&] {
        return atspi(
            { QStringLiteral("value"), QStringLiteral("scroll bar"), QStringLiteral("Volume") })
            .toDouble();
    };
    const int start = BarOfRaw(startRaw);
    ASSERT_EQ(start, 13);
    EXPECT_TRUE(testaudio::WaitFor([&] { return bar() == start; }, 10000))
        << "the bar stands at " << bar();
    // Writing the rounded bar value 13 back would move the sink to about 33200, so an unchanged
    // raw volume shows that the player only read it.
    EXPECT_EQ(RawVolume(QStringLiteral("out0")), startRaw) << "reading the volume changed it";

    const std::optional<Accessible> volume
        = shown(QStringLiteral("scroll bar"), QStringLiteral("Volume"));
    ASSERT_TRUE(volume.has_value());
    const QRectF place(volume->place);
    // Maps 0 to the top edge and 1 to the bottom, on the bar's centre line and in logical
    // coordinates; mouse() applies the scale.
    const auto at = [&](double fraction) {
        return QPointF(place.center().x(), place.top() + fraction * place.height());
    };
    struct Step
    {
        const char *what;
        double fraction;
        int button;
        // The bar value after this step, counted from the starting value and not from the previous
        // step. Starting at 13 the bar goes through 14, 24, 23, 26 and 23: arrows move it by 1, a
        // click beside the thumb by 10 and the wheel by 3.
        int to;
    };
    // Arrows are as tall as the bar is wide; the thumb stands low at these values, so a
    // quarter of the way down is above it.
    const std::vector<Step> steps {
        { "top arrow", 0.05, 1, start + 1 },
        { "above the thumb", 0.28, 1, start + 11 },
        { "bottom arrow", 0.95, 1, start + 10 },
        { "wheel up", 0.5, 4, start + 13 },
        { "wheel down", 0.5, 5, start + 10 },
    };
    int previous = start;
    for (const Step &step : steps) {
        const long before = RawVolume(QStringLiteral("out0"));
        ASSERT_TRUE(mouse(at(step.fraction), step.button)) << step.what;
        EXPECT_TRUE(testaudio::WaitFor([&] { return bar() == step.to; }, 10000))
            << step.what << ": the bar stands at " << bar() << ", not " << step.to;
        // The bar and the sink are awaited separately, because the display could move without the
        // volume being set, or before it is.
        EXPECT_TRUE(testaudio::WaitFor(
            [&] { return BarOfRaw(RawVolume(QStringLiteral("out0"))) == step.to; }, 10000))
            << step.what << ": the sink reads " << BarOfRaw(RawVolume(QStringLiteral("out0")));
        const long after = RawVolume(QStringLiteral("out0"));
        // Checks the direction on raw values too, independently of the conversion in BarOfRaw.
        if (step.to > previous)
            EXPECT_GT(after, before) << step.what << ": the sink got quieter";
        else
            EXPECT_LT(after, before) << step.what << ": the sink got louder";
        previous = step.to;
    }
    // A screen reader's Increase raises it too.
    const long before = RawVolume(QStringLiteral("out0"));
    ASSERT_TRUE(
        act(QStringLiteral("scroll bar"), QStringLiteral("Volume"), QStringLiteral("Increase")));
    // The last step left the bar at 23, so it should now stand at 24.
    EXPECT_TRUE(testaudio::WaitFor([&] { return bar() == previous + 1; }, 10000));
    EXPECT_TRUE(
        testaudio::WaitFor([&] { return RawVolume(QStringLiteral("out0")) > before; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Scales, RealVolumeBar, ::testing::Values(1, 2),
    [](const auto &info) { return "Scale" + std::to_string(info.param); });

TEST_F(RealPlayer, KeysPressedThroughTheXServerDriveThePlayer)
{
    const QString track = m_dir.filePath(QStringLiteral("tone.mp3"));
    ASSERT_FALSE(testaudio::MakeToneMp3(track, { .seconds = 30.0 }).isEmpty());
    startPlayer({ track });
    ASSERT_TRUE(waitForStatus(QStringLiteral("Playing")));
    // X sends key presses to the window with the input focus, so without this they might never
    // reach the player.
    ASSERT_TRUE(focusWindow(QStringLiteral("Zelo")));
    const auto key = [&](const char *name) {
        return xdotool({ QStringLiteral("key"), QString::fromLatin1(name) });
    };

    ASSERT_TRUE(key("c"));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Paused"))) << "c pauses";
    ASSERT_TRUE(key("c"));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Playing"))) << "c resumes";
    ASSERT_TRUE(key("Right"));
    // The tone has just begun, so 5 seconds is reached early only by seeking; this also leaves
    // room for the step back.
    EXPECT_TRUE(testaudio::WaitFor([&] { return position() >= 5.0; }, 10000)) << "Right seeks on";
    const double ahead = position();
    ASSERT_TRUE(key("Left"));
    // Playback goes on while the test polls, so a margin of 3 seconds is asked for instead of an
    // exact step.
    EXPECT_TRUE(testaudio::WaitFor([&] { return position() < ahead - 3.0; }, 10000))
        << "Left seeks back";
    ASSERT_TRUE(key("v"));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Stopped"))) << "v stops";
    ASSERT_TRUE(key("x"));
    EXPECT_TRUE(waitForStatus(QStringLiteral("Playing"))) << "x plays";
    // Read after the restart by x, since an older id would already differ and the check would pass
    // without b doing anything.
    const QString id = trackId();
    ASSERT_TRUE(key("b"));
    EXPECT_TRUE(waitForNewTrack(id)) << "b plays the next track";

    // Tab walks the buttons; Space presses the one with the focus (Open, then Previous).
    ASSERT_TRUE(key("Tab"));
    // Waiting for the focus to arrive at Previous fixes the starting point, so that shift+Tab
    // leads back to Open.
    EXPECT_TRUE(testaudio::WaitFor(
        [&] {
            return shown(QStringLiteral("push button"), QStringLiteral("Previous"))
                .value_or(Accessible {})
                .states.contains(QStringLiteral("focused"));
        },
        10000));
    ASSERT_TRUE(key("shift+Tab"));
    ASSERT_TRUE(key("space"));
    EXPECT_TRUE(waitForWindow(QStringLiteral("Open a file..")));
    // The new window does not count on getting the X focus by itself, so it is given before Escape
    // is sent.
    ASSERT_TRUE(focusWindow(QStringLiteral("Open a file..")));
    ASSERT_TRUE(key("Escape"));
    EXPECT_TRUE(waitForWindow(QStringLiteral("Open a file.."), false)) << "Escape closes it";
}

// What a screen reader hears of the playback state, and the roles of the windows.
TEST_F(RealPlayer, TheTimeLabelAndPauseSayThePlaybackStateAndWindowsHaveTheirRoles)
{
    const QString track = m_dir.filePath(QStringLiteral("tone.mp3"));
    ASSERT_FALSE(testaudio::MakeToneMp3(track, { .seconds = 30.0 }).isEmpty());
    writeSettings(QStringLiteral("[params]\nlastpath=%1\n").arg(m_dir.path()));
    startPlayer({ track });
    ASSERT_TRUE(waitForStatus(QStringLiteral("Playing")));
    // The time label, by a pattern of its name.
    const auto timeLabel = [&](const QString &pattern) -> std::optional<Accessible> {
        const QRegularExpression name(pattern);
        for (const Accessible &object : objects()) {
            if (object.role == QStringLiteral("label") && object.showing()
                && name.match(object.name).hasMatch())
                return object;
        }
        return std::nullopt;
    };
    const auto waitForTime = [&](const char *pattern) {
        return testaudio::WaitFor(
            [&] { return timeLabel(QString::fromLatin1(pattern)).has_value(); }, 10000);
    };
    ASSERT_TRUE(waitForTime("^Elapsed \\d+:\\d\\d$"));
    const QString elapsed = timeLabel(QStringLiteral("^Elapsed ")).value_or(Accessible {}).name;
    // Its action switches the mode as a click does, and so does the key t.
    EXPECT_TRUE(act(QStringLiteral("label"), elapsed, QStringLiteral("Press")));
    EXPECT_TRUE(waitForTime("^Remaining \\d+:\\d\\d$"));
    ASSERT_TRUE(focusWindow(QStringLiteral("Zelo")));
    ASSERT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("t") }));
    EXPECT_TRUE(waitForTime("^Length 0:30$"));

    const auto pausePressed = [&] {
        return shown(QStringLiteral("push button"), QStringLiteral("Pause"))
            .value_or(Accessible {})
            .states.contains(QStringLiteral("pressed"));
    };
    EXPECT_FALSE(pausePressed());
    ASSERT_TRUE(press(QStringLiteral("Pause")));
    EXPECT_TRUE(waitForTime("^Paused, Length 0:30$"));
    EXPECT_TRUE(testaudio::WaitFor(pausePressed, 10000)) << "Pause is not pressed while paused";
    ASSERT_TRUE(press(QStringLiteral("Stop")));
    EXPECT_TRUE(waitForTime("^Stopped$"));
    EXPECT_TRUE(testaudio::WaitFor([&] { return !pausePressed(); }, 10000));

    // The windows' roles, as their top-level objects.
    const auto roleOf = [&](const QString &window) {
        for (const Accessible &object : objects()) {
            if (object.window == window && object.name == window)
                return object.role;
        }
        return QString();
    };
    EXPECT_EQ(roleOf(QStringLiteral("Zelo")), QStringLiteral("frame"));
    ASSERT_TRUE(press(QStringLiteral("Playlist")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Playlist")));
    EXPECT_EQ(roleOf(QStringLiteral("Playlist")), QStringLiteral("frame"));
    ASSERT_TRUE(press(QStringLiteral("About")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("About Zelo")));
    EXPECT_EQ(roleOf(QStringLiteral("About Zelo")), QStringLiteral("dialog"));
    ASSERT_TRUE(press(QStringLiteral("Open")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Open a file..")));
    EXPECT_EQ(roleOf(QStringLiteral("Open a file..")), QStringLiteral("dialog"));
    // The volume list is heard by its name, its current volume as its value (its text).
    const QString volumes = QStringLiteral("Volumes");
    ASSERT_TRUE(shown(QStringLiteral("combo box"), volumes).has_value())
        << "no combo box named Volumes";
    bool read = false;
    const QString volume
        = atspi({ QStringLiteral("text"), QStringLiteral("combo box"), volumes }, &read).trimmed();
    EXPECT_TRUE(read);
    EXPECT_TRUE(volume.startsWith(u'/')) << volume.toStdString();
    EXPECT_TRUE(m_dir.path().startsWith(volume)) << volume.toStdString();
    // Its actions still open and close its list: one more list is shown while it is open.
    const auto shownLists = [&] {
        const QList<Accessible> all = objects();
        return std::count_if(all.cbegin(), all.cend(), [](const Accessible &object) {
            return object.role == QStringLiteral("list") && object.showing();
        });
    };
    const auto closed = shownLists();
    EXPECT_TRUE(act(QStringLiteral("combo box"), volumes, QStringLiteral("Press")));
    EXPECT_TRUE(testaudio::WaitFor([&] { return shownLists() > closed; }, 10000))
        << "the list of volumes does not open";
    EXPECT_TRUE(act(QStringLiteral("combo box"), volumes, QStringLiteral("Press")));
    EXPECT_TRUE(testaudio::WaitFor([&] { return shownLists() == closed; }, 10000))
        << "the list of volumes does not close";
    // The folder tree's one column is "Folders", however a screen reader asks.
    bool ok = false;
    const QStringList headers = atspi(
        { QStringLiteral("headers"), QStringLiteral("tree"), QStringLiteral("Folders") }, &ok)
                                    .split(u'\n');
    EXPECT_TRUE(ok);
    EXPECT_EQ(headers.count(QStringLiteral("Folders")), headers.size())
        << headers.join(u'|').toStdString();
    ASSERT_TRUE(press(QStringLiteral("OK")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Open a file.."), false));
    // Minimized (there is no tray), the main window keeps its name. (Without a window
    // manager it stays mapped, but Qt counts it as minimized.)
    ASSERT_TRUE(press(QStringLiteral("Minimize")));
    EXPECT_EQ(roleOf(QStringLiteral("Zelo")), QStringLiteral("frame"));
}

// An entry plays by its default accessible action as by a double click; after Delete the
// entry that took the removed one's place is selected: Delete goes on through the list
// from the keyboard.
TEST_F(RealPlayer, EntriesPlayByTheirActionAndDeleteGoesOnThroughThePlaylist)
{
    for (const char *name : { "a.mp3", "b.mp3", "c.mp3" })
        ASSERT_FALSE(
            testaudio::MakeToneMp3(m_dir.filePath(QString::fromLatin1(name)), { .seconds = 5.0 })
                .isEmpty());
    writeSettings(QStringLiteral("[params]\nlastpath=%1\n").arg(m_dir.path()));
    startPlayer({});
    ASSERT_TRUE(press(QStringLiteral("Playlist")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Playlist")));
    ASSERT_TRUE(press(QStringLiteral("Add file")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Open a file..")));
    for (int row = 0; row < 3; ++row)
        ASSERT_TRUE(select(QStringLiteral("Files"), row));
    ASSERT_TRUE(press(QStringLiteral("OK")));
    ASSERT_TRUE(waitForWindow(QStringLiteral("Open a file.."), false));
    const auto entries = [&] {
        const std::optional<Accessible> list
            = shown(QStringLiteral("list"), QStringLiteral("Playlist"));
        return list ? list->children : -1;
    };
    ASSERT_EQ(entries(), 3);
    ASSERT_TRUE(act(QStringLiteral("list item"), m_dir.filePath(QStringLiteral("b.mp3")),
        QStringLiteral("Play")));
    EXPECT_TRUE(testaudio::WaitFor(
        [&] { return QUrl(trackUrl()).toLocalFile() == m_dir.filePath(QStringLiteral("b.mp3")); },
        10000))
        << "playing " << trackUrl().toStdString();
    ASSERT_TRUE(select(QStringLiteral("Playlist"), 0));
    ASSERT_TRUE(focusWindow(QStringLiteral("Playlist")));
    for (const int left : { 2, 1, 0 }) {
        ASSERT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("Delete") }));
        EXPECT_TRUE(testaudio::WaitFor([&] { return entries() == left; }, 5000))
            << entries() << " entries, not " << left;
    }
}

// The seek bar seeks at every change: keys once Tab has given it the focus, and a screen
// reader's value write; the thumb then stays where playback goes on.
TEST_F(RealPlayer, TheSeekBarSeeksByItsKeysAndByAWrittenValue)
{
    const QString track = m_dir.filePath(QStringLiteral("tone.mp3"));
    ASSERT_FALSE(testaudio::MakeToneMp3(track, { .seconds = 200.0 }).isEmpty());
    startPlayer({ track });
    ASSERT_TRUE(waitForStatus(QStringLiteral("Playing")));
    ASSERT_TRUE(focusWindow(QStringLiteral("Zelo")));
    const auto key = [&](const char *name) {
        return xdotool({ QStringLiteral("key"), QString::fromLatin1(name) });
    };
    const auto seekFocused = [&] {
        return shown(QStringLiteral("scroll bar"), QStringLiteral("Seek"))
            .value_or(Accessible {})
            .states.contains(QStringLiteral("focused"));
    };
    for (int tabs = 0; tabs < 12 && !seekFocused(); ++tabs)
        ASSERT_TRUE(key("Tab"));
    ASSERT_TRUE(seekFocused()) << "Tab never reaches the seek bar";
    const auto bar = [&] {
        return atspi(
            { QStringLiteral("value"), QStringLiteral("scroll bar"), QStringLiteral("Seek") })
            .toDouble();
    };

    ASSERT_TRUE(testaudio::WaitFor([&] { return position() >= 2.0; }, 10000));
    ASSERT_TRUE(key("Home"));
    EXPECT_TRUE(testaudio::WaitFor([&] { return position() < 1.5; }, 10000)) << "Home";
    // A page is a tenth of the length, 20 seconds; as on any scroll bar Page Down goes on.
    ASSERT_TRUE(key("Next"));
    EXPECT_TRUE(testaudio::WaitFor([&] { return position() >= 15.0; }, 10000)) << "Page Down";
    const double paged = position();
    ASSERT_TRUE(key("Prior"));
    EXPECT_TRUE(testaudio::WaitFor([&] { return position() < paged - 10.0; }, 10000)) << "Page Up";

    bool ok = false;
    atspi({ QStringLiteral("set-value"), QStringLiteral("scroll bar"), QStringLiteral("Seek"),
              QStringLiteral("100") },
        &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(testaudio::WaitFor([&] { return position() >= 100.0; }, 10000))
        << "the written value did not seek";
    // Once the clock has ticked on, the thumb still shows where it plays.
    EXPECT_TRUE(testaudio::WaitFor([&] { return position() >= 101.2; }, 10000));
    EXPECT_GE(bar(), 100.0);
    EXPECT_LE(std::abs(bar() - position()), 1.5) << bar() << " against " << position();

    // End goes to the end of the track, and the player goes on from there as at any end.
    ASSERT_TRUE(key("End"));
    EXPECT_TRUE(testaudio::WaitFor([&] { return position() >= 199.0 || position() < 5.0; }, 10000))
        << "End stays at " << position();
}

} // namespace
