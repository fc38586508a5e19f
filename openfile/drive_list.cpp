// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/drive_list.h"

#include "common/native_path.h"
#include "openfile/logging.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace openfile {
namespace {

// Kernel and desktop file systems that hold no user files.
const QSet<QByteArray> &PseudoTypes()
{
    static const QSet<QByteArray> types { "autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2",
        "configfs", "debugfs", "devpts", "devtmpfs", "efivarfs", "fusectl", "hugetlbfs", "mqueue",
        "nsfs", "proc", "pstore", "ramfs", "rpc_pipefs", "securityfs", "selinuxfs", "squashfs",
        "sysfs", "tmpfs", "tracefs", "nfsd", "overlay", "fuse.gvfsd-fuse", "fuse.portal",
        "fuse.snapfuse", "fuse.lxcfs", "fuse.xdg-document-portal", "fuse.appimagefuse" };
    return types;
}

bool IsSystemMountPoint(const QString &path)
{
    static const QStringList prefixes { QStringLiteral("/proc"), QStringLiteral("/sys"),
        QStringLiteral("/dev"), QStringLiteral("/boot"), QStringLiteral("/snap"),
        QStringLiteral("/var/lib"), QStringLiteral("/etc") };
    for (const QString &prefix : prefixes) {
        if (IsWithin(path, prefix))
            return true;
    }
    // Removable media are mounted below /run/media; the rest of /run is runtime state.
    return IsWithin(path, QStringLiteral("/run")) && !IsWithin(path, QStringLiteral("/run/media"));
}

// Mount tables write blank, tab, line feed and backslash as a backslash and three
// octal digits.
QString DecodeMountField(const QByteArray &field)
{
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int code = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3) {
                bytes.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        bytes.append(c);
    }
    return modCommon::PathFromNativeBytes(bytes);
}

} // namespace

QStringList VolumesFromMounts(const QByteArray &mountsText)
{
    QStringList volumes { QStringLiteral("/") };
    for (const QByteArray &line : mountsText.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        const QString path = DecodeMountField(fields.at(1));
        const QByteArray &type = fields.at(2);
        if (!path.startsWith(u'/') || path == u'/' || volumes.contains(path))
            continue;
        if (PseudoTypes().contains(type) || IsSystemMountPoint(path))
            continue;
        volumes.append(path);
    }
    std::sort(volumes.begin() + 1, volumes.end());
    return volumes;
}

QStringList MountedVolumes()
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly)) {
        qCWarning(lcOpenFile,
            "The mount table %s cannot be read (%s): only / is offered as a "
            "drive",
            qUtf8Printable(mounts.fileName()), qUtf8Printable(mounts.errorString()));
        return { QStringLiteral("/") };
    }
    // The table's size is unknown ahead (it reads as 0 bytes), so read to its end.
    return VolumesFromMounts(mounts.readAll());
}

bool IsWithin(const QString &path, const QString &folder)
{
    if (folder == u'/')
        return path.startsWith(u'/');
    return path == folder || path.startsWith(folder + u'/');
}

QString VolumeOf(const QStringList &volumes, const QString &path)
{
    QString best = QStringLiteral("/");
    for (const QString &volume : volumes) {
        if (volume.size() > best.size() && IsWithin(path, volume))
            best = volume;
    }
    return best;
}

QString CurrentFolders::of(const QString &volume) const
{
    return m_folders.value(volume, volume);
}

void CurrentFolders::set(const QString &volume, const QString &folder)
{
    m_folders.insert(volume, folder);
}

} // namespace openfile
