// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display_check.h"

QString DisplayProblem(const QString &platform, const QByteArray &display,
    const std::function<bool(const QByteArray &)> &canOpen)
{
    const QString first = platform.section(u';', 0, 0).section(u':', 0, 0).trimmed();
    if (first != QStringLiteral("xcb") || canOpen(display))
        return {};
    if (display.isEmpty())
        return QStringLiteral("zelo: cannot open the display (DISPLAY is not set)");
    return QStringLiteral("zelo: cannot open the display ") + QString::fromLocal8Bit(display);
}
