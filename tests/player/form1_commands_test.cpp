// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1_fixture.h"

#include "common/native_path.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <functional>

namespace {

using Commands = Form1Fixture;

TEST_F(Commands, StopAndPauseDoNothingBeforeAnythingPlayed)
{
    for (const int code : { 10, 11, 0, 2, 9, 13, -1 })
        form->doit(static_cast<std::int16_t>(code));
    EXPECT_TRUE(graphs.log.isEmpty());
    EXPECT_FALSE(state().Playing);
    EXPECT_FALSE(state().Paused);
}

TEST_F(Commands, CodesRunTheButtonsHandlers)
{
    setPlaylist({ QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3") });
    form->SplitTrack();
    form->doit(12);
    EXPECT_EQ(playing(), QStringLiteral("/m/a.mp3"));
    form->doit(11);
    EXPECT_TRUE(state().Paused);
    form->doit(11);
    EXPECT_FALSE(state().Paused);
    form->doit(8);
    EXPECT_EQ(playing(), QStringLiteral("/m/b.mp3"));
    form->doit(7);
    EXPECT_EQ(playing(), QStringLiteral("/m/a.mp3"));
    form->doit(10);
    EXPECT_FALSE(state().Playing);
    form->doit(1);
    EXPECT_TRUE(form->isShutDown());
}

TEST_F(Commands, NextAndPreviousWithoutAPlaylistReplayTheSelection)
{
    play(QStringLiteral("/m"), QStringLiteral("cmdline.mp3"));
    form->Command8Click();
    EXPECT_EQ(state().curtrack, 1);
    EXPECT_EQ(playing(), QStringLiteral("/m/cmdline.mp3"));
    form->Command7Click();
    EXPECT_EQ(state().curtrack, 0);
    form->Command7Click();
    EXPECT_EQ(state().curtrack, -1);
    EXPECT_EQ(playing(), QStringLiteral("/m/cmdline.mp3"));
}

TEST_F(Commands, NextWithShuffleCanReachTheLastEntry)
{
    setPlaylist(
        { QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3") });
    form->form4().setShuffleValue(1);
    random = FakeRandom({ 0.99 });
    form->Command8Click();
    EXPECT_EQ(state().curtrack, 2);
    EXPECT_EQ(playing(), QStringLiteral("/m/c.mp3"));
    form->Command8Click();
    EXPECT_EQ(state().curtrack, 0);
    EXPECT_EQ(random.draws, 1);
}

TEST_F(Commands, TrackIndexOperations)
{
    setPlaylist({ QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3") });
    state().curtrack = 12;
    form->gettrack();
    EXPECT_EQ(form->form4().label2Caption(), QStringLiteral(" 12"));
    form->resettrack();
    form->trmoins();
    EXPECT_EQ(state().curtrack, -1);
    form->gettrack();
    EXPECT_EQ(form->form4().label2Caption(), QStringLiteral("-1"));
    EXPECT_TRUE(graphs.log.isEmpty());
    form->gotrack(1);
    EXPECT_EQ(playing(), QStringLiteral("/m/b.mp3"));
    form->gotrack(-1);
    EXPECT_EQ(state().curtrack, -1);
    EXPECT_EQ(playing(), QStringLiteral("/m/b.mp3"));
}

TEST_F(Commands, OpenAlwaysStartsInReplaceMode)
{
    form->setAppendFlag(1);
    form->Command5Click();
    EXPECT_EQ(form->appendFlag(), 0);
    EXPECT_FALSE(form->Check2->isChecked());
    ASSERT_TRUE(form->form3());
    form->setAppendFlag(1);
    form->playit2();
    EXPECT_TRUE(graphs.log.isEmpty());
}

TEST_F(Commands, AboutAndPlaylistButtonsToggleTheirWindows)
{
    form->Command4Click();
    EXPECT_TRUE(desktop.aboutVisible);
    form->Command4Click();
    EXPECT_FALSE(desktop.aboutVisible);
    form->Command9Click();
    EXPECT_TRUE(form->form4().isVisible());
    form->Command9Click();
    EXPECT_FALSE(form->form4().isVisible());
}

TEST_F(Commands, MinimizeHidesWhenATrayCanBringTheWindowBack)
{
    form->show();
    form->Command6Click();
    EXPECT_FALSE(form->isVisible());
    form->showMainWindow();
    EXPECT_TRUE(form->isVisible());
    desktop.tray = false;
    form->Command6Click();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(Commands, ThreeDroppedFilesLeaveTheThirdAsTheOnlyEntryPlaying)
{
    form->dropPaths(
        { QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/n/c.mp3") });
    EXPECT_EQ(playlist().entries(), QStringList { QStringLiteral("/n/c.mp3") });
    EXPECT_EQ(state().curtrack, 0);
    EXPECT_EQ(playing(), QStringLiteral("/n/c.mp3"));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("/n/"));
    EXPECT_EQ(form->Label6->text(), QStringLiteral("c.mp3"));
}

TEST_F(Commands, DropEventsCarryOnlyLocalFiles)
{
    form->show();
    const auto drop = [this](QMimeData *data) {
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &enter);
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.get(), &event);
        delete data;
    };
    auto *text = new QMimeData;
    text->setText(QStringLiteral("/m/a.mp3"));
    drop(text);
    auto *web = new QMimeData;
    web->setUrls({ QUrl(QStringLiteral("https://example.org/a.mp3")) });
    drop(web);
    EXPECT_TRUE(graphs.log.isEmpty());
    EXPECT_EQ(playlist().count(), 0);

    auto *files = new QMimeData;
    files->setUrls({ QUrl(QStringLiteral("https://example.org/x.mp3")),
        QUrl::fromLocalFile(QStringLiteral("/m/a b#1.mp3")) });
    drop(files);
    EXPECT_EQ(playlist().entries(), QStringList { QStringLiteral("/m/a b#1.mp3") });
    EXPECT_EQ(playing(), QStringLiteral("/m/a b#1.mp3"));
}

} // namespace

namespace {

struct MarkRow
{
    const char *name;
    std::function<void(Form1 &)> steps;
    // The playlist row drawn as playing afterwards, -1 for none.
    int marked;
    friend void PrintTo(const MarkRow &row, std::ostream *os) { *os << row.name; }
};

class PlayingMark : public Form1Fixture, public ::testing::WithParamInterface<MarkRow>
{
};

// The playlist marks the row of the current index while a track is loaded.
TEST_P(PlayingMark, FollowsTheCurrentIndexWhileATrackIsLoaded)
{
    setPlaylist({ QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"),
        QStringLiteral("/m/c.mp3"), QStringLiteral("/m/bad.mp3") });
    graphs.failingPaths.insert(QStringLiteral("/m/bad.mp3"));
    EXPECT_EQ(playlist().playingRow(), -1);
    GetParam().steps(*form);
    // The engine reports on the files it was given.
    graphs.settle();
    EXPECT_EQ(playlist().playingRow(), GetParam().marked);
}

INSTANTIATE_TEST_SUITE_P(Rows, PlayingMark,
    ::testing::Values(MarkRow { "DoubleClickedEntry", [](Form1 &f) { f.gotrack(1); }, 1 },
        MarkRow { "Next",
            [](Form1 &f) {
                f.gotrack(1);
                f.Command8Click();
            },
            2 },
        MarkRow { "Previous",
            [](Form1 &f) {
                f.gotrack(1);
                f.Command7Click();
            },
            0 },
        MarkRow { "Stopped",
            [](Form1 &f) {
                f.gotrack(1);
                f.Command2Click();
            },
            -1 },
        MarkRow { "PausedStaysMarked",
            [](Form1 &f) {
                f.gotrack(2);
                f.Command3Click();
            },
            2 },
        MarkRow { "AFileThatCannotPlay", [](Form1 &f) { f.gotrack(3); }, -1 },
        MarkRow { "RemovedInFrontMovesWithTheTrack",
            [](Form1 &f) {
                f.gotrack(2);
                f.form4().setSelectedIndex(0);
                f.form4().Command3Click();
            },
            1 },
        MarkRow { "AddFolderStartsAtTheFirstEntry",
            [](Form1 &f) {
                f.gotrack(2);
                f.resettrack();
            },
            0 },
        MarkRow { "NothingPlayedYet", [](Form1 &f) { f.trmoins(); }, -1 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Commands, MarkingThePlayingEntryKeepsTheSelectionRemoveUses)
{
    setPlaylist({ QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3") });
    form->form4().setSelectedIndex(0);
    form->gotrack(1);
    EXPECT_EQ(form->form4().selectedIndex(), 0);
    EXPECT_EQ(playlist().entry(playlist().playingRow()), QStringLiteral("/m/b.mp3"));
}

// A dropped URL names its file by its bytes; one of another host names no file here.
TEST_F(Commands, ADroppedNameThatIsNotUtf8PlaysByItsBytes)
{
    form->show();
    QMimeData data;
    data.setUrls({ QUrl(QStringLiteral("file:///m/bad%FF.mp3")),
        QUrl(QStringLiteral("file://otherhost/m/x.mp3")) });
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &event);
    EXPECT_EQ(modCommon::NativeBytesFromPath(playing()), "/m/bad\xff.mp3");
    ASSERT_EQ(playlist().count(), 1);
    EXPECT_EQ(
        playlist().index(0).data(Qt::ToolTipRole).toString(), QStringLiteral("/m/bad\ufffd.mp3"));
    EXPECT_EQ(state().titre, QStringLiteral("bad\ufffd"));
}

} // namespace
