// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/player_commands.h"

#include <QStringList>
#include <vector>

// Records the command codes, how often the main window was asked to show itself, the
// volume bar values, the PlayFrom positions and the files it was given.
class FakePlayerCommands final : public IPlayerCommands
{
public:
    void doit(std::int16_t code) override { codes.push_back(code); }
    void showMainWindow() override { ++shown; }
    void setVolumeBar(int value) override { bars.push_back(value); }
    void PlayFrom(std::int32_t SPos) override { positions.push_back(SPos); }
    void openFiles(const QStringList &paths) override { opened.push_back(paths); }

    std::vector<std::int16_t> codes;
    int shown = 0;
    std::vector<int> bars;
    std::vector<std::int32_t> positions;
    std::vector<QStringList> opened;
};
