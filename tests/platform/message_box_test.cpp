// SPDX-License-Identifier: GPL-3.0-or-later
// The message box shows its text as it stands and does not hold up the window thread.
#include "platform/qt_message_box.h"
#include "support/hostile_text.h"
#include "support/qt_printers.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Finds the box by searching the top-level windows, because ShowMessage hands back no pointer. The
// null result also serves the end of the test, where it means that the box has gone.
QMessageBox *ShownBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

class HostileMessage : public ::testing::TestWithParam<hostile::HostileText>
{
};

TEST_P(HostileMessage, ShowsLiterallyWithOneOkButtonAndReturnsAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString probe = dir.filePath(QStringLiteral("probe"));
    // The watch is in place before the text is built around the probe path, so an opening at any
    // later step would be seen.
    hostile::OpenWatch watch(probe);
    const QString text = hostile::Text(GetParam(), probe);

    QWidget owner;
    owner.show();
    QtMessageBox messages;
    // A call that waited for the user would hang here, as nobody presses OK until further down.
    messages.ShowMessage(&owner, text);

    QMessageBox *box = ShownBox();
    ASSERT_NE(box, nullptr) << "the call returned without a box on screen";
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Zelo"));
    EXPECT_TRUE(box->isModal());
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons().first()), QMessageBox::Ok);
    QLabel *label = nullptr;
    // A message box can hold several labels, so the right one is picked by its exact text. Text
    // that had been escaped or altered would match none and leave the pointer null.
    for (QLabel *candidate : box->findChildren<QLabel *>()) {
        if (candidate->text() == text)
            label = candidate;
    }
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(hostile::ShownText(*label), text);
    // Grabbing paints the box, so whatever the drawing would load has been asked for before the
    // watch is read.
    box->grab();
    EXPECT_FALSE(watch.opened());

    box->buttons().first()->click();
    // Objects given to deleteLater wait for an event loop, and none runs here, so their deletion
    // is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ShownBox(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileMessage, ::testing::ValuesIn(hostile::kTexts),
    [](const auto &info) { return hostile::CaseName(info.param); });

} // namespace
