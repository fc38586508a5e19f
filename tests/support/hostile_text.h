// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>
#include <array>
#include <ostream>
#include <string>

class QLabel;

namespace hostile {

// A text that would render as something else, or load something, if it were taken as
// markup. "%PROBE%" stands for the path of a picture that a test watches (see OpenWatch).
struct HostileText
{
    const char *name;
    const char *text;
};

inline constexpr std::array<HostileText, 9> kTexts { {
    { "Bold", "<b>x</b>" },
    { "Italic", "<i>Italic name" },
    { "ImageOfDevZero", "<img src=/dev/zero>" },
    { "Link", "<a href=\"x\">y</a>" },
    { "Entity", "&amp;" },
    { "Table", "<table>" },
    { "LoneLessThan", "<" },
    { "Ampersand", "&" },
    { "ImageOfAProbe", "<img src=%PROBE%>" },
} };

inline std::string CaseName(const HostileText &row)
{
    return row.name;
}

inline void PrintTo(const HostileText &row, std::ostream *os)
{
    *os << row.name << " " << row.text;
}

// The row's text with the probe path put in.
[[nodiscard]] QString Text(const HostileText &row, const QString &probe);

// What a label shows as text: its text, or the plain text of the document Qt renders
// from it when it takes the text as rich text.
[[nodiscard]] QString ShownText(const QLabel &label);

// What the tooltip on screen shows as text; empty when none is shown.
[[nodiscard]] QString ShownToolTip();

// The width in logical pixels of the columns of image that hold ink: pixels whose green
// stands out from their red and blue (the marquee's text).
[[nodiscard]] int GreenInkWidth(const QImage &image);

// Notices every opening of one file (inotify) from its creation on.
class OpenWatch
{
public:
    // Writes a small picture at path and starts watching it.
    explicit OpenWatch(const QString &path);
    ~OpenWatch();
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    [[nodiscard]] bool valid() const { return m_watch >= 0; }
    // True once anything opened the file since the watch began.
    [[nodiscard]] bool opened();

private:
    int m_fd = -1;
    int m_watch = -1;
    bool m_opened = false;
};

} // namespace hostile
