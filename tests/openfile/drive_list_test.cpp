// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/drive_list.h"

#include <gtest/gtest.h>

namespace {

TEST(DriveList, KeepsRootAndRealVolumesAndLeavesPseudoAndSystemMountsOut)
{
    const QByteArray mounts = "overlay / overlay rw,relatime 0 0\n"
                              "proc /proc proc rw 0 0\n"
                              "sysfs /sys sysfs rw 0 0\n"
                              "tmpfs /tmp tmpfs rw 0 0\n"
                              "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                              "/dev/sda2 /home ext4 rw 0 0\n"
                              "/dev/sda1 /boot/efi vfat rw 0 0\n"
                              "/dev/loop3 /snap/core22/1033 squashfs ro 0 0\n"
                              "/dev/sdb1 /media/ann/USB\\040STICK vfat rw 0 0\n"
                              "/dev/sdc1 /run/media/ann/Disk ext4 rw 0 0\n"
                              "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                              "gvfsd-fuse /run/user/1000/gvfs fuse.gvfsd-fuse rw 0 0\n"
                              "server:/export /mnt/share nfs4 rw 0 0\n"
                              "/dev/sda2 /home ext4 rw 0 0\n"
                              "/dev/vda /etc/hosts ext4 rw 0 0\n"
                              "/dev/sdd1 /srv/disk.img ext4 rw 0 0\n"
                              "\n"
                              "garbage\n";
    // Only the text is read: a volume is listed whether it answers or not, and a single
    // file's bind mount is left to its root check.
    EXPECT_EQ(openfile::VolumesFromMounts(mounts),
        (QStringList { "/", "/home", "/media/ann/USB STICK", "/mnt/share", "/run/media/ann/Disk",
            "/srv/disk.img" }));
}

TEST(DriveList, UnreadableTableStillGivesTheRoot)
{
    EXPECT_EQ(openfile::VolumesFromMounts(QByteArray()), QStringList { "/" });
    EXPECT_EQ(openfile::MountedVolumes().value(0), "/");
}

struct VolumeCase
{
    const char *path;
    const char *volume;
};

class VolumeOfPath : public ::testing::TestWithParam<VolumeCase>
{
};

TEST_P(VolumeOfPath, IsTheLongestMountPathHoldingIt)
{
    const QStringList volumes { "/", "/home", "/home/ann/usb", "/media/ann/USB STICK" };
    EXPECT_EQ(openfile::VolumeOf(volumes, QString::fromUtf8(GetParam().path)),
        QString::fromUtf8(GetParam().volume));
}

INSTANTIATE_TEST_SUITE_P(DriveList, VolumeOfPath,
    ::testing::Values(VolumeCase { "/", "/" }, VolumeCase { "/home", "/home" },
        VolumeCase { "/home/ann/Music", "/home" }, VolumeCase { "/homework/x", "/" },
        VolumeCase { "/home/ann/usb/a", "/home/ann/usb" },
        VolumeCase { "/media/ann/USB STICK/a b", "/media/ann/USB STICK" }));

TEST(DriveList, VolumeRemembersItsCurrentFolderStartingAtItsRoot)
{
    openfile::CurrentFolders run;
    EXPECT_EQ(run.of(QStringLiteral("/media/never-used")), "/media/never-used");
    run.set(QStringLiteral("/media/used"), QStringLiteral("/media/used/a"));
    EXPECT_EQ(run.of(QStringLiteral("/media/used")), "/media/used/a");
    // A new run starts from the roots again.
    EXPECT_EQ(openfile::CurrentFolders().of(QStringLiteral("/media/used")), "/media/used");
}

} // namespace
