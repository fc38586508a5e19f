// SPDX-License-Identifier: GPL-3.0-or-later
// Which drive and folder the open-file window shows, over a made-up file system.
#include "openfile/folder_view.h"
#include "support/qt_printers.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using openfile::CurrentFolders;
using openfile::FolderView;

// Folders that exist; each lists its subfolders and one track named after it.
openfile::FileSystem MadeUp(const QSet<QString> &folders)
{
    // The lambdas that look at the folders capture the set by value, so the returned object still
    // works when the argument is gone.
    openfile::FileSystem files;
    files.mountedVolumes = [] { return QStringList { "/", "/mnt/data", "/media/usb" }; };
    files.isReadableFolder = [folders](const QString &path) { return folders.contains(path); };
    files.subfolders = [folders](const QString &folder) {
        QStringList names;
        for (const QString &path : folders) {
            // Cutting the last part gives the parent: "/mnt/data" yields "/mnt", while "/mnt"
            // yields "", which stands for "/". The root itself also yields "", so it is left out
            // below, or it would be listed as its own nameless subfolder.
            const QString parent = path.section(u'/', 0, -2);
            if (path != u'/' && (parent.isEmpty() ? QStringLiteral("/") : parent) == folder)
                names.append(path.section(u'/', -1));
        }
        // A QSet has no fixed order, so the names are sorted to make the result repeatable.
        names.sort();
        return names;
    };
    files.matchingFiles = [folders](const QString &folder, const QString &pattern) {
        // Dropping the "*" leaves the ending: "/mnt/data/Music" with "*.wma" gives "Music.wma".
        // The pattern must therefore start with a single "*".
        return folders.contains(folder) ? QStringList { folder.section(u'/', -1) + pattern.mid(1) }
                                        : QStringList();
    };
    files.defaultFolder = [] { return QStringLiteral("/home/ann/Music"); };
    return files;
}

// Each folder's parents are in the set too. Paths used below but absent here, such as
// "/media/gone", count as unreadable.
const QSet<QString> kFolders { "/", "/home", "/home/ann", "/home/ann/Music", "/mnt", "/mnt/data",
    "/mnt/data/Music", "/mnt/data/Music/Jazz", "/media", "/media/usb", "/media/usb/Songs" };

struct OpeningRow
{
    const char *name;
    // Saved texts ("" when missing) and what this run remembers, as "volume=folder".
    const char *savedFolder;
    const char *savedDrive;
    QStringList remembered;
    // The drive, tree root and folder shown.
    const char *drive;
    const char *root;
    const char *folder;
    friend void PrintTo(const OpeningRow &row, std::ostream *os) { *os << row.name; }
};

class Opening : public ::testing::TestWithParam<OpeningRow>
{
};

