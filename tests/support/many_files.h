// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace manyfiles {

// Fills folder with count empty tracks named "Track 00000.mp3" upwards, every other one
// in capitals ("TRACK 00001.MP3"), so that only a sort that ignores case puts them in
// number order; beside them a few names that no "*.mp3" listing may show (a dot file, a
// text file, a subfolder named like a track). The tracks are hard links of a few files, so a
// hundred thousand take a fraction of a second. Returns the track names in number order,
// or nothing when the folder could not be filled.
[[nodiscard]] QStringList MakeTracks(const QString &folder, int count);

} // namespace manyfiles
