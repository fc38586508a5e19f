// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/native_path.h"

#include "common/folder_listing.h"
#include "common/native_files.h"
#include "common/path_routines.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace modCommon;

namespace {

struct BytesRow
{
    const char *name;
    QByteArray bytes;
    // The displayed form, as UTF-8.
    const char *shown;
    bool plain;
};

void PrintTo(const BytesRow &row, std::ostream *out)
{
    *out << row.name;
}

class NativeBytes : public ::testing::TestWithParam<BytesRow>
{
};

TEST_P(NativeBytes, ComeBackByteForByteAndShowBadBytesAsReplacements)
{
    const BytesRow &row = GetParam();
    const QString path = PathFromNativeBytes(row.bytes);
    EXPECT_EQ(NativeBytesFromPath(path), row.bytes);
    EXPECT_EQ(DisplayedPath(path), QString::fromUtf8(row.shown));
    EXPECT_EQ(IsPlainText(path), row.plain);
    // The URL keeps the bytes too.
    if (row.bytes.startsWith('/')) {
        const std::optional<QString> back = LocalPathOfUrl(FileUrlOfPath(path));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(NativeBytesFromPath(*back), row.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, NativeBytes,
    ::testing::Values(BytesRow { "Ascii", "/m/a b#?%.mp3", "/m/a b#?%.mp3", true },
        BytesRow { "Utf8", "/m/\xc3\xa9\xe4\xb8\xad\xf0\x9f\x8e\xb5.mp3",
            "/m/\xc3\xa9\xe4\xb8\xad\xf0\x9f\x8e\xb5.mp3", true },
        BytesRow {
            "Latin1Bytes", "/m/bad\xff\xfe.mp3", "/m/bad\xef\xbf\xbd\xef\xbf\xbd.mp3", false },
        BytesRow { "LoneContinuation", "/\x80", "/\xef\xbf\xbd", false },
        BytesRow { "CutShort", "/a\xe2\x82", "/a\xef\xbf\xbd\xef\xbf\xbd", false },
        BytesRow { "Overlong", "/\xc0\xaf", "/\xef\xbf\xbd\xef\xbf\xbd", false },
        BytesRow {
            "EncodedSurrogate", "/\xed\xb2\x80", "/\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", false },
        BytesRow { "PastTheLastCodePoint", "/\xf4\x90\x80\x80",
            "/\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd", false },
        // U+10080 is a pair whose second half looks like an escaped byte.
        BytesRow {
            "PairBesideBadByte", "/\xf0\x90\x82\x80\xff", "/\xf0\x90\x82\x80\xef\xbf\xbd", false },
        BytesRow { "ByteOrderMarkStays", "/\xef\xbb\xbf", "/\xef\xbb\xbf", true },
        BytesRow { "Empty", "", "", true }));

struct UrlRow
{
    const char *name;
    const char *url;
    // The bytes of the path it names; nullptr: it names no local file.
    const char *path;
};

void PrintTo(const UrlRow &row, std::ostream *out)
{
    *out << row.name;
}

class FileUrls : public ::testing::TestWithParam<UrlRow>
{
};

TEST_P(FileUrls, NameALocalFileOnlyByTheirWholePath)
{
    const UrlRow &row = GetParam();
    const std::optional<QString> path = LocalPathOfUrl(QString::fromUtf8(row.url));
    if (row.path == nullptr) {
        EXPECT_FALSE(path.has_value()) << path.value_or(QString()).toStdString();
        return;
    }
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(NativeBytesFromPath(*path), QByteArray(row.path));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileUrls,
    ::testing::Values(UrlRow { "Plain", "file:///music/a.mp3", "/music/a.mp3" },
        UrlRow { "EncodedZero", "file:///music/t3.mp3%00/../../etc/passwd", nullptr },
        UrlRow { "Localhost", "file://localhost/music/a.mp3", "/music/a.mp3" },
        UrlRow { "LocalhostInCapitals", "FILE://LocalHost/music/a.mp3", "/music/a.mp3" },
        UrlRow { "OtherHost", "file://otherhost/music/a.mp3", nullptr },
        UrlRow { "OtherHostAsIp", "file://10.0.0.1/music/a.mp3", nullptr },
        UrlRow { "Relative", "file:music/a.mp3", nullptr }, UrlRow { "NoPath", "file://", nullptr },
        UrlRow { "Query", "file:///music/a.mp3?x=1", nullptr },
        UrlRow { "Fragment", "file:///music/a.mp3#start", nullptr },
        UrlRow { "UserAndPort", "file://me@localhost:21/music/a.mp3", nullptr },
        UrlRow { "OtherScheme", "http://localhost/music/a.mp3", nullptr },
        UrlRow { "EncodedBadBytes", "file:///music/bad%FF%fe.mp3", "/music/bad\xff\xfe.mp3" },
        UrlRow { "EncodedUtf8", "file:///music/%C3%A9.mp3", "/music/\xc3\xa9.mp3" },
        UrlRow { "RawUtf8", "file:///music/\xc3\xa9.mp3", "/music/\xc3\xa9.mp3" },
        UrlRow { "EncodedMarks", "file:///m/a%20b%23%3F%25.mp3", "/m/a b#?%.mp3" },
        UrlRow { "EncodedSeparator", "file:///m%2Fa.mp3", "/m/a.mp3" },
        // Dot segments stay: the file opened is the one the URL's path names.
        UrlRow { "DotSegmentsStay", "file:///music/x/../a.mp3", "/music/x/../a.mp3" }));

TEST(FileUrls, APathLongerThanTheKernelOpensNamesNothing)
{
    const QString longest = u'/' + QString(kLongestPathBytes - 1, u'a');
    ASSERT_TRUE(LocalPathOfUrl(FileUrlOfPath(longest)).has_value());
    EXPECT_TRUE(IsUsableAbsolutePath(longest));
    const QString tooLong = longest + u'a';
    EXPECT_FALSE(LocalPathOfUrl(FileUrlOfPath(tooLong)).has_value());
    EXPECT_FALSE(IsUsableAbsolutePath(tooLong));
    // Counted in bytes: 1,400 CJK characters are 4,200 bytes.
    EXPECT_FALSE(IsUsableAbsolutePath(u'/' + QString(1400, QChar(0x4e2d))));
    EXPECT_FALSE(IsUsableAbsolutePath(QStringLiteral("/a") + QChar(0) + QStringLiteral("b")));
    EXPECT_FALSE(IsUsableAbsolutePath(QStringLiteral("a.mp3")));
}

TEST(FileUrls, RunsOfSeparatorsCountAsOne)
{
    EXPECT_EQ(FileUrlOfPath(QStringLiteral("//music//a b.mp3")), "file:///music/a%20b.mp3");
}

// A folder holding a name that is not UTF-8: the file system is asked with its bytes.
TEST(NativeFiles, ANameThatIsNotUtf8IsListedFoundAndOpened)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/bad\xff\xfe.mp3";
    const int fd = ::open(bytes.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString folder = dir.path();
    const QStringList names = ListFiles(folder, { QStringLiteral("*.mp3") });
    ASSERT_EQ(names.size(), 1);
    const QString path = JoinPath(folder, names.first());
    EXPECT_EQ(NativeBytesFromPath(path), bytes);
    EXPECT_EQ(KindOf(path), FileKind::Regular);
    EXPECT_TRUE(FileExists(path));
    EXPECT_TRUE(FileExists(JoinPath(folder, QStringLiteral("bad*.mp3"))));
    // The lossy form names no file.
    EXPECT_FALSE(FileExists(DisplayedPath(path)));
    EXPECT_TRUE(IsListableFolder(folder));
}

} // namespace
