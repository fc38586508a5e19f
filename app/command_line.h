// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The program's arguments as one text, the way a desktop shell hands a file to a player:
// the first argument made absolute against the current folder, between double quotes;
// the empty text without arguments. Further arguments are ignored.
[[nodiscard]] QString CommandLineText(const QStringList &arguments, const QString &currentFolder);
