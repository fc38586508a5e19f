// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The program's arguments as one text, the way a desktop shell hands a file to a player:
// the first argument made absolute against the current folder, between double quotes;
// the empty text without arguments. Further arguments are ignored.
[[nodiscard]] QString CommandLineText(const QStringList &arguments, const QString &currentFolder);

// Every argument after the program's name as an absolute path: a relative one made
// absolute against the current folder, a file: URL turned into its path by
// modCommon::LocalPathOfUrl; empty arguments and URLs that name no local file (another host,
// an encoded code 0) are left out, the latter with a line on stderr. The texts keep a
// name's bytes as modCommon::PathFromNativeBytes gives them. These are what a start hands
// to a player that already runs.
[[nodiscard]] QStringList FileArguments(const QStringList &arguments, const QString &currentFolder);
