// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/folder_view.h"

#include "openfile/file_list_model.h"

namespace openfile {

namespace {

// Shows folder with drive on show: a folder reached from the drive stays in that drive's
// tree, even when another volume is mounted on the way down.
FolderView Showing(const FileSystem &files, const QStringList &volumes, const QString &drive,
    const QString &folder, const QString &pattern)
{
    FolderView view;
    const QString holder = VolumeOf(volumes, folder);
    view.drive = drive;
    view.root = IsWithin(folder, drive) ? drive : holder;
    view.folder = folder;
    view.pattern = pattern;
    view.subfolders = files.subfolders(folder);
    view.files = files.matchingFiles(folder, pattern);
    view.currentFolders = { { holder, folder }, { view.root, folder } };
    return view;
}

// Whether folder can be read. Its volume's root is asked first, through the root checks,
// so a folder on a volume that does not answer is refused within their bound, and no
// thread waits on that volume but the one question about its root.
bool CanRead(const FileSystem &files, const QStringList &volumes, const QString &folder)
{
    const QString volume = VolumeOf(volumes, folder);
    const RootAnswer root = AskRoot(files, volume);
    if (folder == volume || root == RootAnswer::NotAnswering)
        return root == RootAnswer::Folder;
    return files.isReadableFolder(folder);
}

// The drive's current folder, or its root when that is gone or lies elsewhere.
QString CurrentFolderOn(const FileSystem &files, const QStringList &volumes, const QString &drive,
    const CurrentFolders &current)
{
    QString folder = current.of(drive);
    if (!IsWithin(folder, drive) || !CanRead(files, volumes, folder))
        return drive;
    return folder;
}

FolderView Refused(FolderView::Refusal why)
{
    FolderView view;
    view.refusal = why;
    return view;
}

} // namespace

FolderView OpeningView(const FileSystem &files, const QString &savedFolder,
    const QString &savedDrive, const QStringList &volumes, const CurrentFolders &current,
    const QString &pattern)
{
    const QString fallbackFolder = files.defaultFolder();
    const QStringList offered = volumes.isEmpty() ? files.mountedVolumes() : volumes;
    QString folder = FolderText(savedFolder);
    if (!CanRead(files, offered, folder))
        folder = fallbackFolder;
    const QString fallbackDrive = VolumeOf(offered, fallbackFolder);
    QString drive = FolderText(savedDrive);
    if (!offered.contains(drive) || !CanRead(files, offered, drive))
        drive = fallbackDrive;

    FolderView view;
    if (IsWithin(folder, drive)) {
        // Saved together, they come back together.
        view = Showing(files, offered, drive, folder, pattern);
    } else {
        // The folder becomes its own volume's current folder; the saved drive then shows
        // its current folder.
        const QString holder = VolumeOf(offered, folder);
        CurrentFolders updated = current;
        updated.set(holder, folder);
        view = Showing(
            files, offered, drive, CurrentFolderOn(files, offered, drive, updated), pattern);
        view.currentFolders.prepend({ holder, folder });
    }
    view.volumes = offered;
    return view;
}

FolderView DriveView(const FileSystem &files, const QString &drive, const QStringList &volumes,
    const CurrentFolders &current, const QString &pattern)
{
    switch (AskRoot(files, drive)) {
    case RootAnswer::NotAnswering:
        return Refused(FolderView::Refusal::DriveNotAnswering);
    case RootAnswer::NotAFolder:
        return Refused(FolderView::Refusal::Drive);
    case RootAnswer::Folder:
        break;
    }
    return Showing(files, volumes, drive, CurrentFolderOn(files, volumes, drive, current), pattern);
}

FolderView OpenedFolderView(const FileSystem &files, const QString &folder,
    const QString &shownDrive, const QStringList &volumes, const QString &pattern)
{
    if (!CanRead(files, volumes, folder))
        return Refused(FolderView::Refusal::Folder);
    return Showing(files, volumes, shownDrive, folder, pattern);
}

} // namespace openfile
