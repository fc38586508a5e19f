// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackinfo/fixture_file.h"
#include "trackinfo/mp3_info.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using trackinfotest::caseName;
using trackinfotest::FixtureFiles;

// A field as written in the file: the text, then the fill byte up to the width.
QByteArray padded(const QByteArray &text, int width, char fill = '\0')
{
    QByteArray out = text.left(width);
    out.append(width - out.size(), fill);
    return out;
}

// An ID3v1.1 tag of 128 bytes, fields padded with zero bytes.
QByteArray id3v1(const QByteArray &marker, const QByteArray &title, const QByteArray &artist,
    char track = 5, char genre = 17)
{
    QByteArray tag = marker;
    tag += padded(title, 30);
    tag += padded(artist, 30);
    tag += padded("Album", 30);
    tag += padded("2026", 4);
    tag += padded("Comment", 28);
    tag += '\0';
    tag += track;
    tag += genre;
    return tag;
}

// The last 256 bytes of a file: audio-like filler, then the tag at the usual place.
QByteArray window(const QByteArray &tail, char fill = 'U')
{
    return QByteArray(256 - tail.size(), fill) + tail;
}

// A file of the given length ending in the window, with an MPEG header in front.
QByteArray fileWith(const QByteArray &lastBytes, qsizetype length = 1000)
{
    QByteArray data = QByteArray("\xFF\xFB\x90\x64", 4);
    data += QByteArray(length - 4 - lastBytes.size(), 'U');
    data += lastBytes;
    return data.right(length);
}

QString latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

QString blanks(int width)
{
    return { width, u' ' };
}

// The fields of the standard tag id3v1(...) as the reader keeps them: each text field up
// to its first zero byte, then blanks; the track and genre numbers as their characters.
TagInfo standardFields(
    const QByteArray &title, const QByteArray &artist, char track = 5, char genre = 17)
{
    TagInfo tag;
    tag.Title = latin1(padded(title, 30, ' '));
    tag.Artist = latin1(padded(artist, 30, ' '));
    tag.Album = latin1(padded("Album", 30, ' '));
    tag.Year = QStringLiteral("2026");
    // The 28 comment characters and the zero byte behind them, which ends the comment.
    tag.Comment = latin1(padded("Comment", 29, ' '));
    tag.Track = QString(QChar(static_cast<uchar>(track)));
    tag.Genre = QString(QChar(static_cast<uchar>(genre)));
    return tag;
}

TagInfo blankTag(QChar genre = QChar(80))
{
    TagInfo tag;
    tag.Title = blanks(30);
    tag.Artist = blanks(30);
    tag.Album = blanks(30);
    tag.Year = blanks(4);
    tag.Comment = blanks(29);
    tag.Track = blanks(1);
    tag.Genre = QString(genre);
    return tag;
}

// The marker at 0-based window index 199: the title fits, the artist is cut after 24 of its
// 30 characters and every later field lies beyond the window.
TagInfo lateMarkerFields()
{
    TagInfo tag = blankTag(u' ');
    tag.Title = latin1(padded("Late", 30, ' '));
    tag.Artist = latin1(padded("Cut", 30, ' '));
    return tag;
}

TagInfo earlyMarkerFields()
{
    // "tag" at index 50 of the window, then filler up to the real tag at index 128; the
    // zero padding of the real tag's title ends the Album field, Year and Comment.
    TagInfo tag = blankTag();
    tag.Title = QString(30, u'U');
    tag.Artist = QString(30, u'U');
    tag.Album = QString(15, u'U') + QStringLiteral("TAGEarly") + blanks(7);
    tag.Year = blanks(4);
    tag.Comment = blanks(29);
    tag.Track = QString(QChar(0));
    tag.Genre = QString(QChar(0));
    return tag;
}

QByteArray earlyMarkerWindow()
{
    QByteArray w = window(id3v1("TAG", "Early", "Artist"));
    w.replace(50, 3, "tag");
    return w;
}

TagInfo highBytesFields()
{
    TagInfo tag = standardFields("", "");
    tag.Title = QStringView(u"Caf\u00E9 \u00FF\u0080").toString() + blanks(23);
    tag.Artist = QStringView(u"\u00C9t\u00E9").toString() + blanks(27);
    return tag;
}

struct TagCase
{
    const char *name;
    QByteArray lastBytes;
    TagInfo expected;
};

void PrintTo(const TagCase &c, std::ostream *out)
{
    *out << c.name;
}

class TagReader : public ::testing::TestWithParam<TagCase>
{
protected:
    FixtureFiles m_files;
};

TEST_P(TagReader, ReadsTheFieldsFromTheFirstMarker)
{
    const QString path = m_files.write(QStringLiteral("t.mp3"), fileWith(GetParam().lastBytes));
    const std::optional<Mp3Info> info = ReadMp3Info(path);
    ASSERT_TRUE(info.has_value());
    const TagInfo &got = info->tag;
    const TagInfo &want = GetParam().expected;
    EXPECT_EQ(got.Title, want.Title);
    EXPECT_EQ(got.Artist, want.Artist);
    EXPECT_EQ(got.Album, want.Album);
    EXPECT_EQ(got.Year, want.Year);
    EXPECT_EQ(got.Comment, want.Comment);
    EXPECT_EQ(got.Track, want.Track);
    EXPECT_EQ(got.Genre, want.Genre);
}

