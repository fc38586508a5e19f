// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/loaded_track.h"
#include "player/player_state.h"

// What the desktop side hears of the main window as it happens, on the user-interface
// thread.
class IPlayerWatcher
{
public:
    virtual ~IPlayerWatcher() = default;
    // Playing or Paused changed.
    virtual void playbackChanged() = 0;
    // A new track started: SongPath, titre and CurrentTag are the new track's.
    virtual void trackChanged() = 0;
    // The track's length became known only after it started (SongLen changed).
    virtual void durationChanged() = 0;
    // PlayFrom moved the playing position to this many seconds (the seek bar's moves too).
    virtual void seeked(double seconds) = 0;
    // The volume bar's value changed, by any means (a drag included).
    virtual void volumeBarChanged() = 0;
    // The player has shut down, or is going away: from now on nothing of it may be read or
    // called. May come twice (at the shutdown, and when the main window is deleted).
    virtual void playerShutDown() = 0;
};

// The main window as the desktop side reads it: the player state, which it never changes,
// and the volume bar. The main window implements it.
class IPlayerView
{
public:
    virtual ~IPlayerView() = default;
    [[nodiscard]] virtual const PlayerState &playerState() const = 0;
    // The track PlayIt took last.
    [[nodiscard]] virtual const LoadedTrack &loadedTrack() const = 0;
    // The volume bar's value, 0 (bottom) to 100 (top).
    [[nodiscard]] virtual int volumeBar() const = 0;
    // True once the player has shut down.
    [[nodiscard]] virtual bool isShutDown() const = 0;
    // Tells watcher of every change from now on; watcher must live until the main window
    // is gone.
    virtual void watch(IPlayerWatcher &watcher) = 0;
};
