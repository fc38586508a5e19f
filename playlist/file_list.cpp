// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/file_list.h"

#include "common/path_routines.h"

#include <QDir>
#include <algorithm>

namespace {

// Trailing separators go, except that a path made only of them stays the root.
QString withoutTrailingSeparator(const QString &path)
{
    qsizetype end = path.size();
    while (end > 0 && path[end - 1] == modCommon::kSeparator)
        --end;
    if (end == 0 && !path.isEmpty())
        return QString(modCommon::kSeparator);
    return path.left(end);
}

bool matchesAny(const QStringList &patterns, const QString &name)
{
    return std::any_of(patterns.begin(), patterns.end(),
        [&name](const QString &pattern) { return modCommon::WildcardMatch(pattern, name, false); });
}

} // namespace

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
    m_names.clear();
    if (m_path.isEmpty())
        return;
    const QDir dir(m_path);
    // Files only: links to files count, broken links and dot files (no QDir::Hidden) do not.
    const QStringList entries = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
    const QStringList patterns = m_pattern.split(u';', Qt::SkipEmptyParts);
    m_names.reserve(entries.size());
    for (const QString &entry : entries) {
        if (matchesAny(patterns, entry))
            m_names.append(entry);
    }
    std::sort(m_names.begin(), m_names.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
}
