// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class ISettingsStore;
class QWidget;

// Window positions are stored in twips (twips::kPerPixel to a logical pixel) as number
// texts, one settings key for the left edge and one for the top edge. One rule places
// every window: the stored place, or a first-run place when nothing is stored, and in
// either case on a screen.
namespace windowplace {

// Where a window of this frame size goes when nothing is stored for it.
using FirstRunPlace = std::function<QPoint(const QSize &frame)>;

// Where Restore put a window. The window keeps it and hands it to Settle and Save.
struct Place
{
    // The stored edges as read, in twips, kept within reach of any screen.
    float leftTwips = 0;
    float topTwips = 0;
    // The position in pixels that they gave; none before Restore. A window that Restore
    // put elsewhere (first run, or back on a screen) no longer stands there.
    std::optional<QPoint> placedAt;
    // True when nothing was stored and the first-run rule placed the window.
    bool firstRun = false;
    // Where Restore moved the window by a rule (first run, or back on a screen) rather
    // than to the stored place, until Settle has run; none otherwise.
    std::optional<QPoint> ruledAt;
    FirstRunPlace firstRunPlace;
};

// Places a window from two settings keys, left read first. Each edge is the leading
// number of its text (" 1500" twips when the key is missing), clamped far beyond any
// screen, so that a corrupt value can neither overflow the window's geometry nor be
// written back as nothing. When neither key holds a text and firstRun is given, the
// window goes where firstRun says instead. A window that would then lie wholly off every
// screen (a place stored on a screen that is gone, or at another scale) comes onto the
// nearest one.
[[nodiscard]] Place Restore(QWidget &window, ISettingsStore &settings, const QString &leftKey,
    const QString &topKey, const FirstRunPlace &firstRun = {});

// Runs the rule that placed a window once more, as it is first shown: a frame's title bar
// and borders, and the frames of the other windows, are known only then. Does nothing
// when no rule placed the window, or when it was moved since; runs once.
void Settle(QWidget &window, Place &place);

// Writes a window's place under two keys, left first: the edges exactly as Restore read
// them while the window still stands where Restore put it, so that no rounding creeps into
// the store; otherwise (moved, or never restored) its frame position in twips.
void Save(const QWidget &window, const Place &place, ISettingsStore &settings,
    const QString &leftKey, const QString &topKey);

enum class Side
{
    Below,
    Right,
    Above,
    Left,
};

// The top-left corner for a frame of this size just beside anchor (a frame on the
// screen), its edge lined up with the anchor's and within the available area of the
// screen that holds the anchor: on the side asked for, else on the opposite side, else on
// one of the other two, wherever the frame fits on the screen without covering the anchor
// or any of the frames taken. When no side of the anchor is free, beside one of the taken
// frames, then anywhere free on that screen; when the screen has no free place at all, on
// the side asked for where it covers the anchor least.
[[nodiscard]] QPoint Beside(
    const QRect &anchor, const QSize &frame, Side side, const QList<QRect> &taken = {});

// The frames of the application's other windows on the screen, which a window placed by
// a first-run rule should leave free.
[[nodiscard]] QList<QRect> OtherFrames(const QWidget &window);

// Where a frame at this geometry should stand: where it is when any part of it lies on a
// screen; otherwise at the nearest point of the available area of the nearest screen.
[[nodiscard]] QPoint OnScreen(const QRect &frame);

} // namespace windowplace
