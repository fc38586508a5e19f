// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1_fixture.h"

#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

using Clock = Form1Fixture;

struct ClockCase
{
    int mode;
    double length;
    double position;
    const char *label;
    int bar;
};

class ClockTick : public Form1Fixture, public ::testing::WithParamInterface<ClockCase>
{
};

TEST_P(ClockTick, WritesTheTimeAndMovesTheBar)
{
    const ClockCase &c = GetParam();
    graphs.nextDuration = c.length;
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    form->check1->setValue(c.mode);
    graphs.current()->position = c.position;
    form->Timer3Tick();
    EXPECT_EQ(form->Label3->text(), QString::fromLatin1(c.label));
    EXPECT_EQ(form->HScroll1->value(), c.bar);
}

INSTANTIATE_TEST_SUITE_P(Modes, ClockTick,
    ::testing::Values(ClockCase { 0, 300, 0.5, "0:00", 0 }, ClockCase { 0, 300, 58.5, "0:58", 58 },
        ClockCase { 0, 300, 59.5, "1:00", 59 }, ClockCase { 0, 300, 59.7, "1:00", 59 },
        ClockCase { 0, 8000, 7503, "125:03", 7503 }, ClockCase { 1, 300, 100, "- 3:20", 100 },
        ClockCase { 2, 7503, 10, "125:03", 10 }));

TEST_F(Clock, RemainingReadsZeroAtTheEndAndTheLastEntryStops)
{
    setPlaylist({ QStringLiteral("/music/a.mp3") });
    graphs.nextDuration = 120;
    form->gotrack(0);
    graphs.settle();
    form->check1->setValue(1);
    graphs.current()->position = 120;
    form->Timer3Tick();
    EXPECT_EQ(form->Label3->text(), QStringLiteral("- 0:00"));
    EXPECT_FALSE(state().Playing);
    EXPECT_EQ(state().curtrack, 0);
}

TEST_F(Clock, ThreeClicksOnTheTimeBringBackTheFirstMode)
{
    form->Label3->setText(QStringLiteral("x"));
    for (int expected : { 1, 2, 0 }) {
        form->Label3Click();
        EXPECT_EQ(form->check1->value(), expected);
    }
    EXPECT_EQ(form->Label3->text(), QStringLiteral("x"));
}

struct TimeLabelGesture
{
    const char *name;
    std::function<void(QWidget *)> gesture;
    int mode;
    friend void PrintTo(const TimeLabelGesture &row, std::ostream *os) { *os << row.name; }
};

class TimeLabelClicks : public Form1Fixture, public ::testing::WithParamInterface<TimeLabelGesture>
{
};

TEST_P(TimeLabelClicks, MoveTheTimeModeOncePerClick)
{
    form->show();
    GetParam().gesture(form->Label3);
    EXPECT_EQ(form->check1->value(), GetParam().mode);
}

// The events of a real double click: press, release, double click, release.
void DoubleClick(QWidget *label)
{
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseDClick(label, Qt::LeftButton);
    QTest::mouseRelease(label, Qt::LeftButton);
}

