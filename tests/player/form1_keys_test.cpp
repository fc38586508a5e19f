// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of the three windows, pressed on the real windows with the focus where a user
// would have it.
#include "form1_fixture.h"

#include "openfile/file_list_box.h"
#include "openfile/folder_list.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {

enum class Window
{
    Main,
    Playlist,
    OpenFile,
};

class KeyTable;

struct KeyRow
{
    const char *name;
    Window window;
    // Object name of the control that has the focus; empty for the window's first one.
    const char *focus;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::function<void(KeyTable &)> expect;
    friend void PrintTo(const KeyRow &row, std::ostream *os) { *os << row.name; }
};

// The main window playing b of the playlist [a, b, c] at 20.4 s, with the playlist window
// (c selected) and the open-file window at hand.
class KeyTable : public Form1Fixture, public ::testing::WithParamInterface<KeyRow>
{
public:
    // For the rows' checks.
    using Form1Fixture::desktop;
    using Form1Fixture::form;
    using Form1Fixture::graphs;
    using Form1Fixture::playing;
    using Form1Fixture::playlist;
    using Form1Fixture::settings;
    using Form1Fixture::state;

    void SetUp() override
    {
        Form1Fixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_folder = QDir::cleanPath(m_dir.path());
        for (const char *name : { "a.mp3", "b.mp3", "c.mp3" })
            QFile(m_folder + QLatin1Char('/') + QLatin1String(name)).open(QIODevice::WriteOnly);
        ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("sub")));
        settings.values.insert(QStringLiteral("lastpath"), m_folder);
        form->Load(QString());
        setPlaylist({ entry("a"), entry("b"), entry("c") });
        form->gotrack(1);
        // The engine reports the track opened (with its length, which seeks are held to).
        graphs.settle();
        graphs.current()->position = 20.4;
        creates = static_cast<int>(graphs.log.count(QStringLiteral("create")));
    }

    [[nodiscard]] QString entry(const char *name) const
    {
        return m_folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".mp3");
    }
    [[nodiscard]] int newGraphs() const
    {
        return static_cast<int>(graphs.log.count(QStringLiteral("create"))) - creates;
    }

    // Shows and activates the row's window and puts the focus on the row's control.
    QWidget *prepare(const KeyRow &row)
    {
        QWidget *window = form.get();
        if (row.window == Window::Playlist) {
            form->Command9Click();
            window = &form->form4();
            form->form4().setSelectedIndex(2);
        } else if (row.window == Window::OpenFile) {
            form->Command5Click();
            window = form->form3();
            // The window's lists fill once its folder has been read.
            EXPECT_TRUE(QTest::qWaitFor([this] { return !form->form3()->isReading(); }, 60000));
        } else {
            form->show();
        }
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        if (*row.focus != '\0') {
            auto *control = window->findChild<QWidget *>(QString::fromLatin1(row.focus));
            EXPECT_NE(control, nullptr) << row.focus;
            if (control != nullptr)
                control->setFocus(Qt::TabFocusReason);
        }
        return window;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    int creates = 0;
};

TEST_P(KeyTable, HasItsEffect)
{
    const KeyRow &row = GetParam();
    QWidget *window = prepare(row);
    QWidget *target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : window;
    QTest::keyClick(target, row.key, row.modifiers);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    row.expect(*this);
}