TEST_P(Opening, ShowsTheSavedDriveAndFolder)
{
    const OpeningRow &row = GetParam();
    // Each pair is cut at its first "=": "/=/home" makes "/home" the current folder of "/".
    CurrentFolders run;
    for (const QString &pair : row.remembered)
        run.set(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    const FolderView view
        = openfile::OpeningView(MadeUp(kFolders), QString::fromUtf8(row.savedFolder),
            QString::fromUtf8(row.savedDrive), {}, run, QStringLiteral("*.mp3"));
    EXPECT_EQ(view.refusal, FolderView::Refusal::None);
    EXPECT_EQ(view.volumes, (QStringList { "/", "/mnt/data", "/media/usb" }));
    EXPECT_EQ(view.drive, QString::fromUtf8(row.drive));
    EXPECT_EQ(view.root, QString::fromUtf8(row.root));
    EXPECT_EQ(view.folder, QString::fromUtf8(row.folder));
    // The expected track is built from the folder shown, so this fails if the files were read from
    // another folder than the one reported.
    EXPECT_EQ(view.files, QStringList { view.folder.section(u'/', -1) + ".mp3" });
}

// Drive and folder fall back separately. In "DriveGone" the drive becomes "/" but the saved folder
// stays, since "/" holds it; in "FolderGone" the drive "/" stays and the default folder is shown.
INSTANTIATE_TEST_SUITE_P(Rows, Opening,
    ::testing::Values(
        // Reached from "/" into another mount, saved, and a new run: both come back.
        OpeningRow { "FolderOnAnotherMountReachedFromTheRoot", "/mnt/data/Music", "/", {}, "/", "/",
            "/mnt/data/Music" },
        OpeningRow { "FolderOnItsOwnMount", "/mnt/data/Music", "/mnt/data", {}, "/mnt/data",
            "/mnt/data", "/mnt/data/Music" },
        OpeningRow { "WhatTheRunRemembersDoesNotOverrideTheSavedPair", "/mnt/data/Music", "/",
            { "/=/home" }, "/", "/", "/mnt/data/Music" },
        // A drive that does not hold the folder shows its own current folder.
        OpeningRow { "DriveThatDoesNotHoldTheFolderFreshRun", "/mnt/data/Music", "/media/usb", {},
            "/media/usb", "/media/usb", "/media/usb" },
        OpeningRow { "DriveThatDoesNotHoldTheFolderRemembered", "/mnt/data/Music", "/media/usb",
            { "/media/usb=/media/usb/Songs" }, "/media/usb", "/media/usb", "/media/usb/Songs" },
        OpeningRow { "NothingSaved", "", "", {}, "/", "/", "/home/ann/Music" },
        OpeningRow { "FolderGone", "/mnt/data/Gone", "/", {}, "/", "/", "/home/ann/Music" },
        OpeningRow {
            "DriveGone", "/mnt/data/Music", "/media/gone", {}, "/", "/", "/mnt/data/Music" },
        OpeningRow { "WindowsDefaults", "c:\\\\", "c:\\\\", {}, "/", "/", "/home/ann/Music" }),
    [](const auto &info) { return std::string(info.param.name); });

// The saved drive "/media/usb" does not hold the saved folder, so two volumes are recorded:
// "/mnt/data" with the saved folder and "/media/usb" with its own top folder.
TEST(Opening, RecordsTheFolderForTheVolumesThatHoldIt)
{
    CurrentFolders run;
    const FolderView view
        = openfile::OpeningView(MadeUp(kFolders), QStringLiteral("/mnt/data/Music"),
            QStringLiteral("/media/usb"), {}, run, QStringLiteral("*.mp3"));
    // The view hands back the pairs to remember, and the caller stores them in the run.
    for (const auto &[volume, folder] : view.currentFolders)
        run.set(volume, folder);
    EXPECT_EQ(run.of(QStringLiteral("/mnt/data")), "/mnt/data/Music");
    EXPECT_EQ(run.of(QStringLiteral("/media/usb")), "/media/usb");
}

TEST(DriveStep, AnUnreadableDriveIsRefusedAndAReadableOneShowsItsCurrentFolder)
{
    CurrentFolders run;
    run.set(QStringLiteral("/mnt/data"), QStringLiteral("/mnt/data/Music/Jazz"));
    // "/media/gone" is offered as a volume but is not in the made-up folders, so choosing it must
    // end in a refusal.
    const QStringList volumes { "/", "/mnt/data", "/media/gone" };
    EXPECT_EQ(openfile::DriveView(MadeUp(kFolders), QStringLiteral("/media/gone"), volumes, run,
                  QStringLiteral("*.mp3"))
                  .refusal,
        FolderView::Refusal::Drive);
    const FolderView view = openfile::DriveView(
        MadeUp(kFolders), QStringLiteral("/mnt/data"), volumes, run, QStringLiteral("*.mp3"));
    // The drive opens at the folder remembered for it, three levels down, while the tree still
    // starts at the drive.
    EXPECT_EQ(view.folder, "/mnt/data/Music/Jazz");
    EXPECT_EQ(view.root, "/mnt/data");
}

TEST(FolderStep, AFolderReachedFromTheRootStaysInTheRootsTree)
{
    // "/mnt/data" is the closer mount for the folder, yet the drive passed in is "/", and that
    // choice decides the root.
    const QStringList volumes { "/", "/mnt/data" };
    const FolderView view = openfile::OpenedFolderView(MadeUp(kFolders),
        QStringLiteral("/mnt/data/Music"), QStringLiteral("/"), volumes, QStringLiteral("*.wma"));
    EXPECT_EQ(view.root, "/");
    EXPECT_EQ(view.drive, "/");
    EXPECT_EQ(view.subfolders, QStringList { "Jazz" });
    EXPECT_EQ(view.files, QStringList { "Music.wma" });
    // A missing folder is refused as a folder, not as a drive, although the same question of
    // readability lies behind both.
    EXPECT_EQ(openfile::OpenedFolderView(MadeUp(kFolders), QStringLiteral("/mnt/none"),
                  QStringLiteral("/"), volumes, QStringLiteral("*.mp3"))
                  .refusal,
        FolderView::Refusal::Folder);
}

} // namespace
