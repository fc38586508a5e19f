// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media_graph.h"
#include "player/marquee.h"
#include "trackinfo/tag_info.h"

#include <QString>
#include <cstdint>
#include <memory>

// The player's variables for the whole run. MediaControl and MediaPosition refer to the
// same graph or are both empty; the player has a graph exactly when MediaControl is set.
struct PlayerState : MarqueeState
{
    bool Playing = false;
    bool Paused = false;
    // Index of the current playlist entry; may lie outside the list.
    int curtrack = 0;
    QString SongName;
    QString SongPath;
    double SongLen = 0;
    // Playback rate minus 0.5.
    float PBRate = 0;
    std::shared_ptr<IMediaControl> MediaControl;
    std::shared_ptr<IMediaPosition> MediaPosition;
    // The tag of the track that is about to play; written only by GetMP3Info, read for the
    // title and by the remote control. Until the first read every character is code 0.
    TagInfo CurrentTag;
};
