// SPDX-License-Identifier: GPL-3.0-or-later
// The volume bar by mouse, wheel and keys: 100 at the top, 0 at the bottom, every way.
#include "form1_fixture.h"
#include "support/test_audio.h"

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>
#include <functional>

namespace {

// Where an area of a scroll bar (an arrow, the thumb, the track beside it) lies, as its
// style draws it.
QRect AreaOf(const QScrollBar &bar, QStyle::SubControl area)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.upsideDown = bar.invertedAppearance();
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, area, &bar);
}

struct MouseRow
{
    const char *name;
    QStyle::SubControl area;
    int from;
    int to;
    friend void PrintTo(const MouseRow &row, std::ostream *os) { *os << row.name; }
};

class VolumeBarMouse : public Form1Fixture, public ::testing::WithParamInterface<MouseRow>
{
};

TEST_P(VolumeBarMouse, AClickMovesTowardsWhereItLands)
{
    const MouseRow &row = GetParam();
    form->Load(QString());
    QScrollBar &bar = *form->VScroll1;
    bar.setValue(row.from);
    desktop.volumes.clear();
    const QRect area = AreaOf(bar, row.area);
    ASSERT_FALSE(area.isEmpty());
    QTest::mouseClick(&bar, Qt::LeftButton, {}, area.center());
    EXPECT_EQ(bar.value(), row.to);
    if (row.to == row.from)
        EXPECT_TRUE(desktop.volumes.isEmpty());
    else
        EXPECT_EQ(desktop.volumes, QList<int> { row.to });
}

