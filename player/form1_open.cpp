// SPDX-License-Identifier: GPL-3.0-or-later
// Files handed to the player while it runs.
#include "player/form1.h"

#include "playlist/form4.h"
#include "playlist/playlist_store.h"

void Form1::openFiles(const QStringList &paths)
{
    if (m_unloaded)
        return;
    if (paths.isEmpty()) {
        showMainWindow();
        return;
    }
    if (paths.size() == 1) {
        playCommandLine(u'"' + paths.constFirst() + u'"');
        return;
    }
    PlaylistStore &playlist = m_form4->store();
    const int first = playlist.count();
    playlist.appendMany(paths);
    gotrack(first);
}
