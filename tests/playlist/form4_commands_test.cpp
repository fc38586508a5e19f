// SPDX-License-Identifier: GPL-3.0-or-later
#include "form4_fixture.h"

#include "common/folder_listing.h"
#include "common/latest_request.h"
#include "common/native_path.h"
#include "support/many_files.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSemaphore>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

const QStringList kCalledAfterAddFolder { "resettrack", "SplitTrack", "PlayIt" };
const QStringList kABC { "/m/A.mp3", "/m/B.mp3", "/m/C.mp3" };

} // namespace

TEST_F(Form4Test, AddFolderReplacesThePlaylistWithItsTracksInOrderAndPlaysTheFirst)
{
    fill({ "/old/x.mp3" });
    for (const char *name : { "b.mp3", "A.MP3", "c.Mp3" })
        touch(QString::fromLatin1(name));
    m_picker.answer = m_dir.path();

    m_form.Command1Click();
    ASSERT_TRUE(folderRead());

    const QString folder = m_dir.path() + '/';
    EXPECT_EQ(m_form.store().entries(),
        QStringList({ folder + "A.MP3", folder + "b.mp3", folder + "c.Mp3" }));
    EXPECT_EQ(m_host.calls, kCalledAfterAddFolder);
    EXPECT_EQ(m_host.curtrack, 0);
    EXPECT_EQ(m_picker.lastTitle, "Select Directory");
}

// The picker starts in the playing track's folder (else at home), then in the folder
// added last.
TEST_F(Form4Test, AddFolderStartsInThePlayingFolderThenInTheFolderAddedLast)
{
    touch(QStringLiteral("a.mp3"));
    m_picker.answer.clear();
    m_form.Command1Click();
    m_host.playing = QStringLiteral("/music/");
    m_form.Command1Click();
    m_picker.answer = m_dir.path();
    m_form.Command1Click();
    ASSERT_TRUE(folderRead());
    m_picker.answer.clear();
    m_form.Command1Click();
    EXPECT_EQ(m_picker.starts,
        QStringList(
            { QString(), QStringLiteral("/music/"), QStringLiteral("/music/"), m_dir.path() }));
}

TEST_F(Form4Test, AddFolderLeavesOutDotFilesSubfoldersAndOtherTypes)
{
    for (const char *name : { "a.mp3", ".b.mp3", "c.txt", "d.mp3.part" })
        touch(QString::fromLatin1(name));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("sub.mp3"));
    touch("sub.mp3/e.mp3");
    m_picker.answer = m_dir.path() + '/';

    m_form.Command1Click();
    ASSERT_TRUE(folderRead());

    EXPECT_EQ(m_form.store().entries(), QStringList({ m_dir.path() + "/a.mp3" }));
}

TEST_F(Form4Test, AddFolderCancelledKeepsThePlaylistAndCallsNothing)
{
    fill(kABC);
    m_host.curtrack = 2;
    m_picker.answer.clear();

    m_form.Command1Click();

    EXPECT_EQ(m_picker.opened, 1);
    EXPECT_EQ(m_form.store().entries(), kABC);
    EXPECT_TRUE(m_host.calls.isEmpty());
    EXPECT_EQ(m_host.curtrack, 2);
}

TEST_F(Form4Test, AddFolderWithoutMatchingFilesEmptiesThePlaylistAndStillPlays)
{
    fill(kABC);
    touch("notes.txt");
    m_picker.answer = m_dir.path();

    m_form.Command1Click();
    ASSERT_TRUE(folderRead());

    EXPECT_EQ(m_form.store().count(), 0);
    EXPECT_EQ(m_host.calls, kCalledAfterAddFolder);
}

TEST_F(Form4Test, AddFolderWaitsForThePickersAnswerAndChangesNothingMeanwhile)
{
    fill(kABC);
    touch("a.mp3");
    m_picker.holdOpen = true;

    m_form.Command1Click();
    ASSERT_TRUE(m_picker.isOpen());
    m_form.Command1Click();
    EXPECT_EQ(m_picker.opened, 1) << "a second picker opened over the first";
    EXPECT_EQ(m_form.store().entries(), kABC);
    EXPECT_TRUE(m_host.calls.isEmpty());

    m_picker.close(m_dir.path());
    ASSERT_TRUE(folderRead());
    EXPECT_EQ(m_form.store().entries(), QStringList({ m_dir.path() + "/a.mp3" }));
    EXPECT_EQ(m_host.calls, kCalledAfterAddFolder);
}

