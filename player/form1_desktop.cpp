// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop side (tray menu, remote control) reads of the main window and hears.
#include "player/form1.h"

#include <QScrollBar>

int Form1::volumeBar() const
{
    return VScroll1->value();
}

void Form1::setVolumeBar(int value)
{
    VScroll1->setValue(value);
}

void Form1::watch(IPlayerWatcher &watcher)
{
    connect(this, &Form1::playbackChanged, this, [&watcher] { watcher.playbackChanged(); });
    connect(this, &Form1::trackChanged, this, [&watcher] { watcher.trackChanged(); });
    connect(this, &Form1::durationChanged, this, [&watcher] { watcher.durationChanged(); });
    connect(this, &Form1::seeked, this, [&watcher](double seconds) { watcher.seeked(seconds); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [&watcher] { watcher.volumeBarChanged(); });
    connect(this, &Form1::shutDown, this, [&watcher] { watcher.playerShutDown(); });
    // Deleted without a shutdown (the process ends some other way): the watcher hears it.
    connect(this, &QObject::destroyed, [&watcher] { watcher.playerShutDown(); });
}
