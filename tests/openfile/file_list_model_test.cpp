// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/file_list_model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using openfile::MatchingFiles;

namespace {

void Touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

class AudioFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *name : { "b.Mp3", "A.MP3", "c.WMA", "C.mp3", ".hidden.mp3", "notes.txt",
                 "x.mp3.txt", "Zed.wma" })
            Touch(path(QString::fromLatin1(name)));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.mp3")));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("beta")));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Alpha")));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral(".cache")));
        ASSERT_TRUE(QFile::link(path(QStringLiteral("A.MP3")), path(QStringLiteral("link.mp3"))));
        ASSERT_TRUE(QFile::link(path(QStringLiteral("gone")), path(QStringLiteral("dead.mp3"))));
    }
    [[nodiscard]] QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

TEST_F(AudioFolder, MpegPatternListsRegularFilesIgnoringCaseSortedWithoutDotFiles)
{
    EXPECT_EQ(MatchingFiles(m_dir.path(), QStringLiteral("*.mp3")),
        (QStringList { "A.MP3", "b.Mp3", "C.mp3", "link.mp3" }));
}

TEST_F(AudioFolder, WmaPatternListsOnlyWmaFiles)
{
    EXPECT_EQ(
        MatchingFiles(m_dir.path(), QStringLiteral("*.wma")), (QStringList { "c.WMA", "Zed.wma" }));
}

TEST_F(AudioFolder, SubfoldersAreSortedIgnoringCaseWithoutDotFolders)
{
    EXPECT_EQ(openfile::Subfolders(m_dir.path()), (QStringList { "Alpha", "beta", "folder.mp3" }));
}

TEST(FileListModel, MissingOrRelativeFolderListsNothing)
{
    EXPECT_TRUE(
        MatchingFiles(QStringLiteral("/no/such/folder"), QStringLiteral("*.mp3")).isEmpty());
    EXPECT_TRUE(MatchingFiles(QStringLiteral("c:\\"), QStringLiteral("*.mp3")).isEmpty());
    EXPECT_TRUE(openfile::Subfolders(QString()).isEmpty());
    EXPECT_FALSE(openfile::IsReadableFolder(QStringLiteral("c:\\")));
    EXPECT_TRUE(openfile::IsReadableFolder(QStringLiteral("/")));
}

TEST(FileListModel, EntryOfAFileInTheRootHoldsOneSeparator)
{
    EXPECT_EQ(openfile::PlaylistEntry(QStringLiteral("/"), QStringLiteral("x.mp3")), "/x.mp3");
    EXPECT_EQ(
        openfile::PlaylistEntry(QStringLiteral("/tmp"), QStringLiteral("x.mp3")), "/tmp/x.mp3");
}

TEST(FileListModel, FolderTextHasNoTrailingSeparatorExceptForTheRoot)
{
    EXPECT_EQ(openfile::FolderText(QStringLiteral("/music/")), "/music");
    EXPECT_EQ(openfile::FolderText(QStringLiteral("/music//a/../b")), "/music/b");
    EXPECT_EQ(openfile::FolderText(QStringLiteral("/")), "/");
}

} // namespace
