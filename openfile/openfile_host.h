// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QString>

// What the open-file window asks of the main window, which implements it and outlives
// the open-file window.
class IOpenFileHost
{
public:
    virtual ~IOpenFileHost() = default;
    // Sets the selected track: Label7 (folder) and Label6 (file name).
    virtual void setSelection(const QString &folder, const QString &fileName) = 0;
    // The append flag Check2: 0 replace, 1 append.
    [[nodiscard]] virtual int appendFlag() const = 0;
    // Empties the playlist.
    virtual void clearPlaylist() = 0;
    // Adds one entry at the end of the playlist.
    virtual void appendToPlaylist(const QString &entry) = 0;
    // Plays the selected track when the append flag is 0.
    virtual void playit2() = 0;
    // Gives the keyboard focus back to the window the open-file window was opened from
    // (the playlist window for an append, else the main window); nothing when it is hidden.
    virtual void focusOpener() = 0;
    // The main window's frame on the screen, which a first run places this window beside.
    [[nodiscard]] virtual QRect mainWindowFrame() const = 0;
};
