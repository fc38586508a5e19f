// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technology learns about the main window: labels are named by what they
// show, the marquee by its whole title once per track, and the value holders that are
// never seen are not presented as shown. (That a moving marquee sends no name changes is
// seen on the real accessibility bus, tests/desktop.)
#include "form1_fixture.h"

#include "player/label_fit.h"

#include <QAccessible>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollBar>

namespace {

QAccessibleInterface *Face(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

using Form1Accessible = Form1Fixture;

TEST_F(Form1Accessible, EveryShownLabelIsNamedByItsText)
{
    form->Load(QString());
    EXPECT_EQ(Face(form->Label8)->text(QAccessible::Name), QStringLiteral("<insert file>"));
    play(QStringLiteral("/music"), QStringLiteral("Short title.mp3"));
    form->Label5->setText(QStringLiteral("Stereo"));
    form->Label2->setText(QStringLiteral("128 kbps"));
    form->Label4->setText(QStringLiteral("44.1 kHz"));
    form->Timer4Tick();
    for (QLabel *label : form->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(form.get()))
            continue;
        EXPECT_EQ(Face(label)->text(QAccessible::Name), label->text())
            << label->objectName().toStdString();
        EXPECT_FALSE(Face(label)->text(QAccessible::Name).startsWith(QStringLiteral("Label")));
    }
}

TEST_F(Form1Accessible, ValueHoldersAreNotPresentedAsShownAndKeepTheirValues)
{
    form->Load(QString());
    form->show();
    for (QWidget *holder : std::initializer_list<QWidget *> {
             form->Label6, form->Label7, form->Check2, form->check1, form->Label1 }) {
        EXPECT_TRUE(Face(holder)->state().invisible) << holder->objectName().toStdString();
        EXPECT_FALSE(holder->isVisible()) << holder->objectName().toStdString();
    }
    form->setSelection(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    form->setAppendFlag(1);
    EXPECT_EQ(form->Label6->text(), QStringLiteral("a.mp3"));
    EXPECT_EQ(form->Label7->text(), QStringLiteral("/music"));
    EXPECT_EQ(form->appendFlag(), 1);
    form->PlayIt();
    EXPECT_EQ(playing(), QStringLiteral("/music/a.mp3"));
}

TEST_F(Form1Accessible, TheMarqueeIsNamedByTheWholeTitleWhileItsWindowMoves)
{
    form->Load(QString());
    const QString title = QStringLiteral("A title far longer than the marquee window");
    play(QStringLiteral("/music"), title + QStringLiteral(".mp3"));
    QStringList windows;
    for (int tick = 0; tick < 40; ++tick) {
        form->Timer4Tick();
        windows.append(form->Label8->text());
        ASSERT_EQ(Face(form->Label8)->text(QAccessible::Name), title) << "tick " << tick;
    }
    windows.removeDuplicates();
    EXPECT_GT(windows.size(), 10) << "the marquee window did not move";

    play(QStringLiteral("/music"), QStringLiteral("Next one.mp3"));
    EXPECT_EQ(Face(form->Label8)->text(QAccessible::Name), QStringLiteral("Next one"));
}

TEST_F(Form1Accessible, AFailedTrackIsNamedByItsWholeFailureText)
{
    form->Load(QString());
    graphs.failingPaths.insert(QStringLiteral("/music/gone.mp3"));
    play(QStringLiteral("/music"), QStringLiteral("gone.mp3"));
    EXPECT_EQ(Face(form->Label8)->text(QAccessible::Name),
        QStringLiteral("Cannot play gone.mp3: Resource not found."));
}

TEST_F(Form1Accessible, ScrollBarsAndButtonsCarryWhatTheyDo)
{
    EXPECT_EQ(Face(form->VScroll1)->text(QAccessible::Name), QStringLiteral("Volume"));
    EXPECT_EQ(Face(form->HScroll1)->text(QAccessible::Name), QStringLiteral("Seek"));
    EXPECT_EQ(Face(form->Command1)->text(QAccessible::Name), QStringLiteral("Play"));
    EXPECT_EQ(Face(form->Command1)->role(), QAccessible::Button);
}

} // namespace
