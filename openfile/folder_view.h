// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "openfile/drive_list.h"
#include "openfile/file_system.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The open-file window's rules for which drive and folder it shows, worked out from the
// file system alone, so that they can run away from the window thread.
namespace openfile {

// What the window shows after a step, or why it stays as it is.
struct FolderView
{
    enum class Refusal
    {
        None,
        // The chosen drive cannot be read: the drive list goes back to the drive shown.
        Drive,
        // The chosen drive does not answer within the root checks' bound: the same.
        DriveNotAnswering,
        // The chosen folder cannot be read.
        Folder,
    };

    Refusal refusal = Refusal::None;
    // The volumes the drive list offers; set by the opening only.
    QStringList volumes;
    // The drive list's drive, the folder list's root and current folder (the file list's
    // folder too), the current folder's subfolders and its files matching pattern.
    QString drive;
    QString root;
    QString folder;
    QString pattern;
    QStringList subfolders;
    QStringList files;
    // Current folders to record, (volume, folder) in order.
    QList<QPair<QString, QString>> currentFolders;
};

// What the window opens on, from the saved folder and drive texts (empty when missing).
// The saved folder falls back to the default folder, the saved drive to the default
// folder's volume, when they cannot be read. A folder that lies on the saved drive comes
// back on it, as it was saved; a folder on another volume becomes that volume's current
// folder, and the drive shows its own current folder. volumes, when not empty, stands in
// for this machine's. A folder or drive on a volume whose root does not answer within the
// root checks' bound falls back as one that cannot be read.
[[nodiscard]] FolderView OpeningView(const FileSystem &files, const QString &savedFolder,
    const QString &savedDrive, const QStringList &volumes, const CurrentFolders &current,
    const QString &pattern);

// The drive list changed to drive: its current folder, or its root when that is gone;
// refused when its root cannot be read or does not answer within the root checks' bound.
[[nodiscard]] FolderView DriveView(const FileSystem &files, const QString &drive,
    const QStringList &volumes, const CurrentFolders &current, const QString &pattern);

// A folder of the tree was opened, with shownDrive the drive on show.
[[nodiscard]] FolderView OpenedFolderView(const FileSystem &files, const QString &folder,
    const QString &shownDrive, const QStringList &volumes, const QString &pattern);

} // namespace openfile
