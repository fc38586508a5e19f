// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace platform {

// Where the settings file of a user lives: $XDG_CONFIG_HOME/Zelo/Zelo.conf when that
// variable holds an absolute path, else HOME/.config/Zelo/Zelo.conf, where HOME is the
// variable of that name or, when it is unset or empty, the home folder the password
// database gives (passwordHome, empty when there is none). Empty when no home is known:
// the settings are then not saved.
[[nodiscard]] QString SettingsFileFor(
    const QString &xdgConfigHome, const QString &home, const QString &passwordHome);

// The home folder of the user running the program according to the password database,
// when that folder exists; else the empty text.
[[nodiscard]] QString PasswordDatabaseHome();

// SettingsFileFor() with this process's environment and the password database (consulted
// only when HOME is unset or empty).
[[nodiscard]] QString UserSettingsFile();

} // namespace platform
