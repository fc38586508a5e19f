// SPDX-License-Identifier: GPL-3.0-or-later
// Playing real MP3 tones through the engine: timing, seeking, rate, the end of the
// stream and the sound that reaches PulseAudio.
#include "platform/gst_graph_factory.h"
#include "support/engine_events.h"
#include "support/test_audio.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace {

const QString kFakeSink = QStringLiteral("fakesink sync=true");
using enginetest::kBoundMs;
// One MPEG-1 layer III frame at 44.1 kHz.
constexpr double kFrame = 1152.0 / 44100.0;

class FilgraphManagerPlayback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_tone = testaudio::MakeToneMp3(
            m_dir.filePath(QStringLiteral("tone.mp3")), testaudio::ToneSpec { .seconds = 2.0 });
        ASSERT_FALSE(m_tone.isEmpty()) << "sox or lame missing";
    }

    // A graph that has opened path and reported it; nullptr (and a failure) otherwise.
    std::shared_ptr<IMediaGraph> Rendered(const QString &path, const QString &sink = kFakeSink)
    {
        std::shared_ptr<IMediaGraph> graph = FilgraphManagerFactory(sink).CreateGraph();
        m_events.emplace_back();
        if (graph && !enginetest::Render(*graph, path, m_events.back())) {
            ADD_FAILURE() << "RenderFile failed: " << m_events.back().reason.toStdString();
            return nullptr;
        }
        return graph;
    }
    // What the graph made last reported.
    [[nodiscard]] const RecordedEvents &events() const { return m_events.back(); }

    static bool AdvancesPast(IMediaGraph &graph, double seconds)
    {
        return testaudio::WaitFor([&] { return graph.CurrentPosition() > seconds; }, kBoundMs);
    }

    // Plays to the end, checking that no read before it reaches the duration.
    void PlayToEnd(IMediaGraph &graph)
    {
        bool early = false;
        const bool ended = testaudio::WaitFor(
            [&] {
                const double position = graph.CurrentPosition();
                if (position == graph.Duration())
                    return true;
                early = early || position > graph.Duration();
                return events().failed;
            },
            kBoundMs);
        ASSERT_TRUE(ended);
        EXPECT_FALSE(events().failed) << events().reason.toStdString();
        EXPECT_FALSE(early) << "a position beyond the duration was read before the end";
    }

    // Each graph's listener outlives the graph.
    std::deque<RecordedEvents> m_events;
    QTemporaryDir m_dir;
    QString m_tone;
};

TEST_F(FilgraphManagerPlayback, RendersTonePausedAtStartWithItsDuration)
{
    auto graph = Rendered(m_tone);
    ASSERT_TRUE(graph);
    EXPECT_NEAR(graph->Duration(), 2.0, 0.1);
    EXPECT_NEAR(graph->CurrentPosition(), 0.0, kFrame);
    EXPECT_FALSE(events().failed);
    EXPECT_TRUE(events().reason.isEmpty());
}

TEST_F(FilgraphManagerPlayback, PositionAdvancesWhilePlayingAndStandsStillWhilePaused)
{
    auto graph = Rendered(m_tone);
    ASSERT_TRUE(graph);
    graph->Run();
    ASSERT_TRUE(AdvancesPast(*graph, 0.3));

    graph->Pause();
    const double held = graph->CurrentPosition();
    EXPECT_GT(held, 0.3);
    EXPECT_FALSE(testaudio::WaitFor([&] { return graph->CurrentPosition() != held; }, 600));

    graph->Run();
    EXPECT_TRUE(AdvancesPast(*graph, held + 0.2));
}

TEST_F(FilgraphManagerPlayback, SeekLandsWithinOneFrameWhetherPausedOrPlaying)
{
    auto graph = Rendered(m_tone);
    ASSERT_TRUE(graph);
    for (const double target : { 1.25, 0.5, 0.0, 1.9 }) {
        graph->SetCurrentPosition(target);
        ASSERT_TRUE(enginetest::Settle(*graph));
        EXPECT_NEAR(graph->CurrentPosition(), target, kFrame) << "paused, target " << target;
    }

    graph->Run();
    graph->SetCurrentPosition(1.0);
    ASSERT_TRUE(enginetest::Settle(*graph));
    const double landed = graph->CurrentPosition();
    EXPECT_GE(landed, 1.0 - kFrame);
    EXPECT_LT(landed, 1.5);
    EXPECT_TRUE(AdvancesPast(*graph, landed + 0.1));
}

