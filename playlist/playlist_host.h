// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <cstdint>

// What the playlist window asks of the main window. The main window implements it and
// outlives the playlist window.
class IPlaylistHost
{
public:
    virtual ~IPlaylistHost() = default;
    // The current index becomes 0.
    virtual void resettrack() = 0;
    // The current index goes down by one, without lower bound.
    virtual void trmoins() = 0;
    // Writes the current index into the playlist window's Label2 (number-as-text form).
    virtual void gettrack() = 0;
    // The current index becomes tr; then the entry is split into the selection and played.
    virtual void gotrack(int tr) = 0;
    // Cuts the entry at the current index into the selection labels.
    virtual void SplitTrack() = 0;
    // Plays the selected track.
    virtual void PlayIt() = 0;
    // Sets the main window's append flag Check2 (0 replace, 1 append).
    virtual void setAppendFlag(int value) = 0;
    // Opens the open-file window.
    virtual void getonefile2() = 0;
    // Gives the keyboard focus to the main window; does nothing when it is hidden.
    virtual void focusMainWindow() = 0;
    // The main window's frame on the screen, which a first run places this window below.
    [[nodiscard]] virtual QRect mainWindowFrame() const = 0;
    // The folder of the track that plays or is paused; empty when none is.
    [[nodiscard]] virtual QString playingFolder() const = 0;
};
