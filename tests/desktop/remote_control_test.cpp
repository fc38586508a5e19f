// SPDX-License-Identifier: GPL-3.0-or-later
// What the remote control reads of the player and which command codes it sends, without a
// session bus.
#include "desktop/remote_control.h"

#include "fakes/fake_graph.h"
#include "fakes/fake_player_commands.h"
#include "fakes/fake_player_view.h"
#include "support/qt_printers.h"

#include <QCoreApplication>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

class RemoteControlTest : public ::testing::Test
{
protected:
    // Sets Playing and Paused, and a graph when loaded.
    void setPlayer(bool playing, bool paused, bool loaded)
    {
        view.state.Playing = playing;
        view.state.Paused = paused;
        view.state.MediaControl.reset();
        view.state.MediaPosition.reset();
        if (loaded) {
            auto graph = std::make_shared<FakeGraph>(nullptr, &m_failing, 200.0);
            view.state.MediaControl = graph;
            view.state.MediaPosition = graph;
        }
    }

    FakePlayerView view;
    FakePlayerCommands commands;
    RemoteControl remote { view, commands };

private:
    QSet<QString> m_failing;
};

struct TransportRow
{
    const char *name;
    bool playing;
    bool paused;
    bool loaded;
    void (RemoteControl::*call)();
    std::vector<std::int16_t> codes;
};

void PrintTo(const TransportRow &row, std::ostream *out)
{
    *out << row.name;
}

class RemoteTransport : public RemoteControlTest, public ::testing::WithParamInterface<TransportRow>
{
};

TEST_P(RemoteTransport, SendsTheMainWindowsCommandCode)
{
    const TransportRow &row = GetParam();
    setPlayer(row.playing, row.paused, row.loaded);
    (remote.*row.call)();
    EXPECT_EQ(commands.codes, row.codes);
}

TEST_P(RemoteTransport, SendsNothingOnceThePlayerShutsDown)
{
    const TransportRow &row = GetParam();
    setPlayer(row.playing, row.paused, row.loaded);
    view.shutDown = true;
    (remote.*row.call)();
    EXPECT_TRUE(commands.codes.empty());
}