TEST_F(FilgraphManagerPlayback, ADragOfManySeeksLandsOnTheNewestTarget)
{
    auto graph = Rendered(m_tone);
    ASSERT_TRUE(graph);
    graph->Run();
    // Steps of a drag come faster than a seek settles: each reads as its own target at
    // once, and only the newest has to be carried out. On a busy machine a seek may have
    // landed and played on a little before it is read, never an older step's place.
    for (int step = 1; step <= 20; ++step) {
        graph->SetCurrentPosition(step * 0.05);
        const double read = graph->CurrentPosition();
        EXPECT_GE(read, step * 0.05 - kFrame) << "step " << step;
        EXPECT_LT(read, step * 0.05 + 0.5) << "step " << step;
    }
    ASSERT_TRUE(enginetest::Settle(*graph));
    const double landed = graph->CurrentPosition();
    EXPECT_GE(landed, 1.0 - kFrame);
    EXPECT_LT(landed, 1.5);
    EXPECT_TRUE(AdvancesPast(*graph, landed + 0.1));
    EXPECT_FALSE(events().failed);
}

TEST_F(FilgraphManagerPlayback, RateTwoPlaysTwiceAsFastAndRateOneRestoresNormalSpeed)
{
    auto graph = Rendered(m_tone);
    ASSERT_TRUE(graph);
    graph->SetRate(1.0);
    graph->Run();
    ASSERT_TRUE(AdvancesPast(*graph, 0.1));

    const auto speed = [&](double span) {
        const double from = graph->CurrentPosition();
        QElapsedTimer wall;
        wall.start();
        EXPECT_TRUE(AdvancesPast(*graph, from + span));
        return (graph->CurrentPosition() - from) / (static_cast<double>(wall.elapsed()) / 1000.0);
    };
    graph->SetRate(2.0);
    EXPECT_GT(speed(1.0), 1.5);
    graph->SetRate(1.0);
    EXPECT_LT(speed(0.3), 1.3);
}

TEST_F(FilgraphManagerPlayback, PositionReadsExactlyTheDurationAfterTheEndUntilASeek)
{
    auto graph = Rendered(m_tone);
    ASSERT_TRUE(graph);
    const double songLen = graph->Duration();
    ASSERT_GT(songLen, 0.0);
    graph->Run();
    PlayToEnd(*graph);
    EXPECT_EQ(graph->CurrentPosition(), graph->Duration());
    EXPECT_NEAR(graph->Duration(), songLen, 0.1);

    graph->SetCurrentPosition(0.5);
    EXPECT_LT(graph->CurrentPosition(), songLen);
    EXPECT_TRUE(AdvancesPast(*graph, 0.6));
}

TEST_F(FilgraphManagerPlayback, SeekingToTheDurationEndsTheTrack)
{
    auto graph = Rendered(m_tone);
    ASSERT_TRUE(graph);
    const double songLen = graph->Duration();
    graph->Run();
    graph->SetCurrentPosition(songLen);
    PlayToEnd(*graph);
}

TEST_F(FilgraphManagerPlayback, VbrWithoutXingHeaderEndsOnTheDurationItReported)
{
    const QString vbr = testaudio::MakeToneMp3(m_dir.filePath(QStringLiteral("vbr.mp3")),
        testaudio::ToneSpec { .seconds = 2.5,
            .lameOptions = { QStringLiteral("-V"), QStringLiteral("4"), QStringLiteral("-t") } });
    ASSERT_FALSE(vbr.isEmpty());
    auto graph = Rendered(vbr);
    ASSERT_TRUE(graph);
    graph->Run();
    // The length comes later, as a report: until then both read 0.
    EXPECT_EQ(events().duration, 0.0);
    const bool ended = testaudio::WaitFor(
        [&] {
            return events().failed
                || (graph->Duration() > 0 && graph->CurrentPosition() == graph->Duration());
        },
        kBoundMs);
    ASSERT_TRUE(ended);
    EXPECT_FALSE(events().failed) << events().reason.toStdString();
    EXPECT_NEAR(graph->Duration(), 2.5, 0.2);
    EXPECT_EQ(events().duration, graph->Duration());
}

