// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace openfile {

// The volumes a user would open, from the text of a mounts table (the format of
// /proc/self/mounts): "/" first, then each real file system by mount path. Pseudo file
// systems, snap images, system mount points and duplicate mount points are left out.
// Nothing but the text is read: a volume that does not answer (a dead network share) is
// listed as readily as any other, and whether each one can be read is asked apart
// (RootChecks).
[[nodiscard]] QStringList VolumesFromMounts(const QByteArray &mountsText);

// The volumes of this machine now, from its mount table alone; "/" alone when the table
// cannot be read.
[[nodiscard]] QStringList MountedVolumes();

// The volume of the list whose mount path holds path (the longest one that does); "/"
// when none does.
[[nodiscard]] QString VolumeOf(const QStringList &volumes, const QString &path);

// True when path lies in folder or is folder itself ("/" holds every absolute path).
[[nodiscard]] bool IsWithin(const QString &path, const QString &folder);

// Each volume's current folder within one run of the program, kept across openings of
// the open-file window: the last folder shown on it, at first its root. The main window
// keeps one for the run; a new one is what a new run starts with. A copy may be read on
// another thread.
class CurrentFolders
{
public:
    // The current folder of volume; its root until one was recorded.
    [[nodiscard]] QString of(const QString &volume) const;
    // Records folder as the current folder of volume.
    void set(const QString &volume, const QString &folder);

private:
    QHash<QString, QString> m_folders;
};

} // namespace openfile
