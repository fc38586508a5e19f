// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackinfo/tag_window.h"

#include <QString>

namespace trackinfo {

namespace {

constexpr char16_t kBlankGenre = 80;

// Offsets of the fields from the first letter of the marker.
constexpr qsizetype kTitleOffset = 3;
constexpr qsizetype kArtistOffset = 33;
constexpr qsizetype kAlbumOffset = 63;
constexpr qsizetype kYearOffset = 93;
constexpr qsizetype kCommentOffset = 97;
constexpr qsizetype kTrackOffset = 126;
constexpr qsizetype kGenreOffset = 127;

bool isLetter(char byte, char lower)
{
    // A plain ASCII comparison: no locale or Unicode case folding can let another byte match.
    return byte == lower || byte == lower - ('a' - 'A');
}

// 0-based index of the first "tag" in any case, or -1.
qsizetype findMarker(const QByteArray &window)
{
    for (qsizetype i = 0; i + 2 < window.size(); ++i) {
        if (isLetter(window[i], 't') && isLetter(window[i + 1], 'a')
            && isLetter(window[i + 2], 'g'))
            return i;
    }
    return -1;
}

// A field of fixed width, filled with blanks where the window ends.
QString field(const QString &text, qsizetype from, int width)
{
    return text.mid(from, width).leftJustified(width, u' ', true);
}

// A text field of fixed width. Taggers pad text with code 0: the field ends at its first
// code 0 and the rest of it reads as blanks, so the title rules see ordinary padding.
// Track and Genre are numbers held as one character each and are read with field().
QString textField(const QString &text, qsizetype from, int width)
{
    QString value = text.mid(from, width);
    if (const qsizetype end = value.indexOf(QChar(0)); end >= 0)
        value.truncate(end);
    return value.leftJustified(width, u' ', true);
}

} // namespace

TagInfo BlankTag()
{
    TagInfo tag;
    tag.Title = QString(TagInfo::kTitleWidth, u' ');
    tag.Artist = QString(TagInfo::kArtistWidth, u' ');
    tag.Album = QString(TagInfo::kAlbumWidth, u' ');
    tag.Year = QString(TagInfo::kYearWidth, u' ');
    tag.Comment = QString(TagInfo::kCommentWidth, u' ');
    tag.Track = QString(TagInfo::kTrackWidth, u' ');
    tag.Genre = QString(TagInfo::kGenreWidth, QChar(kBlankGenre));
    return tag;
}

TagInfo TagFromWindow(const QByteArray &window)
{
    const qsizetype marker = findMarker(window);
    if (marker < 0)
        return BlankTag();
    const QString text = QString::fromLatin1(window.constData(), window.size());
    TagInfo tag;
    tag.Title = textField(text, marker + kTitleOffset, TagInfo::kTitleWidth);
    tag.Artist = textField(text, marker + kArtistOffset, TagInfo::kArtistWidth);
    tag.Album = textField(text, marker + kAlbumOffset, TagInfo::kAlbumWidth);
    tag.Year = textField(text, marker + kYearOffset, TagInfo::kYearWidth);
    tag.Comment = textField(text, marker + kCommentOffset, TagInfo::kCommentWidth);
    tag.Track = field(text, marker + kTrackOffset, TagInfo::kTrackWidth);
    tag.Genre = field(text, marker + kGenreOffset, TagInfo::kGenreWidth);
    return tag;
}

} // namespace trackinfo
