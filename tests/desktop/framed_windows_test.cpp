// SPDX-License-Identifier: GPL-3.0-or-later
// The real player under a window manager that draws frames (openbox on the display
// ZELO_TEST_WM_DISPLAY of scripts/with-services), at scale 1 and 2: where its windows'
// frames stand, read from the X server, and which window has the focus once opened.
#include "support/outside_program.h"
#include "support/qt_printers.h"
#include "support/test_audio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

const QString kSource = QStringLiteral(ZELO_SOURCE_DIR);
const QString kPlayerBinary
    = qEnvironmentVariable("ZELO_PLAYER_BINARY", QStringLiteral(ZELO_BINARY_DIR "/app/zelo"));
const QString kPython = QStringLiteral("/usr/bin/python3");
const QRect kScreen(0, 0, 1280, 800);

std::string Text(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

struct FramedRow
{
    const char *name;
    int scale;
    // The settings file's text before the start; empty for a first run.
    const char *settings;
    friend void PrintTo(const FramedRow &row, std::ostream *os) { *os << row.name; }
};

class FramedWindows : public ::testing::TestWithParam<FramedRow>
{
protected:
    void SetUp() override
    {
        m_display = qEnvironmentVariable("ZELO_TEST_WM_DISPLAY");
        if (m_display.isEmpty())
            GTEST_SKIP() << "no display with a window manager (run inside scripts/with-services)";
        if (!QFile::exists(kPlayerBinary))
            GTEST_SKIP() << "the player is not built: " << kPlayerBinary.toStdString();
        for (const char *program : { "xdotool", "xwininfo", "xprop", "import" })
            ASSERT_FALSE(testsupport::OutsideProgram(QString::fromLatin1(program)).isEmpty());
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("config/Zelo"))));
    }

    void TearDown() override
    {
        if (!m_player || m_player->state() == QProcess::NotRunning)
            return;
        m_player->terminate();
        if (!m_player->waitForFinished(10000)) {
            m_player->kill();
            m_player->waitForFinished(5000);
        }
    }

    void startPlayer(int scale, const QString &settings)
    {
        QFile conf(m_dir.filePath(QStringLiteral("config/Zelo/Zelo.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(settings.toUtf8());
        conf.close();
        m_scale = scale;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("ZELO_AUDIO_SINK"), QStringLiteral("fakesink sync=true"));
        m_player = std::make_unique<QProcess>();
        m_player->setProcessEnvironment(env);
        m_player->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_player->start(kPlayerBinary, {});
        ASSERT_TRUE(m_player->waitForStarted(5000));
        ASSERT_TRUE(atspi({ QStringLiteral("wait"), QStringLiteral("20") }))
            << "the player never came onto the accessibility bus";
        ASSERT_TRUE(waitForFrame(QStringLiteral("Zelo")).has_value());
    }

    // An outside program on the framed display; its output, or none when it failed.
    [[nodiscard]] std::optional<QString> run(
        const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        if (!process.waitForFinished(20000) || process.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    [[nodiscard]] bool atspi(const QStringList &arguments) const
    {
        return run(kPython,
            QStringList { kSource + QStringLiteral("/tests/desktop/atspi_client.py") } + arguments)
            .has_value();
    }
    [[nodiscard]] bool press(const QString &name) const
    {
        return atspi(
            { QStringLiteral("do"), QStringLiteral("push button"), name, QStringLiteral("Press") });
    }

    // The X window of the player's mapped window with this title.
    [[nodiscard]] QString windowId(const QString &title) const
    {
        const QString tree
            = run(QStringLiteral("xwininfo"), { QStringLiteral("-root"), QStringLiteral("-tree") })
                  .value_or(QString());
        const QRegularExpression line(QStringLiteral("(0x[0-9a-f]+) \"%1\": \\(\"zelo\"")
                                          .arg(QRegularExpression::escape(title)));
        auto matches = line.globalMatch(tree);
        while (matches.hasNext()) {
            const QString id = matches.next().captured(1);
            if (run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id })
                    .value_or(QString())
                    .contains(QStringLiteral("IsViewable")))
                return id;
        }
        return {};
    }

    // The frame of the mapped window with this title in the X server's pixels: its client
    // area grown by the _NET_FRAME_EXTENTS the window manager set; none until it has.
    [[nodiscard]] std::optional<QRect> frame(const QString &title) const
    {
        const QString id = windowId(title);
        if (id.isEmpty())
            return std::nullopt;
        const QString info
            = run(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id }).value_or(QString());
        const auto number = [&info](const char *label) {
            const QRegularExpression pattern(
                QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
            return pattern.match(info).captured(1).toInt();
        };
        const QString extents = run(QStringLiteral("xprop"),
            { QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS") })
                                    .value_or(QString());
        const QRegularExpression four(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"));
        const QRegularExpressionMatch edges = four.match(extents);
        if (!edges.hasMatch())
            return std::nullopt;
        const int left = edges.captured(1).toInt();
        const int right = edges.captured(2).toInt();
        const int top = edges.captured(3).toInt();
        const int bottom = edges.captured(4).toInt();
        return QRect(number("Absolute upper-left X") - left, number("Absolute upper-left Y") - top,
            number("Width") + left + right, number("Height") + top + bottom);
    }
    [[nodiscard]] std::optional<QRect> waitForFrame(const QString &title) const
    {
        std::optional<QRect> found;
        testaudio::WaitFor([&] { return (found = frame(title)).has_value(); }, 10000);
        return found;
    }
    // Waits until the frame of this window stops moving (the player settles it as it
    // is shown).
    [[nodiscard]] std::optional<QRect> settledFrame(const QString &title) const
    {
        std::optional<QRect> last = waitForFrame(title);
        testaudio::WaitFor(
            [&] {
                const std::optional<QRect> now = frame(title);
                const bool still = now == last;
                last = now;
                return still && now.has_value();
            },
            10000);
        return last;
    }

    void screenshot(const QString &name) const
    {
        EXPECT_TRUE(run(QStringLiteral("import"),
            { QStringLiteral("-window"), QStringLiteral("root"), name + QStringLiteral(".png") })
                        .has_value());
    }

    QString m_display;
    QTemporaryDir m_dir;
    int m_scale = 1;
    std::unique_ptr<QProcess> m_player;
};

// The three windows of a first run, opened as a user opens them (PL, then "+" for a file):
// the playlist window's frame just below the main window's, the open-file window's beside
// them, all on the screen. A stored place rules over that.
TEST_P(FramedWindows, FramesStandBesideEachOtherOnTheScreen)
{
    const FramedRow &row = GetParam();
    startPlayer(row.scale, QString::fromLatin1(row.settings));
    const std::optional<QRect> main = settledFrame(QStringLiteral("Zelo"));
    ASSERT_TRUE(press(QStringLiteral("Playlist")));
    const std::optional<QRect> playlist = settledFrame(QStringLiteral("Playlist"));
    ASSERT_TRUE(press(QStringLiteral("Add file")));
    const std::optional<QRect> open = settledFrame(QStringLiteral("Open a file.."));
    screenshot(QStringLiteral("framed_windows_%1").arg(QString::fromLatin1(row.name)));
    ASSERT_TRUE(main && playlist && open) << "a window has no frame";
    for (const QRect &each : { *main, *playlist, *open })
        EXPECT_TRUE(kScreen.contains(each)) << Text(each) << " is not within the screen";

    if (std::string(row.settings).empty()) {
        // Edges lined up within the rounding of half a pixel at twice the scale.
        EXPECT_NEAR(playlist->top(), main->bottom() + 1, row.scale - 1)
            << Text(*playlist) << Text(*main);
        EXPECT_NEAR(playlist->left(), main->left(), row.scale - 1)
            << Text(*playlist) << Text(*main);
        EXPECT_FALSE(playlist->intersects(*main)) << Text(*playlist) << " covers " << Text(*main);
        if (row.scale == 1) {
            EXPECT_FALSE(open->intersects(*main)) << Text(*open) << " covers " << Text(*main);
            EXPECT_FALSE(open->intersects(*playlist))
                << Text(*open) << " covers " << Text(*playlist);
        } else {
            // 640 x 400 logical pixels leave no free place for the open-file window beside
            // the two others at their first-run place: it covers the main window least.
            const QRect covered = open->intersected(*main);
            EXPECT_LE(covered.width() * covered.height(), main->width() * main->height() / 4)
                << Text(*open) << " covers " << Text(*main);
        }
    } else {
        // The stored places, in twips (15 to a pixel) of the frame's corner.
        EXPECT_EQ(main->topLeft(), QPoint(40, 60) * row.scale);
        EXPECT_EQ(playlist->topLeft(), QPoint(200, 150) * row.scale);
        EXPECT_EQ(open->topLeft(), QPoint(20, 130) * row.scale);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, FramedWindows,
    ::testing::Values(FramedRow { "FirstRunScale1", 1, "" }, FramedRow { "FirstRunScale2", 2, "" },
        FramedRow { "StoredScale1", 1,
            "[params]\nleft=600\ntop=900\nleft4=3000\ntop4=2250\nleft3=300\ntop3=1950\n" },
        FramedRow { "StoredScale2", 2,
            "[params]\nleft=600\ntop=900\nleft4=3000\ntop4=2250\nleft3=300\ntop3=1950\n" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

class FramedFocus : public FramedWindows
{
protected:
    // The role and name of the object that has the keyboard focus, as a screen reader
    // hears it.
    [[nodiscard]] QString focused() const
    {
        const QString dump = run(kPython,
            { kSource + QStringLiteral("/tests/desktop/atspi_client.py"), QStringLiteral("dump") })
                                 .value_or(QString());
        for (const QString &line : dump.split(u'\n')) {
            const QStringList cells = line.split(u'\t');
            if (cells.size() == 6 && cells[3].split(u',').contains(QStringLiteral("focused")))
                return cells[1] + u' ' + cells[2];
        }
        return {};
    }
    [[nodiscard]] QString activeWindow() const
    {
        return run(QStringLiteral("xdotool"),
            { QStringLiteral("getactivewindow"), QStringLiteral("getwindowname") })
            .value_or(QString());
    }
    [[nodiscard]] bool key(const char *name) const
    {
        return run(QStringLiteral("xdotool"), { QStringLiteral("key"), QString::fromLatin1(name) })
            .has_value();
    }
    // Waits until this window is active with this object focused in it.
    void expectFocus(const QString &window, const QString &object) const
    {
        EXPECT_TRUE(testaudio::WaitFor(
            [&] { return activeWindow() == window && focused() == object; }, 10000))
            << "active: " << activeWindow().toStdString()
            << ", focused: " << focused().toStdString() << "; wanted " << window.toStdString()
            << ", " << object.toStdString();
    }
};

// A window the user opens is activated with its first control focused, and a window
// opened from another gives the focus back to it when it closes.
TEST_P(FramedFocus, OpenedWindowsTakeTheFocusAndGiveItBack)
{
    startPlayer(GetParam().scale, QString::fromLatin1(GetParam().settings));
    ASSERT_TRUE(press(QStringLiteral("Playlist")));
    expectFocus(QStringLiteral("Playlist"), QStringLiteral("list Playlist"));

    ASSERT_TRUE(press(QStringLiteral("Add file")));
    ASSERT_TRUE(waitForFrame(QStringLiteral("Open a file..")).has_value());
    EXPECT_TRUE(testaudio::WaitFor([&] { return activeWindow() == "Open a file.."; }, 10000));
    ASSERT_TRUE(key("Escape"));
    expectFocus(QStringLiteral("Playlist"), QStringLiteral("list Playlist"));

    ASSERT_TRUE(press(QStringLiteral("Add folder")));
    EXPECT_TRUE(testaudio::WaitFor([&] { return activeWindow() == "Select Directory"; }, 10000))
        << "the folder picker is not active: " << activeWindow().toStdString();
    // It fits the screen, at twice the scale too.
    const std::optional<QRect> picker = settledFrame(QStringLiteral("Select Directory"));
    screenshot(QStringLiteral("folder_picker_%1").arg(QString::fromLatin1(GetParam().name)));
    ASSERT_TRUE(picker.has_value());
    EXPECT_TRUE(kScreen.contains(*picker)) << Text(*picker) << " is not within the screen";
    ASSERT_TRUE(atspi({ QStringLiteral("do"), QStringLiteral("push button"),
        QStringLiteral("Cancel"), QStringLiteral("Press") }));
    expectFocus(QStringLiteral("Playlist"), QStringLiteral("list Playlist"));

    ASSERT_TRUE(press(QStringLiteral("About")));
    expectFocus(
        QStringLiteral("About Zelo"), QStringLiteral("check box Use Alternate Volume Control"));
    ASSERT_TRUE(key("Escape"));
    EXPECT_TRUE(
        testaudio::WaitFor([&] { return windowId(QStringLiteral("About Zelo")).isEmpty(); }, 10000))
        << "Escape does not close About";
}

INSTANTIATE_TEST_SUITE_P(Scales, FramedFocus,
    ::testing::Values(FramedRow { "Scale1", 1, "" }, FramedRow { "Scale2", 2, "" }),
    [](const auto &info) { return std::string(info.param.name); });
