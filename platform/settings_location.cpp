// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings_location.h"

#include <QDir>
#include <QFileInfo>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {
const QString kRelativeFile = QStringLiteral("Zelo/Zelo.conf");
}

QString SettingsFileFor(
    const QString &xdgConfigHome, const QString &home, const QString &passwordHome)
{
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base directory rules say.
    if (!xdgConfigHome.isEmpty() && QDir::isAbsolutePath(xdgConfigHome))
        return QDir::cleanPath(xdgConfigHome + u'/' + kRelativeFile);
    const QString base = home.isEmpty() ? passwordHome : home;
    if (base.isEmpty())
        return {};
    return QDir::cleanPath(base + QStringLiteral("/.config/") + kRelativeFile);
}

QString PasswordDatabaseHome()
{
    const passwd *entry = ::getpwuid(::getuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] == '\0')
        return {};
    const QString home = QFile::decodeName(entry->pw_dir);
    // Entries such as /nonexistent name no folder to keep anything in.
    return QFileInfo(home).isDir() ? home : QString();
}

QString UserSettingsFile()
{
    const QString home = qEnvironmentVariable("HOME");
    return SettingsFileFor(qEnvironmentVariable("XDG_CONFIG_HOME"), home,
        home.isEmpty() ? PasswordDatabaseHome() : QString());
}

} // namespace platform
