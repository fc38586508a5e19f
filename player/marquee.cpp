// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/marquee.h"

#include "common/code_points.h"

#include <algorithm>
#include <limits>

namespace {

// The last `width` characters of the first `count` characters of text, by code point.
QString windowOf(const QString &text, int count, int width)
{
    const modCommon::CodePoints points = modCommon::ToCodePoints(text);
    const auto end
        = std::clamp<std::ptrdiff_t>(count, 0, static_cast<std::ptrdiff_t>(points.size()));
    const auto start = std::max<std::ptrdiff_t>(0, end - width);
    return modCommon::FromCodePoints(points.cbegin() + start, points.cbegin() + end);
}

} // namespace

std::int16_t TitleLength(const QString &text)
{
    return static_cast<std::int16_t>(std::min<qsizetype>(
        modCommon::CodePointCount(text), std::numeric_limits<std::int16_t>::max()));
}

void MarqueeTick(MarqueeState &s)
{
    if (s.lentitre <= kMarqueeWidth) {
        s.titre2 = s.titre;
        return;
    }
    if (s.postitre == s.lentitre - (kMarqueeWidth - 1))
        s.sens = -1;
    if (s.sens == 0) {
        s.sens = 1;
        s.postitre = 0;
    }
    if (s.postitre == -1)
        s.sens = 0;
    s.titre2 = windowOf(s.titre, s.postitre + kMarqueeWidth, kMarqueeWidth);
    s.postitre = static_cast<std::int16_t>(s.postitre + s.sens);
}
