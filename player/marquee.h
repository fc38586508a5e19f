// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

// The title marquee: a window of 28 characters over the title. A title of up to 28
// characters stands still; a longer one moves forward one character a tick, stands three
// ticks at the end, moves back, and pauses at the start before moving on again.
struct MarqueeState
{
    QString titre;
    std::int16_t lentitre = 0;
    std::int16_t postitre = 0;
    std::int16_t sens = 1;
    QString titre2;
};

inline constexpr int kMarqueeWidth = 28;

// One tick of the 400 ms marquee timer: moves the window and sets titre2.
void MarqueeTick(MarqueeState &state);

// Length of a text in characters (code points), saturated to 16 bits.
[[nodiscard]] std::int16_t TitleLength(const QString &text);
