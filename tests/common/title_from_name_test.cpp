// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/title_from_name.h"

#include <gtest/gtest.h>

using modCommon::TitleFromName;

namespace {

// Names each case of a table by its row.
template <typename Case> std::string caseName(const ::testing::TestParamInfo<Case> &info)
{
    // GoogleTest accepts only letters, digits and underscores here and needs the names to be
    // unique within a suite, so row names must keep to that.
    return info.param.name;
}

struct TitleCase
{
    const char *name;
    QString text;
    QString expected;
};

// Failure messages then show the row's short name instead of a dump of its members.
void PrintTo(const TitleCase &c, std::ostream *out)
{
    *out << c.name;
}

// A 30-character tag field: the text filled with blanks on the right.
QString tagField(const QString &text)
{
    // The last argument cuts longer text, so the result is exactly 30 UTF-16 units whatever comes
    // in.
    return text.leftJustified(30, u' ', true);
}

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

class TitleFromNameTest : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(TitleFromNameTest, MakesTheDisplayTitle)
{
    EXPECT_EQ(TitleFromName(GetParam().text), GetParam().expected);
}

// A dot among the last five characters ends the title, the later one if there are two, and earlier
// dots become blanks. In "ab.cdefg" the dot is sixth from the end, so it turns into a blank.
// "07-10 - Song.mp3" loses "07-" first and "10 - " after it. In "ab.c\\de" the title would end at
// index 2 but start at index 5, after the backslash, so the result is empty.
INSTANTIATE_TEST_SUITE_P(FileNames, TitleFromNameTest,
    ::testing::Values(
        TitleCase { "UnderscoresBecomeBlanks", utf8("01-Song_Name.mp3"), utf8("Song Name") },
        TitleCase { "NumberBlankHyphen", utf8("03 - Artist - Title.mp3"), utf8("Artist - Title") },
        TitleCase { "BothNumberStepsInTurn", utf8("07-10 - Song.mp3"), utf8("Song") },
        TitleCase { "NumberBlankHyphenWithoutBlankAfter", utf8("01 -Song.mp3"), utf8("Song") },
        TitleCase { "TwoDigitNumber", utf8("10 - Song.mp3"), utf8("Song") },
        TitleCase { "NumberWithDotKeepsNumber", utf8("01. Song.mp3"), utf8("01  Song") },
        TitleCase { "NumberZeroIsKept", utf8("00-Intro.mp3"), utf8("00-Intro") },
        TitleCase { "NumberWithoutHyphen", utf8("4 Seasons Suite.mp3"), utf8("4 Seasons Suite") },
        TitleCase { "OnlyANumber", utf8("1999.mp3"), utf8("1999") },
        TitleCase { "EarlyDotsBecomeBlanks", utf8("my.song.mp3"), utf8("my song") },
        TitleCase { "SeveralEarlyDots", utf8("some.file.name.mp3"), utf8("some file name") },
        TitleCase { "FourLetterExtension", utf8("song.mpeg"), utf8("song") },
        TitleCase { "LaterOfTwoLateDotsEnds", utf8("a.b.c"), utf8("a.b") },
        TitleCase { "OnlyAnExtension", utf8(".mp3"), QString() },
        TitleCase { "NoDotRunsToTheEnd", utf8("Song Title"), utf8("Song Title") },
        TitleCase { "EmptyText", QString(), QString() },
        TitleCase { "StartsAfterTheLastBackslash", utf8("C:\\Music\\01-Song.mp3"), utf8("Song") },
        TitleCase { "SlashIsNoSeparator", utf8("AC/DC - Live.mp3"), utf8("AC/DC - Live") },
        TitleCase { "DotSixthFromTheEndBecomesBlank", utf8("ab.cdefg"), utf8("ab cdefg") },
        TitleCase { "EndBeforeStartGivesEmpty", utf8("ab.c\\de"), QString() }),
    caseName<TitleCase>);

// Padding moves the real text away from the end of the field, so the dot in "Vol. Two" is no
// extension and becomes a blank. A full field has no padding: "Twenty-Six Characters Long.abc" is
// exactly 30 characters with its dot fourth from the end, so it is cut there. The strings with
// code zero pass an explicit length, since reading them as terminated text would stop at the first
// zero. Trimming takes nine units, "\0\0 Song" and two blanks, down to seven.
INSTANTIATE_TEST_SUITE_P(TagFields, TitleFromNameTest,
    ::testing::Values(
        TitleCase { "TrailingBlanksTrimmed", tagField(utf8("Artist")), utf8("Artist") },
        TitleCase {
            "DotOutsideTheLastFiveBecomesBlank", tagField(utf8("Vol. Two")), utf8("Vol  Two") },
        TitleCase { "UnderscoreInField", tagField(utf8("Some_Title")), utf8("Some Title") },
        TitleCase { "FullFieldWithLateDot", utf8("Twenty-Six Characters Long.abc"),
            utf8("Twenty-Six Characters Long") },
        TitleCase { "SlashInFieldStaysWhole", tagField(utf8("AC/DC")), utf8("AC/DC") },
        TitleCase { "OnlyBlanksAreTrimmed", tagField(utf8("\tSong\n")), utf8("\tSong\n") },
        TitleCase { "CodeZeroCharactersStay", QStringView(u"Title\0\0\0", 8).toString(),
            QStringView(u"Title\0\0\0", 8).toString() },
        TitleCase { "LeadingCodeZeroStays", QStringView(u"\0\0 Song  ", 9).toString(),
            QStringView(u"\0\0 Song", 7).toString() }),
    caseName<TitleCase>);

// Each musical note is one code point but two UTF-16 units. In "1🎵-Song.mp3" the hyphen is the
// third code point and the fourth unit, and the number step has to find it by code points. The
// lone surrogate is built from a QChar because decoding UTF-8 cannot produce one.
INSTANTIATE_TEST_SUITE_P(Characters, TitleFromNameTest,
    ::testing::Values(TitleCase { "LatinLetters", utf8("Café_Crème.mp3"), utf8("Café Crème") },
        TitleCase { "OutsideTheBasicPlane", utf8("01-🎵_Song.mp3"), utf8("🎵 Song") },
        // Counted in code points the dot is among the last five; in UTF-16 units it is not.
        TitleCase { "PositionsCountCodePoints", utf8("x.🎵🎵🎵"), utf8("x") },
        TitleCase { "NumberStepCountsCodePoints", utf8("1🎵-Song.mp3"), utf8("Song") },
        TitleCase { "LoneSurrogateKept", QChar(0xD800) + QStringLiteral("ab"),
            QChar(0xD800) + QStringLiteral("ab") }),
    caseName<TitleCase>);

} // namespace
