// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/folder_listing.h"

#include "common/logging.h"
#include "common/path_routines.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace modCommon {

// Lists a folder's files by wildcard and gives names a repeatable order. ListFiles rejects
// unusable folders first, filters the unsorted entries through WildcardMatch, and hands the
// survivors to SortIgnoringCase.
QStringList ListFiles(const QString &folder, const QStringList &patterns)
{
    if (folder.isEmpty())
        return {};
    if (const QFileInfo info(folder); !info.isDir() || !info.isReadable()) {
        qCDebug(lcCommon, "%s is no folder that can be listed", qUtf8Printable(folder));
        return {};
    }
    // Files only: links to files count, broken links and dot files (no QDir::Hidden) do not.
    const QStringList entries
        = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList names;
    names.reserve(entries.size());
    for (const QString &entry : entries) {
        // A name that fits several patterns is still added once; an empty pattern list matches
        // nothing.
        if (std::any_of(patterns.begin(), patterns.end(),
                [&entry](const QString &pattern) { return WildcardMatch(pattern, entry, false); }))
            names.append(entry);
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
