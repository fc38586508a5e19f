// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace openfile {

// The names of the regular files of folder (links followed) that match pattern ("*" any
// run, "?" any one character), ignoring case; dot files left out; sorted by name ignoring
// case. An unreadable or missing folder gives no names.
[[nodiscard]] QStringList MatchingFiles(const QString &folder, const QString &pattern);

// The names of the subfolders of folder (links followed), dot folders left out, sorted
// by name ignoring case.
[[nodiscard]] QStringList Subfolders(const QString &folder);

// The text a folder list or file list reports for path: absolute, cleaned, without a
// trailing separator except for "/".
[[nodiscard]] QString FolderText(const QString &path);

// True when path is an absolute folder whose entries can be listed.
[[nodiscard]] bool IsReadableFolder(const QString &path);

// The playlist entry for a file of a folder (modCommon::JoinPath): the folder, one
// separator and the name. A file of "/" gives two separators in a row, which still names
// the same file.
[[nodiscard]] QString PlaylistEntry(const QString &folder, const QString &fileName);

} // namespace openfile
