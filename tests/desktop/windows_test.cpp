// SPDX-License-Identifier: GPL-3.0-or-later
// The About window, the tray window's menu and notifications, and the volume routine,
// without a sound server or a tray.
#include "desktop/desktop.h"
#include "desktop/form2.h"
#include "desktop/frm_icon.h"
#include "desktop/set_wave_volume.h"
#include "fakes/fake_player_commands.h"
#include "fakes/fake_wave_out.h"
#include "support/log_capture.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// A control's object name with the geometry, text and alignment it must have in the About window.
struct ControlRow
{
    const char *name;
    QRect place;
    const char *text;
    // Compared for labels only; the check box row fills it in without its being looked at.
    Qt::Alignment horizontal;
};

class AboutControls : public ::testing::TestWithParam<ControlRow>
{
};

TEST_P(AboutControls, StandAtTheirPlaceWithTheirText)
{
    const ControlRow &row = GetParam();
    Form2 about;
    // Looks the control up by object name, so renaming it in the window breaks this test.
    auto *control = about.findChild<QWidget *>(QString::fromLatin1(row.name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), row.place);
    // The image is a label too, so it passes through this branch with an empty text of width 0.
    if (auto *label = qobject_cast<QLabel *>(control)) {
        EXPECT_EQ(label->text(), QString::fromUtf8(row.text));
        // Measured with the font in use, so a text that is too wide for its fixed place fails even
        // though its geometry is right.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), row.place.width())
            << "the text is cut off";
        // The mask drops the vertical part, which the rows do not state.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, row.horizontal);
    } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        EXPECT_EQ(box->text(), QString::fromUtf8(row.text));
        // The size hint takes in the box itself as well as the caption, so it is the width the
        // whole control needs.
        EXPECT_LE(box->sizeHint().width(), row.place.width()) << "the caption is cut off";
    }
}

