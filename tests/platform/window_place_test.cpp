// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for window places that the main, open-file and playlist windows share.
#include "platform/window_place.h"

#include "fakes/memory_settings.h"
#include "support/qt_printers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

struct PlaceRow
{
    const char *name;
    // Stored texts; nullptr when nothing is stored.
    const char *left;
    const char *top;
    QPoint placed;
    // Where the user moves the window before it is saved; none when it stays.
    std::optional<QPoint> movedTo;
    const char *savedLeft;
    const char *savedTop;
};

void PrintTo(const PlaceRow &row, std::ostream *out)
{
    *out << row.name;
}

class WindowPlace : public ::testing::TestWithParam<PlaceRow>
{
};

TEST_P(WindowPlace, RestoresFromTwipsAndWritesBackWhatWasRead)
{
    const PlaceRow &row = GetParam();
    MemorySettings settings;
    if (row.left != nullptr)
        settings.values.insert(QStringLiteral("left"), QString::fromUtf8(row.left));
    if (row.top != nullptr)
        settings.values.insert(QStringLiteral("top"), QString::fromUtf8(row.top));
    QWidget window;
    const windowplace::Place place
        = windowplace::Restore(window, settings, QStringLiteral("left"), QStringLiteral("top"));
    EXPECT_EQ(settings.reads, QStringList({ "left", "top" }));
    EXPECT_EQ(window.pos(), row.placed);
    if (row.movedTo)
        window.move(*row.movedTo);
    windowplace::Save(window, place, settings, QStringLiteral("left"), QStringLiteral("top"));
    EXPECT_EQ(settings.writes, QStringList({ "left", "top" }));
    EXPECT_EQ(settings.values.value(QStringLiteral("left")), QString::fromUtf8(row.savedLeft));
    EXPECT_EQ(settings.values.value(QStringLiteral("top")), QString::fromUtf8(row.savedTop));
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowPlace,
    ::testing::Values(
        PlaceRow { "NothingStored", nullptr, nullptr, { 100, 100 }, {}, " 1500", " 1500" },
        PlaceRow { "WholePixels", " 3000", " -450", { 200, -30 }, {}, " 3000", "-450" },
        PlaceRow {
            "NoWholePixelKeptAsStored", " 1507", " 2250", { 100, 150 }, {}, " 1507", " 2250" },
        PlaceRow { "LeadingNumbers", " 3000.4 twips", "abc", { 200, 0 }, {}, " 3000.4", " 0" },
        PlaceRow { "TooLargeToReadGivesZero", "1e999", " 30", { 0, 2 }, {}, " 0", " 30" },
        PlaceRow { "MovedWindowWritesItsPosition", " 1507", " 1500", { 100, 100 }, QPoint(200, 7),
            " 3000", " 105" },
        PlaceRow { "MovedBackWritesWhatWasRead", " 1507", " 1500", { 100, 100 }, QPoint(100, 100),
            " 1507", " 1500" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WindowPlace, AWindowNeverRestoredWritesItsPosition)
{
    MemorySettings settings;
    QWidget window;
    window.move(20, 40);
    windowplace::Save(
        window, windowplace::Place {}, settings, QStringLiteral("left3"), QStringLiteral("top3"));
    EXPECT_EQ(settings.values.value(QStringLiteral("left3")), QStringLiteral(" 300"));
    EXPECT_EQ(settings.values.value(QStringLiteral("top3")), QStringLiteral(" 600"));
}

// The area windows may use on the one test screen.
QRect Area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A window of the main window's size, 176 x 64.
struct SmallWindow : QWidget
{
    SmallWindow() { setFixedSize(176, 64); }
};

QString Twips(int pixels)
{
    return (pixels < 0 ? QStringLiteral("-") : QStringLiteral(" "))
        + QString::number(std::abs(pixels) * 15);
}

struct OffScreenRow
{
    const char *name;
    // Stored texts (nullptr: nothing stored), made from the screen's area.
    std::function<QString(const QRect &area)> left;
    std::function<QString(const QRect &area)> top;
    // Where the window stands afterwards.
    std::function<QPoint(const QRect &area)> placed;
    friend void PrintTo(const OffScreenRow &row, std::ostream *os) { *os << row.name; }
};

class WindowOnScreen : public ::testing::TestWithParam<OffScreenRow>
{
};

// A place wholly off every screen comes onto the nearest one; a place that shows any part
// of the window stays; either way Save writes where the window stands.
TEST_P(WindowOnScreen, APlaceOffEveryScreenComesOntoTheNearestOne)
{
    const OffScreenRow &row = GetParam();
    const QRect area = Area();
    MemorySettings settings;
    settings.values.insert(QStringLiteral("left"), row.left(area));
    settings.values.insert(QStringLiteral("top"), row.top(area));
    SmallWindow window;
    const windowplace::Place place
        = windowplace::Restore(window, settings, QStringLiteral("left"), QStringLiteral("top"));
    const QPoint expected = row.placed(area);
    EXPECT_EQ(window.pos(), expected);
    windowplace::Save(window, place, settings, QStringLiteral("left"), QStringLiteral("top"));
    if (window.pos() != *place.placedAt) {
        EXPECT_EQ(settings.values.value(QStringLiteral("left")), Twips(expected.x()));
        EXPECT_EQ(settings.values.value(QStringLiteral("top")), Twips(expected.y()));
    }
}

QString Text(const char *text)
{
    return QString::fromLatin1(text);
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowOnScreen,
    ::testing::Values(
        OffScreenRow { "FarRightAndBelow", [](const QRect &) { return Text("99999999"); },
            [](const QRect &) { return Text("99999999"); },
            [](const QRect &a) { return QPoint(a.right() - 175, a.bottom() - 63); } },
        OffScreenRow { "FarLeftAndAbove", [](const QRect &) { return Text("-99999999"); },
            [](const QRect &) { return Text("-99999999"); },
            [](const QRect &a) { return a.topLeft(); } },
        OffScreenRow { "OnlyTooFarRight", [](const QRect &) { return Text("99999999"); },
            [](const QRect &) { return Text(" 1500"); },
            [](const QRect &a) { return QPoint(a.right() - 175, 100); } },
        OffScreenRow { "ClampedFarOff", [](const QRect &) { return Text("1e300"); },
            [](const QRect &) { return Text("-1e300"); },
            [](const QRect &a) { return QPoint(a.right() - 175, a.top()); } },
        OffScreenRow { "StoredAtTwiceTheScale",
            [](const QRect &a) { return Twips(a.width() * 2 + 10); },
            [](const QRect &a) { return Twips(a.height() * 2 + 10); },
            [](const QRect &a) { return QPoint(a.right() - 175, a.bottom() - 63); } },
        OffScreenRow { "OnePixelStillOnTheScreen", [](const QRect &a) { return Twips(a.right()); },
            [](const QRect &a) { return Twips(a.bottom()); },
            [](const QRect &a) { return a.bottomRight(); } },
        OffScreenRow { "OnePixelStillOnTheScreenAboveLeft",
            [](const QRect &) { return Twips(-175); }, [](const QRect &) { return Twips(-63); },
            [](const QRect &) { return QPoint(-175, -63); } }),
    [](const auto &info) { return std::string(info.param.name); });

struct FirstRunRow
{
    const char *name;
    const char *left;
    const char *top;
    // Where the first-run rule asks for; how far from the area's top-left corner.
    QPoint asked;
    // Where the window stands, from the area's top-left corner.
    QPoint placed;
    bool firstRun;
    friend void PrintTo(const FirstRunRow &row, std::ostream *os) { *os << row.name; }
};

class WindowFirstRun : public ::testing::TestWithParam<FirstRunRow>
{
};

TEST_P(WindowFirstRun, NothingStoredTakesTheFirstRunPlaceAndAStoredPlaceRules)
{
    const FirstRunRow &row = GetParam();
    const QRect area = Area();
    MemorySettings settings;
    if (row.left != nullptr)
        settings.values.insert(QStringLiteral("left"), QString::fromLatin1(row.left));
    if (row.top != nullptr)
        settings.values.insert(QStringLiteral("top"), QString::fromLatin1(row.top));
    SmallWindow window;
    QSize askedFor;
    const windowplace::Place place = windowplace::Restore(
        window, settings, QStringLiteral("left"), QStringLiteral("top"), [&](const QSize &frame) {
            askedFor = frame;
            return area.topLeft() + row.asked;
        });
    EXPECT_EQ(settings.reads, QStringList({ "left", "top" }));
    EXPECT_EQ(window.pos(), area.topLeft() + row.placed);
    EXPECT_EQ(place.firstRun, row.firstRun);
    EXPECT_EQ(askedFor, row.firstRun ? QSize(176, 64) : QSize());
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowFirstRun,
    ::testing::Values(
        FirstRunRow { "NothingStored", nullptr, nullptr, { 30, 40 }, { 30, 40 }, true },
        FirstRunRow { "EmptyTexts", "", "", { 30, 40 }, { 30, 40 }, true },
        FirstRunRow { "BothStored", " 3000", " 1500", { 30, 40 }, { 200, 100 }, false },
        FirstRunRow { "OnlyLeftStored", " 3000", nullptr, { 30, 40 }, { 200, 100 }, false },
        FirstRunRow {
            "FirstRunPlaceOffTheScreen", nullptr, nullptr, { -5000, -5000 }, { 0, 0 }, true }),
    [](const auto &info) { return std::string(info.param.name); });

struct BesideRow
{
    const char *name;
    // The anchor's frame, from the area's corner nearest to it (negative: from the right
    // or bottom edge).
    QRect anchor;
    windowplace::Side side;
    QSize frame;
    // The expected corner, measured as the anchor is.
    QPoint corner;
    // Frames of other windows that the frame must leave free, measured as the anchor is.
    QList<QRect> taken {};
    friend void PrintTo(const BesideRow &row, std::ostream *os) { *os << row.name; }
};

// Measures negative coordinates from the area's right or bottom edge.
QPoint In(const QRect &area, QPoint p)
{
    return { p.x() < 0 ? area.right() + 1 + p.x() : area.left() + p.x(),
        p.y() < 0 ? area.bottom() + 1 + p.y() : area.top() + p.y() };
}

class WindowBeside : public ::testing::TestWithParam<BesideRow>
{
};

TEST_P(WindowBeside, StandsNextToTheAnchorWithinTheScreen)
{
    const BesideRow &row = GetParam();
    const QRect area = Area();
    const QRect anchor(In(area, row.anchor.topLeft()), row.anchor.size());
    QList<QRect> taken;
    for (const QRect &other : row.taken)
        taken.append(QRect(In(area, other.topLeft()), other.size()));
    const QPoint corner = windowplace::Beside(anchor, row.frame, row.side, taken);
    EXPECT_EQ(corner, In(area, row.corner));
    EXPECT_TRUE(area.contains(QRect(corner, row.frame))) << "not within the screen";
    EXPECT_FALSE(anchor.intersects(QRect(corner, row.frame))) << "covers the anchor";
    for (const QRect &other : taken)
        EXPECT_FALSE(other.intersects(QRect(corner, row.frame))) << "covers a taken frame";
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowBeside,
    ::testing::Values(BesideRow { "Below", { 100, 100, 176, 64 }, windowplace::Side::Below,
                          { 200, 64 }, { 100, 164 } },
        BesideRow {
            "Right", { 100, 100, 176, 64 }, windowplace::Side::Right, { 100, 100 }, { 276, 100 } },
        BesideRow { "AboveWhenNoRoomBelow", { 10, -80, 176, 64 }, windowplace::Side::Below,
            { 100, 64 }, { 10, -144 } },
        BesideRow { "LeftWhenNoRoomRight", { -200, 10, 176, 64 }, windowplace::Side::Right,
            { 100, 50 }, { -300, 10 } },
        BesideRow { "BelowKeptWithinTheRightEdge", { -100, 10, 90, 64 }, windowplace::Side::Below,
            { 150, 40 }, { -150, 74 } },
        // The main window with the playlist window below it: the open-file window goes
        // beside the pair rather than over the playlist.
        BesideRow { "RightOfTheWindowBelowWhenTheAnchorsRightIsTaken", { 10, 10, 100, 40 },
            windowplace::Side::Right, { 100, 100 }, { 160, 50 }, { { 10, 50, 150, 40 } } },
        BesideRow { "BesideAnotherFrameWhenNoSideOfTheAnchorIsFree", { 0, 0, 100, 100 },
            windowplace::Side::Right, { 100, 100 }, { 300, 0 },
            { { 100, 0, 100, 100 }, { 0, 100, 200, 100 }, { 200, 0, 100, 200 } } }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
