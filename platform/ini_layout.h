// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The settings file as lines of text, read the way QSettings reads its INI format (lines
// that continue after an escaped line end or inside quotes, ";" comments, "[section]"
// headers, percent-escaped names), so that a few keys of one section can be replaced
// while every other byte of the file stays as it was.
namespace inilayout {

// Where the entries of one section lie in the text.
struct Layout
{
    struct Entry
    {
        QString key;
        // The entry's logical line, [start, end), without its line end and without the
        // blanks before a comment behind it; its value begins at valueStart.
        qsizetype start = 0;
        qsizetype end = 0;
        qsizetype valueStart = 0;
    };
    // False when QSettings would find the text damaged: a header without "]", or a line
    // that is neither a comment nor "key=value".
    bool wellFormed = true;
    // The section's entries in file order (a section given twice counts as one, as
    // QSettings merges it; a key given twice takes its last value).
    std::vector<Entry> entries;
    // Where an entry appended to the section goes: just after the section's last entry,
    // or after its last header when it has none; -1 when the section is absent.
    qsizetype appendAt = -1;
    // The line end the text uses.
    QByteArray newline = "\n";
};

// The layout of text for the section named section.
[[nodiscard]] Layout Scan(QByteArrayView text, const QString &section);

// text with each key set to its value, in order: the key's last entry in the section is
// rewritten in place (a comment behind it stays), a new key goes after the section's
// last entry, and a missing section is added at the end. Nothing else changes.
[[nodiscard]] QByteArray Apply(const QByteArray &text, const Layout &layout,
    const std::vector<std::pair<QString, QString>> &changes, const QString &section);

// A text value as QSettings writes it: escaped, in quotes where it needs them.
[[nodiscard]] QByteArray EscapedValue(const QString &value);

// The text QSettings reads from an entry's value: quotes and escapes resolved, a list
// (unquoted commas) and the kinds of value that are not texts ("@Variant(...)" and the
// like) give the empty text, "@Invalid()" gives nothing.
[[nodiscard]] std::optional<QString> DecodedValue(QByteArrayView raw);

} // namespace inilayout
