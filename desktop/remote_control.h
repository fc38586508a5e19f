// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mpris_service.h"
#include "platform/remote_target.h"
#include "player/player_view.h"

#include <QObject>
#include <cstdint>

class IPlayerCommands;
enum class CommandCode : std::int16_t;

// The main window as a remote control sees it, on the session bus as an MPRIS player.
// Every method runs the main window's own command codes and operations, so the remote
// control does just what the buttons and the tray menu do. Changes of playback, track,
// length and volume are announced as they happen, and every seek of the player (also the
// seek bar's) as Seeked; at the player's shutdown the service leaves the bus and the
// remote control reads and calls nothing more.
class RemoteControl final : public QObject, public IRemoteTarget, private IPlayerWatcher
{
    Q_OBJECT
public:
    // Watches view from now on; view and commands belong to the player.
    RemoteControl(IPlayerView &view, IPlayerCommands &commands, QObject *parent = nullptr);

    // Puts the player on the session bus. False without a bus.
    [[nodiscard]] bool start();
    [[nodiscard]] MprisService &service() { return m_service; }

    // Play resumes a paused track or plays when nothing plays; nothing while playing.
    void play() override;
    // Pauses a playing track only.
    void pause() override;
    // Pause while a track is loaded, else play.
    void playPause() override;
    void stop() override;
    void next() override;
    void previous() override;
    void quit() override;
    void raise() override;
    // Both go through PlayFrom: whole seconds, clamped to the track as the seek bar is.
    void seekBy(std::int64_t offsetUs) override;
    void setPosition(const QString &trackId, std::int64_t positionUs) override;
    // A file: URI plays as a second start with that file would; a URI that names no local
    // file (modCommon::LocalPathOfUrl) is ignored.
    void openUri(const QString &uri) override;

    [[nodiscard]] QString playbackStatus() const override;
    [[nodiscard]] RemoteTrack track() const override;
    [[nodiscard]] std::int64_t positionUs() const override;
    [[nodiscard]] double volume() const override;
    // Moves the volume bar, which sets the output volume.
    void setVolume(double volume) override;

private:
    void playbackChanged() override;
    void trackChanged() override;
    void durationChanged() override;
    void seeked(double seconds) override;
    void volumeBarChanged() override;
    void playerShutDown() override;

    // The player state; nullptr once the player has shut down.
    [[nodiscard]] const PlayerState *state() const;
    // False from the start of the player's shutdown.
    [[nodiscard]] bool takesCommands() const;
    void doit(CommandCode code);

    IPlayerView &m_view;
    IPlayerCommands &m_commands;
    bool m_playerGone = false;
    MprisService m_service;
};
