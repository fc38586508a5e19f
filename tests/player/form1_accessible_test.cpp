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
#include <functional>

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
        // The time label is named by its mode too (below).
        if (!label->isVisibleTo(form.get()) || label == form->Label3)
            continue;
        EXPECT_EQ(Face(label)->text(QAccessible::Name), label->text())
            << label->objectName().toStdString();
        EXPECT_FALSE(Face(label)->text(QAccessible::Name).startsWith(QStringLiteral("Label")));
    }
}

struct TimeNameRow
{
    const char *name;
    int mode;
    // What happens after a clock tick at 27 s of a 46-second track.
    std::function<void(Form1 &)> then;
    const char *heard;
    const char *shown;
    friend void PrintTo(const TimeNameRow &row, std::ostream *os) { *os << row.name; }
};

class TimeLabelName : public Form1Fixture, public ::testing::WithParamInterface<TimeNameRow>
{
};

// The time label says what it shows, in words; its text stays as it was.
TEST_P(TimeLabelName, SaysTheModeAndTheStateWithTheTime)
{
    const TimeNameRow &row = GetParam();
    graphs.nextDuration = 46;
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    form->check1->setValue(row.mode);
    graphs.current()->position = 27;
    form->Timer3Tick();
    row.then(*form);
    EXPECT_EQ(Face(form->Label3)->text(QAccessible::Name), QString::fromLatin1(row.heard));
    EXPECT_EQ(form->Label3->text(), QString::fromLatin1(row.shown));
}

INSTANTIATE_TEST_SUITE_P(Modes, TimeLabelName,
    ::testing::Values(TimeNameRow { "Elapsed", 0, [](Form1 &) {}, "Elapsed 0:27", "0:27" },
        TimeNameRow { "Remaining", 1, [](Form1 &) {}, "Remaining 0:19", "- 0:19" },
        TimeNameRow { "Length", 2, [](Form1 &) {}, "Length 0:46", "0:46" },
        TimeNameRow { "Paused", 0,
            [](Form1 &form) {
                form.PauseIt();
                form.Timer3Tick();
            },
            "Paused, Elapsed 0:27", "0:27" },
        TimeNameRow { "Stopped", 1, [](Form1 &form) { form.StopIt(); }, "Stopped", "- 0:19" },
        // A new mode is named with its text, at the next tick.
        TimeNameRow { "ModeSwitched", 0,
            [](Form1 &form) {
                form.Label3Click();
                form.Timer3Tick();
            },
            "Remaining 0:19", "- 0:19" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Form1Accessible, TheTimeLabelsActionSwitchesTheModeAsAClickDoes)
{
    QAccessibleActionInterface *actions = Face(form->Label3)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_EQ(actions->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    EXPECT_EQ(Face(form->Label3)->role(), QAccessible::StaticText);
    for (int expected : { 1, 2, 0 }) {
        actions->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(form->check1->value(), expected);
    }
}

TEST_F(Form1Accessible, ThePauseButtonIsPressedWhilePaused)
{
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    EXPECT_FALSE(Face(form->Command3)->state().pressed);
    form->Command3->click();
    EXPECT_TRUE(Face(form->Command3)->state().pressed);
    form->Command3->click();
    EXPECT_FALSE(Face(form->Command3)->state().pressed);
    form->Command3->click();
    form->StopIt();
    EXPECT_FALSE(Face(form->Command3)->state().pressed) << "still pressed after Stop";
}

TEST_F(Form1Accessible, TheWindowIsAFrameNamedZeloEvenWhenMinimized)
{
    EXPECT_EQ(Face(form.get())->role(), QAccessible::Window);
    form->show();
    form->showMinimized();
    EXPECT_EQ(Face(form.get())->text(QAccessible::Name), QStringLiteral("Zelo"));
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
