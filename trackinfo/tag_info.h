// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The seven fixed-width fields of an ID3v1 tag, one character per byte of the file
// (ISO-8859-1). A text field ends at its first zero byte and is blank from there on; other
// control characters stay and nothing is trimmed. Track and Genre hold their numbers as
// the character of that code, zero included.
struct TagInfo
{
    static constexpr int kTitleWidth = 30;
    static constexpr int kArtistWidth = 30;
    static constexpr int kAlbumWidth = 30;
    static constexpr int kYearWidth = 4;
    static constexpr int kCommentWidth = 29;
    static constexpr int kTrackWidth = 1;
    static constexpr int kGenreWidth = 1;

    QString Title = QString(kTitleWidth, QChar(0));
    QString Artist = QString(kArtistWidth, QChar(0));
    QString Album = QString(kAlbumWidth, QChar(0));
    QString Year = QString(kYearWidth, QChar(0));
    QString Comment = QString(kCommentWidth, QChar(0));
    QString Track = QString(kTrackWidth, QChar(0));
    QString Genre = QString(kGenreWidth, QChar(0));

    friend bool operator==(const TagInfo &, const TagInfo &) = default;
};
