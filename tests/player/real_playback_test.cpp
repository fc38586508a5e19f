// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driving real GStreamer graphs, into a PulseAudio null sink where the
// sound itself is checked.
#include "form1_fixture.h"
#include "platform/fixed_seed_random.h"
#include "platform/gst_graph_factory.h"
#include "support/engine_events.h"
#include "support/test_audio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class RealPlayback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testaudio::PulseAvailable())
            GTEST_SKIP() << "no PulseAudio server";
        // The volume tests leave the sinks where they set them.
        ASSERT_TRUE(testaudio::ResetSinks());
        ASSERT_TRUE(dir.isValid());
    }

    std::unique_ptr<Form1> makePlayer(IGraphFactory &graphs)
    {
        return std::make_unique<Form1>(
            Form1Services { settings, graphs, random, messages, folders, nullptr });
    }

    QString tone(const QString &name, double seconds)
    {
        testaudio::ToneSpec spec;
        spec.seconds = seconds;
        QString path = testaudio::MakeToneMp3(dir.filePath(name), spec);
        EXPECT_FALSE(path.isEmpty()) << "sox or lame failed";
        return path;
    }

    static void select(Form1 &player, const QString &path)
    {
        const QFileInfo info(path);
        player.setSelection(info.absolutePath(), info.fileName());
    }

    // Waits until the engine has opened the track and the player plays it.
    static bool opened(Form1 &player)
    {
        return testaudio::WaitFor(
            [&] { return player.state.Playing && player.state.SongLen > 0; }, 10000);
    }

    QTemporaryDir dir;
    MemorySettings settings;
    FixedSeedRandom random;
    FakeMessageBox messages;
    FakeFolderPicker folders;
};

TEST_F(RealPlayback, TheToneIsHeardPausedResumedMovedAndStopped)
{
    FilgraphManagerFactory graphs(QStringLiteral("pulsesink device=out0"));
    auto player = makePlayer(graphs);
    const QString path = tone(QStringLiteral("tone.mp3"), 8.0);
    select(*player, path);
    player->PlayIt();
    ASSERT_TRUE(player->state.Playing) << player->state.titre.toStdString();
    // The length comes when the engine has opened the file.
    ASSERT_TRUE(opened(*player)) << player->state.titre.toStdString();
    EXPECT_NEAR(player->state.SongLen, 8.0, 0.2);

    // An idle null sink starts with a long latency: wait until the stream really flows.
    const auto playedPast = [&](double seconds) {
        return testaudio::WaitFor(
            [&] { return player->state.MediaPosition->CurrentPosition() > seconds; }, 5000);
    };
    ASSERT_TRUE(playedPast(0.5));
    EXPECT_GT(testaudio::RecordRms(QStringLiteral("out0"), 1500), 0.05);
    player->PauseIt();
    testaudio::WaitFor([] { return false; }, 400);
    const double held = player->state.MediaPosition->CurrentPosition();
    EXPECT_LT(testaudio::RecordRms(QStringLiteral("out0"), 1000), 0.01);
    EXPECT_NEAR(player->state.MediaPosition->CurrentPosition(), held, 0.05);

    player->PauseIt();
    ASSERT_TRUE(playedPast(held + 0.3));
    EXPECT_GT(testaudio::RecordRms(QStringLiteral("out0"), 1000), 0.05);
    player->PlayFrom(5);
    EXPECT_NEAR(player->state.MediaPosition->CurrentPosition(), 5.0, 0.3);

    player->StopIt();
    testaudio::WaitFor([] { return false; }, 300);
    EXPECT_LT(testaudio::RecordRms(QStringLiteral("out0"), 800), 0.01);
    EXPECT_FALSE(player->state.MediaControl);
}

TEST_F(RealPlayback, APlaylistOfThreeAdvancesByItselfAndStopsAfterTheLast)
{
    FilgraphManagerFactory graphs(QStringLiteral("fakesink sync=true"));
    auto player = makePlayer(graphs);
    const double seconds = 2.0;
    QStringList entries;
    for (const char *name : { "one.mp3", "two.mp3", "three.mp3" })
        entries.append(tone(QString::fromLatin1(name), seconds));
    player->form4().store().appendMany(entries);
    QElapsedTimer clock;
    clock.start();
    player->gotrack(0);
    ASSERT_TRUE(player->state.Playing);
    for (int next = 1; next < 3; ++next) {
        const qint64 started = clock.elapsed();
        ASSERT_TRUE(testaudio::WaitFor([&] { return player->state.curtrack == next; }, 8000))
            << "no advance to entry " << next;
        EXPECT_TRUE(player->state.Playing);
        EXPECT_EQ(player->state.SongPath, entries.at(next));
        // The clock notices the end within about a second of it.
        EXPECT_LT(clock.elapsed() - started, static_cast<qint64>(seconds * 1000) + 1600);
    }
    ASSERT_TRUE(testaudio::WaitFor([&] { return !player->state.Playing; }, 8000));
    EXPECT_EQ(player->state.curtrack, 2);
    EXPECT_FALSE(player->state.MediaControl);
}

