// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for window places that the main, open-file and playlist windows share.
#include "platform/window_place.h"

#include "fakes/memory_settings.h"
#include "support/qt_printers.h"

#include <QWidget>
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
        PlaceRow { "FarOffClampedWithinReach", "1e300", "-1e300", { 1048576, -1048576 }, {},
            " 15728640", "-15728640" },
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

} // namespace
