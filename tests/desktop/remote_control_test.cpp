// SPDX-License-Identifier: GPL-3.0-or-later
// What the remote control reads of the player and which command codes, seeks and files it
// sends, without a session bus.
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

// Joins a RemoteControl to two fakes: tests set the player's state in the view and read what was
// asked of the player from the commands.
class RemoteControlTest : public ::testing::Test
{
protected:
    // Sets Playing and Paused, and a graph when loaded.
    void setPlayer(bool playing, bool paused, bool loaded)
    {
        view.state.Playing = playing;
        view.state.Paused = paused;
        // Drops the graph of an earlier call, so a test can go from loaded to not loaded.
        view.state.MediaControl.reset();
        view.state.MediaPosition.reset();
        if (loaded) {
            auto graph = std::make_shared<FakeGraph>(nullptr, &m_failing, 200.0);
            // One object serves both interfaces, which lets RemoteSeek cast MediaControl back to
            // the fake and set the position that is read.
            view.state.MediaControl = graph;
            view.state.MediaPosition = graph;
        }
    }

    // The view and the commands come before the remote because members are built in this order and
    // the remote takes both in its constructor.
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
    // The slot under test as a member pointer, so one test body can drive all the transport calls.
    void (RemoteControl::*call)();
    // The exact codes expected, in order; an empty list means that nothing may be sent.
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

// Runs the same rows with the shutdown flag set and ignores their expected codes: even a call that
// would normally send one must stay silent.
TEST_P(RemoteTransport, SendsNothingOnceThePlayerShutsDown)
{
    const TransportRow &row = GetParam();
    setPlayer(row.playing, row.paused, row.loaded);
    view.shutDown = true;
    (remote.*row.call)();
    EXPECT_TRUE(commands.codes.empty());
}

// Code 11 serves both to pause and to resume. So play sends it only when paused and pause only
// while playing, since a surplus 11 would flip the state the wrong way. playPause sends it
// whenever a track is loaded and falls back to 12 without one.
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
    // Closing is left to the event loop, so the caller gets its reply before the player goes away.
    // Nothing may have been sent at this point.
    EXPECT_TRUE(commands.codes.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(commands.codes, std::vector<std::int16_t> { 1 });
}

TEST_F(RemoteControlTest, RaiseShowsTheMainWindowUntilTheShutdown)
{
    remote.raise();
    EXPECT_EQ(commands.shown, 1);
    view.shutDown = true;
    // The count must stay at 1, because a window may not be brought back during the shutdown.
    remote.raise();
    EXPECT_EQ(commands.shown, 1);
}

TEST_F(RemoteControlTest, PlaybackStatusFollowsPlayingAndPaused)
{
    EXPECT_EQ(remote.playbackStatus(), QStringLiteral("Stopped"));
    setPlayer(true, false, true);
    EXPECT_EQ(remote.playbackStatus(), QStringLiteral("Playing"));
    // A paused track still counts as playing in the player's state, so Paused has to be tested
    // before Playing.
    setPlayer(true, true, true);
    EXPECT_EQ(remote.playbackStatus(), QStringLiteral("Paused"));
}

TEST_F(RemoteControlTest, TheTrackComesFromTheTagUpToItsFirstZero)
{
    // A path alone does not make a track: as long as the view reports nothing loaded, the result
    // is the empty default.
    view.state.SongPath = QStringLiteral("/music/stale.mp3");
    EXPECT_EQ(remote.track(), RemoteTrack {}) << "no track played yet";
    view.loaded = LoadedTrack { 3, QStringLiteral("/music/a b#1.mp3"), QStringLiteral("a b#1.mp3"),
        true, false };
    view.state.SongLen = 2.5;
    // The text is cut at the first zero, which drops the x, and then trimmed of blanks on both
    // sides.
    view.state.CurrentTag.Title = QStringLiteral(" Back In Black ") + QChar(0) + u'x';
    // Tag fields have a fixed width of 30 and may be padded with blanks or, like the album below,
    // with zeros. Neither padding may reach the caller.
    view.state.CurrentTag.Artist = QStringLiteral("AC/DC").leftJustified(30, u' ');
    view.state.CurrentTag.Album = QString(30, QChar(0));
    const RemoteTrack track = remote.track();
    EXPECT_EQ(track.trackId, QStringLiteral("/org/zelo/track/3"));
    EXPECT_EQ(track.title, QStringLiteral("Back In Black"));
    EXPECT_EQ(track.artists, QStringList { QStringLiteral("AC/DC") });
    EXPECT_TRUE(track.album.isEmpty());
    // The player counts in seconds and the remote in microseconds, so 2.5 becomes 2500000.
    EXPECT_EQ(track.lengthUs, 2500000);
    // The blank and the # must be escaped; a bare # would begin a fragment and cut the path short.
    EXPECT_EQ(track.url, QStringLiteral("file:///music/a%20b%231.mp3"));
}

// One state of the track taken last, with the title and length the remote should report for it.
struct LoadedRow
{
    const char *name;
    // What the player knows of the track it took last.
    bool tagRead;
    bool failed;
    double songLen;
    const char *title;
    std::int64_t lengthUs;
};

void PrintTo(const LoadedRow &row, std::ostream *out)
{
    *out << row.name;
}

class RemoteLoadedTrack : public RemoteControlTest, public ::testing::WithParamInterface<LoadedRow>
{
};

// CurrentTag still holds an earlier track's tag; only a tag read from this file names it.
TEST_P(RemoteLoadedTrack, NamesTheFileWithoutAnotherTracksTag)
{
    const LoadedRow &row = GetParam();
    // Leaves an earlier track's tag in place. Rows without a tag read must not show any of it.
    view.state.CurrentTag.Title = QStringLiteral("Old Title");
    view.state.CurrentTag.Artist = QStringLiteral("Old Artist");
    view.state.CurrentTag.Album = QStringLiteral("Old Album");
    // A tag that was read but holds only blanks trims to nothing, so the title must come from the
    // file name here too.
    if (row.tagRead) {
        view.state.CurrentTag.Title = QString(30, u' ');
        view.state.CurrentTag.Artist = QString(30, u' ');
        view.state.CurrentTag.Album = QString(30, u' ');
    }
    view.state.SongLen = row.songLen;
    view.loaded = LoadedTrack { 2, QStringLiteral("/music/02-Next_Song.mp3"),
        QStringLiteral("02-Next_Song.mp3"), row.tagRead, row.failed };
    const RemoteTrack track = remote.track();
    // For a track that plays, the number, the underscore and the extension go, so
    // "02-Next_Song.mp3" becomes "Next Song". A track that failed keeps its plain file name.
    EXPECT_EQ(track.title, QString::fromLatin1(row.title));
    EXPECT_TRUE(track.artists.isEmpty());
    EXPECT_TRUE(track.album.isEmpty());
    // 61.25 seconds give 61250000. A failed track reports 0 whatever length is stored, and so does
    // an infinite length, which no integer can hold.
    EXPECT_EQ(track.lengthUs, row.lengthUs);
    EXPECT_EQ(track.trackId, QStringLiteral("/org/zelo/track/2"));
    EXPECT_EQ(track.url, QStringLiteral("file:///music/02-Next_Song.mp3"));
}

INSTANTIATE_TEST_SUITE_P(RemoteControl, RemoteLoadedTrack,
    ::testing::Values(LoadedRow { "NoTagReadPlays", false, false, 61.25, "Next Song", 61'250'000 },
        LoadedRow { "NoTagReadFails", false, true, 61.25, "02-Next_Song.mp3", 0 },
        LoadedRow { "BlankTagPlays", true, false, 12.5, "Next Song", 12'500'000 },
        LoadedRow { "BlankTagFails", true, true, 12.5, "02-Next_Song.mp3", 0 },
        LoadedRow { "UnknownLength", true, false, std::numeric_limits<double>::infinity(),
            "Next Song", 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RemoteControlTest, SeekedAndLengthChangesOffTheBusAreHarmless)
{
    // Without the bus nothing is sent; hearing them must still be harmless.
    ASSERT_NE(view.watcher, nullptr);
    view.watcher->durationChanged();
    view.watcher->seeked(12.5);
    EXPECT_FALSE(remote.service().running());
}

struct SeekRow
{
    // Used as the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    // The graph's position, or no graph at all when negative.
    double now;
    // seekBy this offset, or setPosition to it when absolute.
    std::int64_t us;
    bool absolute;
    // The track id setPosition names ("" for the loaded track's).
    const char *trackId;
    // The whole seconds handed to the player, or an empty list when the seek must be dropped.
    std::vector<std::int32_t> positions;
};

void PrintTo(const SeekRow &row, std::ostream *out)
{
    *out << row.name;
}

class RemoteSeek : public RemoteControlTest, public ::testing::WithParamInterface<SeekRow>
{
};

TEST_P(RemoteSeek, AsksForPlayFromInWholeSeconds)
{
    const SeekRow &row = GetParam();
    // A negative position stands for no graph, and then the player is not playing either.
    setPlayer(row.now >= 0, false, row.now >= 0);
    // The cast holds because setPlayer stores a FakeGraph there; it is skipped when there is no
    // graph to cast.
    if (row.now >= 0)
        std::static_pointer_cast<FakeGraph>(view.state.MediaControl)->position = row.now;
    view.loaded
        = LoadedTrack { 4, QStringLiteral("/music/a.mp3"), QStringLiteral("a.mp3"), true, false };
    if (row.absolute) {
        // Asking the remote for the id makes it match the loaded track. A row that names its own
        // id tests the mismatch instead.
        const QString id
            = *row.trackId != '\0' ? QString::fromLatin1(row.trackId) : remote.track().trackId;
        remote.setPosition(id, row.us);
    } else {
        remote.seekBy(row.us);
    }
    EXPECT_EQ(commands.positions, row.positions);
}

// A relative seek adds to the position and then rounds: 12.3 + 5.4 = 17.7 gives 18. 3 - 10 gives
// -7, passed on without clamping. An absolute one ignores the current 50 and rounds 10.4 down to
// 10.
INSTANTIATE_TEST_SUITE_P(RemoteControl, RemoteSeek,
    ::testing::Values(SeekRow { "Forward", 12, 5'000'000, false, "", { 17 } },
        SeekRow { "ForwardRoundsToWholeSeconds", 12.3, 5'400'000, false, "", { 18 } },
        SeekRow { "BackPastTheStartIsLeftToPlayFrom", 3, -10'000'000, false, "", { -7 } },
        SeekRow { "WithoutAGraphNothing", -1, 5'000'000, false, "", {} },
        SeekRow { "SetPosition", 50, 10'400'000, true, "", { 10 } },
        SeekRow {
            "SetPositionOfAnotherTrackNothing", 50, 10'000'000, true, "/org/zelo/track/999", {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RemoteControlTest, SeeksOnceThePlayerShutsDownDoNothing)
{
    setPlayer(true, false, true);
    view.loaded
        = LoadedTrack { 1, QStringLiteral("/music/a.mp3"), QStringLiteral("a.mp3"), true, false };
    // Taken before the shutdown, so setPosition gets the matching id and only the shutdown can be
    // the reason that it does nothing.
    const QString id = remote.track().trackId;
    view.shutDown = true;
    remote.seekBy(5'000'000);
    remote.setPosition(id, 5'000'000);
    EXPECT_TRUE(commands.positions.empty());
}

struct UriRow
{
    const char *name;
    const char *uri;
    // The file handed to the player, or empty when none may be.
    const char *opened;
};

void PrintTo(const UriRow &row, std::ostream *out)
{
    *out << row.name;
}

class RemoteOpenUri : public RemoteControlTest, public ::testing::WithParamInterface<UriRow>
{
};

TEST_P(RemoteOpenUri, HandsLocalFilesOverAfterTheCallIsAnswered)
{
    const UriRow &row = GetParam();
    remote.openUri(QString::fromUtf8(row.uri));
    EXPECT_TRUE(commands.opened.empty()) << "handed over before the call was answered";
    QCoreApplication::processEvents();
    // Each accepted URI hands over one list with one file; a refused one leaves no entry at all,
    // not an empty list.
    std::vector<QStringList> expected;
    if (*row.opened != '\0')
        expected.push_back({ QString::fromUtf8(row.opened) });
    EXPECT_EQ(commands.opened, expected);
}

// The %20 must arrive as a blank. Web addresses, plain text, a file URI without an absolute path
// and an empty string are all refused without a word to the player.
INSTANTIATE_TEST_SUITE_P(RemoteControl, RemoteOpenUri,
    ::testing::Values(UriRow { "File", "file:///music/a%20b.mp3", "/music/a b.mp3" },
        UriRow { "Web", "https://example.com/a.mp3", "" }, UriRow { "NotAUri", "just text", "" },
        UriRow { "RelativeFile", "file:a.mp3", "" }, UriRow { "Empty", "", "" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RemoteControlTest, OpenUriAfterTheShutdownHandsNothingOver)
{
    remote.openUri(QStringLiteral("file:///music/a.mp3"));
    ASSERT_NE(view.watcher, nullptr);
    // The first file is still waiting for the event loop when the player goes, so the shutdown
    // must cancel it. The second is asked for afterwards and must be refused outright.
    view.watcher->playerShutDown();
    QCoreApplication::processEvents();
    remote.openUri(QStringLiteral("file:///music/b.mp3"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(commands.opened.empty());
}

struct VolumeRow
{
    double volume;
    // The bar positions sent to the player, or an empty list when the bar must not move.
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

// The volume is multiplied by 100, rounded and held within 0 to 100: 0.555 gives 56, 2.0 gives 100
// and -1.0 gives 0. NaN has no place in that range, so the bar stays where it is.
INSTANTIATE_TEST_SUITE_P(RemoteControl, RemoteVolume,
    ::testing::Values(VolumeRow { 0.37, { 37 } }, VolumeRow { 0.555, { 56 } },
        VolumeRow { 2.0, { 100 } }, VolumeRow { -1.0, { 0 } }, VolumeRow { std::nan(""), {} }));

TEST_F(RemoteControlTest, VolumeIsTheBarOverAHundredUntilThePlayerIsGone)
{
    view.bar = 37;
    EXPECT_DOUBLE_EQ(remote.volume(), 0.37);
    ASSERT_NE(view.watcher, nullptr);
    // Here the event alone tells the remote that the player is gone; the view still holds bar 37
    // and its shutDown flag is not set. From now on the remote must answer with defaults and send
    // nothing.
    view.watcher->playerShutDown();
    EXPECT_DOUBLE_EQ(remote.volume(), 0.0);
    EXPECT_EQ(remote.playbackStatus(), QStringLiteral("Stopped"));
    remote.setVolume(0.5);
    remote.next();
    EXPECT_TRUE(commands.bars.empty());
    EXPECT_TRUE(commands.codes.empty());
}

} // namespace
