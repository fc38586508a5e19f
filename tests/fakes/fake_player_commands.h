// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/player_commands.h"

#include <vector>

// Records the command codes, how often the main window was asked to show itself and the
// volume bar values it was given.
class FakePlayerCommands final : public IPlayerCommands
{
public:
    void doit(std::int16_t code) override { codes.push_back(code); }
    void showMainWindow() override { ++shown; }
    void setVolumeBar(int value) override { bars.push_back(value); }

    std::vector<std::int16_t> codes;
    int shown = 0;
    std::vector<int> bars;
};