INSTANTIATE_TEST_SUITE_P(Form2, AboutControls,
    ::testing::Values(ControlRow { "Image1", QRect(16, 16, 63, 32), "", Qt::AlignLeft },
        ControlRow { "Label2", QRect(88, 16, 97, 17), "Mpeg Layer-3 Player", Qt::AlignRight },
        ControlRow { "Label4", QRect(96, 32, 89, 17), "Version 0.7", Qt::AlignRight },
        ControlRow {
            "Label3", QRect(0, 64, 193, 17), "(c) 2026 the Zelo developers", Qt::AlignHCenter },
        ControlRow { "Label5", QRect(0, 80, 193, 17), "GPL-3.0-or-later", Qt::AlignHCenter },
        ControlRow {
            "Check1", QRect(16, 104, 161, 17), "Use Alternate Volume Control", Qt::AlignLeft }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Form2, IsAFixedToolWindowWithoutTitleBarAndStartsHidden)
{
    Form2 about;
    EXPECT_EQ(about.size(), QSize(194, 126));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(about.minimumSize(), about.maximumSize());
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(about.windowType(), Qt::Tool);
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(about.Image1->hasScaledContents());
}

TEST(Form2, IsCentredOnTheScreenWhenFirstShownAndKeepsItsPlaceAfter)
{
    Form2 about;
    about.showAbout();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Centres are whole pixels, so halving the sizes can shift them a little; a distance of 2
    // allows for that.
    EXPECT_LE((about.geometry().center() - screen.center()).manhattanLength(), 2);
    // The logo is drawn when the window is first shown.
    EXPECT_FALSE(about.Image1->pixmap().isNull());
    about.hide();
    // Moves the window as a user would. Only the first showing may centre it, and the second must
    // leave it here.
    about.move(10, 20);
    about.showAbout();
    EXPECT_EQ(about.pos(), QPoint(10, 20));
}

// A stored box value, what the box then holds and the device it selects.
struct CheckRow
{
    int stored;
    int value;
    int device;
};

class AlternateVolumeBox : public ::testing::TestWithParam<CheckRow>
{
};

TEST_P(AlternateVolumeBox, HoldsTheStoredValueAndChoosesTheDevice)
{
    Form2 about;
    about.setCheckValue(GetParam().stored);
    EXPECT_EQ(about.checkValue(), GetParam().value);
    EXPECT_EQ(about.device(), GetParam().device);
}

// 0 is clear, 1 ticked and 2 greyed. Both 1 and 2 select device 1, and a value outside that range
// is taken as 0.
INSTANTIATE_TEST_SUITE_P(Form2, AlternateVolumeBox,
    ::testing::Values(CheckRow { 0, 0, 0 }, CheckRow { 1, 1, 1 }, CheckRow { 2, 2, 1 },
        CheckRow { 3, 0, 0 }, CheckRow { -1, 0, 0 }));

TEST(Form2, AGreyedBoxBecomesTwoStateOnceClicked)
{
    Form2 about;
    about.setCheckValue(2);
    about.Check1->click();
    EXPECT_EQ(about.checkValue(), 1);
    about.Check1->click();
    EXPECT_EQ(about.checkValue(), 0);
    // The third click is the telling one: a box still in three-state mode would go from clear back
    // to greyed and give 2.
    about.Check1->click();
    EXPECT_EQ(about.checkValue(), 1);
}

struct WordRow
{
    int bar;
    std::uint16_t word;
};

class VolumeWords : public ::testing::TestWithParam<WordRow>
{
};

TEST_P(VolumeWords, BarValueGivesTheSameWordOnBothChannels)
{
    FakeWaveOut waveOut;
    Desktop desktop(waveOut);
    desktop.VolumeChanged(GetParam().bar);
    const std::uint32_t word = GetParam().word;
    // Exactly one call, asserted before the list is indexed. A single change of the bar must not
    // send twice.
    ASSERT_EQ(waveOut.calls.size(), 1U);
    EXPECT_EQ(waveOut.calls[0], (FakeWaveOut::Call { 0, word | (word << 16U) }));
    // The conversion is also tested on its own, so a failure shows whether it or the Desktop's use
    // of it is wrong.
    EXPECT_EQ(wavevolume::VolumeWord(static_cast<float>(GetParam().bar) / 100.0F), word);
}

// The word is bar / 100 x 65535 rounded to the nearest: 99 gives 64879.65 and so 64880.
INSTANTIATE_TEST_SUITE_P(SetWaveVolume, VolumeWords,
    ::testing::Values(WordRow { 0, 0 }, WordRow { 1, 655 }, WordRow { 50, 32768 },
        WordRow { 99, 64880 }, WordRow { 100, 65535 }));

TEST(SetWaveVolume, TheBoxChoosesTheDeviceAtEachChange)
{
    FakeWaveOut waveOut;
    Desktop desktop(waveOut);
    desktop.VolumeChanged(100);
    desktop.SetAlternateVolume(1);
    EXPECT_EQ(waveOut.calls.size(), 1U) << "ticking the box sends nothing by itself";
    // Two clicks take the box from ticked to clear and back, so the next change of the bar still
    // goes to device 1.
    desktop.about().Check1->click();
    desktop.about().Check1->click();
    EXPECT_EQ(waveOut.calls.size(), 1U) << "clicking the box sends nothing by itself";
    desktop.VolumeChanged(0);
    // The first change went to device 0 before the box was ticked and stays there; nothing is sent
    // again to the new device.
    EXPECT_EQ(waveOut.calls, (std::vector<FakeWaveOut::Call> { { 0, 0xFFFFFFFFU }, { 1, 0U } }));
}

TEST(SetWaveVolume, BarValueUndoesTheWordOfEveryBarValue)
{
    // Covers all 101 positions, because rounding could go wrong at any single one and the bar
    // would then creep after a read.
    for (int bar = 0; bar <= 100; ++bar) {
        const std::uint32_t word = wavevolume::VolumeWord(static_cast<float>(bar) / 100.0F);
        EXPECT_EQ(wavevolume::BarValue(word | (word << 16U)), bar) << "bar " << bar;
        // Within one word of it, as a sound server reports it back.
        EXPECT_EQ(wavevolume::BarValue(std::min(word + 1U, 65535U) * 65537U), bar) << bar;
        // Word 0 has no lower neighbour and the unsigned subtraction would wrap to a huge value,
        // so it stays at 0. The line above caps the upper end at 65535 likewise.
        EXPECT_EQ(wavevolume::BarValue((word == 0 ? 0U : word - 1U) * 65537U), bar) << bar;
    }
}

struct ReadRow
{
    const char *name;
    std::uint32_t volume;
    int bar;
};

class VolumeReads : public ::testing::TestWithParam<ReadRow>
{
};

TEST_P(VolumeReads, AnswerWithTheBarValueOfTheLouderChannel)
{
    FakeWaveOut waveOut;
    Desktop desktop(waveOut);
    QObject context;
    std::vector<int> answers;
    desktop.ReadVolume(&context, [&](int bar) { answers.push_back(bar); });
    // The fake keeps the read until the test answers it, so the request and the reply can be
    // checked apart.
    ASSERT_EQ(waveOut.reads.size(), 1U);
    EXPECT_EQ(waveOut.reads[0].device, 0);
    waveOut.answer(0, GetParam().volume);
    EXPECT_EQ(answers, std::vector<int> { GetParam().bar });
    EXPECT_TRUE(waveOut.calls.empty()) << "reading sent a volume";
}

// The louder half decides. With 655 on the left and 100 on the right the bar is 1, though the
// right alone would give 0; with only the right at 32768 it is 50.
INSTANTIATE_TEST_SUITE_P(Desktop, VolumeReads,
    ::testing::Values(ReadRow { "Silent", 0U, 0 }, ReadRow { "Full", 0xFFFFFFFFU, 100 },
        ReadRow { "Half", 32768U * 65537U, 50 }, ReadRow { "LouderRight", 32768U << 16U, 50 },
        ReadRow { "LouderLeft", 655U | (100U << 16U), 1 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Desktop, ReadsTheDeviceTheBoxChoosesAndSaysWhenTheBoxChangesIt)
{
    FakeWaveOut waveOut;
    Desktop desktop(waveOut);
    int changes = 0;
    // Counts the reports, so a missing one and a surplus one both show.
    desktop.SetDeviceChangedHandler([&] { ++changes; });
    QObject context;
    desktop.ReadVolume(&context, [](int) {});
    desktop.about().Check1->click();
    EXPECT_EQ(changes, 1);
    desktop.ReadVolume(&context, [](int) {});
    desktop.about().Check1->click();
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(waveOut.reads.size(), 2U);
    // Each read goes to the device that was chosen when it was asked for, so the later click back
    // to device 0 does not alter the second entry.
    EXPECT_EQ(waveOut.reads[0].device, 0);
    EXPECT_EQ(waveOut.reads[1].device, 1);

    // A greyed box already chooses the alternate device; ticking it changes none.
    desktop.SetAlternateVolume(2);
    // Going from clear to greyed in code moves from device 0 to 1 and is reported just like a
    // click.
    EXPECT_EQ(changes, 3);
    desktop.about().Check1->click();
    EXPECT_EQ(desktop.AlternateVolume(), 1);
    // The box value went from 2 to 1 but the device stayed 1. The handler follows the device, not
    // the box.
    EXPECT_EQ(changes, 3);
    EXPECT_TRUE(waveOut.calls.empty());
}

TEST(Desktop, AboutButtonTogglesTheAboutWindow)
{
    FakeWaveOut waveOut;
    Desktop desktop(waveOut);
    EXPECT_FALSE(desktop.AboutVisible());
    desktop.ToggleAbout();
    EXPECT_TRUE(desktop.AboutVisible());
    desktop.ToggleAbout();
    EXPECT_FALSE(desktop.AboutVisible());
    // Opens the window again, so that unloading has something visible to close.
    desktop.ToggleAbout();
    desktop.UnloadAbout();
    EXPECT_FALSE(desktop.AboutVisible());
}

TEST(Desktop, WithoutATrayThereIsNoIcon)
{
    // On a platform with a tray the rest would prove nothing, so the test stops here instead.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
    FakeWaveOut waveOut;
    Desktop desktop(waveOut);
    desktop.LoadTray();
    EXPECT_FALSE(desktop.HasTray());
    // Unloading must also be harmless when no icon was ever made.
    desktop.UnloadTray();
    EXPECT_FALSE(desktop.HasTray());
}

TEST(FrmIcon, AMissingTrayIsLogged)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the offscreen platform has no tray";
    FakePlayerCommands commands;
    frmIcon tray(commands);
    // Must exist before Load runs, or the warning would be missed.
    const LogCapture log;
    tray.Load();
    EXPECT_FALSE(tray.hasIcon());
    EXPECT_EQ(log.warnings(QStringLiteral("zelo.desktop")).size(), 1);
}

TEST(FrmIcon, MenuHoldsTheSixItemsInOrderUnderTheirIndices)
{
    FakePlayerCommands commands;
    frmIcon tray(commands);
    QStringList captions;
    for (const QAction *action : tray.mnuPopup->actions())
        captions.append(action->text());
    // Actions are listed in the order in which the menu shows them, and the ampersands mark the
    // keyboard letters.
    EXPECT_EQ(captions, (QStringList { "&Play", "&Stop", "P&ause", "&Prev", "&Next", "&Close" }));
    // The indices have gaps, so an item must be looked up by its index and not by its position in
    // the menu.
    EXPECT_EQ(tray.mnu.keys(), (QList<std::int16_t> { 2, 3, 4, 7, 8, 12 }));
    EXPECT_EQ(tray.mnu.value(12)->text(), QStringLiteral("&Close"));
    EXPECT_EQ(tray.mnuPopup->title(), QStringLiteral("Popup Menu"));
}

// A menu index and the command code it sends; the two differ for most items, such as index 2 with
// code 12.
struct CodeRow
{
    std::int16_t index;
    std::int16_t code;
};

class MenuCodes : public ::testing::TestWithParam<CodeRow>
{
};

TEST_P(MenuCodes, ItemIndexSendsItsCommandCode)
{
    FakePlayerCommands commands;
    frmIcon tray(commands);
    tray.mnuClick(GetParam().index);
    EXPECT_EQ(commands.codes, std::vector<std::int16_t> { GetParam().code });
    // Indices without an item give a null action, and those rows end with the direct call above.
    if (QAction *action = tray.mnu.value(GetParam().index)) {
        action->trigger();
        // Exactly one more code shows that the action is connected to the handler once.
        EXPECT_EQ(commands.codes.size(), 2U);
        EXPECT_EQ(commands.codes.back(), GetParam().code);
    }
}

// Six indices belong to items. The others, below, between and above them, still send a command,
// with code 0.
INSTANTIATE_TEST_SUITE_P(FrmIcon, MenuCodes,
    ::testing::Values(CodeRow { 2, 12 }, CodeRow { 3, 10 }, CodeRow { 4, 11 }, CodeRow { 7, 7 },
        CodeRow { 8, 8 }, CodeRow { 12, 1 }, CodeRow { 0, 0 }, CodeRow { 1, 0 }, CodeRow { 5, 0 },
        CodeRow { 11, 0 }, CodeRow { 13, 0 }, CodeRow { -1, 0 }));

TEST(FrmIcon, DoubleClickShowsTheMainWindowAndOtherMessagesDoNothing)
{
    FakePlayerCommands commands;
    frmIcon tray(commands);
    // None of these may show the window, open the menu or, as the last check confirms, send a
    // command.
    for (const int m : { 512, 513, 514, 517, 0, 1 })
        tray.MouseMove(m);
    EXPECT_EQ(commands.shown, 0);
    EXPECT_FALSE(tray.mnuPopup->isVisible());
    // Two double clicks give a count of 2, so showing is requested each time and not only when the
    // window is hidden.
    tray.MouseMove(515);
    tray.MouseMove(515);
    EXPECT_EQ(commands.shown, 2);
    EXPECT_TRUE(commands.codes.empty());
}

TEST(FrmIcon, RightButtonPopsUpTheMenuAtThePointer)
{
    FakePlayerCommands commands;
    frmIcon tray(commands);
    tray.MouseMove(516);
    // The popup returns at once and leaves the menu open, which is why the test can look at it and
    // has to hide it itself.
    EXPECT_TRUE(tray.mnuPopup->isVisible());
    EXPECT_EQ(commands.shown, 0);
    tray.mnuPopup->hide();
}

// A tray event, whether the tray is a status notifier, and the message number handed to MouseMove.
struct ActivationRow
{
    QSystemTrayIcon::ActivationReason reason;
    bool statusNotifier;
    int message;
};

class TrayActivation : public ::testing::TestWithParam<ActivationRow>
{
};

TEST_P(TrayActivation, BecomesTheMouseMessage)
{
    EXPECT_EQ(
        frmIcon::MessageFor(GetParam().reason, GetParam().statusNotifier), GetParam().message);
}

// With a status notifier a single trigger already counts as the double click 515, and the context
// request becomes 0. Without one the trigger is ignored and the context request gives 516, which
// opens the menu. 0 is a message that MouseMove does nothing with.
INSTANTIATE_TEST_SUITE_P(FrmIcon, TrayActivation,
    ::testing::Values(ActivationRow { QSystemTrayIcon::DoubleClick, false, 515 },
        ActivationRow { QSystemTrayIcon::Trigger, false, 0 },
        ActivationRow { QSystemTrayIcon::Context, false, 516 },
        ActivationRow { QSystemTrayIcon::MiddleClick, false, 0 },
        ActivationRow { QSystemTrayIcon::DoubleClick, true, 515 },
        ActivationRow { QSystemTrayIcon::Trigger, true, 515 },
        ActivationRow { QSystemTrayIcon::Context, true, 0 },
        ActivationRow { QSystemTrayIcon::Unknown, true, 0 }));

} // namespace
