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

// The drive's current folder, or its root when that is gone or lies elsewhere.
QString CurrentFolderOn(
    const FileSystem &files, const QString &drive, const CurrentFolders &current)
{
    QString folder = current.of(drive);
    if (!IsWithin(folder, drive) || !files.isReadableFolder(folder))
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
    QString folder = FolderText(savedFolder);
    if (!files.isReadableFolder(folder))
        folder = fallbackFolder;
    const QStringList offered = volumes.isEmpty() ? files.mountedVolumes() : volumes;
    const QString fallbackDrive = VolumeOf(offered, fallbackFolder);
    QString drive = FolderText(savedDrive);
    if (!offered.contains(drive) || !files.isReadableFolder(drive))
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
        view = Showing(files, offered, drive, CurrentFolderOn(files, drive, updated), pattern);
        view.currentFolders.prepend({ holder, folder });
    }
    view.volumes = offered;
    return view;
}

FolderView DriveView(const FileSystem &files, const QString &drive, const QStringList &volumes,
    const CurrentFolders &current, const QString &pattern)
{
    if (!files.isReadableFolder(drive))
        return Refused(FolderView::Refusal::Drive);
    return Showing(files, volumes, drive, CurrentFolderOn(files, drive, current), pattern);
}

FolderView OpenedFolderView(const FileSystem &files, const QString &folder,
    const QString &shownDrive, const QStringList &volumes, const QString &pattern)
{
    if (!files.isReadableFolder(folder))
        return Refused(FolderView::Refusal::Folder);
    return Showing(files, volumes, shownDrive, folder, pattern);
}

} // namespace openfile
