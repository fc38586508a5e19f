// SPDX-License-Identifier: GPL-3.0-or-later
// The folder picker is modal to its owner only and answers later, once.
#include "platform/qt_folder_picker.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A top-level window with one button that counts its clicks.
struct ButtonWindow
{
    ButtonWindow()
    {
        button = new QPushButton(QStringLiteral("Press"), &window);
        button->setGeometry(10, 10, 80, 30);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.resize(120, 60);
        window.show();
    }
    // Clicks the button through the window system, as the user's mouse does, so that a
    // modal window in the way takes the click.
    void clickFromOutside() const
    {
        QWindow *handle = window.windowHandle();
        const QPoint at = button->mapTo(&window, button->rect().center());
        QTest::mouseClick(handle, Qt::LeftButton, {}, at);
    }

    QWidget window;
    QPushButton *button = nullptr;
    int clicks = 0;
};

QFileDialog *OpenPicker(QWidget &owner)
{
    return owner.findChild<QFileDialog *>(QStringLiteral("FolderPicker"));
}

class FolderPicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_picker.PickFolder(&m_owner.window, QStringLiteral("Select Directory"),
            [this](const QString &folder) { m_answers.append(folder); });
        m_dialog = OpenPicker(m_owner.window);
        ASSERT_NE(m_dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dialog));
    }
    void TearDown() override { delete m_dialog.data(); }

    QTemporaryDir m_dir;
    ButtonWindow m_owner;
    ButtonWindow m_other;
    QtFolderPicker m_picker;
    QPointer<QFileDialog> m_dialog;
    QStringList m_answers;
};

TEST_F(FolderPicker, OpensOverItsOwnerAndReturnsAtOnce)
{
    EXPECT_TRUE(m_answers.isEmpty()) << "answered before the user did anything";
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->windowTitle(), "Select Directory");
    EXPECT_EQ(m_dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(m_dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(m_dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_EQ(m_dialog->supportedSchemes(), QStringList { QStringLiteral("file") });
    EXPECT_EQ(QApplication::activeModalWidget(), m_dialog.data());
}

TEST_F(FolderPicker, OtherWindowsTakeClicksWhileTheOwnerDoesNot)
{
    m_other.clickFromOutside();
    EXPECT_EQ(m_other.clicks, 1) << "another window was blocked by the picker";
    m_owner.clickFromOutside();
    EXPECT_EQ(m_owner.clicks, 0) << "the picker is not modal to its owner";
}

TEST_F(FolderPicker, AnswersTheChosenFolderOnce)
{
    m_dialog->setDirectory(m_dir.path());
    auto *buttons = m_dialog->findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Open), nullptr);
    buttons->button(QDialogButtonBox::Open)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_answers, QStringList { QDir::cleanPath(m_dir.path()) });
    EXPECT_TRUE(m_dialog.isNull()) << "the picker outlives its answer";
}

TEST_F(FolderPicker, AnswersNothingChosenWhenCancelled)
{
    QTest::keyClick(m_dialog, Qt::Key_Escape);
    EXPECT_EQ(m_answers, QStringList { QString() });
}

TEST(FolderPickerStart, StartsInTheFolderSetAndElseAtHomeWithinTheScreen)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QtFolderPicker picker;
    for (const QString &start : { folder.path(), QString() }) {
        ButtonWindow owner;
        picker.SetStartFolder(start);
        picker.PickFolder(&owner.window, QStringLiteral("Select Directory"), {});
        QFileDialog *dialog = OpenPicker(owner.window);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath(),
            QDir(start.isEmpty() ? QDir::homePath() : start).absolutePath());
        const QRect screen = owner.window.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(dialog->geometry())) << "not within the screen";
        dialog->reject();
    }
}

TEST_F(FolderPicker, GivesNoAnswerWhenItsOwnerGoesFirst)
{
    auto owner = std::make_unique<QWidget>();
    owner->show();
    QStringList answers;
    m_picker.PickFolder(owner.get(), QStringLiteral("Select Directory"),
        [&answers](const QString &folder) { answers.append(folder); });
    QPointer<QFileDialog> dialog = OpenPicker(*owner);
    ASSERT_FALSE(dialog.isNull());
    owner.reset();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(answers.isEmpty());
}

} // namespace
