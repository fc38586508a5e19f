// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_audio.h"
#include "trackinfo/fixture_file.h"
#include "trackinfo/mp3_info.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using trackinfotest::caseName;
// One encoder run and what must come of it: the rate, channels and lame options shape the file,
// the three strings after them are the captions ReadMp3Info has to return.
struct EncodeCase
{
    // Becomes the end of the test's name through caseName, so it must be unique in the list and
    // hold just letters, digits or underscores.
    const char *name;
    int sampleRate;
    int channels;
    QStringList lameOptions;
    // Captions are compared character by character, so the leading blank of " 128 kb/s" counts.
    // "44.1 khz" has none because SamplingRateCaption returns it as a fixed text.
    const char *bitrate;
    const char *samplingRate;
    const char *channelMode;
};

// GoogleTest finds this overload through the namespace of EncodeCase; without it a failure would
// print the struct's raw bytes.
void PrintTo(const EncodeCase &c, std::ostream *out)
{
    *out << c.name;
}

class EncodedTracks : public ::testing::TestWithParam<EncodeCase>
{
protected:
    // Makes a tone with the settings of the current case. The tests take an empty path as failure
    // and stop before reading.
    [[nodiscard]] QString encode(const QString &name) const
    {
        const EncodeCase &c = GetParam();
        testaudio::ToneSpec spec;
        // One second is ample: at 64 kb/s it gives about 8000 bytes, far above the 256 the reader
        // needs.
        spec.seconds = 1.0;
        spec.sampleRate = c.sampleRate;
        spec.channels = c.channels;
        spec.lameOptions = c.lameOptions;
        return testaudio::MakeToneMp3(m_dir.filePath(name), spec);
    }

    // GoogleTest builds a new fixture for each test, so no test sees another's files; the folder
    // goes with the fixture.
    QTemporaryDir m_dir;
};

// lame starts with an Info frame that carries the stream's own header fields.
TEST_P(EncodedTracks, ShowTheEncoderSettings)
{
    const QString path = encode(QStringLiteral("tone.mp3"));
    ASSERT_FALSE(path.isEmpty()) << "sox or lame failed";
    const std::optional<Mp3Info> info = ReadMp3Info(path);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->bitrate, QString::fromLatin1(GetParam().bitrate));
    EXPECT_EQ(info->samplingRate, QString::fromLatin1(GetParam().samplingRate));
    EXPECT_EQ(info->channelMode, QString::fromLatin1(GetParam().channelMode));
    // No tag was asked for.
    EXPECT_EQ(info->tag.Title, QString(30, u' '));
    // With no marker in the last 256 bytes TagFromWindow returns BlankTag, whose genre is
    // character 80, the letter P.
    EXPECT_EQ(info->tag.Genre, QStringLiteral("P"));
}

TEST_P(EncodedTracks, TaggedByTheTaggerShowTitleAndArtistPaddedWithBlanks)
{
    const QString path = encode(QStringLiteral("tagged.mp3"));
    ASSERT_FALSE(path.isEmpty()) << "sox or lame failed";
    // Option -1 writes just the ID3v1 tag at the end. A tag in front would put the 3 of "ID3" at
    // the third byte and the bitrate would read "Vbr".
    ASSERT_TRUE(testaudio::Run(QStringLiteral("id3v2"),
        { QStringLiteral("-1"), QStringLiteral("-a"), QStringLiteral("Artist"),
            QStringLiteral("-t"), QStringLiteral("Title"), path }));
    const std::optional<Mp3Info> info = ReadMp3Info(path);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->bitrate, QString::fromLatin1(GetParam().bitrate));
    // The tagger pads with zero bytes; each field ends at the first of them.
    EXPECT_EQ(info->tag.Title, QStringLiteral("Title") + QString(25, u' '));
    EXPECT_EQ(info->tag.Artist, QStringLiteral("Artist") + QString(24, u' '));
}

INSTANTIATE_TEST_SUITE_P(Lame, EncodedTracks,
    ::testing::Values(EncodeCase { "JointStereo128k", 44100, 2,
                          { QStringLiteral("-b"), QStringLiteral("128"), QStringLiteral("-m"),
                              QStringLiteral("j") },
                          " 128 kb/s", "44.1 khz", "jstereo" },
        EncodeCase { "Stereo320kAt48k", 48000, 2,
            { QStringLiteral("-b"), QStringLiteral("320"), QStringLiteral("-m"),
                QStringLiteral("s") },
            " 320 kb/s", " 48 khz", "stereo" },
        EncodeCase { "Mono64kAt32k", 32000, 1,
            { QStringLiteral("-b"), QStringLiteral("64"), QStringLiteral("-m"),
                QStringLiteral("m") },
            " 64 kb/s", " 32 khz", "mono" }),
    caseName<EncodeCase>);

// Reads a file from the source tree, so it needs neither sox nor lame.
TEST(DemoTrack, ShowsItsEncoderSettingsAndTag)
{
    const std::optional<Mp3Info> info
        = ReadMp3Info(QStringLiteral(ZELO_SOURCE_DIR "/samples/zelo-demo.mp3"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->bitrate, QStringLiteral(" 128 kb/s"));
    EXPECT_EQ(info->samplingRate, QStringLiteral("44.1 khz"));
    EXPECT_EQ(info->channelMode, QStringLiteral("jstereo"));
    // Text fields are 30 wide, hence 10 + 20 here, 4 + 26 for the artist and 7 + 23 for the album;
    // the year fills its 4 characters.
    EXPECT_EQ(info->tag.Title, QStringLiteral("Demo Track") + QString(20, u' '));
    EXPECT_EQ(info->tag.Artist, QStringLiteral("Zelo") + QString(26, u' '));
    EXPECT_EQ(info->tag.Album, QStringLiteral("Samples") + QString(23, u' '));
    EXPECT_EQ(info->tag.Year, QStringLiteral("2026"));
}

// Any file goes through the same reading: an ASF (WMA) file begins 30 26 B2 75, whose
// bitrate bits 1011, sampling bits 00 and mode bits 01 give these captions.
TEST(WmaFile, ShowsWhatItsThirdAndFourthBytesSay)
{
    QTemporaryDir dir;
    QString why;
    const QString wma = testaudio::MakeToneWma(dir.filePath(QStringLiteral("tone.wma")), 2.0, &why);
    ASSERT_FALSE(wma.isEmpty()) << why.toStdString();
    const std::optional<Mp3Info> info = ReadMp3Info(wma);
    ASSERT_TRUE(info.has_value());
    // 0xB2 >> 4 is 11, and entry 11 of the bitrate table starts at character 44, where 192 stands.
    EXPECT_EQ(info->bitrate, QStringLiteral(" 192 kb/s"));
    EXPECT_EQ(info->samplingRate, QStringLiteral("44.1 khz"));
    EXPECT_EQ(info->channelMode, QStringLiteral("jstereo"));
    EXPECT_EQ(info->tag.Title, QString(30, u' '));
}

TEST(ReadWithin, GivesWhatTheReaderGivesWhenTheFileAnswersInTime)
{
    const std::optional<Mp3Info> info
        = ReadMp3InfoWithin(QStringLiteral(ZELO_SOURCE_DIR "/samples/zelo-demo.mp3"), 5000);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->bitrate, QStringLiteral(" 128 kb/s"));
    // A missing file comes back as the same empty optional that a timeout would give.
    EXPECT_FALSE(ReadMp3InfoWithin(QStringLiteral("/nonexistent/a.mp3"), 5000).has_value());
}

} // namespace