INSTANTIATE_TEST_SUITE_P(Gestures, TimeLabelClicks,
    ::testing::Values(TimeLabelGesture { "OneClick",
                          [](QWidget *label) { QTest::mouseClick(label, Qt::LeftButton); }, 1 },
        TimeLabelGesture { "DoubleClickIsOneClick", DoubleClick, 1 },
        TimeLabelGesture { "TwoDoubleClicks",
            [](QWidget *label) {
                DoubleClick(label);
                DoubleClick(label);
            },
            2 },
        TimeLabelGesture { "TwoClicks",
            [](QWidget *label) {
                QTest::mouseClick(label, Qt::LeftButton);
                QTest::mouseClick(label, Qt::LeftButton);
            },
            2 },
        TimeLabelGesture {
            "RightClick", [](QWidget *label) { QTest::mouseClick(label, Qt::RightButton); }, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Clock, TheEndOfATrackAdvancesInOrder)
{
    setPlaylist(
        { QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3") });
    form->gotrack(0);
    graphs.settle();
    for (const char *next : { "/m/b.mp3", "/m/c.mp3" }) {
        graphs.current()->position = graphs.current()->duration;
        form->Timer3Tick();
        graphs.settle();
        EXPECT_EQ(playing(), QString::fromLatin1(next));
    }
    graphs.current()->position = graphs.current()->duration;
    form->Timer3Tick();
    EXPECT_FALSE(state().Playing);
    EXPECT_EQ(state().curtrack, 2);
}

TEST_F(Clock, APositionShortOfTheLengthDoesNotAdvance)
{
    setPlaylist({ QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3") });
    form->gotrack(0);
    graphs.current()->position = graphs.current()->duration - 0.001;
    form->Timer3Tick();
    EXPECT_EQ(playing(), QStringLiteral("/m/a.mp3"));
}

TEST_F(Clock, ShuffleDrawsOverEveryEntryIncludingTheLast)
{
    setPlaylist(
        { QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3") });
    form->form4().setShuffleValue(1);
    random = FakeRandom({ 0.9, 0.0, 0.5 });
    form->gotrack(0);
    graphs.settle();
    for (const char *next : { "/m/c.mp3", "/m/a.mp3", "/m/b.mp3" }) {
        graphs.current()->position = graphs.current()->duration;
        form->Timer3Tick();
        graphs.settle();
        EXPECT_EQ(playing(), QString::fromLatin1(next));
    }
}

TEST_F(Clock, UnplayableEntriesArePassedOverOnceThenThePlayerStops)
{
    setPlaylist({ QStringLiteral("/m/a.mp3"), QStringLiteral("/m/bad1.mp3"),
        QStringLiteral("/m/c.mp3"), QStringLiteral("/m/bad2.mp3") });
    graphs.failingPaths = { QStringLiteral("/m/bad1.mp3"), QStringLiteral("/m/bad2.mp3") };
    form->gotrack(0);
    graphs.settle();
    graphs.current()->position = graphs.current()->duration;
    form->Timer3Tick();
    graphs.settle();
    EXPECT_EQ(playing(), QStringLiteral("/m/c.mp3"));
    EXPECT_EQ(state().curtrack, 2);
    graphs.current()->position = graphs.current()->duration;
    form->Timer3Tick();
    graphs.settle();
    EXPECT_FALSE(state().Playing);
    EXPECT_EQ(state().titre, QStringLiteral("Cannot play bad2.mp3: Resource not found."));
}

TEST_F(Clock, AShuffledListOfUnplayableEntriesStopsAfterTryingEachOnce)
{
    setPlaylist(
        { QStringLiteral("/m/a.mp3"), QStringLiteral("/m/x.mp3"), QStringLiteral("/m/y.mp3") });
    form->form4().setShuffleValue(1);
    form->gotrack(0);
    graphs.settle();
    graphs.failingPaths
        = { QStringLiteral("/m/a.mp3"), QStringLiteral("/m/x.mp3"), QStringLiteral("/m/y.mp3") };
    graphs.current()->position = graphs.current()->duration;
    random = FakeRandom({ 0.5 });
    form->Timer3Tick();
    graphs.settle();
    EXPECT_FALSE(state().Playing);
    EXPECT_EQ(random.draws, 3);
}

TEST_F(Clock, ALengthLearnedWhilePlayingReachesTheBar)
{
    graphs.nextDuration = 0;
    play(QStringLiteral("/m"), QStringLiteral("vbr.mp3"));
    EXPECT_EQ(form->HScroll1->maximum(), 0);
    graphs.current()->changeDuration(95.6);
    graphs.current()->position = 3;
    form->Timer3Tick();
    EXPECT_DOUBLE_EQ(state().SongLen, 95.6);
    EXPECT_EQ(form->HScroll1->maximum(), 96);
}

struct SeekCase
{
    const char *name;
    // What the user does to the bar of a 300-second track whose thumb stands at 20.
    std::function<void(SeekBar &)> change;
    // The seeks it asks for, and where the thumb then stands.
    QStringList seeks;
    int thumb;
    friend void PrintTo(const SeekCase &row, std::ostream *os) { *os << row.name; }
};

class SeekBarChanges : public Form1Fixture, public ::testing::WithParamInterface<SeekCase>
{
};

// Every change of the value by the user seeks; the thumb then shows where playback goes
// on, never a place that does not play.
TEST_P(SeekBarChanges, SeekAndTheThumbShowsWhatPlays)
{
    graphs.nextDuration = 300;
    play(QStringLiteral("/m"), QStringLiteral("a.mp3"));
    graphs.current()->position = 20;
    form->Timer3Tick();
    graphs.log.clear();
    GetParam().change(*form->HScroll1);
    EXPECT_EQ(graphs.log, GetParam().seeks);
    EXPECT_EQ(form->HScroll1->value(), GetParam().thumb);
}

INSTANTIATE_TEST_SUITE_P(Changes, SeekBarChanges,
    ::testing::Values(SeekCase { "RightArrow",
                          [](SeekBar &bar) { bar.triggerAction(QScrollBar::SliderSingleStepAdd); },
                          { "seek 25" }, 25 },
        SeekCase { "LeftArrow",
            [](SeekBar &bar) { bar.triggerAction(QScrollBar::SliderSingleStepSub); }, { "seek 15" },
            15 },
        SeekCase { "TrackRightOfTheThumb",
            [](SeekBar &bar) { bar.triggerAction(QScrollBar::SliderPageStepAdd); }, { "seek 50" },
            50 },
        SeekCase { "End", [](SeekBar &bar) { bar.triggerAction(QScrollBar::SliderToMaximum); },
            { "seek 300" }, 300 },
        SeekCase { "Home", [](SeekBar &bar) { bar.triggerAction(QScrollBar::SliderToMinimum); },
            { "seek 0" }, 0 },
        // A screen reader writes the value.
        SeekCase { "ValueWritten", [](SeekBar &bar) { bar.setValue(120); }, { "seek 120" }, 120 },
        SeekCase { "Dragged",
            [](SeekBar &bar) {
                bar.setSliderDown(true);
                bar.setSliderPosition(42);
                bar.setSliderDown(false);
            },
            { "seek 42" }, 42 },
        SeekCase { "ShownByThePlayer", [](SeekBar &bar) { bar.showPosition(30); }, {}, 30 },
        // A shorter track pulls the value within its length: no seek.
        SeekCase { "RangeShrunk", [](SeekBar &bar) { bar.setMaximum(10); }, {}, 10 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Clock, WithNothingPlayingTheThumbStaysWhereItStood)
{
    graphs.nextDuration = 300;
    play(QStringLiteral("/m"), QStringLiteral("a.mp3"));
    graphs.current()->position = 20;
    form->Timer3Tick();
    form->StopIt();
    graphs.log.clear();
    form->HScroll1->triggerAction(QScrollBar::SliderPageStepAdd);
    form->HScroll1->setValue(200);
    EXPECT_TRUE(graphs.log.isEmpty());
    EXPECT_EQ(form->HScroll1->value(), 20);
}

TEST_F(Clock, TheMarqueeKeepsScrollingAfterAStop)
{
    play(QStringLiteral("/m"), QStringLiteral("A rather long file name for the marquee.mp3"));
    form->Timer4Tick();
    const QString first = form->Label8->text();
    form->StopIt();
    form->Timer4Tick();
    EXPECT_TRUE(form->Timer4->isActive());
    EXPECT_NE(form->Label8->text(), first);
    EXPECT_EQ(form->Label8->text().size(), 28);
}

} // namespace
