// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

class QObject;

// What the main window asks of the desktop side of the player: the tray window, the
// About window with its "Use Alternate Volume Control" box, and the output volume.
// The application creates the desktop before the main window and keeps it until the
// main window is gone; without one (tests) the main window does without.
class IDesktopCompanion
{
public:
    virtual ~IDesktopCompanion() = default;
    // Loads the hidden tray window, which adds the tray icon.
    virtual void LoadTray() = 0;
    // Removes the tray icon.
    virtual void UnloadTray() = 0;
    // True while a tray icon is shown (otherwise the main window keeps a taskbar entry).
    [[nodiscard]] virtual bool HasTray() const = 0;
    // The About window's check box value: the output device the volume bar sets.
    [[nodiscard]] virtual int AlternateVolume() const = 0;
    // Sets that check box (loading the About window, hidden).
    virtual void SetAlternateVolume(int value) = 0;
    // Shows the About window when hidden, hides it when shown.
    virtual void ToggleAbout() = 0;
    [[nodiscard]] virtual bool AboutVisible() const = 0;
    virtual void UnloadAbout() = 0;
    // The volume bar's new value, 0 to 100.
    virtual void VolumeChanged(int barValue) = 0;
    // Asks the output device that the box chooses for its volume, as a volume bar value
    // (0 to 100). Returns at once; answer runs later on the window thread, never once
    // context is gone, and not at all when the device cannot be read.
    virtual void ReadVolume(QObject *context, std::function<void(int barValue)> answer) = 0;
    // What to run (on the window thread) each time the box comes to choose another device.
    virtual void SetDeviceChangedHandler(std::function<void()> handler) = 0;
};
