// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackinfo/fixture_file.h"
#include "trackinfo/header_field.h"
#include "trackinfo/mp3_info.h"

#include <gtest/gtest.h>

namespace {

using trackinfotest::caseName;
using trackinfotest::FixtureFiles;

// The two header bytes of a made-up file and the captions they must produce, so a row can be
// checked by hand against the tables in header_captions.cpp.
struct HeaderCase
{
    // Needs to be unique just within one instantiation: "Index0" occurs in two lists, whose
    // prefixes keep the test names apart.
    const char *name;
    std::uint8_t third;
    std::uint8_t fourth;
    const char *bitrate;
    const char *samplingRate;
    const char *channelMode;
};

// Shows the row's name in failure messages instead of the bytes of the struct.
void PrintTo(const HeaderCase &c, std::ostream *out)
{
    *out << c.name;
}

// A 256-byte file: a frame sync, the two header bytes, then zeros.
QByteArray headerFile(std::uint8_t third, std::uint8_t fourth)
{
    // 256 bytes is the shortest length the reader accepts, so the whole file is also the tag
    // window; its zeros hold no marker.
    QByteArray data(256, '\0');
    data[0] = '\xFF';
    data[1] = '\xFB';
    // The cast keeps the bit pattern where char is signed, and byteAt casts back: 0x90 is read as
    // 0x90 again.
    data[2] = static_cast<char>(third);
    data[3] = static_cast<char>(fourth);
    return data;
}

class HeaderCaptions : public ::testing::TestWithParam<HeaderCase>
{
protected:
    // A new fixture per case means a new folder, so all cases can use the name h.mp3.
    FixtureFiles m_files;
};

TEST_P(HeaderCaptions, ComeFromTheThirdAndFourthByte)
{
    const HeaderCase &c = GetParam();
    const QString path = m_files.write(QStringLiteral("h.mp3"), headerFile(c.third, c.fourth));
    const std::optional<Mp3Info> info = ReadMp3Info(path);
    // Also catches a failed write, since write then returns an empty path and the reader gives
    // nothing for it.
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->bitrate, QString::fromLatin1(c.bitrate));
    EXPECT_EQ(info->samplingRate, QString::fromLatin1(c.samplingRate));
    EXPECT_EQ(info->channelMode, QString::fromLatin1(c.channelMode));
}

// The index is the high half of the third byte: 0x90 >> 4 is 9, and 9 * 4 = 36 is where "128 "
// starts. Index 15 would start at 60, the table's length, so the entry is empty and reads as 0.
// The low half stays 0 to hold the sampling rate at 44.1.
INSTANTIATE_TEST_SUITE_P(BitrateIndex, HeaderCaptions,
    ::testing::Values(HeaderCase { "Index0", 0x00, 0x00, " 144 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index1", 0x10, 0x00, " 16 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index2", 0x20, 0x00, " 32 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index3IsVbr", 0x30, 0x00, "Vbr", "44.1 khz", "stereo" },
        HeaderCase { "Index4", 0x40, 0x00, " 56 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index5", 0x50, 0x00, " 64 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index6", 0x60, 0x00, " 80 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index7", 0x70, 0x00, " 96 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index8", 0x80, 0x00, " 112 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index9", 0x90, 0x00, " 128 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index10", 0xA0, 0x00, " 160 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index11", 0xB0, 0x00, " 192 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index12", 0xC0, 0x00, " 224 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index13", 0xD0, 0x00, " 256 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index14", 0xE0, 0x00, " 320 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index15BeyondTheTable", 0xF0, 0x00, " 0 kb/s", "44.1 khz", "stereo" }),
    caseName<HeaderCase>);

INSTANTIATE_TEST_SUITE_P(SamplingIndex, HeaderCaptions,
    ::testing::Values(HeaderCase { "Index0", 0x90, 0x00, " 128 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Index1", 0x94, 0x00, " 128 kb/s", " 48 khz", "stereo" },
        HeaderCase { "Index2", 0x98, 0x00, " 128 kb/s", " 32 khz", "stereo" },
        HeaderCase { "Index3Unknown", 0x9C, 0x00, " 128 kb/s", " 0 khz", "stereo" }),
    caseName<HeaderCase>);

