// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/mpris_service.h"
#include "platform/remote_target.h"

#include <QObject>
#include <QPointer>

class Form1;

// The main window as a remote control sees it, on the session bus as an MPRIS player.
// Every method runs the main window's own command codes and operations, so the remote
// control does just what the buttons and the tray menu do. Changes of playback, track,
// length and volume are announced as they happen, and every seek of the player (also the
// seek bar's) as Seeked; at the main window's shutdown the service leaves the bus.
class RemoteControl final : public QObject, public IRemoteTarget
{
    Q_OBJECT
public:
    explicit RemoteControl(Form1 &form1, QObject *parent = nullptr);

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
    // A file: URI plays as a second start with that file would; other schemes are ignored.
    void openUri(const QString &uri) override;

    [[nodiscard]] QString playbackStatus() const override;
    [[nodiscard]] RemoteTrack track() const override;
    [[nodiscard]] std::int64_t positionUs() const override;
    [[nodiscard]] double volume() const override;
    // Moves the volume bar, which sets the output volume.
    void setVolume(double volume) override;

private:
    void doit(std::int16_t code);

    QPointer<Form1> m_form1;
    MprisService m_service;
};
