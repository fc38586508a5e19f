// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The paths one start hands the running player over the session bus, and the bounds the
// player holds a call to: whatever a caller sends, a call costs a bounded amount of memory
// and nothing it carries grows what the player puts on the bus.
namespace buspaths {

// The most paths one call may carry (a desktop opening a whole folder stays well below).
inline constexpr qsizetype kMostPaths = 100000;
// The most text one call may carry in all, in UTF-16 units (each at least a byte on the wire).
inline constexpr qsizetype kMostUnits = qsizetype { 64 } * 1024 * 1024;
// The longest file: URL taken: a path the kernel can open, every byte percent-encoded,
// behind "file://localhost".
inline constexpr qsizetype kLongestUrl = 16 + 3 * 4095;

// How a path travels: as itself when its bytes are UTF-8 (a player of any age takes it),
// else as its file: URL, which keeps the bytes in plain ASCII.
[[nodiscard]] QString WireForm(const QString &path);

struct Received
{
    // The absolute paths the call named, in order; relative ones are left out.
    QStringList paths;
    // Why the call is refused as a whole (too many paths, too much text, a path longer
    // than the kernel opens, a code 0, a file: URL of no local file); empty when taken.
    QString refusal;
};

// The paths a call carried: absolute paths and file: URLs (WireForm) alike.
[[nodiscard]] Received FromWire(const QStringList &texts);

} // namespace buspaths
