// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/player_commands.h"

#include <vector>

// Records the command codes and how often the main window was asked to show itself.
class FakePlayerCommands final : public IPlayerCommands
{
public:
    void doit(std::int16_t code) override { codes.push_back(code); }
    void showMainWindow() override { ++shown; }

    std::vector<std::int16_t> codes;
    int shown = 0;
};
