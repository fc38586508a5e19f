// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/desktop_companion.h"

#include <memory>

class Form2;
class IPlayerCommands;
class IPlayerView;
class IWaveOut;
class RemoteControl;
class frmIcon;

// The desktop side of the player: the tray window, the About window, the output volume
// and the remote control on the session bus. Created before the main window and kept
// until the main window is gone; attach() connects it to the main window before the
// main window loads. It reads and drives the main window only through IPlayerView and
// IPlayerCommands.
class Desktop final : public IDesktopCompanion
{
public:
    // waveOut outlives the desktop.
    explicit Desktop(IWaveOut &waveOut);
    ~Desktop() override;
    Desktop(const Desktop &) = delete;
    Desktop &operator=(const Desktop &) = delete;

    // Gives the tray menu and the remote control the main window to read and drive, and
    // puts the player on the session bus (skipped without a bus). From the main window's
    // shutdown on, neither calls it any more.
    void attach(IPlayerView &view, IPlayerCommands &commands);

    void LoadTray() override;
    void UnloadTray() override;
    [[nodiscard]] bool HasTray() const override;
    [[nodiscard]] int AlternateVolume() const override;
    void SetAlternateVolume(int value) override;
    void ToggleAbout() override;
    [[nodiscard]] bool AboutVisible() const override;
    void UnloadAbout() override;
    void VolumeChanged(int barValue) override;
    void ReadVolume(QObject *context, std::function<void(int barValue)> answer) override;
    void SetDeviceChangedHandler(std::function<void()> handler) override;

    [[nodiscard]] frmIcon &tray() { return *m_tray; }
    [[nodiscard]] Form2 &about() { return *m_about; }
    // Null until attach().
    [[nodiscard]] RemoteControl *remote() { return m_remote.get(); }

private:
    class AttachedPlayer;

    IWaveOut &m_waveOut;
    std::unique_ptr<AttachedPlayer> m_player;
    std::unique_ptr<Form2> m_about;
    std::unique_ptr<frmIcon> m_tray;
    std::unique_ptr<RemoteControl> m_remote;
    std::function<void()> m_deviceChanged;
};
