// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/file_list.h"

#include "common/folder_listing.h"
#include "common/path_routines.h"

namespace {

// Trailing separators go, except that a path made only of them stays the root.
QString withoutTrailingSeparator(const QString &path)
{
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == modCommon::kSeparator)
        --end;
    if (end == 0 && !path.isEmpty())
        return { modCommon::kSeparator };
    return path.left(end);
}

} // namespace

FileList::FileList()
    : m_lister(modCommon::ListFiles)
{
}

void FileList::setPath(const QString &path)
{
    m_path = withoutTrailingSeparator(path);
    refresh();
}

void FileList::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    refresh();
}

QString FileList::name(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return m_names.at(index);
}

void FileList::refresh()
{
    m_names = m_path.isEmpty() ? QStringList()
                               : m_lister(m_path, m_pattern.split(u';', Qt::SkipEmptyParts));
}
