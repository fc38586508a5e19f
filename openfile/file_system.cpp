// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/file_system.h"

#include "openfile/default_location.h"
#include "openfile/drive_list.h"
#include "openfile/file_list_model.h"

namespace openfile {

FileSystem RealFileSystem()
{
    return { MountedVolumes, IsReadableFolder, Subfolders, MatchingFiles, DefaultFolder };
}

} // namespace openfile
