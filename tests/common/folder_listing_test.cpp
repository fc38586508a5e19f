// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/folder_listing.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ListingRow
{
    const char *name;
    QStringList patterns;
    QStringList expected;
};

void PrintTo(const ListingRow &row, std::ostream *out)
{
    *out << row.name;
}

// A folder of names that differ only in case, two file types, a dot file, a folder and
// links, one of them broken.
class FolderListing : public ::testing::TestWithParam<ListingRow>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *name :
            { "song.mp3", "Song.mp3", "b.MP3", "a.wma", ".hidden.mp3", "notes.txt" }) {
            QFile file(m_dir.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.mp3")));
        ASSERT_TRUE(QFile::link(m_dir.filePath("b.MP3"), m_dir.filePath("link.mp3")));
        ASSERT_TRUE(QFile::link(m_dir.filePath("gone"), m_dir.filePath("broken.mp3")));
    }

    QTemporaryDir m_dir;
};

TEST_P(FolderListing, ListsMatchingRegularFilesSortedIgnoringCaseThenByCode)
{
    EXPECT_EQ(modCommon::ListFiles(m_dir.path(), GetParam().patterns), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Patterns, FolderListing,
    ::testing::Values(
        ListingRow { "OnePattern", { "*.mp3" }, { "b.MP3", "link.mp3", "Song.mp3", "song.mp3" } },
        ListingRow { "SeveralPatterns", { "*.MP3", "?.wma" },
            { "a.wma", "b.MP3", "link.mp3", "Song.mp3", "song.mp3" } },
        ListingRow { "EveryFile", { "*" },
            { "a.wma", "b.MP3", "link.mp3", "notes.txt", "Song.mp3", "song.mp3" } },
        ListingRow { "NoPattern", {}, {} }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FolderListingOf, NoFolderListsNothing)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a.mp3")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QString &folder : { QString(), dir.filePath(QStringLiteral("missing")),
             dir.filePath(QStringLiteral("a.mp3")) })
        EXPECT_TRUE(modCommon::ListFiles(folder, { QStringLiteral("*") }).isEmpty())
            << folder.toStdString();
}

} // namespace