INSTANTIATE_TEST_SUITE_P(Markers, TagReader,
    ::testing::Values(TagCase { "CapitalsAtTheUsualPlace", window(id3v1("TAG", "Song", "Band")),
                          standardFields("Song", "Band") },
        TagCase {
            "SmallLetters", window(id3v1("tag", "Song", "Band")), standardFields("Song", "Band") },
        TagCase {
            "MixedCase", window(id3v1("TaG", "Song", "Band")), standardFields("Song", "Band") },
        TagCase { "FullFieldsAreNotTrimmed", window(id3v1("TAG", QByteArray(30, 'T'), " Band\t")),
            standardFields(QByteArray(30, 'T'), " Band\t") },
        TagCase { "BlankPaddedFieldsKeepTheirBlanks",
            window(id3v1("TAG", padded(" Song", 30, ' '), padded("Band", 30, ' '))),
            standardFields(padded(" Song", 30, ' '), padded("Band", 30, ' ')) },
        TagCase { "EarlierLettersInTheAudioWin", earlyMarkerWindow(), earlyMarkerFields() },
        TagCase { "LateMarkerCutAtTheWindowEnd",
            window(QByteArray("TAG") + padded("Late", 30) + padded("Cut", 24)),
            lateMarkerFields() },
        TagCase { "MarkerAsTheLastBytes", window("TAG", 'x'), blankTag(u' ') },
        TagCase { "NoMarkerGivesBlanksAndGenreP", window("", 'x'), blankTag() },
        TagCase { "IncompleteMarkerIsNone", window("xTA", 'x'), blankTag() },
        TagCase { "MarkerBeforeTheWindowIsNotSeen", QByteArray("TAG") + QByteArray(256, 'x'),
            blankTag() },
        TagCase { "HighBytesBecomeTheSameCodePoints",
            window(id3v1("TAG", "Caf\xE9 \xFF\x80", "\xC9t\xE9")), highBytesFields() },
        TagCase { "TextEndsAtItsFirstZeroByte",
            window(id3v1("TAG", QByteArray("Ab\0cd", 5), QByteArray("Band\0\0Hidden", 12))),
            standardFields("Ab", "Band") },
        TagCase { "TitleStartingWithAZeroByteIsBlank",
            window(id3v1("TAG", QByteArray("\0Hidden", 7), "Band")), standardFields("", "Band") },
        TagCase { "TrackAndGenreZeroStayNumbers", window(id3v1("TAG", "Song", "Band", 0, 0)),
            standardFields("Song", "Band", 0, 0) }),
    caseName<TagCase>);

class ReadMp3InfoFiles : public ::testing::Test
{
protected:
    FixtureFiles m_files;
};

TEST_F(ReadMp3InfoFiles, FileOfExactly256BytesIsRead)
{
    const QString path = m_files.write(
        QStringLiteral("256.mp3"), fileWith(window(id3v1("TAG", "Song", "Band")).mid(4), 256));
    const std::optional<Mp3Info> info = ReadMp3Info(path);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->bitrate, QStringLiteral(" 128 kb/s"));
    EXPECT_EQ(info->channelMode, QStringLiteral("jstereo"));
    EXPECT_EQ(info->tag.Title, latin1(padded("Song", 30, ' ')));
}

TEST_F(ReadMp3InfoFiles, ShorterFilesGiveNothing)
{
    for (const qsizetype length : { 255, 4, 0 }) {
        const QString path
            = m_files.write(QStringLiteral("short.mp3"), fileWith(QByteArray(), 1000).left(length));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_FALSE(ReadMp3Info(path).has_value()) << length;
    }
}

TEST_F(ReadMp3InfoFiles, MissingFileFolderAndEmptyPathGiveNothing)
{
    EXPECT_FALSE(ReadMp3Info(m_files.path(QStringLiteral("missing.mp3"))).has_value());
    EXPECT_FALSE(ReadMp3Info(QString()).has_value());
    const QString folder = m_files.path(QStringLiteral("folder.mp3"));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_FALSE(ReadMp3Info(folder).has_value());
}

TEST_F(ReadMp3InfoFiles, Id3v2HeadedFileShowsVbrCdRateAndStereo)
{
    QByteArray data = QByteArray("ID3\x03\x00\x00\x00\x00\x07\x76", 10);
    data += QByteArray(990, 'x');
    const std::optional<Mp3Info> info = ReadMp3Info(m_files.write(QStringLiteral("v2.mp3"), data));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->bitrate, QStringLiteral("Vbr"));
    EXPECT_EQ(info->samplingRate, QStringLiteral("44.1 khz"));
    EXPECT_EQ(info->channelMode, QStringLiteral("stereo"));
}

TEST_F(ReadMp3InfoFiles, UnreadableFileGivesNothing)
{
    QString path = m_files.write(QStringLiteral("locked.mp3"), fileWith(QByteArray()));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions {}));
    // Root reads files whatever their mode; a write-only kernel attribute refuses it.
    if (QFile(path).open(QIODevice::ReadOnly))
        path = QStringLiteral("/sys/bus/pci/rescan");
    if (QFile(path).open(QIODevice::ReadOnly) || !QFile::exists(path))
        GTEST_SKIP() << "this user can read every file here";
    EXPECT_FALSE(ReadMp3Info(path).has_value());
}

TEST_F(ReadMp3InfoFiles, PatternThatFindsAFileButCannotBeOpenedGivesNothing)
{
    // The existence check accepts a pattern that matches song.mp3; opening "*.mp3" fails.
    ASSERT_FALSE(m_files.write(QStringLiteral("song.mp3"), fileWith(QByteArray())).isEmpty());
    EXPECT_FALSE(ReadMp3Info(m_files.path(QStringLiteral("*.mp3"))).has_value());
}

} // namespace