TEST_F(FilgraphManagerPlayback, StopThenRunPlaysFromTheStart)
{
    auto graph = Rendered(m_tone);
    ASSERT_TRUE(graph);
    graph->Run();
    ASSERT_TRUE(AdvancesPast(*graph, 0.5));
    graph->Stop();
    EXPECT_EQ(graph->CurrentPosition(), 0.0);
    graph->Run();
    EXPECT_TRUE(AdvancesPast(*graph, 0.1));
    EXPECT_LT(graph->CurrentPosition(), 0.5);
}

TEST_F(FilgraphManagerPlayback, GraphsAreReleasedCleanlyInEveryState)
{
    FilgraphManagerFactory factory(kFakeSink);
    factory.CreateGraph().reset();

    auto paused = Rendered(m_tone);
    ASSERT_TRUE(paused);
    paused.reset();

    auto playing = Rendered(m_tone);
    ASSERT_TRUE(playing);
    playing->Run();
    ASSERT_TRUE(AdvancesPast(*playing, 0.1));
    playing.reset();

    auto stopped = Rendered(m_tone);
    ASSERT_TRUE(stopped);
    stopped->Run();
    stopped->Stop();
    stopped.reset();
}

TEST(GStreamerRuntime, Mpg123DecodesMp3EvenWithTheOtherDecodersInstalled)
{
    EXPECT_EQ(FilgraphManagerFactory::Mp3Decoder(), QStringLiteral("mpg123audiodec"));
}

TEST_F(FilgraphManagerPlayback, UnparsableSinkDescriptionGivesNoGraph)
{
    EXPECT_EQ(FilgraphManagerFactory(QStringLiteral("nosuchsinkelement")).CreateGraph(), nullptr);
}

TEST_F(FilgraphManagerPlayback, AGraphMadeWhileGStreamerStillLoadsPlaysOrSaysWhy)
{
    FilgraphManagerFactory::LoadInBackground();
    // Neither graph waits for GStreamer; each makes its pipeline on its own thread.
    auto broken = FilgraphManagerFactory(QStringLiteral("nosuchsinkelement")).CreateGraph();
    if (!broken)
        GTEST_SKIP() << "GStreamer was up before the graph was made";
    auto graph = Rendered(m_tone);
    ASSERT_TRUE(graph);
    EXPECT_NEAR(graph->Duration(), 2.0, 0.1);
    RecordedEvents events;
    EXPECT_FALSE(enginetest::Render(*broken, m_tone, events));
    EXPECT_EQ(events.reason, QStringLiteral("the sound system cannot start"));
}

// The start-up opens the command-line file before the first graph exists; that graph takes
// the opening on when it is given the same file, and opens its own file otherwise.
struct PreparedCase
{
    const char *name;
    // File names in the test's folder; rendered may double the separator, as the
    // command line's path does.
    const char *prepared;
    const char *rendered;
    bool dropFirst;
    // Duration of the file that must play; 0: the open must fail.
    double seconds;
};

class PreparedOpening : public FilgraphManagerPlayback,
                        public ::testing::WithParamInterface<PreparedCase>
{
};

