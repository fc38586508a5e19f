// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/folder_listing.h"

#include "common/logging.h"
#include "common/native_files.h"
#include "common/native_path.h"
#include "common/path_routines.h"

#include <algorithm>

namespace modCommon {

QStringList ListFiles(const QString &folder, const QStringList &patterns)
{
    if (folder.isEmpty())
        return {};
    if (!IsListableFolder(folder)) {
        qCDebug(
            lcCommon, "%s is no folder that can be listed", qUtf8Printable(DisplayedPath(folder)));
        return {};
    }
    // Files only: links to files count, broken links and dot files do not. The names keep
    // their bytes, so a name that is not UTF-8 opens again.
    const QList<FolderEntry> entries = ReadFolder(folder);
    QStringList names;
    names.reserve(entries.size());
    for (const FolderEntry &entry : entries) {
        if (entry.kind != FileKind::Regular || entry.name.startsWith(u'.'))
            continue;
        if (std::any_of(patterns.begin(), patterns.end(), [&entry](const QString &pattern) {
                return WildcardMatch(pattern, entry.name, false);
            }))
            names.append(entry.name);
    }
    SortIgnoringCase(names);
    return names;
}

void SortIgnoringCase(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        // Names equal when folded are compared by code unit, because std::sort may leave equal
        // elements in either order.
        return folded != 0 ? folded < 0 : a < b;
    });
}

} // namespace modCommon