TEST_F(Form4Test, AnAnswerThatComesAfterTheShutdownAddsNothing)
{
    fill(kABC);
    touch("a.mp3");
    m_picker.holdOpen = true;
    m_form.Load();
    m_form.Command1Click();
    m_form.Unload();
    m_host.calls.clear();
    m_picker.close(m_dir.path());
    EXPECT_FALSE(m_form.isReadingFolder());
    EXPECT_EQ(m_form.store().entries(), kABC);
    EXPECT_TRUE(m_host.calls.isEmpty());
}

namespace {

// A folder whose reading blocks until the test lets it go, as a dead network share's
// does; every other folder is read from the disk.
struct DeadFolder
{
    QString path = QStringLiteral("/dead/share");
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    std::shared_ptr<std::atomic<bool>> entered = std::make_shared<std::atomic<bool>>(false);

    [[nodiscard]] FileList::Lister lister() const
    {
        return [gate = gate, entered = entered, dead = path](
                   const QString &folder, const QStringList &patterns) {
            if (folder != dead)
                return modCommon::ListFiles(folder, patterns);
            entered->store(true);
            gate->tryAcquire(1, 60000);
            return QStringList { QStringLiteral("late.mp3") };
        };
    }
};

struct WhileReadingRow
{
    const char *name;
    // What the user does while the dead folder is read; the scratch folder holds a.mp3.
    std::function<void(Form4 &, const QString &scratch, FakeFolderPicker &)> meanwhile;
    // The playlist afterwards, "%1" standing for the scratch folder.
    QStringList entries;
    QStringList calls;
    friend void PrintTo(const WhileReadingRow &row, std::ostream *os) { *os << row.name; }
};

class Form4WhileReading : public Form4Test, public testing::WithParamInterface<WhileReadingRow>
{
};

} // namespace

// The window goes on while a folder is read; what the user does meanwhile wins, and the
// folder's late result is dropped.
TEST_P(Form4WhileReading, TheWindowGoesOnAndALateResultIsDropped)
{
    const WhileReadingRow &row = GetParam();
    touch("a.mp3");
    DeadFolder dead;
    fill(kABC);
    m_form.File1.setLister(dead.lister());
    m_form.Load();
    m_form.show();
    m_picker.answer = dead.path;

    m_form.Command1Click();
    EXPECT_TRUE(m_form.store().entries().isEmpty()) << "the playlist is emptied first";
    ASSERT_TRUE(QTest::qWaitFor([&] { return dead.entered->load(); }, 10000));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 10000)) << "the window stalled";
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_form.cursor().shape() == Qt::BusyCursor; }, 10000))
        << "the window does not show that it is busy";
    ASSERT_TRUE(m_form.isReadingFolder());

    row.meanwhile(m_form, m_dir.path(), m_picker);
    ASSERT_TRUE(folderRead());
    // Once the dead folder's reading has ended, its result has been posted or thrown away.
    dead.gate->release();
    const auto *reading
        = m_form.findChild<modCommon::LatestRequest *>(QStringLiteral("FolderReading"));
    ASSERT_NE(reading, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading->runsUnderWay() == 0; }, 90000));
    QCoreApplication::sendPostedEvents();

    QStringList expected;
    for (const QString &entry : row.entries)
        expected.append(entry.contains(u'%') ? entry.arg(m_dir.path()) : entry);
    EXPECT_EQ(m_form.store().entries(), expected);
    EXPECT_EQ(m_host.calls, row.calls);
    EXPECT_NE(m_form.cursor().shape(), Qt::BusyCursor);
}

INSTANTIATE_TEST_SUITE_P(Rows, Form4WhileReading,
    testing::Values(
        WhileReadingRow { "Clear",
            [](Form4 &form, const QString &, FakeFolderPicker &) { form.Command2Click(); }, {},
            {} },
        WhileReadingRow { "Drop",
            [](Form4 &form, const QString &, FakeFolderPicker &) {
                form.dropPaths({ QStringLiteral("/drop/y.mp3") });
            },
            { "/drop/y.mp3" }, {} },
        WhileReadingRow { "AnotherFolder",
            [](Form4 &form, const QString &scratch, FakeFolderPicker &picker) {
                picker.answer = scratch;
                form.Command1Click();
            },
            { "%1/a.mp3" }, kCalledAfterAddFolder },
        WhileReadingRow { "Shutdown",
            [](Form4 &form, const QString &, FakeFolderPicker &) { form.Unload(); }, {},
            { "focusMainWindow" } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Form4Test, AFolderOfAHundredThousandTracksIsAddedInOrderWhileTheWindowGoesOn)
{
    const QString big = m_dir.filePath(QStringLiteral("big"));
    ASSERT_TRUE(QDir().mkpath(big));
    const QStringList names = manyfiles::MakeTracks(big, 100000);
    ASSERT_EQ(names.size(), 100000);
    m_picker.answer = big;
    int ticksWhileReading = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (m_form.isReadingFolder())
            ++ticksWhileReading;
    });
    timer.start(5);

    m_form.Command1Click();
    ASSERT_TRUE(folderRead());

    QStringList expected;
    expected.reserve(names.size());
    for (const QString &name : names)
        expected.append(big + u'/' + name);
    EXPECT_EQ(m_form.store().entries(), expected);
    EXPECT_EQ(m_host.calls, kCalledAfterAddFolder);
    EXPECT_GT(ticksWhileReading, 0) << "the timer never fired while the folder was read";
}