TEST_P(PreparedOpening, TheFirstGraphPlaysTheFileItIsGiven)
{
    const PreparedCase &row = GetParam();
    ASSERT_FALSE(testaudio::MakeToneMp3(
        m_dir.filePath(QStringLiteral("long.mp3")), testaudio::ToneSpec { .seconds = 3.0 })
                     .isEmpty());
    FilgraphManagerFactory factory(kFakeSink);
    factory.Prepare(m_dir.filePath(QString::fromLatin1(row.prepared)));
    if (row.dropFirst)
        factory.DropPrepared();
    auto graph = factory.CreateGraph();
    ASSERT_TRUE(graph);
    RecordedEvents events;
    const bool rendered
        = enginetest::Render(*graph, m_dir.path() + QString::fromLatin1(row.rendered), events);
    if (row.seconds == 0.0) {
        EXPECT_FALSE(rendered);
        EXPECT_TRUE(events.failed);
        return;
    }
    ASSERT_TRUE(rendered) << events.reason.toStdString();
    EXPECT_NEAR(graph->Duration(), row.seconds, 0.1);
    graph->Run();
    EXPECT_TRUE(AdvancesPast(*graph, 0.3));
    EXPECT_EQ(events.failures, 0);
    // A second graph of the same factory opens its file itself.
    RecordedEvents second;
    auto next = factory.CreateGraph();
    ASSERT_TRUE(next);
    EXPECT_TRUE(enginetest::Render(*next, m_tone, second)) << second.reason.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, PreparedOpening,
    ::testing::Values(PreparedCase { "SameFile", "tone.mp3", "/tone.mp3", false, 2.0 },
        PreparedCase { "DoubledSeparator", "tone.mp3", "//tone.mp3", false, 2.0 },
        PreparedCase { "AnotherFile", "long.mp3", "/tone.mp3", false, 2.0 },
        PreparedCase { "DroppedBeforeTheGraph", "tone.mp3", "/tone.mp3", true, 2.0 },
        PreparedCase { "MissingFile", "missing.mp3", "/missing.mp3", false, 0.0 },
        PreparedCase { "MissingPreparedOtherPlays", "missing.mp3", "/long.mp3", false, 3.0 }),
    [](const ::testing::TestParamInfo<PreparedCase> &info) { return info.param.name; });

TEST_F(FilgraphManagerPlayback, PlaysAudibleSoundIntoPulseSinkAndSilenceOnceReleased)
{
    if (!testaudio::PulseAvailable())
        GTEST_SKIP() << "no PulseAudio server";
    // The volume tests leave the sinks where they set them.
    ASSERT_TRUE(testaudio::ResetSinks());
    // Long enough that the recorder, slow to start on a busy machine, still hears it.
    const QString tone = testaudio::MakeToneMp3(
        m_dir.filePath(QStringLiteral("long.mp3")), testaudio::ToneSpec { .seconds = 8.0 });
    ASSERT_FALSE(tone.isEmpty());
    auto graph = Rendered(tone, QStringLiteral("pulsesink device=out0"));
    ASSERT_TRUE(graph);
    graph->Run();
    ASSERT_TRUE(AdvancesPast(*graph, 0.2));

    // The sound server may take a moment to pass the first second of buffered sound on
    // when the machine is busy: it has to be heard within three recordings of the tone.
    double playing = 0.0;
    for (int take = 0; take < 3 && playing <= 0.05; ++take)
        playing = testaudio::RecordRms(QStringLiteral("out0"), 1200,
            [&] { return !events().failed && graph->CurrentPosition() < 7.5; });
    EXPECT_GT(playing, 0.05);

    graph->Pause();
    const double held = graph->CurrentPosition();
    EXPECT_FALSE(testaudio::WaitFor([&] { return graph->CurrentPosition() != held; }, 600));

    graph.reset();
    const double released = testaudio::RecordRms(QStringLiteral("out0"), 800);
    EXPECT_GE(released, 0.0);
    EXPECT_LT(released, 0.01);
}

TEST_F(FilgraphManagerPlayback, DefaultSinkPlaysWhenASoundServerRuns)
{
    if (!testaudio::PulseAvailable())
        GTEST_SKIP() << "no PulseAudio server";
    auto graph = Rendered(m_tone, QString());
    ASSERT_TRUE(graph);
    graph->Run();
    EXPECT_TRUE(AdvancesPast(*graph, 0.3));
    EXPECT_FALSE(events().failed) << events().reason.toStdString();
}

} // namespace