INSTANTIATE_TEST_SUITE_P(RemoteControl, RemoteTransport,
    ::testing::Values(
        TransportRow { "PlayWhenStoppedPlays", false, false, false, &RemoteControl::play, { 12 } },
        TransportRow { "PlayWhenPausedResumes", true, true, true, &RemoteControl::play, { 11 } },
        TransportRow { "PlayWhilePlayingDoesNothing", true, false, true, &RemoteControl::play, {} },
        TransportRow {
            "PauseWhilePlayingPauses", true, false, true, &RemoteControl::pause, { 11 } },
        TransportRow { "PauseWhenPausedDoesNothing", true, true, true, &RemoteControl::pause, {} },
        TransportRow {
            "PauseWhenStoppedDoesNothing", false, false, false, &RemoteControl::pause, {} },
        TransportRow { "PlayPauseWithATrackLoadedPauses", true, true, true,
            &RemoteControl::playPause, { 11 } },
        TransportRow {
            "PlayPauseWithoutATrackPlays", false, false, false, &RemoteControl::playPause, { 12 } },
        TransportRow { "Stop", true, false, true, &RemoteControl::stop, { 10 } },
        TransportRow { "Next", false, false, false, &RemoteControl::next, { 8 } },
        TransportRow { "Previous", false, false, false, &RemoteControl::previous, { 7 } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RemoteControlTest, QuitClosesThePlayerAfterTheCallIsAnswered)
{
    remote.quit();
    EXPECT_TRUE(commands.codes.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(commands.codes, std::vector<std::int16_t> { 1 });
}

TEST_F(RemoteControlTest, RaiseShowsTheMainWindowUntilTheShutdown)
{
    remote.raise();
    EXPECT_EQ(commands.shown, 1);
    view.shutDown = true;
    remote.raise();
    EXPECT_EQ(commands.shown, 1);
}

TEST_F(RemoteControlTest, PlaybackStatusFollowsPlayingAndPaused)
{
    EXPECT_EQ(remote.playbackStatus(), QStringLiteral("Stopped"));
    setPlayer(true, false, true);
    EXPECT_EQ(remote.playbackStatus(), QStringLiteral("Playing"));
    setPlayer(true, true, true);
    EXPECT_EQ(remote.playbackStatus(), QStringLiteral("Paused"));
}

TEST_F(RemoteControlTest, TheTrackComesFromTheTagUpToItsFirstZero)
{
    EXPECT_EQ(remote.track(), RemoteTrack {}) << "no track played yet";
    view.state.SongPath = QStringLiteral("/music/a b#1.mp3");
    view.state.SongLen = 2.5;
    view.state.titre = QStringLiteral("  composed title ");
    view.state.CurrentTag.Title = QStringLiteral(" Back In Black ") + QChar(0) + u'x';
    view.state.CurrentTag.Artist = QStringLiteral("AC/DC").leftJustified(30, u' ');
    view.state.CurrentTag.Album = QString(30, QChar(0));
    const RemoteTrack track = remote.track();
    EXPECT_EQ(track.trackId, QStringLiteral("/org/zelo/track/0"));
    EXPECT_EQ(track.title, QStringLiteral("Back In Black"));
    EXPECT_EQ(track.artists, QStringList { QStringLiteral("AC/DC") });
    EXPECT_TRUE(track.album.isEmpty());
    EXPECT_EQ(track.lengthUs, 2500000);
    EXPECT_EQ(track.url, QStringLiteral("file:///music/a%20b%231.mp3"));
}

TEST_F(RemoteControlTest, AnUntaggedTrackIsNamedByItsTitleAndNumberedAsItStarts)
{
    view.state.SongPath = QStringLiteral("/music/a.mp3");
    view.state.titre = QStringLiteral("  a title  ");
    view.state.CurrentTag.Title = QString(30, u' ');
    view.state.SongLen = std::numeric_limits<double>::infinity();
    ASSERT_NE(view.watcher, nullptr);
    view.watcher->trackChanged();
    view.watcher->trackChanged();
    const RemoteTrack track = remote.track();
    EXPECT_EQ(track.title, QStringLiteral("a title"));
    EXPECT_TRUE(track.artists.isEmpty());
    EXPECT_EQ(track.lengthUs, 0);
    EXPECT_EQ(track.trackId, QStringLiteral("/org/zelo/track/2"));
}

struct VolumeRow
{
    double volume;
    std::vector<int> bars;
};

class RemoteVolume : public RemoteControlTest, public ::testing::WithParamInterface<VolumeRow>
{
};

TEST_P(RemoteVolume, MovesTheVolumeBarWithinItsRange)
{
    remote.setVolume(GetParam().volume);
    EXPECT_EQ(commands.bars, GetParam().bars);
}

INSTANTIATE_TEST_SUITE_P(RemoteControl, RemoteVolume,
    ::testing::Values(VolumeRow { 0.37, { 37 } }, VolumeRow { 0.555, { 56 } },
        VolumeRow { 2.0, { 100 } }, VolumeRow { -1.0, { 0 } }, VolumeRow { std::nan(""), {} }));

TEST_F(RemoteControlTest, VolumeIsTheBarOverAHundredUntilThePlayerIsGone)
{
    view.bar = 37;
    EXPECT_DOUBLE_EQ(remote.volume(), 0.37);
    ASSERT_NE(view.watcher, nullptr);
    view.watcher->playerShutDown();
    EXPECT_DOUBLE_EQ(remote.volume(), 0.0);
    EXPECT_EQ(remote.playbackStatus(), QStringLiteral("Stopped"));
    remote.setVolume(0.5);
    remote.next();
    EXPECT_TRUE(commands.bars.empty());
    EXPECT_TRUE(commands.codes.empty());
}

} // namespace
