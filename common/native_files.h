// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

namespace modCommon {

// The file system asked with a path's own bytes (common/native_path.h), so that a name
// that is not UTF-8 is found as it is. Each call may block on a slow disk; none keeps
// anything open.

enum class FileKind
{
    // Missing, a broken link, or a path that cannot be asked.
    Missing,
    Regular,
    Folder,
    // A device, FIFO or socket.
    Other,
};

// What path names, links followed.
[[nodiscard]] FileKind KindOf(const QString &path);

// True when path is a folder whose entries this process can list and open.
[[nodiscard]] bool IsListableFolder(const QString &path);

struct FolderEntry
{
    // The entry's name as PathFromNativeBytes gives it.
    QString name;
    // Links followed, as KindOf says.
    FileKind kind = FileKind::Missing;
};

// Every entry of folder but "." and "..", in the order the file system gives them (dot
// entries included); nothing when it cannot be listed.
[[nodiscard]] QList<FolderEntry> ReadFolder(const QString &folder);

} // namespace modCommon
