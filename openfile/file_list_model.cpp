// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/file_list_model.h"

#include "common/folder_listing.h"
#include "common/path_routines.h"

#include <QDir>
#include <QFileInfo>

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
    // Without QDir::Hidden the listing leaves out dot folders.
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    modCommon::SortIgnoringCase(names);
    return names;
}

QString FolderText(const QString &path)
{
    return QDir::cleanPath(path);
}

bool IsReadableFolder(const QString &path)
{
    if (!QDir::isAbsolutePath(path))
        return false;
    const QFileInfo info(path);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

QString PlaylistEntry(const QString &folder, const QString &fileName)
{
    return modCommon::JoinPath(folder, fileName);
}

} // namespace openfile