struct RemoveRow
{
    const char *name;
    int curtrack;
    int selected;
    QStringList remaining;
    int curtrackAfter;
    // The entry selected afterwards.
    int selectedAfter;
};

class Form4Remove : public Form4Test, public testing::WithParamInterface<RemoveRow>
{
};

TEST_P(Form4Remove, RemovesTheSelectedEntryAndKeepsTheCurrentTrack)
{
    const RemoveRow &row = GetParam();
    fill(kABC);
    m_host.curtrack = row.curtrack;
    m_form.setSelectedIndex(row.selected);

    m_form.Command3Click();

    EXPECT_EQ(m_form.store().entries(), row.remaining);
    EXPECT_EQ(m_host.curtrack, row.curtrackAfter);
    EXPECT_EQ(m_form.selectedIndex(), row.selectedAfter);
    // Removing never touches the selection labels or the playback.
    EXPECT_FALSE(m_host.calls.contains("PlayIt"));
    EXPECT_FALSE(m_host.calls.contains("SplitTrack"));
}

INSTANTIATE_TEST_SUITE_P(Entries, Form4Remove,
    testing::Values(RemoveRow { "BeforeCurrent", 1, 0, { "/m/B.mp3", "/m/C.mp3" }, 0, 0 },
        RemoveRow { "TheCurrent", 1, 1, { "/m/A.mp3", "/m/C.mp3" }, 1, 1 },
        RemoveRow { "AfterCurrent", 1, 2, { "/m/A.mp3", "/m/B.mp3" }, 1, 1 },
        RemoveRow { "WithCurrentPastTheEnd", 5, 2, { "/m/A.mp3", "/m/B.mp3" }, 4, 1 },
        RemoveRow { "WithNoCurrent", -1, 0, { "/m/B.mp3", "/m/C.mp3" }, -1, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Form4Test, RemoveWithNothingSelectedOrAnEmptyListDoesNothing)
{
    fill(kABC);
    m_host.curtrack = 1;
    m_form.setSelectedIndex(-1);
    m_form.Command3Click();
    EXPECT_EQ(m_form.store().entries(), kABC);

    m_form.setSelectedIndex(0);
    m_form.Command2Click();
    m_form.Command3Click();
    EXPECT_EQ(m_form.store().count(), 0);
    EXPECT_TRUE(m_host.calls.isEmpty());
    EXPECT_EQ(m_host.curtrack, 1);
}

TEST_F(Form4Test, ClearEmptiesTheListOnly)
{
    fill(kABC);
    m_host.curtrack = 2;
    m_form.setSelectedIndex(1);

    m_form.Command2Click();

    EXPECT_EQ(m_form.store().count(), 0);
    EXPECT_EQ(m_form.selectedIndex(), -1);
    EXPECT_EQ(m_host.curtrack, 2);
    EXPECT_TRUE(m_host.calls.isEmpty());
}

TEST_F(Form4Test, AddFileOpensTheOpenFileWindowInAppendMode)
{
    m_form.Command4Click();
    EXPECT_EQ(m_host.calls, QStringList({ "setAppendFlag 1", "getonefile2" }));
}

TEST_F(Form4Test, ButtonsRunTheirCommands)
{
    fill(kABC);
    m_form.findChild<QPushButton *>("Command4")->click();
    EXPECT_EQ(m_host.calls, QStringList({ "setAppendFlag 1", "getonefile2" }));
    m_form.findChild<QPushButton *>("Command1")->click();
    EXPECT_EQ(m_picker.opened, 1);
    m_form.setSelectedIndex(0);
    m_form.findChild<QPushButton *>("Command3")->click();
    EXPECT_EQ(m_form.store().count(), 2);
    m_form.findChild<QPushButton *>("Command2")->click();
    EXPECT_EQ(m_form.store().count(), 0);
}

TEST_F(Form4Test, DoubleClickOnAnEntryPlaysIt)
{
    fill(kABC);
    m_form.show();
    QWidget *viewport = m_form.PlNames->viewport();
    const QPoint at = m_form.PlNames->visualRect(m_form.store().index(1)).center();
    ASSERT_TRUE(viewport->rect().contains(at));
    const auto send = [&](QEvent::Type type) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);

    EXPECT_EQ(m_form.selectedIndex(), 1);
    EXPECT_EQ(m_host.calls, QStringList({ "gotrack 1" }));
    EXPECT_EQ(m_host.curtrack, 1);
}

// A screen reader's default action on an entry does what a double click does; Toggle
// still selects, and the list is still a table of one column.
TEST_F(Form4Test, AnEntrysDefaultAccessibleActionPlaysIt)
{
    fill(kABC);
    m_form.show();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_form.PlNames);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);
    EXPECT_EQ(list->tableInterface()->rowCount(), 3);
    QAccessibleInterface *entry = list->child(2);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(QAccessible::Name), QStringLiteral("/m/C.mp3"));
    EXPECT_EQ(entry->role(), QAccessible::ListItem);
    QAccessibleActionInterface *actions = entry->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(),
        QStringList({ QStringLiteral("Play"), QAccessibleActionInterface::toggleAction() }));
    actions->doAction(QStringLiteral("Play"));
    EXPECT_EQ(m_form.selectedIndex(), 2);
    EXPECT_EQ(m_host.calls, QStringList({ "gotrack 2" }));

    list->child(0)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(m_form.selectedIndex(), 0);
    EXPECT_TRUE(list->tableInterface()->selectRow(1));
    EXPECT_EQ(m_form.selectedIndex(), 1);
    // After a removal the entries are read anew.
    m_form.store().removeAt(0);
    EXPECT_EQ(list->childCount(), 2);
    EXPECT_EQ(list->child(1)->text(QAccessible::Name), QStringLiteral("/m/C.mp3"));
}

