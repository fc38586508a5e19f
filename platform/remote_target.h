// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The track a remote control sees. trackId is a D-Bus object path.
struct RemoteTrack
{
    QString trackId;
    QString title;
    QStringList artists;
    QString album;
    std::int64_t lengthUs = 0;
    // A file URL; empty when no track was played yet.
    QString url;

    friend bool operator==(const RemoteTrack &, const RemoteTrack &) = default;
};

// What a remote control (the desktop's media keys and applets) drives and reads. The
// desktop side implements it over the main window; the remote control service calls it
// on the user-interface thread.
class IRemoteTarget
{
public:
    virtual ~IRemoteTarget() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playPause() = 0;
    virtual void stop() = 0;
    virtual void next() = 0;
    virtual void previous() = 0;
    // Shuts the player down.
    virtual void quit() = 0;
    // Shows the main window.
    virtual void raise() = 0;
    // Moves the playing position by this many microseconds (negative: back).
    virtual void seekBy(std::int64_t offsetUs) = 0;
    // Moves the playing position of the track with this id; another id is ignored.
    virtual void setPosition(const QString &trackId, std::int64_t positionUs) = 0;
    // Opens a file: URI as a second start of the player with that file would.
    virtual void openUri(const QString &uri) = 0;

    // "Playing", "Paused" or "Stopped".
    [[nodiscard]] virtual QString playbackStatus() const = 0;
    [[nodiscard]] virtual RemoteTrack track() const = 0;
    // The playing position in microseconds; 0 without a track.
    [[nodiscard]] virtual std::int64_t positionUs() const = 0;
    // The output volume, 0 to 1.
    [[nodiscard]] virtual double volume() const = 0;
    virtual void setVolume(double volume) = 0;
};
