// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QString>

namespace modCommon {

// The one path separator of the program; every path rule below splits and joins with it.
inline constexpr QChar kSeparator = u'/';

// The text behind the last separator; the whole text when it has none.
[[nodiscard]] QString FileNamePart(const QString &path);

// The text up to and including the last separator; empty when it has none.
[[nodiscard]] QString FolderPart(const QString &path);

// Appends one separator to a non-empty text that does not already end with one.
[[nodiscard]] QString AddBackslash(const QString &path);

// The two ways a name is put after a folder. They differ on purpose, and only for a folder
// that ends with a separator such as "/":
// JoinPath is how playlist entries and the playing track's path are made: the folder, one
// separator, the name ("/" and "a.mp3" give "//a.mp3", which names the same file, and is
// what the playlist shows).
[[nodiscard]] QString JoinPath(const QString &folder, const QString &name);
// ChildPath is how the folder tree names a folder below another: a separator only where
// the folder lacks one ("/" and "music" give "/music"), so that the tree's paths compare
// equal to the cleaned paths they are checked against.
[[nodiscard]] QString ChildPath(const QString &folder, const QString &name);

// True when the path names at least one regular file (links followed). Only "*" and "?"
// in the last component are wildcards; folders are never found; any failure gives false.
[[nodiscard]] bool FileExists(const QString &path);

// Matches a name against a pattern where "*" is any run and "?" any one character;
// every other character matches itself. caseSensitive false compares case-insensitively.
[[nodiscard]] bool WildcardMatch(const QString &pattern, const QString &name, bool caseSensitive);

} // namespace modCommon
