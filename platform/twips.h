// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/fonts.h"

#include <QFont>
#include <QRect>
#include <QStringList>

// Windows and controls are laid out in twips, 15 to a logical pixel.
namespace twips {

inline constexpr int kPerPixel = 15;

// A rectangle given in twips, in logical pixels.
[[nodiscard]] constexpr QRect Rect(int left, int top, int width, int height)
{
    return { left / kPerPixel, top / kPerPixel, width / kPerPixel, height / kPerPixel };
}

// The system's sans-serif face at a point size.
[[nodiscard]] inline QFont SansFont(double points)
{
    QFont font(fonts::kSansFamily);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    return font;
}

// The narrow sans-serif face (the condensed one where installed), for texts laid out for a
// narrower face than any free one.
[[nodiscard]] inline QFont NarrowSansFont(double points)
{
    QFont font = SansFont(points);
    font.setFamilies({ fonts::kCondensedSansFamily, fonts::kSansFamily });
    return font;
}

} // namespace twips
