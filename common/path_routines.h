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

// True when the path names at least one regular file (links followed). Only "*" and "?"
// in the last component are wildcards; folders are never found; any failure gives false.
[[nodiscard]] bool FileExists(const QString &path);

// Matches a name against a pattern where "*" is any run and "?" any one character;
// every other character matches itself. caseSensitive false compares case-insensitively.
[[nodiscard]] bool WildcardMatch(const QString &pattern, const QString &name, bool caseSensitive);

} // namespace modCommon
