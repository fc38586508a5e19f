// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "openfile/root_checks.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace openfile {

// What the open-file window asks of the file system. Each question may run on any
// thread, and may take long or never end (a dead network share): the window asks on
// threads of its own.
struct FileSystem
{
    // The volumes a user would open ("/" first), as the drive list offers them. Read from
    // the mount table alone, never from the volumes themselves, so it is asked on the
    // window thread and answers at once even while a volume does not.
    std::function<QStringList()> mountedVolumes;
    // True when path is an absolute folder whose entries can be listed.
    std::function<bool(const QString &path)> isReadableFolder;
    // The subfolders of folder, sorted ignoring case, dot folders left out.
    std::function<QStringList(const QString &folder)> subfolders;
    // The files of folder that match pattern, sorted ignoring case, dot files left out.
    std::function<QStringList(const QString &folder, const QString &pattern)> matchingFiles;
    // The folder to open when none is saved, or the saved one cannot be read.
    std::function<QString()> defaultFolder;
    // Where the questions about volume roots are asked (isReadableFolder of each root),
    // shared by the copies of this file system and by every opening of the window.
    std::shared_ptr<RootChecks> rootChecks = std::make_shared<RootChecks>();
};

// Whether root, a volume's mount path, can be read: asked through files.rootChecks, so it
// waits at most its bound and never asks a root that is still being asked.
[[nodiscard]] RootAnswer AskRoot(const FileSystem &files, const QString &root);

// This machine's file system; its root checks are the same for every call.
[[nodiscard]] FileSystem RealFileSystem();

} // namespace openfile