TEST_F(RealPlayback, TheNextEntryFollowsInTheSameGraphWithoutAGap)
{
    FilgraphManagerFactory graphs;
    auto player = makePlayer(graphs);
    const QStringList entries { tone(QStringLiteral("first.mp3"), 2.0),
        tone(QStringLiteral("second.mp3"), 2.0) };
    player->form4().store().appendMany(entries);
    player->gotrack(0);
    ASSERT_TRUE(opened(*player));
    const std::shared_ptr<IMediaControl> graph = player->state.MediaControl;
    // Recorded from the first track's sound to the end of the second.
    const int quietMs = testaudio::RecordLongestQuietMs(
        QStringLiteral("out0"), 15000, [&] { return player->state.MediaControl != nullptr; });
    EXPECT_GE(quietMs, 0) << "nothing recorded";
    EXPECT_LE(quietMs, 20) << "a gap at the join";
    EXPECT_EQ(player->state.curtrack, 1);
    EXPECT_EQ(player->state.SongPath, entries.at(1));
    EXPECT_EQ(player->loadedTrack().path, entries.at(1));
    EXPECT_FALSE(player->state.Playing);
    // The second track played in the first one's graph: the join changed no graph.
    EXPECT_EQ(graph.use_count(), 1);
}

TEST_F(RealPlayback, TheJoinSwitchesTheTrackAndThePositionCountsFromItsStart)
{
    FilgraphManagerFactory graphs(QStringLiteral("fakesink sync=true"));
    auto player = makePlayer(graphs);
    const QStringList entries { tone(QStringLiteral("a.mp3"), 1.5),
        tone(QStringLiteral("b.mp3"), 3.0) };
    player->form4().store().appendMany(entries);
    player->gotrack(0);
    ASSERT_TRUE(opened(*player));
    IMediaControl *const graph = player->state.MediaControl.get();
    ASSERT_TRUE(testaudio::WaitFor([&] { return player->state.curtrack == 1; }, 10000));
    EXPECT_EQ(player->state.MediaControl.get(), graph);
    EXPECT_NEAR(player->state.SongLen, 3.0, 0.1);
    EXPECT_LT(player->state.MediaPosition->CurrentPosition(), 1.0);
    // Pause and seek work on the new track.
    player->PauseIt();
    player->PlayFrom(2);
    ASSERT_TRUE(testaudio::WaitFor(
        [&] {
            return FilgraphManagerFactory::Idle(
                dynamic_cast<IMediaGraph &>(*player->state.MediaControl));
        },
        10000));
    EXPECT_NEAR(player->state.MediaPosition->CurrentPosition(), 2.0, 0.05);
    player->PauseIt();
    ASSERT_TRUE(testaudio::WaitFor([&] { return !player->state.Playing; }, 10000));
    EXPECT_EQ(player->state.curtrack, 1);
}

TEST_F(RealPlayback, ASeekInTheLastSecondStaysInTheTrackHeardAndTheJoinFollowsLater)
{
    // The sound server's sink keeps a second of sound ahead: the next file is taken in
    // about that long before the end.
    FilgraphManagerFactory graphs;
    auto player = makePlayer(graphs);
    const QStringList entries { tone(QStringLiteral("a.mp3"), 3.0),
        tone(QStringLiteral("b.mp3"), 2.0) };
    player->form4().store().appendMany(entries);
    player->gotrack(0);
    ASSERT_TRUE(opened(*player));
    const auto position = [&] {
        return player->state.MediaPosition ? player->state.MediaPosition->CurrentPosition() : -1.0;
    };
    ASSERT_TRUE(testaudio::WaitFor([&] { return position() >= 2.4; }, 10000));
    ASSERT_EQ(player->state.curtrack, 0);
    player->PlayFrom(1);
    // Back in the first track, which plays on from there.
    EXPECT_TRUE(testaudio::WaitFor(
        [&] {
            const double at = position();
            return at > 1.2 && at < 2.0;
        },
        10000));
    EXPECT_EQ(player->state.curtrack, 0);
    ASSERT_TRUE(testaudio::WaitFor([&] { return player->state.curtrack == 1; }, 10000));
    EXPECT_EQ(player->state.SongPath, entries.at(1));
    EXPECT_LT(player->state.MediaPosition->CurrentPosition(), 1.0);
}

