// SPDX-License-Identifier: GPL-3.0-or-later
#include "fakes/fake_folder_picker.h"
#include "playlist/browse_folder.h"
#include "playlist/dropped_files.h"
#include "playlist/file_list.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Runs the folder list against real files in a scratch folder, and the folder picker and drop
// helpers against plain inputs. The fixture fills a new folder for each test with names that
// should and should not match. A test then sets a path and a pattern on the list and compares the
// names it returns. touch() makes an empty file; a failed ASSERT in it ends touch() but not its
// caller.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

class FileListInFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // "mp3" has no dot, so *.mp3 leaves it out while mp? accepts it. The mixed upper and lower
        // case tests both matching and sorting.
        for (const char *name : { "b.mp3", "A.MP3", "c.Mp3", ".hidden.mp3", "notes.txt", "mp3" })
            touch(m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.mp3")));
        ASSERT_TRUE(QFile::link(m_dir.filePath("b.mp3"), m_dir.filePath("link.mp3")));
        // The target "gone" is never created, so this link leads nowhere.
        ASSERT_TRUE(QFile::link(m_dir.filePath("gone"), m_dir.filePath("broken.mp3")));
    }

    QTemporaryDir m_dir;
    FileList m_list;
};

} // namespace

TEST_F(FileListInFolder, ListsMatchingRegularFilesSortedIgnoringCase)
{
    m_list.setPattern(QStringLiteral("*.mp3"));
    m_list.setPath(m_dir.path());
    // Dot files, folders, broken links and other types stay out; a link to a file counts.
    EXPECT_EQ(m_list.names(), QStringList({ "A.MP3", "b.mp3", "c.Mp3", "link.mp3" }));
    EXPECT_EQ(m_list.count(), 4);
    EXPECT_EQ(m_list.name(0), "A.MP3");
    // An index just outside either end, -1 or 4 for four names, gives an empty name.
    EXPECT_EQ(m_list.name(-1), QString());
    EXPECT_EQ(m_list.name(4), QString());
}

TEST_F(FileListInFolder, ReportsItsFolderWithoutTrailingSeparator)
{
    // Both extra separators go, but the root folder keeps its single one.
    m_list.setPath(m_dir.path() + "//");
    EXPECT_EQ(m_list.path(), m_dir.path());
    m_list.setPath(QStringLiteral("/"));
    EXPECT_EQ(m_list.path(), "/");
}

TEST_F(FileListInFolder, PatternChangeAndRefreshReadTheFolderAgain)
{
    m_list.setPath(m_dir.path());
    // Patterns are separated by semicolons, ignore case and must fit the whole name: mp? takes
    // "mp3" but not "b.mp3".
    m_list.setPattern(QStringLiteral("*.TXT;mp?"));
    EXPECT_EQ(m_list.names(), QStringList({ "mp3", "notes.txt" }));

    touch(m_dir.filePath("new.txt"));
    // The list keeps what it read earlier, so the new file stays unseen until refresh().
    EXPECT_EQ(m_list.count(), 2);
    m_list.refresh();
    EXPECT_EQ(m_list.names(), QStringList({ "mp3", "new.txt", "notes.txt" }));
}

TEST_F(FileListInFolder, MissingFolderListsNothing)
{
    m_list.setPattern(QStringLiteral("*.mp3"));
    m_list.setPath(m_dir.filePath("missing"));
    EXPECT_EQ(m_list.count(), 0);
    // A path to a file and an empty path count as missing folders too.
    m_list.setPath(m_dir.filePath("b.mp3"));
    EXPECT_EQ(m_list.count(), 0);
    m_list.setPath(QString());
    EXPECT_EQ(m_list.count(), 0);
}

struct BrowseRow
{
    const char *name;
    QString chosen;
    QString expected;
};

class BrowseFolderResult : public testing::TestWithParam<BrowseRow>
{
};

TEST_P(BrowseFolderResult, EndsInOneSeparatorOrIsEmpty)
{
    FakeFolderPicker picker;
    // The picker stays open until close() is called, which shows that BrowseFolder returns first
    // and answers later.
    picker.holdOpen = true;
    QStringList answers;
    BrowseFolder(picker, nullptr, QStringLiteral("Select Directory"),
        [&answers](const QString &folder) { answers.append(folder); });
    EXPECT_TRUE(answers.isEmpty()) << "answered before the picker closed";
    EXPECT_EQ(picker.lastTitle, "Select Directory");
    picker.close(GetParam().chosen);
    // Exactly one answer is expected, also on cancelling, where it is a single empty string.
    EXPECT_EQ(answers, QStringList { GetParam().expected });
}

INSTANTIATE_TEST_SUITE_P(Picks, BrowseFolderResult,
    testing::Values(BrowseRow { "Folder", "/music", "/music/" },
        BrowseRow { "FolderWithSeparator", "/music/", "/music/" }, BrowseRow { "Root", "/", "/" },
        BrowseRow { "Cancelled", "", "" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DroppedLocalPaths, GivesLocalFilesInOrderAndIgnoresEverythingElse)
{
    QMimeData files;
    // fromLocalFile keeps the space and the '#' as parts of the name. The web address is left out,
    // while the folder is passed on as it is.
    files.setUrls({ QUrl::fromLocalFile("/m/b.mp3"), QUrl("https://example.org/x.mp3"),
        QUrl::fromLocalFile("/m/a b#1.mp3"), QUrl::fromLocalFile("/m/folder") });
    EXPECT_EQ(DroppedLocalPaths(&files), QStringList({ "/m/b.mp3", "/m/a b#1.mp3", "/m/folder" }));

    QMimeData text;
    text.setText(QStringLiteral("/m/b.mp3"));
    EXPECT_TRUE(DroppedLocalPaths(&text).isEmpty());
    EXPECT_TRUE(DroppedLocalPaths(nullptr).isEmpty());
}
