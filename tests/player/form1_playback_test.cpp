// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1_fixture.h"

#include <QScrollBar>
#include <QTimer>

namespace {

using Playback = Form1Fixture;

TEST_F(Playback, PlayItBuildsRendersSeeksSetsTheRateAndRuns)
{
    graphs.nextDuration = 200.4;
    play(QStringLiteral("/music"), QStringLiteral("01-Song_Name.mp3"));
    EXPECT_EQ(graphs.log,
        (QStringList { QStringLiteral("create"), QStringLiteral("render /music/01-Song_Name.mp3"),
            QStringLiteral("seek 0"), QStringLiteral("rate 1"), QStringLiteral("run") }));
    EXPECT_TRUE(state().Playing);
    EXPECT_FALSE(state().Paused);
    EXPECT_EQ(state().SongName, QStringLiteral("01-Song_Name.mp3"));
    EXPECT_EQ(state().SongPath, QStringLiteral("/music/01-Song_Name.mp3"));
    EXPECT_DOUBLE_EQ(state().SongLen, 200.4);
    EXPECT_EQ(state().titre, QStringLiteral("Song Name"));
    EXPECT_EQ(state().lentitre, 9);
    EXPECT_EQ(state().postitre, 0);
    EXPECT_EQ(form->Label3->text(), QStringLiteral("0:00"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("100%"));
    EXPECT_EQ(form->HScroll1->maximum(), 200);
    EXPECT_TRUE(form->Timer3->isActive());
    EXPECT_TRUE(form->Timer4->isActive());
}

TEST_F(Playback, AnEmptyFileNameChangesNothing)
{
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    graphs.log.clear();
    play(QStringLiteral("/other"), QString());
    EXPECT_TRUE(graphs.log.isEmpty());
    EXPECT_TRUE(state().Playing);
    EXPECT_EQ(playing(), QStringLiteral("/music/a.mp3"));
}

TEST_F(Playback, ANewTrackReleasesThePreviousGraphWithoutStoppingIt)
{
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    graphs.log.clear();
    play(QStringLiteral("/music"), QStringLiteral("b.mp3"));
    const auto released = graphs.log.indexOf(QStringLiteral("release"));
    const auto created = graphs.log.indexOf(QStringLiteral("create"));
    ASSERT_GE(released, 0);
    EXPECT_LT(released, created);
    EXPECT_EQ(graphs.log.at(created + 1), QStringLiteral("render /music/b.mp3"));
    EXPECT_FALSE(graphs.log.contains(QStringLiteral("stop")));
}

TEST_F(Playback, PlayingWhilePausedLeavesThePauseBehind)
{
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    form->PauseIt();
    ASSERT_TRUE(state().Paused);
    play(QStringLiteral("/music"), QStringLiteral("b.mp3"));
    EXPECT_FALSE(state().Paused);
    form->Command3Click();
    EXPECT_TRUE(state().Paused);
    EXPECT_EQ(graphs.current()->lastState, QStringLiteral("pause"));
}

TEST_F(Playback, PauseTogglesBetweenPauseAndRun)
{
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    form->PauseIt();
    EXPECT_EQ(graphs.current()->lastState, QStringLiteral("pause"));
    form->PauseIt();
    EXPECT_EQ(graphs.current()->lastState, QStringLiteral("run"));
    EXPECT_FALSE(state().Paused);
}

TEST_F(Playback, StopReleasesTheGraphAndKeepsWhatIsShown)
{
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    form->Label3->setText(QStringLiteral("1:23"));
    graphs.log.clear();
    form->StopIt();
    EXPECT_EQ(graphs.log, (QStringList { QStringLiteral("stop"), QStringLiteral("release") }));
    EXPECT_FALSE(state().Playing);
    EXPECT_FALSE(state().Paused);
    EXPECT_FALSE(state().MediaControl);
    EXPECT_FALSE(form->Timer3->isActive());
    EXPECT_TRUE(form->Timer4->isActive());
    EXPECT_EQ(form->Label3->text(), QStringLiteral("1:23"));
    graphs.log.clear();
    form->StopIt();
    EXPECT_TRUE(graphs.log.isEmpty());
}

TEST_F(Playback, AGraphThatCannotBeCreatedIsReportedAndLeavesNothingPlaying)
{
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    graphs.refuse = true;
    play(QStringLiteral("/music"), QStringLiteral("b.mp3"));
    EXPECT_EQ(
        messages.shown, QStringList { QStringLiteral("Cannot create the IMediaControl object") });
    EXPECT_FALSE(state().Playing);
    EXPECT_FALSE(state().MediaControl);
    EXPECT_FALSE(graphs.current());
    form->Command2Click();
    form->Command3Click();
    form->PlayFrom(10);
    EXPECT_FALSE(state().Playing);
}

TEST_F(Playback, AFileThatCannotBePlayedShowsTheReasonAndStops)
{
    play(QStringLiteral("/music"), QStringLiteral("good.mp3"));
    graphs.failingPaths.insert(QStringLiteral("/music/bad.mp3"));
    play(QStringLiteral("/music"), QStringLiteral("bad.mp3"));
    EXPECT_FALSE(state().Playing);
    EXPECT_FALSE(state().MediaControl);
    EXPECT_FALSE(graphs.current());
    EXPECT_FALSE(form->Timer3->isActive());
    EXPECT_EQ(state().titre, QStringLiteral("Cannot play bad.mp3: Resource not found."));
    EXPECT_EQ(form->Label8->text(), state().titre.left(28));
    EXPECT_TRUE(messages.shown.isEmpty());
    // The next command works as usual.
    play(QStringLiteral("/music"), QStringLiteral("good.mp3"));
    EXPECT_TRUE(state().Playing);
}

TEST_F(Playback, AFailureWhilePlayingStopsAtTheNextTick)
{
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    graphs.current()->fail(QStringLiteral("Could not decode stream."));
    form->Timer3Tick();
    EXPECT_FALSE(state().Playing);
    EXPECT_FALSE(state().MediaControl);
    EXPECT_EQ(state().titre, QStringLiteral("Cannot play a.mp3: Could not decode stream."));
    form->Command2Click();
    form->Timer3Tick();
}

struct SeekCase
{
    double length;
    int requested;
    double landed;
};

class PlayFromTest : public Form1Fixture, public ::testing::WithParamInterface<SeekCase>
{
};

TEST_P(PlayFromTest, ClampsToTheTrack)
{
    graphs.nextDuration = GetParam().length;
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    form->PlayFrom(GetParam().requested);
    EXPECT_DOUBLE_EQ(graphs.current()->position, GetParam().landed);
}

INSTANTIATE_TEST_SUITE_P(Positions, PlayFromTest,
    ::testing::Values(SeekCase { 200.4, -5, 0 }, SeekCase { 200.4, 250, 199 },
        SeekCase { 200, 200, 200 }, SeekCase { 200.4, 42, 42 }, SeekCase { 40000, 32767, 32767 }));

TEST_F(Playback, ALongTrackKeepsTheSeekBarWithinSixteenBits)
{
    graphs.nextDuration = 40000.0;
    play(QStringLiteral("/music"), QStringLiteral("long.mp3"));
    EXPECT_EQ(form->HScroll1->maximum(), 32767);
    form->HScroll1->setSliderDown(true);
    form->HScroll1->setSliderPosition(32767);
    form->HScroll1Scroll(form->HScroll1->value());
    EXPECT_DOUBLE_EQ(graphs.current()->position, 32767);
}

TEST_F(Playback, SetRateShowsPercentAndReachesAPlayingGraph)
{
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    form->SetRate(1.5);
    EXPECT_EQ(form->Label1->text(), QStringLiteral("150%"));
    EXPECT_DOUBLE_EQ(graphs.current()->rate, 1.5);
    play(QStringLiteral("/music"), QStringLiteral("b.mp3"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(graphs.current()->rate, 1.0);
}

TEST_F(Playback, TitlesComeFromTheTagWhenItsTitleIsFilled)
{
    TagInfo tag = blankTag();
    tag.Artist = QStringLiteral("AC/DC").leftJustified(30, u' ');
    tag.Title = QStringLiteral("Back_In_Black").leftJustified(30, u' ');
    state().CurrentTag = tag;
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    EXPECT_EQ(state().titre, QStringLiteral("AC/DC - Back In Black"));

    tag.Title = QStringLiteral("  Spaced").leftJustified(30, u' ');
    state().CurrentTag = tag;
    play(QStringLiteral("/music"), QStringLiteral("03 - Artist - Title.mp3"));
    EXPECT_EQ(state().titre, QStringLiteral("Artist - Title"));
}

} // namespace