// A next entry that cannot follow: the player reports it and goes on with the one after.
struct FailingNext
{
    const char *name;
    QByteArray content;
    friend void PrintTo(const FailingNext &row, std::ostream *os) { *os << row.name; }
};

class RealFailingNext : public RealPlayback, public ::testing::WithParamInterface<FailingNext>
{
};

TEST_P(RealFailingNext, IsReportedAndTheAdvanceGoesOnToTheNextPlayableEntry)
{
    FilgraphManagerFactory graphs(QStringLiteral("fakesink sync=true"));
    auto player = makePlayer(graphs);
    const QString bad = dir.filePath(QString::fromLatin1(GetParam().name));
    if (!GetParam().content.isNull()) {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().content);
    }
    const QStringList entries { tone(QStringLiteral("a.mp3"), 1.0), bad,
        tone(QStringLiteral("c.mp3"), 1.0) };
    player->form4().store().appendMany(entries);
    bool reported = false;
    QObject::connect(player.get(), &Form1::playbackChanged, player.get(), [&] {
        reported = reported || player->state.titre.startsWith(QStringLiteral("Cannot play "));
    });
    player->gotrack(0);
    ASSERT_TRUE(opened(*player));
    ASSERT_TRUE(testaudio::WaitFor([&] { return player->state.curtrack == 2; }, 15000));
    EXPECT_TRUE(reported);
    EXPECT_EQ(player->state.SongPath, entries.at(2));
    EXPECT_TRUE(player->state.Playing);
}

INSTANTIATE_TEST_SUITE_P(Files, RealFailingNext,
    ::testing::Values(FailingNext { "text.mp3", QByteArray("this is not audio\n").repeated(40) },
        FailingNext { "missing.mp3", QByteArray() }));

struct BadInput
{
    const char *name;
    QByteArray content;
};

TEST_F(RealPlayback, BadFilesAreReportedAndThePlayerGoesOn)
{
    FilgraphManagerFactory graphs(QStringLiteral("fakesink sync=true"));
    auto player = makePlayer(graphs);
    const QString good = tone(QStringLiteral("good.mp3"), 2.0);
    QFile full(good);
    ASSERT_TRUE(full.open(QIODevice::ReadOnly));
    const QByteArray mp3 = full.readAll();
    const BadInput inputs[] = { { "empty.mp3", QByteArray() },
        { "text.mp3", QByteArray("this is not audio\n").repeated(40) },
        { "garbage.mp3", QByteArray(4096, '\x5a') } };
    QStringList bad;
    for (const BadInput &input : inputs) {
        QFile file(dir.filePath(QString::fromLatin1(input.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(input.content);
        bad.append(file.fileName());
    }
    bad.append(dir.filePath(QStringLiteral("missing.mp3")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.mp3")));
    bad.append(dir.filePath(QStringLiteral("folder.mp3")));
    for (const QString &path : bad) {
        QElapsedTimer clock;
        clock.start();
        select(*player, path);
        player->PlayIt();
        // The failure arrives when the engine reports it.
        EXPECT_TRUE(testaudio::WaitFor([&] { return !player->state.Playing; }, 10000))
            << path.toStdString();
        EXPECT_TRUE(player->state.titre.startsWith(QStringLiteral("Cannot play ")))
            << player->state.titre.toStdString();
        EXPECT_LT(clock.elapsed(), 10000);
        select(*player, good);
        player->PlayIt();
        EXPECT_TRUE(opened(*player)) << "after " << path.toStdString();
    }
    // A file cut short plays what it holds.
    QFile cut(dir.filePath(QStringLiteral("cut.mp3")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(mp3.left(mp3.size() / 2));
    cut.close();
    select(*player, cut.fileName());
    player->PlayIt();
    EXPECT_TRUE(opened(*player));
    EXPECT_TRUE(messages.shown.isEmpty());
}

} // namespace
