// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The seven fixed-width fields of an ID3v1 tag, one character per byte of the file
// (ISO-8859-1). A text field ends at its first zero byte and is blank from there on; other
// control characters stay and nothing is trimmed. Track and Genre hold their numbers as
// the character of that code, zero included. The starting value, before any tag was read,
// is the record of code 0 read by the same rule: blank text fields, Track and Genre 0.
struct TagInfo
{
    static constexpr int kTitleWidth = 30;
    static constexpr int kArtistWidth = 30;
    static constexpr int kAlbumWidth = 30;
    static constexpr int kYearWidth = 4;
    static constexpr int kCommentWidth = 29;
    static constexpr int kTrackWidth = 1;
    static constexpr int kGenreWidth = 1;

    QString Title = QString(kTitleWidth, u' ');
    QString Artist = QString(kArtistWidth, u' ');
    QString Album = QString(kAlbumWidth, u' ');
    QString Year = QString(kYearWidth, u' ');
    QString Comment = QString(kCommentWidth, u' ');
    QString Track = QString(kTrackWidth, QChar(0));
    QString Genre = QString(kGenreWidth, QChar(0));

    friend bool operator==(const TagInfo &, const TagInfo &) = default;
};
