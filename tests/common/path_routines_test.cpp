// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/path_routines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace modCommon;

namespace {

struct PathCase
{
    const char *path;
    const char *fileName;
    const char *folder;
    const char *withSeparator;
};

class PathRoutines : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(PathRoutines, SplitAndJoinAtTheLastSeparator)
{
    const PathCase &c = GetParam();
    const QString path = QString::fromUtf8(c.path);
    EXPECT_EQ(FileNamePart(path), QString::fromUtf8(c.fileName));
    EXPECT_EQ(FolderPart(path), QString::fromUtf8(c.folder));
    EXPECT_EQ(AddBackslash(path), QString::fromUtf8(c.withSeparator));
    EXPECT_EQ(FolderPart(path) + FileNamePart(path), path);
}

INSTANTIATE_TEST_SUITE_P(Examples, PathRoutines,
    ::testing::Values(PathCase { "/music/a.mp3", "a.mp3", "/music/", "/music/a.mp3/" },
        PathCase { "a.mp3", "a.mp3", "", "a.mp3/" }, PathCase { "", "", "", "" },
        PathCase { "/music/", "", "/music/", "/music/" }, PathCase { "/", "", "/", "/" },
        PathCase { "/music//a.mp3", "a.mp3", "/music//", "/music//a.mp3/" },
        PathCase { "AC\\DC", "AC\\DC", "", "AC\\DC/" },
        PathCase { "/m/é ü.mp3", "é ü.mp3", "/m/", "/m/é ü.mp3/" }));

struct JoinCase
{
    const char *folder;
    const char *name;
    const char *joined;
    const char *child;
};

class JoinedPaths : public ::testing::TestWithParam<JoinCase>
{
};

TEST_P(JoinedPaths, AddOneSeparatorOnlyWhereMissing)
{
    const JoinCase &c = GetParam();
    const QString folder = QString::fromUtf8(c.folder);
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(JoinPath(folder, name), QString::fromUtf8(c.joined));
    EXPECT_EQ(ChildPath(folder, name), QString::fromUtf8(c.child));
}

INSTANTIATE_TEST_SUITE_P(Examples, JoinedPaths,
    ::testing::Values(JoinCase { "/music", "a.mp3", "/music/a.mp3", "/music/a.mp3" },
        JoinCase { "/", "a.mp3", "/a.mp3", "/a.mp3" },
        JoinCase { "/music/", "a.mp3", "/music/a.mp3", "/music/a.mp3" },
        JoinCase { "/music//", "a.mp3", "/music//a.mp3", "/music//a.mp3" },
        JoinCase { "", "a.mp3", "/a.mp3", "a.mp3" },
        JoinCase { "/music", "", "/music/", "/music/" }));

class FileExistsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        touch(QStringLiteral("song.mp3"));
        touch(QStringLiteral(".hidden.mp3"));
        touch(QStringLiteral("[x].mp3"));
        QDir(dir.path()).mkdir(QStringLiteral("folder.mp3"));
        QFile::link(
            dir.filePath(QStringLiteral("song.mp3")), dir.filePath(QStringLiteral("link.mp3")));
        QFile::link(
            dir.filePath(QStringLiteral("gone")), dir.filePath(QStringLiteral("dangling.mp3")));
    }
    void touch(const QString &name)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    [[nodiscard]] QString at(const char *name) const
    {
        return dir.path() + u'/' + QString::fromUtf8(name);
    }
    QTemporaryDir dir;
};

TEST_F(FileExistsTest, FindsRegularFilesOnly)
{
    EXPECT_TRUE(FileExists(at("song.mp3")));
    EXPECT_TRUE(FileExists(at(".hidden.mp3")));
    EXPECT_TRUE(FileExists(at("link.mp3")));
    EXPECT_TRUE(FileExists(dir.path() + QStringLiteral("//song.mp3")));
    EXPECT_FALSE(FileExists(at("dangling.mp3")));
    EXPECT_FALSE(FileExists(at("folder.mp3")));
    EXPECT_FALSE(FileExists(at("missing.mp3")));
    EXPECT_FALSE(FileExists(dir.path()));
    EXPECT_FALSE(FileExists(dir.path() + u'/'));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(FileExists(QStringLiteral("/no/such/folder/a.mp3")));
}

TEST_F(FileExistsTest, OnlyStarAndQuestionMarkAreWildcards)
{
    EXPECT_TRUE(FileExists(at("*.mp3")));
    EXPECT_TRUE(FileExists(at("s?ng.mp3")));
    EXPECT_TRUE(FileExists(at("[x].mp3")));
    EXPECT_FALSE(FileExists(at("[y].mp3")));
    EXPECT_FALSE(FileExists(at("folder.m?3")));
    EXPECT_FALSE(FileExists(at("*.wma")));
    EXPECT_FALSE(FileExists(QStringLiteral("/no/such/folder/*.mp3")));
}

TEST(WildcardMatch, MatchesLikeADirectorySearch)
{
    EXPECT_TRUE(WildcardMatch(QStringLiteral("*.mp3"), QStringLiteral("A.MP3"), false));
    EXPECT_FALSE(WildcardMatch(QStringLiteral("*.mp3"), QStringLiteral("A.MP3"), true));
    EXPECT_TRUE(WildcardMatch(QStringLiteral("*a*b"), QStringLiteral("xxaxxb"), true));
    EXPECT_FALSE(WildcardMatch(QStringLiteral("*a*b"), QStringLiteral("xxaxxbc"), true));
    EXPECT_TRUE(WildcardMatch(QStringLiteral("*"), QString(), true));
    EXPECT_FALSE(WildcardMatch(QStringLiteral("?"), QString(), true));
}

} // namespace