namespace {

// Sends the events of a mouse gesture at a point of the list's viewport.
void SendMouse(QWidget *viewport, QPoint at, std::initializer_list<QEvent::Type> types)
{
    for (const QEvent::Type type : types) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
}

const std::initializer_list<QEvent::Type> kDoubleClick { QEvent::MouseButtonPress,
    QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease };
const std::initializer_list<QEvent::Type> kClick { QEvent::MouseButtonPress,
    QEvent::MouseButtonRelease };

struct BelowRow
{
    const char *name;
    QStringList entries;
    int selectedBefore;
    bool doubleClick;
    QStringList calls;
    int selectedAfter;
    friend void PrintTo(const BelowRow &row, std::ostream *os) { *os << row.name; }
};

class Form4BelowTheEntries : public Form4Test, public testing::WithParamInterface<BelowRow>
{
};

} // namespace

// Below the last entry there is no entry: a double click plays the last selection again
// (gotrack with -1), and a single click leaves the selection that Remove works on.
TEST_P(Form4BelowTheEntries, ClicksKeepTheSelectionAndADoubleClickAsksForMinusOne)
{
    const BelowRow &row = GetParam();
    fill(row.entries);
    m_form.show();
    m_form.setSelectedIndex(row.selectedBefore);
    QWidget *viewport = m_form.PlNames->viewport();
    const QPoint below(viewport->width() / 2, viewport->height() - 2);
    ASSERT_FALSE(m_form.PlNames->indexAt(below).isValid());

    SendMouse(viewport, below, row.doubleClick ? kDoubleClick : kClick);

    EXPECT_EQ(m_host.calls, row.calls);
    EXPECT_EQ(m_form.selectedIndex(), row.selectedAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, Form4BelowTheEntries,
    testing::Values(BelowRow { "DoubleClickBelowTheLastEntry", kABC, 2, true, { "gotrack -1" }, 2 },
        BelowRow { "DoubleClickWithNothingSelected", kABC, -1, true, { "gotrack -1" }, -1 },
        BelowRow { "DoubleClickInAnEmptyList", {}, -1, true, { "gotrack -1" }, -1 },
        BelowRow { "ClickBelowKeepsTheSelection", kABC, 1, false, {}, 1 },
        BelowRow { "ClickInAnEmptyList", {}, -1, false, {}, -1 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Form4Test, RemoveAfterAClickBelowTheEntriesRemovesTheSelectedOne)
{
    fill(kABC);
    m_form.show();
    m_form.setSelectedIndex(0);
    QWidget *viewport = m_form.PlNames->viewport();
    SendMouse(viewport, QPoint(viewport->width() / 2, viewport->height() - 2), kClick);
    m_form.Command3Click();
    EXPECT_EQ(m_form.store().entries(), QStringList({ "/m/B.mp3", "/m/C.mp3" }));
}

TEST_F(Form4Test, RemoveReadsTheCurrentIndexBackAtItsFullWidth)
{
    // 50,000 entries with entry 45,000 current: removing entry 40,000 moves the current
    // entry up by one, so the index follows it.
    QStringList entries;
    for (int i = 0; i < 50000; ++i)
        entries.append(QStringLiteral("/m/%1.mp3").arg(i));
    fill(entries);
    m_host.curtrack = 45000;
    m_form.setSelectedIndex(40000);

    m_form.Command3Click();

    EXPECT_EQ(m_host.calls, QStringList({ "gettrack", "trmoins" }));
    EXPECT_EQ(m_host.curtrack, 44999);
    EXPECT_EQ(m_form.store().entry(m_host.curtrack), "/m/45000.mp3");
}

TEST_F(Form4Test, DoubleClickWithNothingSelectedAsksForEntryMinusOne)
{
    fill(kABC);
    m_form.PlNamesDblClick();
    EXPECT_EQ(m_host.calls, QStringList({ "gotrack -1" }));
}

namespace {

// Sends a drag entering and a drop of data onto the list; true when the drop was taken.
bool dropOnto(QWidget *viewport, QMimeData *data)
{
    const QPointF at(10, 10);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(enter.isAccepted(), drop.isAccepted());
    return drop.isAccepted();
}

} // namespace

TEST_F(Form4Test, DroppedFilesAndFoldersAreAppendedInOrderWithoutPlaying)
{
    fill({ "/m/A.mp3" });
    m_host.curtrack = 0;
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile("/drop/y.mp3"), QUrl::fromLocalFile("/drop/x.wav"),
        QUrl::fromLocalFile("/drop/folder") });

    EXPECT_TRUE(dropOnto(m_form.PlNames->viewport(), &data));

    EXPECT_EQ(m_form.store().entries(),
        QStringList({ "/m/A.mp3", "/drop/y.mp3", "/drop/x.wav", "/drop/folder" }));
    EXPECT_TRUE(m_host.calls.isEmpty());
}

TEST_F(Form4Test, DropOfPlainTextOrWebLinksIsIgnored)
{
    fill(kABC);
    QMimeData text;
    text.setText(QStringLiteral("/drop/y.mp3"));
    EXPECT_FALSE(dropOnto(m_form.PlNames->viewport(), &text));
    QMimeData links;
    links.setUrls({ QUrl("https://example.org/y.mp3") });
    EXPECT_FALSE(dropOnto(m_form.PlNames->viewport(), &links));

    EXPECT_EQ(m_form.store().entries(), kABC);
    EXPECT_TRUE(m_host.calls.isEmpty());
}

// A name that is not UTF-8 comes in by its bytes, from a folder and from a drop, and the
// list shows and reads it out with U+FFFD where those bytes stand.
TEST_F(Form4Test, ANameThatIsNotUtf8IsAddedByItsBytesAndShownWithReplacements)
{
    const QByteArray folder = modCommon::NativeBytesFromPath(m_dir.path());
    const int fd = ::open((folder + "/bad\xff\xfe.mp3").constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    m_picker.answer = m_dir.path();
    m_form.Command1Click();
    ASSERT_TRUE(folderRead());
    ASSERT_EQ(m_form.store().count(), 1);
    EXPECT_EQ(modCommon::NativeBytesFromPath(m_form.store().entry(0)), folder + "/bad\xff\xfe.mp3");

    QMimeData data;
    data.setUrls({ QUrl(QStringLiteral("file:///drop/worse%E9.mp3")) });
    EXPECT_TRUE(dropOnto(m_form.PlNames->viewport(), &data));
    ASSERT_EQ(m_form.store().count(), 2);
    EXPECT_EQ(modCommon::NativeBytesFromPath(m_form.store().entry(1)), "/drop/worse\xe9.mp3");

    const QModelIndex dropped = m_form.store().index(1);
    for (const int role : { Qt::DisplayRole, Qt::ToolTipRole, Qt::AccessibleTextRole })
        EXPECT_EQ(dropped.data(role).toString(), QStringLiteral("/drop/worse\ufffd.mp3"));
    EXPECT_EQ(m_form.store().index(0).data().toString(),
        m_dir.path() + QStringLiteral("/bad\ufffd\ufffd.mp3"));
}
