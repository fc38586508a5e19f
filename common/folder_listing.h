// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace modCommon {

// The names (without folder) of the regular files of folder that match any of patterns
// ("*" any run, "?" any one character), ignoring case: links to files count, broken links,
// folders and dot files do not. Sorted as SortIgnoringCase sorts. An empty folder text, a
// missing folder or one that cannot be read lists nothing. It reads nothing but its
// arguments and the file system, so it may run on any thread.
[[nodiscard]] QStringList ListFiles(const QString &folder, const QStringList &patterns);

// Sorts names ignoring case; names that differ only in case keep code order ("B" before
// "b"), so the order never depends on how the folder happened to list them.
void SortIgnoringCase(QStringList &names);

} // namespace modCommon
