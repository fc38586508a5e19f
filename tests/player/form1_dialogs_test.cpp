// SPDX-License-Identifier: GPL-3.0-or-later
// While a dialog is open over one window, the other windows take the user's clicks.
#include "fakes/fake_graph.h"
#include "fakes/fake_message_box.h"
#include "fakes/fake_random.h"
#include "fakes/memory_settings.h"
#include "platform/qt_folder_picker.h"
#include "platform/qt_message_box.h"
#include "player/form1.h"
#include "playlist/form4.h"
#include "playlist/playlist_store.h"
#include "support/qt_printers.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Clicks a button through the window system, as the mouse does: a modal window in the
// way takes the click.
void ClickFromOutside(QPushButton *button)
{
    QWidget *window = button->window();
    QTest::mouseClick(
        window->windowHandle(), Qt::LeftButton, {}, button->mapTo(window, button->rect().center()));
}

// The main window with the real folder picker and message box, over fake graphs.
class OpenDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<Form1>(
            Form1Services { settings, graphs, random, messages, folders, nullptr });
        form->form4().store().appendMany(
            { QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3") });
        form->Load(QString());
        form->gotrack(0);
        ASSERT_TRUE(form->state.Playing);
        form->Command9Click();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form->form4()));
    }

    MemorySettings settings;
    FakeGraphFactory graphs;
    FakeRandom random { { 0.5 } };
    QtMessageBox messages;
    QtFolderPicker folders;
    std::unique_ptr<Form1> form;
};

TEST_F(OpenDialogs, StopOnTheMainWindowWorksWhileTheFolderPickerIsOpen)
{
    ClickFromOutside(form->form4().Command1);
    auto *picker = form->form4().findChild<QFileDialog *>(QStringLiteral("FolderPicker"));
    ASSERT_NE(picker, nullptr) << "the add-folder button opened no picker";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker));

    ClickFromOutside(form->Command2);
    EXPECT_FALSE(form->state.Playing) << "Stop did nothing while the picker was open";
    ClickFromOutside(form->Command1);
    EXPECT_TRUE(form->state.Playing) << "Play did nothing while the picker was open";

    // The playlist window itself waits for its picker.
    ClickFromOutside(form->form4().Command2);
    EXPECT_EQ(form->form4().store().count(), 2);

    // Cancelled, the picker leaves the playlist as it was.
    QTest::keyClick(picker, Qt::Key_Escape);
    EXPECT_EQ(form->form4().store().count(), 2);
    EXPECT_TRUE(form->state.Playing);
}

TEST_F(OpenDialogs, TheMessageBoxWaitsOverTheMainWindowAndThePlaylistWindowGoesOn)
{
    graphs.refuse = true;
    form->gotrack(1);
    auto *box = form->findChild<QMessageBox *>(QStringLiteral("ZeloMessage"));
    ASSERT_NE(box, nullptr) << "no message box over the main window";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);

    ClickFromOutside(form->form4().Command2);
    EXPECT_EQ(form->form4().store().count(), 0) << "the playlist window was blocked";
    ClickFromOutside(form->Command5);
    EXPECT_EQ(form->form3(), nullptr) << "the main window took a click past its message box";
    box->buttons().first()->click();
}

} // namespace
