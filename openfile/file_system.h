// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace openfile {

// What the open-file window asks of the file system. Each question may run on any
// thread, and may take long or never end (a dead network share): the window asks on
// threads of its own.
struct FileSystem
{
    // The volumes a user would open ("/" first), as the drive list offers them.
    std::function<QStringList()> mountedVolumes;
    // True when path is an absolute folder whose entries can be listed.
    std::function<bool(const QString &path)> isReadableFolder;
    // The subfolders of folder, sorted ignoring case, dot folders left out.
    std::function<QStringList(const QString &folder)> subfolders;
    // The files of folder that match pattern, sorted ignoring case, dot files left out.
    std::function<QStringList(const QString &folder, const QString &pattern)> matchingFiles;
    // The folder to open when none is saved, or the saved one cannot be read.
    std::function<QString()> defaultFolder;
};

// This machine's file system.
[[nodiscard]] FileSystem RealFileSystem();

} // namespace openfile
