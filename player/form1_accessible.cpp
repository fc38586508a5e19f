// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears of the playback state, which the window shows by the time
// and the look of the buttons.
#include "player/form1.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

// The time label's name for each mode: the mode's word and the time, without the dash
// that marks the remaining time.
QString TimeName(int mode, const QString &shown)
{
    QString time = shown;
    if (time.startsWith(QStringLiteral("- ")))
        time.remove(0, 2);
    switch (mode) {
    case 0:
        return QStringLiteral("Elapsed ") + time;
    case 1:
        return QStringLiteral("Remaining ") + time;
    case 2:
        return QStringLiteral("Length ") + time;
    default:
        return time;
    }
}

} // namespace

void Form1::nameTimeLabel()
{
    // The mode whose text the label shows: a new mode is shown from the next tick on.
    if (!state.Playing && !state.Paused) {
        Label3->setAccessibleName(QStringLiteral("Stopped"));
        return;
    }
    const QString name = TimeName(m_shownTimeMode, Label3->text());
    Label3->setAccessibleName(state.Paused ? QStringLiteral("Paused, ") + name : name);
}

void Form1::showPlaybackState()
{
    m_shownTimeMode = check1->value();
    nameTimeLabel();
    // The Pause button stays pressed while playback is paused.
    if (Command3->isDown() == state.Paused)
        return;
    Command3->setDown(state.Paused);
    QAccessible::State changed;
    changed.pressed = true;
    QAccessibleStateChangeEvent event(Command3, changed);
    QAccessible::updateAccessibility(&event);
}