const auto kNothingPlays = [](KeyTable &t) {
    EXPECT_EQ(t.newGraphs(), 0);
    EXPECT_EQ(t.state().curtrack, 1);
    EXPECT_TRUE(t.state().Playing);
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyTable,
    ::testing::Values(
        KeyRow { "MainZIsPrevious", Window::Main, "", Qt::Key_Z, {},
            [](KeyTable &t) {
                EXPECT_EQ(t.state().curtrack, 0);
                EXPECT_EQ(t.playing(), t.entry("a"));
            } },
        KeyRow { "MainXIsPlay", Window::Main, "", Qt::Key_X, {},
            [](KeyTable &t) {
                EXPECT_EQ(t.newGraphs(), 1);
                EXPECT_EQ(t.playing(), t.entry("b"));
            } },
        KeyRow { "MainCIsPause", Window::Main, "", Qt::Key_C, {},
            [](KeyTable &t) { EXPECT_TRUE(t.state().Paused); } },
        KeyRow { "MainVIsStop", Window::Main, "", Qt::Key_V, {},
            [](KeyTable &t) { EXPECT_FALSE(t.state().Playing); } },
        KeyRow { "MainBIsNext", Window::Main, "", Qt::Key_B, {},
            [](KeyTable &t) { EXPECT_EQ(t.playing(), t.entry("c")); } },
        KeyRow { "MainBWithTheFocusOnAButtonIsStillNext", Window::Main, "Command1", Qt::Key_B, {},
            [](KeyTable &t) { EXPECT_EQ(t.playing(), t.entry("c")); } },
        KeyRow { "MainShiftBIsNothing", Window::Main, "", Qt::Key_B, Qt::ShiftModifier,
            kNothingPlays },
        KeyRow { "MainLeftSeeksBackFive", Window::Main, "", Qt::Key_Left, {},
            [](KeyTable &t) { EXPECT_DOUBLE_EQ(t.graphs.current()->position, 15.0); } },
        KeyRow { "MainRightSeeksForwardFive", Window::Main, "", Qt::Key_Right, {},
            [](KeyTable &t) { EXPECT_DOUBLE_EQ(t.graphs.current()->position, 25.0); } },
        KeyRow { "MainRightWithTheFocusOnTheVolumeBarStillSeeks", Window::Main, "VScroll1",
            Qt::Key_Right, {},
            [](KeyTable &t) {
                EXPECT_DOUBLE_EQ(t.graphs.current()->position, 25.0);
                EXPECT_EQ(t.form->VScroll1->value(), 100);
            } },
        KeyRow { "MainDownOnTheVolumeBarLowersIt", Window::Main, "VScroll1", Qt::Key_Down, {},
            [](KeyTable &t) { EXPECT_EQ(t.desktop.volumes, QList<int> { 99 }); } },
        KeyRow { "MainSpaceOnStopStops", Window::Main, "Command2", Qt::Key_Space, {},
            [](KeyTable &t) { EXPECT_FALSE(t.state().Playing); } },
        KeyRow { "MainEnterOnPausePauses", Window::Main, "Command3", Qt::Key_Return, {},
            [](KeyTable &t) { EXPECT_TRUE(t.state().Paused); } },
        KeyRow { "MainEnterOnNextIsNext", Window::Main, "Command8", Qt::Key_Enter,
            Qt::KeypadModifier, [](KeyTable &t) { EXPECT_EQ(t.playing(), t.entry("c")); } },
        KeyRow { "PlaylistEnterPlaysTheSelectedEntry", Window::Playlist, "PlNames",
            Qt::Key_Return, {},
            [](KeyTable &t) {
                EXPECT_EQ(t.state().curtrack, 2);
                EXPECT_EQ(t.playing(), t.entry("c"));
            } },
        KeyRow { "PlaylistDeleteRemovesTheSelectedEntry", Window::Playlist, "PlNames",
            Qt::Key_Delete, {},
            [](KeyTable &t) {
                EXPECT_EQ(t.playlist().count(), 2);
                EXPECT_EQ(t.playlist().entry(1), t.entry("b"));
                kNothingPlays(t);
            } },
        KeyRow { "PlaylistDeleteOnTheRemoveButtonRemovesToo", Window::Playlist, "Command3",
            Qt::Key_Delete, {}, [](KeyTable &t) { EXPECT_EQ(t.playlist().count(), 2); } },
        KeyRow { "PlaylistEnterOnTheShuffleSwitchTogglesIt", Window::Playlist, "Check1",
            Qt::Key_Return, {},
            [](KeyTable &t) {
                EXPECT_EQ(t.form->form4().shuffleValue(), 1);
                kNothingPlays(t);
            } },
        KeyRow { "OpenFileEnterIsOk", Window::OpenFile, "File1", Qt::Key_Return, {},
            [](KeyTable &t) {
                EXPECT_EQ(t.form->form3(), nullptr);
                EXPECT_TRUE(t.settings.writes.contains(QStringLiteral("lastpath")));
                EXPECT_EQ(t.newGraphs(), 1);
            } },
        KeyRow { "OpenFileEnterOnTheDriveListIsOk", Window::OpenFile, "Drive1", Qt::Key_Return,
            {},
            [](KeyTable &t) {
                EXPECT_EQ(t.form->form3(), nullptr);
                EXPECT_TRUE(t.settings.writes.contains(QStringLiteral("lastpath")));
            } },
        KeyRow { "OpenFileEscapeIsTheCloseBox", Window::OpenFile, "File1", Qt::Key_Escape, {},
            [](KeyTable &t) {
                EXPECT_EQ(t.form->form3(), nullptr);
                EXPECT_FALSE(t.settings.writes.contains(QStringLiteral("lastpath")));
                EXPECT_EQ(t.newGraphs(), 1) << "the close box starts the selection";
            } },
        KeyRow { "OpenFileSpaceOnOkIsOk", Window::OpenFile, "Command1", Qt::Key_Space, {},
            [](KeyTable &t) {
                EXPECT_EQ(t.form->form3(), nullptr);
                EXPECT_TRUE(t.settings.writes.contains(QStringLiteral("lastpath")));
            } }),
    [](const auto &info) { return std::string(info.param.name); });

using Keys = KeyTable;

TEST_F(Keys, EnterInThePlaylistWithNothingSelectedPlaysNothing)
{
    form->Command9Click();
    form->form4().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form->form4()));
    form->form4().setSelectedIndex(-1);
    form->form4().PlNames->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->form4().PlNames, Qt::Key_Return);
    kNothingPlays(*this);
}

TEST_F(Keys, EnterOnASubfolderOpensItAndTheWindowStays)
{
    form->Command5Click();
    Form3 *open = form->form3();
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([open] { return !open->isReading(); }, 60000));
    open->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(open));
    const QList<QTreeWidgetItem *> sub
        = open->Dir1->findItems(QStringLiteral("sub"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(sub.size(), 1);
    open->Dir1->setFocus(Qt::TabFocusReason);
    open->Dir1->setCurrentItem(sub.first());
    QTest::keyClick(open->Dir1, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([open] { return !open->isReading(); }, 60000));
    EXPECT_EQ(open->Dir1->path(), m_folder + QStringLiteral("/sub"));
    ASSERT_EQ(form->form3(), open);
    // On the folder already shown, Enter is OK.
    QTest::keyClick(open->Dir1, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->form3(), nullptr);
}

TEST_F(Keys, TabWalksTheMainWindowsControlsInRowsThenTheVolumeBar)
{
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->Command5->setFocus(Qt::TabFocusReason);
    QStringList order;
    for (int step = 0; step < 11; ++step) {
        order.append(QApplication::focusWidget()->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order,
        QStringList({ "Command5", "Command7", "Command3", "Command2", "Command1", "Command8",
            "Command9", "HScroll1", "Command4", "Command6", "VScroll1" }));
    EXPECT_EQ(QApplication::focusWidget(), form->Command5) << "the walk goes round";
}

} // namespace
