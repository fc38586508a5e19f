// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/file_list_model.h"

#include "common/path_routines.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace openfile {
namespace {

void SortIgnoringCase(QStringList &names)
{
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
}

QStringList Entries(const QString &folder, QDir::Filters kind)
{
    if (!IsReadableFolder(folder))
        return {};
    // Without QDir::Hidden the listing leaves out dot entries.
    QStringList names = QDir(folder).entryList(kind | QDir::NoDotAndDotDot, QDir::Unsorted);
    return names;
}

} // namespace

QStringList MatchingFiles(const QString &folder, const QString &pattern)
{
    QStringList names = Entries(folder, QDir::Files);
    names.removeIf([&pattern](const QString &name) {
        return !modCommon::WildcardMatch(pattern, name, false);
    });
    SortIgnoringCase(names);
    return names;
}

QStringList Subfolders(const QString &folder)
{
    QStringList names = Entries(folder, QDir::Dirs);
    SortIgnoringCase(names);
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
    return folder + modCommon::kSeparator + fileName;
}

} // namespace openfile
