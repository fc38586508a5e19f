// SPDX-License-Identifier: GPL-3.0-or-later
// Titles of real files whose tags are written byte by byte: the way taggers pad their fields
// decides what the marquee shows.
#include "form1_fixture.h"
#include "trackinfo/fixture_file.h"

#include "common/native_path.h"

#include <QFileInfo>
#include <fcntl.h>

namespace {

// A field as a tagger writes it: the text, then the fill byte up to the width.
QByteArray padded(const QByteArray &text, int width, char fill)
{
    QByteArray out = text.left(width);
    out.append(width - out.size(), fill);
    return out;
}

// A file of 1000 bytes: an MPEG header, filler, and an ID3v1.1 tag at its end.
QByteArray taggedFile(const QByteArray &title, const QByteArray &artist, char fill)
{
    QByteArray tag = "TAG" + padded(title, 30, fill) + padded(artist, 30, fill)
        + padded("Album", 30, fill) + "2026" + padded("Comment", 28, fill);
    tag += '\0';
    tag += '\1';
    tag += '\x11';
    QByteArray data = QByteArray("\xFF\xFB\x90\x64", 4);
    data += QByteArray(1000 - 4 - tag.size(), 'U');
    return data + tag;
}

struct TitleRow
{
    const char *name;
    QByteArray title;
    QByteArray artist;
    char fill;
    const char *fileName;
    const char *expected;
};

void PrintTo(const TitleRow &row, std::ostream *out)
{
    *out << row.name;
}

class TagTitles : public Form1Fixture, public ::testing::WithParamInterface<TitleRow>
{
protected:
    trackinfotest::FixtureFiles m_files;
};

TEST_P(TagTitles, ShowTheWholeTitle)
{
    const TitleRow &row = GetParam();
    const QString path = m_files.write(
        QString::fromLatin1(row.fileName), taggedFile(row.title, row.artist, row.fill));
    ASSERT_FALSE(path.isEmpty());
    const QFileInfo file(path);
    play(file.absolutePath(), file.fileName());
    EXPECT_EQ(state().titre, QString::fromLatin1(row.expected));
    form->Timer4Tick();
    EXPECT_EQ(form->Label8->text(), QString::fromLatin1(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Padding, TagTitles,
    ::testing::Values(TitleRow { "ZeroPadded", "Title", "Artist", '\0', "a.mp3", "Artist - Title" },
        TitleRow { "BlankPadded", "Title", "Artist", ' ', "a.mp3", "Artist - Title" },
        TitleRow { "TextAfterAZeroIsNotShown", QByteArray("Title\0Junk", 10),
            QByteArray("Artist\0\1\2", 9), '\0', "a.mp3", "Artist - Title" },
        TitleRow { "TitleStartingWithAZeroTakesTheFileName", QByteArray("\0Title", 6), "Artist",
            '\0', "01-Song_Name.mp3", "Song Name" },
        TitleRow { "EmptyArtistKeepsTheDash", "Title", "", '\0', "a.mp3", " - Title" }),
    [](const auto &info) { return std::string(info.param.name); });

using FirstTrack = Form1Fixture;

// A first track too short to hold a tag keeps the starting tag, which reads as blank as any
// tag does: its title comes from its name, from the first frame of the marquee.
TEST_F(FirstTrack, TooShortForATagIsTitledByItsName)
{
    make();
    state().CurrentTag = TagInfo {};
    trackinfotest::FixtureFiles files;
    const QFileInfo file(files.write(QStringLiteral("01-Short_One.mp3"), QByteArray(100, 'x')));
    play(file.absolutePath(), file.fileName());
    EXPECT_EQ(state().titre, QStringLiteral("Short One"));
    form->Timer4Tick();
    EXPECT_EQ(form->Label8->text(), QStringLiteral("Short One"));
}

// A name that is not UTF-8 plays by its bytes and shows U+FFFD where they stand.
TEST_F(FirstTrack, ANameThatIsNotUtf8OpensByItsBytesAndShowsReplacements)
{
    trackinfotest::FixtureFiles files;
    const QString folder = QFileInfo(files.write(QStringLiteral("x"), "x")).absolutePath();
    const QByteArray bytes = modCommon::NativeBytesFromPath(folder) + "/bad\xff\xfe.mp3";
    QFile file;
    const int fd = ::open(bytes.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
    file.write(taggedFile("", "", '\0').replace("TAG", "xxx"));
    file.close();
    play(folder, modCommon::PathFromNativeBytes("bad\xff\xfe.mp3"));
    EXPECT_EQ(modCommon::NativeBytesFromPath(playing()), bytes);
    EXPECT_EQ(state().titre, QStringLiteral("bad\ufffd\ufffd"));
    // The header and tag were read from the file itself.
    EXPECT_TRUE(form->loadedTrack().tagRead);
}

using Markup = Form1Fixture;

TEST_F(Markup, FromATagOrAFileNameStaysText)
{
    trackinfotest::FixtureFiles files;
    const QString path = files.write(
        QStringLiteral("<b>name.mp3"), taggedFile("<img src=\"/x.png\">", "<b>Band</b>", '\0'));
    ASSERT_FALSE(path.isEmpty());
    const QFileInfo file(path);
    play(file.absolutePath(), file.fileName());
    form->Timer4Tick();
    EXPECT_TRUE(form->Label8->text().startsWith(QStringLiteral("<b>Band</b> - <img src=")))
        << form->Label8->text().toStdString();
    for (const QLabel *label : { form->Label8, form->Label6, form->Label7 })
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
}

} // namespace
