// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/file_list_model.h"

#include "common/folder_listing.h"
#include "common/native_files.h"
#include "common/path_routines.h"

#include <QDir>

namespace openfile {

QStringList MatchingFiles(const QString &folder, const QString &pattern)
{
    if (!IsReadableFolder(folder))
        return {};
    return modCommon::ListFiles(folder, { pattern });
}

QStringList Subfolders(const QString &folder)
{
    if (!IsReadableFolder(folder))
        return {};
    // By the names' own bytes, so that a folder whose name is not UTF-8 opens too.
    QStringList names;
    for (const modCommon::FolderEntry &entry : modCommon::ReadFolder(folder)) {
        if (entry.kind == modCommon::FileKind::Folder && !entry.name.startsWith(u'.'))
            names.append(entry.name);
    }
    modCommon::SortIgnoringCase(names);
    return names;
}

QString FolderText(const QString &path)
{
    return QDir::cleanPath(path);
}

bool IsReadableFolder(const QString &path)
{
    return QDir::isAbsolutePath(path) && modCommon::IsListableFolder(path);
}

QString PlaylistEntry(const QString &folder, const QString &fileName)
{
    return modCommon::JoinPath(folder, fileName);
}

} // namespace openfile
