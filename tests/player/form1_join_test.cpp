// SPDX-License-Identifier: GPL-3.0-or-later
// The next entry queued in the graph, what the user does before it is heard, and the
// switch of everything shown once it is.
#include "form1_fixture.h"

#include "playlist/form4.h"

#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <functional>

namespace {

class Join : public Form1Fixture
{
protected:
    // Plays entry 0 of a, b, c and lets the engine report.
    void playFirst()
    {
        setPlaylist({ QStringLiteral("/music/a.mp3"), QStringLiteral("/music/b.mp3"),
            QStringLiteral("/music/c.mp3") });
        form->gotrack(0);
        graphs.settle();
    }
    [[nodiscard]] QString queued() const
    {
        const auto graph = graphs.current();
        return graph && form->state.MediaControl ? graph->queued : QString();
    }
};

TEST_F(Join, TheNextEntryIsQueuedAndEverythingSwitchesWhenItIsHeard)
{
    playFirst();
    ASSERT_EQ(queued(), QStringLiteral("/music/b.mp3"));
    const int serial = form->loadedTrack().serial;
    QSignalSpy changes(form.get(), &Form1::trackChanged);
    graphs.current()->position = 150;
    form->Timer3Tick();
    ASSERT_TRUE(graphs.current()->join(90));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(state().curtrack, 1);
    EXPECT_EQ(state().SongPath, QStringLiteral("/music/b.mp3"));
    EXPECT_EQ(form->loadedTrack().serial, serial + 1);
    EXPECT_EQ(form->loadedTrack().path, QStringLiteral("/music/b.mp3"));
    EXPECT_EQ(state().SongLen, 90);
    EXPECT_EQ(form->HScroll1->maximum(), 90);
    EXPECT_EQ(form->Label3->text(), QStringLiteral("0:00"));
    EXPECT_EQ(form->Label8->text(), QStringLiteral("b"));
    EXPECT_EQ(playlist().playingRow(), 1);
    // The same graph plays on, and the entry after that is queued in it.
    EXPECT_EQ(graphs.log.count(QStringLiteral("create")), 1);
    EXPECT_EQ(queued(), QStringLiteral("/music/c.mp3"));
    // Only the real end of the last entry stops.
    ASSERT_TRUE(graphs.current()->join(60));
    EXPECT_TRUE(queued().isEmpty());
    graphs.current()->position = 60;
    form->Timer3Tick();
    EXPECT_FALSE(state().Playing);
    EXPECT_EQ(state().curtrack, 2);
}

TEST_F(Join, ALoneFileWithAnEmptyPlaylistFollowsItself)
{
    form->playCommandLine(QStringLiteral("\"/music/solo.mp3\""));
    graphs.settle();
    // The folder of a command line keeps its separator, as PlayIt joins it.
    ASSERT_EQ(queued(), QStringLiteral("/music/solo.mp3"));
    const int serial = form->loadedTrack().serial;
    ASSERT_TRUE(graphs.current()->join(200));
    EXPECT_EQ(form->loadedTrack().serial, serial + 1);
    EXPECT_EQ(queued(), QStringLiteral("/music/solo.mp3"));
}

TEST_F(Join, AFailingNextFileIsReportedAndTheAdvanceGoesOnToTheNextPlayableEntry)
{
    graphs.failingPaths.insert(QStringLiteral("/music/b.mp3"));
    playFirst();
    // The engine does not join a file that fails: the current one just ends.
    graphs.current()->position = graphs.current()->duration;
    form->Timer3Tick();
    graphs.settle();
    EXPECT_TRUE(graphs.log.contains(QStringLiteral("render /music/b.mp3")));
    EXPECT_EQ(playing(), QStringLiteral("/music/c.mp3"));
    EXPECT_EQ(state().curtrack, 2);
    EXPECT_TRUE(state().Playing);
}

// What the user does after the next entry was queued, before it is heard.
struct LateAction
{
    const char *name;
    std::function<void(Form1 &)> act;
    // The file the graph of the moment plays and the one queued in it; empty: none.
    const char *plays;
    const char *queues;
    friend void PrintTo(const LateAction &row, std::ostream *os) { *os << row.name; }
};

class LateActions : public Join, public ::testing::WithParamInterface<LateAction>
{
};

TEST_P(LateActions, DropOrChooseAgainWhatWasQueued)
{
    playFirst();
    ASSERT_EQ(queued(), QStringLiteral("/music/b.mp3"));
    graphs.current()->position = 199;
    GetParam().act(*form);
    graphs.settle();
    EXPECT_EQ(playing(), QString::fromUtf8(GetParam().plays));
    EXPECT_EQ(queued(), QString::fromUtf8(GetParam().queues));
    // Whatever was queued and dropped with its graph is never heard.
    for (const auto &weak : graphs.graphs) {
        const auto graph = weak.lock();
        if (graph && graph != graphs.current()) {
            EXPECT_FALSE(graph->join(1));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(InTheLastSeconds, LateActions,
    ::testing::Values(
        LateAction { "Next", [](Form1 &f) { f.Command8Click(); }, "/music/b.mp3", "/music/c.mp3" },
        LateAction { "Previous", [](Form1 &f) { f.Command7Click(); }, "/music/c.mp3", "" },
        LateAction { "Stop", [](Form1 &f) { f.Command2Click(); }, "", "" },
        LateAction { "DoubleClick", [](Form1 &f) { f.gotrack(2); }, "/music/c.mp3", "" },
        LateAction { "Drop", [](Form1 &f) { f.dropPaths({ QStringLiteral("/drop/d.mp3") }); },
            "/drop/d.mp3", "" },
        LateAction { "OpenFileChoice",
            [](Form1 &f) {
                f.setSelection(QStringLiteral("/open"), QStringLiteral("e.mp3"));
                f.playit2();
            },
            "/open/e.mp3", "/music/b.mp3" },
        LateAction { "SecondStart",
            [](Form1 &f) { f.openFiles({ QStringLiteral("/second/f.mp3") }); }, "/second/f.mp3",
            "/music/b.mp3" },
        // With the list gone the advance would play the current file again.
        LateAction {
            "Clear", [](Form1 &f) { f.form4().Command2Click(); }, "/music/a.mp3", "/music/a.mp3" },
        LateAction { "RemoveTheNext",
            [](Form1 &f) {
                f.form4().setSelectedIndex(1);
                f.form4().Command3Click();
            },
            "/music/a.mp3", "/music/c.mp3" },
        // The fixture's draws all give 0.5: entry 1 of 3.
        LateAction { "ShuffleOn", [](Form1 &f) { f.form4().Check1->setChecked(true); },
            "/music/a.mp3", "/music/b.mp3" },
        LateAction { "ShuffleOnThenRemoveTheLast",
            [](Form1 &f) {
                f.form4().Check1->setChecked(true);
                f.form4().setSelectedIndex(2);
                f.form4().Command3Click();
            },
            "/music/a.mp3", "/music/b.mp3" }));

TEST_F(Join, ShuffleDrawsOncePerAdvanceHoweverOftenTheChoiceIsMadeAgain)
{
    random = FakeRandom({ 0.1, 0.6, 0.9, 0.3 });
    make();
    setPlaylist({ QStringLiteral("/m/0.mp3"), QStringLiteral("/m/1.mp3"),
        QStringLiteral("/m/2.mp3"), QStringLiteral("/m/3.mp3") });
    form->form4().setShuffleValue(1);
    form->gotrack(0);
    graphs.settle();
    const std::vector<int> drawn { 0, 2, 3, 1, 0 };
    for (std::size_t advance = 0; advance < drawn.size(); ++advance) {
        // Choices made again in between (a list change, the switch off and on) draw nothing.
        form->form4().Check1->setChecked(false);
        form->form4().Check1->setChecked(true);
        playlist().append(QStringLiteral("/m/extra.mp3"));
        playlist().removeAt(4);
        EXPECT_EQ(random.draws, static_cast<int>(advance));
        ASSERT_TRUE(graphs.current()->join(100));
        EXPECT_EQ(random.draws, static_cast<int>(advance) + 1);
        EXPECT_EQ(state().curtrack, drawn[advance]);
    }
}

} // namespace
