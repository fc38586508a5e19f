// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/marquee.h"

#include <QList>

#include <algorithm>
#include <limits>

namespace {

// The last `width` characters of the first `count` characters of text, by code point.
QString windowOf(const QString &text, int count, int width)
{
    const QList<uint> points = text.toUcs4();
    const int end = std::clamp(count, 0, static_cast<int>(points.size()));
    const int start = std::max(0, end - width);
    return QString::fromUcs4(
        reinterpret_cast<const char32_t *>(points.constData()) + start, end - start);
}

} // namespace

std::int16_t TitleLength(const QString &text)
{
    const auto points = text.toUcs4().size();
    return static_cast<std::int16_t>(
        std::min<qsizetype>(points, std::numeric_limits<std::int16_t>::max()));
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
