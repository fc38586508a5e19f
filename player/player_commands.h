// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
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
    // Moves the playing position to SPos seconds, clamped to the track as the seek bar is;
    // nothing without a graph.
    virtual void PlayFrom(std::int32_t SPos) = 0;
    // Files handed to the running player, absolute paths: none shows the main window; one
    // plays as a command line does; several are appended to the playlist and the first
    // plays.
    virtual void openFiles(const QStringList &paths) = 0;
};
