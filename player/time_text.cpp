// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/time_text.h"

#include "common/numbers.h"

#include <cmath>

QString TimeText(double seconds)
{
    double t = modCommon::RoundHalfEven(seconds);
    if (!std::isfinite(t))
        t = 0;
    const double minutes = modCommon::IntegerPart(t / 60.0);
    const double rest = t - 60.0 * minutes;
    return QStringLiteral("%1:%2")
        .arg(static_cast<long long>(minutes))
        .arg(static_cast<long long>(rest), 2, 10, QLatin1Char('0'));
}

QString ClockText(int mode, double position, double length)
{
    switch (mode) {
    case 0:
        return TimeText(position);
    case 1:
        return QStringLiteral("- ") + TimeText(length - position);
    case 2:
        return TimeText(length);
    default:
        return {};
    }
}
