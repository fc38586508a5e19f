// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/player_view.h"

// A player state, loaded track and volume bar that a test sets; keeps the watcher it is
// given so the test can send the notifications.
class FakePlayerView final : public IPlayerView
{
public:
    [[nodiscard]] const PlayerState &playerState() const override { return state; }
    [[nodiscard]] const LoadedTrack &loadedTrack() const override { return loaded; }
    [[nodiscard]] int volumeBar() const override { return bar; }
    [[nodiscard]] bool isShutDown() const override { return shutDown; }
    void watch(IPlayerWatcher &w) override { watcher = &w; }

    PlayerState state;
    LoadedTrack loaded;
    int bar = 100;
    bool shutDown = false;
    IPlayerWatcher *watcher = nullptr;
};
