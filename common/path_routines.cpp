// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/path_routines.h"

#include "common/native_files.h"

#include <algorithm>

namespace modCommon {

QString FileNamePart(const QString &path)
{
    return path.mid(path.lastIndexOf(kSeparator) + 1);
}

QString FolderPart(const QString &path)
{
    return path.left(path.lastIndexOf(kSeparator) + 1);
}

QString AddBackslash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(kSeparator))
        return path;
    return path + kSeparator;
}

QString JoinPath(const QString &folder, const QString &name)
{
    if (folder.endsWith(kSeparator))
        return folder + name;
    return folder + kSeparator + name;
}

QString ChildPath(const QString &folder, const QString &name)
{
    return AddBackslash(folder) + name;
}

bool WildcardMatch(const QString &pattern, const QString &name, bool caseSensitive)
{
    const auto same = [caseSensitive](QChar a, QChar b) {
        return caseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
    };
    // Greedy matching with one backtrack point for the last "*" seen.
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype star = -1;
    qsizetype resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || same(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString name = FileNamePart(path);
    if (name.isEmpty())
        return false;
    if (!name.contains(u'*') && !name.contains(u'?'))
        return KindOf(path) == FileKind::Regular;

    QString folder = FolderPart(path);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    const QList<FolderEntry> entries = ReadFolder(folder);
    return std::any_of(entries.begin(), entries.end(), [&](const FolderEntry &entry) {
        return entry.kind == FileKind::Regular && WildcardMatch(name, entry.name, true);
    });
}

} // namespace modCommon
