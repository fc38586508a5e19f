// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/native_files.h"

#include "common/native_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modCommon {
namespace {

FileKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    return FileKind::Other;
}

// The kind of an entry: the listing's own type where it is sure, else asked (a link, or a
// file system that does not say).
FileKind kindOfEntry(int folder, const dirent &entry)
{
    switch (entry.d_type) {
    case DT_REG:
        return FileKind::Regular;
    case DT_DIR:
        return FileKind::Folder;
    case DT_LNK:
    case DT_UNKNOWN:
        break;
    default:
        return FileKind::Other;
    }
    struct stat info
    {
    };
    if (::fstatat(folder, entry.d_name, &info, 0) != 0)
        return FileKind::Missing;
    return kindOfMode(info.st_mode);
}

} // namespace

FileKind KindOf(const QString &path)
{
    if (path.isEmpty())
        return FileKind::Missing;
    const QByteArray bytes = NativeBytesFromPath(path);
    struct stat info
    {
    };
    if (bytes.contains('\0') || ::stat(bytes.constData(), &info) != 0)
        return FileKind::Missing;
    return kindOfMode(info.st_mode);
}

bool IsListableFolder(const QString &path)
{
    if (KindOf(path) != FileKind::Folder)
        return false;
    return ::access(NativeBytesFromPath(path).constData(), R_OK | X_OK) == 0;
}

QList<FolderEntry> ReadFolder(const QString &folder)
{
    QList<FolderEntry> entries;
    const QByteArray bytes = NativeBytesFromPath(folder);
    if (bytes.isEmpty() || bytes.contains('\0'))
        return entries;
    const int fd = ::open(bytes.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return entries;
    DIR *dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return entries;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        entries.append({ PathFromNativeBytes(name), kindOfEntry(fd, *entry) });
    }
    ::closedir(dir);
    return entries;
}

} // namespace modCommon