INSTANTIATE_TEST_SUITE_P(Areas, VolumeBarMouse,
    ::testing::Values(MouseRow { "TopArrowRaisesByOne", QStyle::SC_ScrollBarSubLine, 50, 51 },
        MouseRow { "BottomArrowLowersByOne", QStyle::SC_ScrollBarAddLine, 50, 49 },
        MouseRow { "AboveTheThumbRaisesByTen", QStyle::SC_ScrollBarSubPage, 50, 60 },
        MouseRow { "BelowTheThumbLowersByTen", QStyle::SC_ScrollBarAddPage, 50, 40 },
        MouseRow { "TopArrowAtTheTopStays", QStyle::SC_ScrollBarSubLine, 100, 100 },
        MouseRow { "BottomArrowAtTheBottomStays", QStyle::SC_ScrollBarAddLine, 0, 0 },
        MouseRow { "AboveTheThumbNearTheTopStopsAtTheTop", QStyle::SC_ScrollBarSubPage, 95, 100 },
        MouseRow {
            "BelowTheThumbNearTheBottomStopsAtTheBottom", QStyle::SC_ScrollBarAddPage, 8, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

using VolumeBar = Form1Fixture;

TEST_F(VolumeBar, TheThumbStandsAtTheTopForOneHundredAndTheArrowsPointThatWay)
{
    QScrollBar &bar = *form->VScroll1;
    bar.setValue(100);
    const QRect top = AreaOf(bar, QStyle::SC_ScrollBarSubLine);
    const QRect thumb = AreaOf(bar, QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(thumb.top(), top.bottom() + 1);
    bar.setValue(0);
    EXPECT_EQ(AreaOf(bar, QStyle::SC_ScrollBarSlider).bottom() + 1,
        AreaOf(bar, QStyle::SC_ScrollBarAddLine).top());
}

TEST_F(VolumeBar, HoldingTheTopArrowKeepsRaising)
{
    form->Load(QString());
    QScrollBar &bar = *form->VScroll1;
    bar.setValue(20);
    const QPoint top = AreaOf(bar, QStyle::SC_ScrollBarSubLine).center();
    QTest::mousePress(&bar, Qt::LeftButton, {}, top);
    EXPECT_TRUE(testaudio::WaitFor([&] { return bar.value() >= 23; }, 5000))
        << "stands at " << bar.value();
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, top);
    const int held = bar.value();
    // Once released, the keys run as before.
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_Down);
    EXPECT_EQ(bar.value(), held - 1);
}

TEST_F(VolumeBar, DraggingTheThumbUpRaisesAndSendsOnRelease)
{
    form->Load(QString());
    QScrollBar &bar = *form->VScroll1;
    bar.setValue(30);
    desktop.volumes.clear();
    const QPoint grip = AreaOf(bar, QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(&bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(&bar, grip - QPoint(0, 10));
    EXPECT_GT(bar.sliderPosition(), 30);
    EXPECT_TRUE(desktop.volumes.isEmpty()) << "sent while dragging";
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, grip - QPoint(0, 10));
    EXPECT_GT(bar.value(), 30);
    EXPECT_EQ(desktop.volumes, QList<int> { bar.value() });
}

struct KeyRow
{
    const char *name;
    Qt::Key key;
    int to;
    friend void PrintTo(const KeyRow &row, std::ostream *os) { *os << row.name; }
};

class VolumeBarKeys : public Form1Fixture, public ::testing::WithParamInterface<KeyRow>
{
};

TEST_P(VolumeBarKeys, KeysRunAsTheDrawing)
{
    form->Load(QString());
    QScrollBar &bar = *form->VScroll1;
    bar.setValue(50);
    desktop.volumes.clear();
    bar.setFocus();
    QTest::keyClick(&bar, GetParam().key);
    EXPECT_EQ(bar.value(), GetParam().to);
    EXPECT_EQ(desktop.volumes, QList<int> { GetParam().to });
}

INSTANTIATE_TEST_SUITE_P(Keys, VolumeBarKeys,
    ::testing::Values(KeyRow { "UpRaises", Qt::Key_Up, 51 },
        KeyRow { "DownLowers", Qt::Key_Down, 49 }, KeyRow { "PageUpRaises", Qt::Key_PageUp, 60 },
        KeyRow { "PageDownLowers", Qt::Key_PageDown, 40 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(VolumeBar, TheWheelAwayFromTheUserRaises)
{
    form->Load(QString());
    QScrollBar &bar = *form->VScroll1;
    const QPointF spot(bar.width() / 2.0, bar.height() / 2.0);
    for (const int notch : { 120, -120 }) {
        bar.setValue(50);
        QWheelEvent wheel(spot, bar.mapToGlobal(spot), QPoint(), QPoint(0, notch), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&bar, &wheel);
        if (notch > 0)
            EXPECT_GT(bar.value(), 50);
        else
            EXPECT_LT(bar.value(), 50);
    }
}

// The bar and the device's volume: read at start-up and on a change of device, shown
// without being sent back, and dropped once the user has moved the bar.
using DeviceVolume = Form1Fixture;

TEST_F(DeviceVolume, AtStartTheBarTakesTheDevicesVolumeWithoutSendingIt)
{
    form->Load(QString());
    ASSERT_EQ(desktop.reads.size(), 1U);
    EXPECT_EQ(form->VScroll1->value(), 100) << "the bar moved before the answer";
    desktop.answerRead(0, 57);
    EXPECT_EQ(form->VScroll1->value(), 57);
    EXPECT_TRUE(desktop.volumes.isEmpty());
    // The next move sends from there.
    form->VScroll1->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(desktop.volumes, QList<int> { 56 });
}

TEST_F(DeviceVolume, WithoutAnAnswerTheBarStaysAtOneHundred)
{
    form->Load(QString());
    EXPECT_EQ(form->VScroll1->value(), 100);
    EXPECT_TRUE(desktop.volumes.isEmpty());
}

struct MoveRow
{
    const char *name;
    std::function<void(QScrollBar &)> move;
    friend void PrintTo(const MoveRow &row, std::ostream *os) { *os << row.name; }
};

class DeviceVolumeAfterAMove : public Form1Fixture, public ::testing::WithParamInterface<MoveRow>
{
};

TEST_P(DeviceVolumeAfterAMove, TheLateAnswerIsDropped)
{
    form->Load(QString());
    QScrollBar &bar = *form->VScroll1;
    GetParam().move(bar);
    const int moved = bar.sliderPosition();
    desktop.answerRead(0, 57);
    EXPECT_EQ(bar.sliderPosition(), moved);
    EXPECT_NE(bar.sliderPosition(), 57);
}

INSTANTIATE_TEST_SUITE_P(Moves, DeviceVolumeAfterAMove,
    ::testing::Values(
        MoveRow {
            "Arrow", [](QScrollBar &b) { b.triggerAction(QAbstractSlider::SliderSingleStepSub); } },
        MoveRow { "Click",
            [](QScrollBar &b) {
                QTest::mouseClick(
                    &b, Qt::LeftButton, {}, AreaOf(b, QStyle::SC_ScrollBarAddPage).center());
            } },
        MoveRow { "RemoteControl", [](QScrollBar &b) { b.setValue(30); } },
        MoveRow { "ThumbHeld",
            [](QScrollBar &b) {
                QTest::mousePress(
                    &b, Qt::LeftButton, {}, AreaOf(b, QStyle::SC_ScrollBarSlider).center());
            } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DeviceVolume, AChangeOfDeviceReadsAgainAndOnlyTheNewestAnswerCounts)
{
    form->Load(QString());
    desktop.answerRead(0, 80);
    ASSERT_TRUE(desktop.deviceChanged);
    desktop.deviceChanged();
    desktop.deviceChanged();
    ASSERT_EQ(desktop.reads.size(), 3U);
    desktop.answerRead(1, 10);
    EXPECT_EQ(form->VScroll1->value(), 80) << "an answer to an older question counted";
    desktop.answerRead(2, 25);
    EXPECT_EQ(form->VScroll1->value(), 25);
    EXPECT_TRUE(desktop.volumes.isEmpty());
}

TEST_F(DeviceVolume, AnAnswerAfterTheWindowIsGoneIsDropped)
{
    form->Load(QString());
    form.reset();
    desktop.answerRead(0, 40);
    ASSERT_TRUE(desktop.deviceChanged);
    desktop.deviceChanged();
    EXPECT_EQ(desktop.reads.size(), 1U);
}

} // namespace
