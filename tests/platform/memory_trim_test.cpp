// SPDX-License-Identifier: GPL-3.0-or-later
// Releasing the start-up's memory gives back pages that come again from their files; what
// the program wrote (data, heap, relocated tables) must keep its value.
#include "platform/memory_trim.h"

#include <QString>
#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Written at run time: a page of this program's data.
int g_written = 0;
// Read-only data that must read the same from the file again.
constexpr std::array<int, 8> kTable { 3, 1, 4, 1, 5, 9, 2, 6 };

struct Shape
{
    virtual ~Shape() = default;
    [[nodiscard]] virtual int corners() const = 0;
};
struct Triangle final : Shape
{
    [[nodiscard]] int corners() const override { return 3; }
};

struct Survivor
{
    const char *name;
    std::function<bool()> holds;
};

class StartupMemoryRelease : public ::testing::TestWithParam<Survivor>
{
};

TEST_P(StartupMemoryRelease, KeepsWhatTheProgramUses)
{
    g_written = 12345;
    auto heap = std::make_unique<std::vector<int>>(100000);
    std::iota(heap->begin(), heap->end(), 0);
    platform::ReleaseStartupMemory();
    // A second release finds nothing more to give back and harms nothing either.
    platform::ReleaseStartupMemory();
    EXPECT_EQ(g_written, 12345);
    EXPECT_EQ(heap->at(99999), 99999);
    EXPECT_TRUE(GetParam().holds()) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Pages, StartupMemoryRelease,
    ::testing::Values(Survivor { "ReadOnlyTable",
                          [] { return std::accumulate(kTable.begin(), kTable.end(), 0) == 31; } },
        Survivor { "VirtualCall",
            [] {
                const std::unique_ptr<Shape> shape = std::make_unique<Triangle>();
                return shape->corners() == 3;
            } },
        Survivor { "QtLibrary",
            [] { return QStringLiteral("zelo").toUpper() == QStringLiteral("ZELO"); } },
        Survivor { "StandardLibrary",
            [] {
                std::vector<int> values(kTable.begin(), kTable.end());
                std::sort(values.begin(), values.end());
                return values.front() == 1 && values.back() == 9;
            } }),
    [](const ::testing::TestParamInfo<Survivor> &info) { return info.param.name; });

} // namespace
