// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The track PlayIt took last, as a remote control describes it: which file, whether the
// tag in CurrentTag was read from that file (a short file leaves an earlier track's tag),
// and whether it could be played.
struct LoadedTrack
{
    // Counts the tracks taken, from 1; 0 before the first.
    int serial = 0;
    // SongPath and SongName of that track.
    QString path;
    QString fileName;
    bool tagRead = false;
    bool failed = false;
};
