// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// What the desktop side (the tray menu, the remote control) asks of the main window. The
// main window implements it; calls come on the user-interface thread.
class IPlayerCommands
{
public:
    virtual ~IPlayerCommands() = default;
    // Runs a command code of the main window (CommandCode); any other number does nothing.
    virtual void doit(std::int16_t code) = 0;
    // Shows the main window at its place.
    virtual void showMainWindow() = 0;
    // Moves the volume bar to value (0 to 100), which sets the output volume.
    virtual void setVolumeBar(int value) = 0;
};
