// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The two things the tray window asks of the main window.
class IPlayerCommands
{
public:
    virtual ~IPlayerCommands() = default;
    // Runs a command code of the main window (CommandCode); any other number does nothing.
    virtual void doit(std::int16_t code) = 0;
    // Shows the main window at its place.
    virtual void showMainWindow() = 0;
};
