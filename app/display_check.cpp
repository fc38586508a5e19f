// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/display_check.h"

namespace {

// The first platform of a QT_QPA_PLATFORM list, without its arguments.
QString FirstPlatform(const QString &platform)
{
    return platform.section(u';', 0, 0).section(u':', 0, 0).trimmed();
}

} // namespace

QString WindowPlatform(const QString &requested)
{
    if (requested.trimmed().isEmpty() || FirstPlatform(requested).startsWith(u"wayland"))
        return QStringLiteral("xcb");
    return requested;
}

QString DisplayProblem(const QString &platform, const QByteArray &display,
    const std::function<bool(const QByteArray &)> &canOpen)
{
    if (FirstPlatform(platform) != QStringLiteral("xcb") || canOpen(display))
        return {};
    if (display.isEmpty())
        return QStringLiteral(
            "zelo: needs an X display (XWayland on a Wayland desktop); DISPLAY is not set");
    return QStringLiteral("zelo: cannot open the display ") + QString::fromLocal8Bit(display);
}