// The top two bits of the fourth byte choose the mode: 0x80 >> 6 is 2, and entry 2 starts at 16,
// "dualch  " before trimming.
INSTANTIATE_TEST_SUITE_P(ChannelMode, HeaderCaptions,
    ::testing::Values(HeaderCase { "Mode0", 0x90, 0x00, " 128 kb/s", "44.1 khz", "stereo" },
        HeaderCase { "Mode1", 0x90, 0x40, " 128 kb/s", "44.1 khz", "jstereo" },
        HeaderCase { "Mode2", 0x90, 0x80, " 128 kb/s", "44.1 khz", "dualch" },
        HeaderCase { "Mode3", 0x90, 0xC0, " 128 kb/s", "44.1 khz", "mono" }),
    caseName<HeaderCase>);

// Padding, private, extension, copyright, original and emphasis bits change nothing.
INSTANTIATE_TEST_SUITE_P(OtherBits, HeaderCaptions,
    ::testing::Values(HeaderCase { "AllOthersSet", 0x93, 0x7F, " 128 kb/s", "44.1 khz", "jstereo" },
        HeaderCase { "AllSet", 0xFF, 0xFF, " 0 kb/s", " 0 khz", "mono" },
        // The start of an ID3v2 tag: "ID3", major version, revision.
        HeaderCase { "Id3v2Header", '3', 0x03, "Vbr", "44.1 khz", "stereo" },
        HeaderCase { "Id3v2Version2", '3', 0x02, "Vbr", "44.1 khz", "stereo" },
        HeaderCase { "Id3v2Version4", '3', 0x04, "Vbr", "44.1 khz", "stereo" }),
    caseName<HeaderCase>);

// One direct call of HeaderField, with small made-up tables that reach edges the real caption
// tables do not.
struct FieldCase
{
    const char *name;
    std::uint8_t byte;
    // Both ends are inclusive and bit 0 is the lowest; a first bit above the last selects no bit
    // and so gives entry 0.
    std::int16_t firstBit;
    std::int16_t lastBit;
    std::int16_t width;
    const char *table;
    // An empty string here also matches the null QString that HeaderField returns past the table's
    // end, as Qt compares the two as equal.
    const char *expected;
};

void PrintTo(const FieldCase &c, std::ostream *out)
{
    *out << c.name;
}

// Empty because HeaderField works on its arguments alone and needs no files.
class HeaderFieldTest : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(HeaderFieldTest, PicksTheEntryOfTheBits)
{
    const FieldCase &c = GetParam();
    EXPECT_EQ(trackinfo::HeaderField(
                  c.byte, c.firstBit, c.lastBit, c.width, QString::fromLatin1(c.table)),
        QString::fromLatin1(c.expected));
}

// In 0xF4 bits 2 and 3 are 1 and 0, giving 4 >> 2 = 1 and entry "b", whatever the upper bits hold.
// "PartlyBeyondTheEnd" starts at 4 in a table of 5 and gets the one character left;
// "WhollyBeyondTheEnd" starts at 8 in a table of 4 and gets nothing.
INSTANTIATE_TEST_SUITE_P(Examples, HeaderFieldTest,
    ::testing::Values(FieldCase { "FirstEntry", 0x00, 0, 1, 2, "a b c d ", "a" },
        FieldCase { "LastEntry", 0x03, 0, 1, 2, "a b c d ", "d" },
        FieldCase { "BitsOutsideTheFieldIgnored", 0xF4, 2, 3, 2, "a b c d ", "b" },
        FieldCase { "BlanksTrimmedBothSides", 0x01, 0, 0, 4, "aa   b  ", "b" },
        FieldCase { "InnerBlanksKept", 0x00, 0, 0, 5, " a b ", "a b" },
        FieldCase { "OnlyBlanksAreTrimmed", 0x00, 0, 0, 5, "\ta\t  ", "\ta\t" },
        FieldCase { "PartlyBeyondTheEnd", 0x01, 0, 0, 4, "aaaab", "b" },
        FieldCase { "WhollyBeyondTheEnd", 0x02, 0, 1, 4, "aaaa", "" },
        FieldCase { "FirstAfterLastLooksAtNoBit", 0xFF, 3, 2, 1, "xyz", "x" },
        FieldCase { "ZeroWidth", 0x01, 0, 0, 0, "abc", "" },
        FieldCase { "BitsAboveSevenAreUnset", 0x80, 7, 9, 1, "xyz", "y" }),
    caseName<FieldCase>);

} // namespace
