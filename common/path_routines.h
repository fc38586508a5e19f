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

// The two ways a name is put after a folder; they differ only for the empty folder.
// JoinPath is how playlist entries and the playing track's path are made: the folder, a
// separator unless the folder ends with one, the name ("/" and "a.mp3" give "/a.mp3", and
// "" and "a.mp3" give "/a.mp3", the other half of a playlist entry split at its last
// separator). A separator is never doubled, so a path the kernel can open still fits.
[[nodiscard]] QString JoinPath(const QString &folder, const QString &name);
// ChildPath is how the folder tree names a folder below another: a separator only where a
// non-empty folder lacks one ("/" and "music" give "/music").
[[nodiscard]] QString ChildPath(const QString &folder, const QString &name);

// True when the path names at least one regular file (links followed). Only "*" and "?"
// in the last component are wildcards; folders are never found; any failure gives false.
[[nodiscard]] bool FileExists(const QString &path);

// Matches a name against a pattern where "*" is any run and "?" any one character;
// every other character matches itself. caseSensitive false compares case-insensitively.
[[nodiscard]] bool WildcardMatch(const QString &pattern, const QString &name, bool caseSensitive);

} // namespace modCommon
