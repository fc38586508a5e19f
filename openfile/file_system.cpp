// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/file_system.h"

#include "openfile/default_location.h"
#include "openfile/drive_list.h"
#include "openfile/file_list_model.h"

namespace openfile {

FileSystem RealFileSystem()
{
    // One for the run: a root stuck in a dead mount stays asked across openings.
    static const auto machineRoots = std::make_shared<RootChecks>();
    return { MountedVolumes, IsReadableFolder, Subfolders, MatchingFiles, DefaultFolder,
        machineRoots };
}

RootAnswer AskRoot(const FileSystem &files, const QString &root)
{
    return files.rootChecks->ask(root, files.isReadableFolder);
}

} // namespace openfile
