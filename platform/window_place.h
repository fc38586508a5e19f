// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>
#include <optional>

class ISettingsStore;
class QWidget;

// Window positions are stored in twips (twips::kPerPixel to a logical pixel) as number
// texts, one settings key for the left edge and one for the top edge.
namespace windowplace {

// Where Restore put a window. The window keeps it and hands it to Save.
struct Place
{
    // The stored edges as read, in twips, kept within reach of any screen.
    float leftTwips = 0;
    float topTwips = 0;
    // The position in pixels that they gave; none before Restore.
    std::optional<QPoint> placedAt;
};

// Places a window from two settings keys (default " 1500" twips each), left read first.
// Each edge is the leading number of its text, clamped far beyond any screen, so that a
// corrupt value can neither overflow the window's geometry nor be written back as nothing.
[[nodiscard]] Place Restore(
    QWidget &window, ISettingsStore &settings, const QString &leftKey, const QString &topKey);

// Writes a window's place under two keys, left first: the edges exactly as Restore read
// them while the window still stands where Restore put it, so that no rounding creeps into
// the store; otherwise (moved, or never restored) its frame position in twips.
void Save(const QWidget &window, const Place &place, ISettingsStore &settings,
    const QString &leftKey, const QString &topKey);

} // namespace windowplace
