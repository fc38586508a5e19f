// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The largest settings file read: far beyond any the player writes, small enough to hold.
constexpr qsizetype kSettingsFileBound = qsizetype { 64 } * 1024 * 1024;

// What reading the settings file found.
struct SettingsFileText
{
    enum class Outcome
    {
        // The whole file, a regular one of at most the bound, is in text.
        Read,
        // No file of that name: the defaults stand and a new file may be written.
        Absent,
        // Something that is not to be read or replaced: why says what (a device, a FIFO,
        // a file too big, an error of the file system).
        Refused,
    };
    Outcome outcome = Outcome::Absent;
    QByteArray text;
    QString why;
};

// Reads the settings file at path when it is a regular file (or a link to one) of at most
// bound bytes. A device, a FIFO or a socket is neither opened for long nor read: the open
// does not wait for a writer, and nothing past bound + 1 bytes is ever read.
[[nodiscard]] SettingsFileText ReadSettingsFile(
    const QString &path, qsizetype bound = kSettingsFileBound);

} // namespace platform
