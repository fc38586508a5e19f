// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The main window's command codes: what doit runs for the tray menu and the remote
// control, the same as the buttons do. doit takes the number, so any other number can
// arrive, and does nothing.
enum class CommandCode : std::int16_t
{
    Play = 12,
    Stop = 10,
    Pause = 11,
    Previous = 7,
    Next = 8,
    Close = 1,
};

// The number a command code travels as.
[[nodiscard]] constexpr std::int16_t CodeNumber(CommandCode code)
{
    return static_cast<std::int16_t>(code);
}
