// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display_check.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

struct DisplayRow
{
    const char *name;
    const char *platform;
    const char *display;
    // Whether the display accepts a connection.
    bool served;
    const char *problem;
    // Whether the display was tried at all.
    bool tried;
};

void PrintTo(const DisplayRow &row, std::ostream *out)
{
    *out << row.name;
}

class DisplayCheck : public ::testing::TestWithParam<DisplayRow>
{
};

TEST_P(DisplayCheck, NamesTheMissingDisplayOnlyForX11)
{
    const DisplayRow &row = GetParam();
    QByteArray asked = "<not asked>";
    const QString problem = DisplayProblem(
        QString::fromLatin1(row.platform), row.display, [&](const QByteArray &display) {
            asked = display;
            return row.served;
        });
    EXPECT_EQ(problem, QString::fromLatin1(row.problem));
    EXPECT_EQ(asked != "<not asked>", row.tried);
    if (row.tried) {
        EXPECT_EQ(asked, QByteArray(row.display));
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, DisplayCheck,
    ::testing::Values(DisplayRow { "ServedDisplay", "xcb", ":90", true, "", true },
        DisplayRow {
            "DeadDisplay", "xcb", ":99", false, "zelo: cannot open the display :99", true },
        DisplayRow { "RemoteDisplay", "xcb", "host:1.0", false,
            "zelo: cannot open the display host:1.0", true },
        DisplayRow { "DisplayNotSet", "xcb", "", false,
            "zelo: needs an X display (XWayland on a Wayland desktop); DISPLAY is not set", true },
        DisplayRow { "XcbWithArguments", "xcb:nograb", ":99", false,
            "zelo: cannot open the display :99", true },
        DisplayRow { "XcbFirstOfAList", "xcb;offscreen", ":99", false,
            "zelo: cannot open the display :99", true },
        DisplayRow { "Offscreen", "offscreen", "", false, "", false },
        DisplayRow { "WaylandFirst", "wayland;xcb", "", false, "", false }),
    [](const auto &info) { return std::string(info.param.name); });

struct PlatformRow
{
    const char *name;
    const char *requested;
    const char *chosen;
};

void PrintTo(const PlatformRow &row, std::ostream *out)
{
    *out << row.name;
}

class WindowPlatformChoice : public ::testing::TestWithParam<PlatformRow>
{
};

TEST_P(WindowPlatformChoice, IsX11UnlessAnotherThanWaylandIsAskedForFirst)
{
    EXPECT_EQ(WindowPlatform(QString::fromLatin1(GetParam().requested)),
        QString::fromLatin1(GetParam().chosen));
}

INSTANTIATE_TEST_SUITE_P(Requests, WindowPlatformChoice,
    ::testing::Values(PlatformRow { "Unset", "", "xcb" }, PlatformRow { "Blank", "  ", "xcb" },
        PlatformRow { "Wayland", "wayland", "xcb" },
        PlatformRow { "WaylandThenX11", "wayland;xcb", "xcb" },
        PlatformRow { "WaylandEgl", "wayland-egl", "xcb" },
        PlatformRow { "WaylandWithArguments", " wayland:option ;xcb", "xcb" },
        PlatformRow { "X11", "xcb", "xcb" },
        PlatformRow { "X11ThenWayland", "xcb;wayland", "xcb;wayland" },
        PlatformRow { "Offscreen", "offscreen", "offscreen" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
