// SPDX-License-Identifier: GPL-3.0-or-later
// The player with an engine that answers later: what PlayIt shows at once, what waits for
// the engine's report, files that never open, and the advance across late failures.
#include "form1_fixture.h"

#include <QScrollBar>
#include <QTimer>

namespace {

using EngineEvents = Form1Fixture;

QTimer *openTimer(Form1 &form)
{
    return form.findChild<QTimer *>(QStringLiteral("openTimer"));
}

TEST_F(EngineEvents, PlayItShowsTheTrackAtOnceAndItsLengthWhenTheEngineReports)
{
    graphs.nextDuration = 200.4;
    form->Label3->setText(QStringLiteral("3:21"));
    form->setSelection(QStringLiteral("/music"), QStringLiteral("01-Song_Name.mp3"));
    form->PlayIt();
    // Before the engine has said anything.
    EXPECT_TRUE(state().Playing);
    EXPECT_EQ(state().titre, QStringLiteral("Song Name"));
    EXPECT_TRUE(form->Timer4->isActive());
    EXPECT_TRUE(form->Timer3->isActive());
    EXPECT_EQ(form->Label3->text(), QStringLiteral("0:00"));
    EXPECT_EQ(state().SongLen, 0.0);
    EXPECT_EQ(form->HScroll1->maximum(), 0);
    ASSERT_TRUE(openTimer(*form));
    EXPECT_TRUE(openTimer(*form)->isActive());
    EXPECT_EQ(openTimer(*form)->interval(), kOpenTimeoutMs);
    EXPECT_TRUE(openTimer(*form)->isSingleShot());

    graphs.settle();
    EXPECT_DOUBLE_EQ(state().SongLen, 200.4);
    EXPECT_EQ(form->HScroll1->maximum(), 200);
    EXPECT_FALSE(openTimer(*form)->isActive());
    EXPECT_TRUE(state().Playing);
}

TEST_F(EngineEvents, ALateFailureStopsWithTheReasonAndTheTimeAtZero)
{
    play(QStringLiteral("/music"), QStringLiteral("good.mp3"));
    form->Label3->setText(QStringLiteral("2:05"));
    graphs.failingPaths.insert(QStringLiteral("/music/bad.mp3"));
    form->setSelection(QStringLiteral("/music"), QStringLiteral("bad.mp3"));
    form->PlayIt();
    EXPECT_TRUE(state().Playing);
    EXPECT_EQ(state().titre, QStringLiteral("bad"));
    graphs.settle();
    EXPECT_FALSE(state().Playing);
    EXPECT_FALSE(state().MediaControl);
    EXPECT_FALSE(form->Timer3->isActive());
    EXPECT_EQ(state().titre, QStringLiteral("Cannot play bad.mp3: Resource not found."));
    EXPECT_EQ(form->Label3->text(), QStringLiteral("0:00"));
}

TEST_F(EngineEvents, TheClockSeesNoEndWhileTheFileIsStillOpening)
{
    setPlaylist({ QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3") });
    form->gotrack(0);
    // Position and length both read 0 until the engine reports.
    form->Timer3Tick();
    EXPECT_EQ(state().curtrack, 0);
    EXPECT_EQ(playing(), QStringLiteral("/m/a.mp3"));
}

TEST_F(EngineEvents, AFileThatNeverOpensFailsWhenItsTimeIsUpAndThePlayerGoesOn)
{
    form->setSelection(QStringLiteral("/mnt/dead"), QStringLiteral("stuck.mp3"));
    form->PlayIt();
    const std::weak_ptr<FakeGraph> stuck = graphs.current();
    form->OpenTimedOut();
    EXPECT_FALSE(state().Playing);
    EXPECT_FALSE(state().MediaControl);
    EXPECT_TRUE(stuck.expired()) << "the stuck graph is still held";
    EXPECT_EQ(state().titre, QStringLiteral("Cannot play stuck.mp3: took too long to open"));
    EXPECT_TRUE(messages.shown.isEmpty());

    play(QStringLiteral("/music"), QStringLiteral("good.mp3"));
    EXPECT_TRUE(state().Playing);
    EXPECT_DOUBLE_EQ(state().SongLen, 200.0);
    // A timeout that comes after the file opened changes nothing.
    form->OpenTimedOut();
    EXPECT_TRUE(state().Playing);
}

TEST_F(EngineEvents, AnOpenWaitingOnTheSoundServerSaysSoWhenItsTimeIsUp)
{
    form->setSelection(QStringLiteral("/music"), QStringLiteral("song.mp3"));
    form->PlayIt();
    graphs.current()->delayReason = QStringLiteral("the sound server does not answer");
    form->OpenTimedOut();
    EXPECT_FALSE(state().Playing);
    EXPECT_EQ(
        state().titre, QStringLiteral("Cannot play song.mp3: the sound server does not answer"));
}

TEST_F(EngineEvents, APositionFrozenForFiveTicksWhilePlayingStopsAndBlamesTheSoundServer)
{
    play(QStringLiteral("/music"), QStringLiteral("song.mp3"));
    graphs.current()->position = 12.0;
    for (int tick = 0; tick < kFrozenPositionTicks; ++tick) {
        form->Timer3Tick();
        ASSERT_TRUE(state().Playing) << "stopped after " << tick + 1 << " ticks";
    }
    form->Timer3Tick();
    EXPECT_FALSE(state().Playing);
    EXPECT_FALSE(state().MediaControl);
    EXPECT_EQ(
        state().titre, QStringLiteral("Cannot play song.mp3: the sound server does not answer"));
}

TEST_F(EngineEvents, APositionStandsStillWithoutBlameWhilePausedOrWhenItMovesInTime)
{
    play(QStringLiteral("/music"), QStringLiteral("song.mp3"));
    graphs.current()->position = 12.0;
    form->PauseIt();
    for (int tick = 0; tick < 3 * kFrozenPositionTicks; ++tick)
        form->Timer3Tick();
    EXPECT_TRUE(state().Playing);
    form->PauseIt();
    for (int tick = 0; tick < 3 * kFrozenPositionTicks; ++tick) {
        // Moves once within every few ticks, as a slow start of the sound does.
        if (tick % (kFrozenPositionTicks - 1) == 0)
            graphs.current()->position += 1.0;
        form->Timer3Tick();
    }
    EXPECT_TRUE(state().Playing);
}

TEST_F(EngineEvents, TheAdvancePassesOverAFileThatNeverOpens)
{
    setPlaylist(
        { QStringLiteral("/m/a.mp3"), QStringLiteral("/m/stuck.mp3"), QStringLiteral("/m/c.mp3") });
    form->gotrack(0);
    graphs.settle();
    graphs.current()->position = graphs.current()->duration;
    form->Timer3Tick();
    EXPECT_EQ(playing(), QStringLiteral("/m/stuck.mp3"));
    form->OpenTimedOut();
    EXPECT_EQ(state().curtrack, 2);
    EXPECT_EQ(playing(), QStringLiteral("/m/c.mp3"));
    graphs.settle();
    EXPECT_TRUE(state().Playing);
}

TEST_F(EngineEvents, AFailureAfterTheTrackOpenedDoesNotAdvance)
{
    setPlaylist(
        { QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3") });
    form->gotrack(0);
    graphs.settle();
    graphs.current()->position = graphs.current()->duration;
    form->Timer3Tick();
    graphs.settle();
    ASSERT_EQ(playing(), QStringLiteral("/m/b.mp3"));
    graphs.current()->fail(QStringLiteral("not an audio file"));
    EXPECT_FALSE(state().Playing);
    EXPECT_EQ(state().curtrack, 1);
    EXPECT_EQ(state().titre, QStringLiteral("Cannot play b.mp3: not an audio file"));
}

TEST_F(EngineEvents, ACommandDuringTheAdvanceEndsIt)
{
    setPlaylist(
        { QStringLiteral("/m/a.mp3"), QStringLiteral("/m/bad.mp3"), QStringLiteral("/m/c.mp3") });
    graphs.failingPaths = { QStringLiteral("/m/bad.mp3") };
    form->gotrack(0);
    graphs.settle();
    graphs.current()->position = graphs.current()->duration;
    form->Timer3Tick();
    ASSERT_EQ(playing(), QStringLiteral("/m/bad.mp3"));
    // The user plays the first entry again before the engine answered about bad.mp3.
    form->gotrack(0);
    graphs.settle();
    EXPECT_EQ(state().curtrack, 0);
    EXPECT_EQ(playing(), QStringLiteral("/m/a.mp3"));
}

TEST_F(EngineEvents, ADropOfManyFilesOpensOnlyTheLast)
{
    QStringList paths;
    for (int i = 0; i < 1000; ++i)
        paths.append(QStringLiteral("/drop/%1.mp3").arg(i));
    form->dropPaths(paths);
    EXPECT_EQ(graphs.log.count(QStringLiteral("create")), 1);
    EXPECT_EQ(playlist().entries(), QStringList { QStringLiteral("/drop/999.mp3") });
    EXPECT_EQ(state().curtrack, 0);
    EXPECT_EQ(playing(), QStringLiteral("/drop/999.mp3"));
    form->dropPaths({});
    EXPECT_EQ(graphs.log.count(QStringLiteral("create")), 1);
}

struct NoGraphCase
{
    const char *name;
    int entries;
    int shuffle;
};

void PrintTo(const NoGraphCase &row, std::ostream *out)
{
    *out << row.name;
}

class AdvanceWithoutGraphs : public Form1Fixture, public ::testing::WithParamInterface<NoGraphCase>
{
};

TEST_P(AdvanceWithoutGraphs, ShowsTheBoxOncePerAdvance)
{
    QStringList entries;
    for (int i = 0; i < GetParam().entries; ++i)
        entries.append(QStringLiteral("/m/%1.mp3").arg(i));
    setPlaylist(entries);
    form->form4().setShuffleValue(static_cast<std::int16_t>(GetParam().shuffle));
    form->gotrack(0);
    graphs.settle();
    graphs.refuse = true;
    graphs.current()->position = graphs.current()->duration;
    form->Timer3Tick();
    EXPECT_EQ(
        messages.shown, QStringList { QStringLiteral("Cannot create the IMediaControl object") });
    EXPECT_FALSE(state().Playing);
    EXPECT_FALSE(state().MediaControl);
    form->Timer3Tick();
    EXPECT_EQ(messages.shown.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, AdvanceWithoutGraphs,
    ::testing::Values(NoGraphCase { "OneEntryShuffled", 1, 1 },
        NoGraphCase { "FourEntriesInOrder", 4, 0 }, NoGraphCase { "FourEntriesShuffled", 4, 1 }),
    [](const ::testing::TestParamInfo<NoGraphCase> &info) { return std::string(info.param.name); });

} // namespace
