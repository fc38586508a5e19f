// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_layout.h"

#include <QHash>
#include <QStringEncoder>
#include <algorithm>

namespace inilayout {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The bytes that shape a line: line ends, quotes, escapes, comments and "=".
constexpr bool IsSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == '\\' || c == ';' || c == '=';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A key or section name as QSettings decodes it: "%XX" and "%UXXXX" stand for one
// character, "\" for "/".
QString DecodedName(QByteArrayView raw)
{
    QString name;
    QByteArray plain;
    const auto flush = [&] {
        name += QString::fromUtf8(plain);
        plain.clear();
    };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '\\') {
            plain += '/';
            continue;
        }
        if (c == '%') {
            const bool wide = i + 1 < raw.size() && raw.at(i + 1) == 'U';
            const int digits = wide ? 4 : 2;
            const qsizetype first = i + (wide ? 2 : 1);
            if (first + digits <= raw.size()) {
                int value = 0;
                bool ok = true;
                for (int d = 0; d < digits; ++d) {
                    const int h = HexValue(raw.at(first + d));
                    ok = ok && h >= 0;
                    value = value * 16 + h;
                }
                if (ok) {
                    flush();
                    name += QChar(static_cast<char16_t>(value));
                    i = first + digits - 1;
                    continue;
                }
            }
        }
        plain += c;
    }
    flush();
    return name;
}

QByteArray EscapedName(const QString &name)
{
    QByteArray result;
    for (const QChar qc : name) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            result += '\\';
        } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'_' || c == u'-' || c == u'.' || c == u' ') {
            result += static_cast<char>(c);
        } else if (c <= 0xFF) {
            result += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        } else {
            result += "%U" + QByteArray::number(c, 16).toUpper().rightJustified(4, '0');
        }
    }
    return result;
}

// One logical line from pos on: blanks and line ends before it are skipped, a ";" at its
// start makes it a comment to the end of the physical line. Returns false at the end.
struct Line
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1;
    bool comment = false;
};

// Past an escaped character, which belongs to the line, a line end included; i is at the
// backslash.
qsizetype PastEscape(QByteArrayView text, qsizetype i)
{
    const qsizetype n = text.size();
    ++i;
    if (i + 1 < n) {
        const char escaped = text.at(i);
        const char next = text.at(i + 1);
        if ((escaped == '\n' && next == '\r') || (escaped == '\r' && next == '\n'))
            ++i;
    }
    return i + 1;
}

// Where the logical line that starts at start ends: at a line end or a ";" outside
// quotes. Notes where its first "=" outside quotes stands.
qsizetype LineEnd(QByteArrayView text, qsizetype start, qsizetype &equals)
{
    const qsizetype n = text.size();
    const char *const data = text.data();
    bool quoted = false;
    qsizetype i = start;
    while (i < n) {
        // Most bytes mean nothing to the line's shape: pass over them in one go.
        while (i < n && !IsSpecial(data[i]))
            ++i;
        if (i >= n)
            break;
        const char c = data[i];
        if (c == '\\') {
            i = PastEscape(text, i);
            continue;
        }
        // Line ends, ";" and "=" inside quotes belong to the value.
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r' || c == ';'))
            break;
        else if (!quoted && equals < 0)
            equals = i;
        ++i;
    }
    return std::min(i, n);
}

bool NextLine(QByteArrayView text, qsizetype &pos, Line &line)
{
    const qsizetype n = text.size();
    while (pos < n && IsSpace(text.at(pos)))
        ++pos;
    if (pos >= n)
        return false;
    line = Line {};
    line.start = pos;
    if (text.at(pos) == ';') {
        while (pos < n && text.at(pos) != '\n' && text.at(pos) != '\r')
            ++pos;
        line.end = pos;
        line.comment = true;
        return true;
    }
    line.end = LineEnd(text, pos, line.equals);
    pos = line.end;
    return true;
}

} // namespace

Layout Scan(QByteArrayView text, const QString &section)
{
    Layout layout;
    qsizetype pos = text.startsWith("\xef\xbb\xbf") ? 3 : 0;
    if (const qsizetype lf = text.indexOf('\n'); lf > 0 && text.at(lf - 1) == '\r')
        layout.newline = "\r\n";
    bool inSection = false;
    Line line;
    while (NextLine(text, pos, line)) {
        if (line.comment)
            continue;
        const QByteArrayView content = text.sliced(line.start, line.end - line.start);
        if (content.startsWith('[')) {
            qsizetype close = content.indexOf(']');
            if (close < 0) {
                layout.wellFormed = false;
                close = content.size();
            }
            const QByteArrayView name = content.sliced(1, close - 1).trimmed();
            inSection
                = name.compare("general", Qt::CaseInsensitive) != 0 && DecodedName(name) == section;
            if (inSection)
                layout.appendAt = line.end;
            continue;
        }
        if (line.equals < 0) {
            layout.wellFormed = false;
            continue;
        }
        if (!inSection)
            continue;
        const QByteArrayView key = text.sliced(line.start, line.equals - line.start).trimmed();
        // Blanks before a comment behind the value stay with the comment.
        qsizetype end = line.end;
        while (end > line.equals + 1 && (text.at(end - 1) == ' ' || text.at(end - 1) == '\t'))
            --end;
        layout.entries.push_back(
            Layout::Entry { DecodedName(key), line.start, end, line.equals + 1 });
        layout.appendAt = end;
    }
    return layout;
}

QByteArray Apply(const QByteArray &text, const Layout &layout,
    const std::vector<std::pair<QString, QString>> &changes, const QString &section)
{
    // The last value of each key, in the order the keys first came.
    std::vector<std::pair<QString, QString>> values;
    QHash<QString, size_t> slot;
    for (const auto &[key, value] : changes) {
        if (const auto found = slot.constFind(key); found != slot.cend()) {
            values[*found].second = value;
        } else {
            slot.insert(key, values.size());
            values.emplace_back(key, value);
        }
    }
    QHash<QString, const Layout::Entry *> lastEntry;
    for (const Layout::Entry &entry : layout.entries)
        lastEntry.insert(entry.key, &entry);

    struct Edit
    {
        qsizetype start;
        qsizetype end;
        QByteArray bytes;
    };
    std::vector<Edit> edits;
    QByteArray appended;
    for (const auto &[key, value] : values) {
        const QByteArray line = EscapedName(key) + '=' + EscapedValue(value);
        if (const Layout::Entry *entry = lastEntry.value(key))
            edits.push_back(Edit { entry->start, entry->end, line });
        else
            appended += layout.newline + line;
    }
    if (!appended.isEmpty()) {
        if (layout.appendAt >= 0) {
            edits.push_back(Edit { layout.appendAt, layout.appendAt, appended });
        } else {
            QByteArray tail;
            if (!text.isEmpty()) {
                if (!text.endsWith('\n') && !text.endsWith('\r'))
                    tail += layout.newline;
                tail += layout.newline;
            }
            tail += '[' + EscapedName(section) + ']' + appended + layout.newline;
            edits.push_back(Edit { text.size(), text.size(), tail });
        }
    }
    std::sort(
        edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.start < b.start; });

    QByteArray result;
    qsizetype copied = 0;
    for (const Edit &edit : edits) {
        result += QByteArrayView(text).sliced(copied, edit.start - copied);
        result += edit.bytes;
        copied = edit.end;
    }
    result += QByteArrayView(text).sliced(copied);
    return result;
}

QByteArray EscapedValue(const QString &value)
{
    // A text with a code 0 in it, or one that begins with "@", is marked so that it is
    // not taken for another kind of value.
    QString marked = value;
    if (marked.contains(QChar(0)))
        marked = QStringLiteral("@String(") + marked + u')';
    else if (marked.startsWith(u'@'))
        marked.prepend(u'@');

    QByteArray result;
    QStringEncoder utf8(QStringEncoder::Utf8);
    bool quotes = false;
    // After "\x.." or "\0" a hexadecimal digit would be read as part of the escape.
    bool hexNext = false;
    for (const QChar qc : marked) {
        const char16_t c = qc.unicode();
        if (c == u';' || c == u',' || c == u'=')
            quotes = true;
        if (hexNext && c < 0x80 && HexValue(static_cast<char>(c)) >= 0) {
            result += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        hexNext = false;
        switch (c) {
        case u'\0':
            result += "\\0";
            hexNext = true;
            break;
        case u'\a':
            result += "\\a";
            break;
        case u'\b':
            result += "\\b";
            break;
        case u'\f':
            result += "\\f";
            break;
        case u'\n':
            result += "\\n";
            break;
        case u'\r':
            result += "\\r";
            break;
        case u'\t':
            result += "\\t";
            break;
        case u'\v':
            result += "\\v";
            break;
        case u'"':
        case u'\\':
            result += '\\';
            result += static_cast<char>(c);
            break;
        default:
            if (c <= 0x1F) {
                result += "\\x" + QByteArray::number(c, 16);
                hexNext = true;
            } else if (c < 0x80) {
                result += static_cast<char>(c);
            } else {
                result += utf8(QStringView(&qc, 1));
            }
            break;
        }
    }
    if (quotes || result.startsWith(' ') || result.endsWith(' '))
        result = '"' + result + '"';
    return result;
}

namespace {

bool IsOctal(char c)
{
    return c >= '0' && c <= '7';
}

// Removes the blanks at the end of what was read since position limit.
void ChopBlanks(QString &text, qsizetype limit)
{
    while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
}

} // namespace

namespace {

// Reads the escape after a backslash at raw[i - 1] into text; returns where reading goes
// on.
qsizetype ReadEscape(QByteArrayView raw, qsizetype i, QString &text)
{
    const qsizetype n = raw.size();
    const char e = raw.at(i++);
    static constexpr char kCodes[][2] = { { 'a', '\a' }, { 'b', '\b' }, { 'f', '\f' },
        { 'n', '\n' }, { 'r', '\r' }, { 't', '\t' }, { 'v', '\v' }, { '"', '"' }, { '?', '?' },
        { '\'', '\'' }, { '\\', '\\' } };
    for (const auto &code : kCodes) {
        if (e == code[0]) {
            text += QLatin1Char(code[1]);
            return i;
        }
    }
    if (e == 'x' && i < n && HexValue(raw.at(i)) >= 0) {
        char32_t value = 0;
        while (i < n && HexValue(raw.at(i)) >= 0)
            value = value * 16 + static_cast<char32_t>(HexValue(raw.at(i++)));
        text += QChar(static_cast<char16_t>(value));
    } else if (IsOctal(e)) {
        auto value = static_cast<char32_t>(e - '0');
        while (i < n && IsOctal(raw.at(i)))
            value = value * 8 + static_cast<char32_t>(raw.at(i++) - '0');
        text += QChar(static_cast<char16_t>(value));
    } else if ((e == '\n' || e == '\r') && i < n) {
        // An escaped line end continues the value on the next line.
        const char next = raw.at(i);
        if ((next == '\n' || next == '\r') && next != e)
            ++i;
    }
    return i;
}

// The text value of what was read: "@" marks the kinds of value QSettings writes that are
// not plain texts.
std::optional<QString> TextOfValue(const QString &text)
{
    if (!text.startsWith(u'@'))
        return text;
    if (text.startsWith(QStringLiteral("@@")))
        return text.mid(1);
    if (text.startsWith(QStringLiteral("@String(")) && text.endsWith(u')'))
        return text.mid(8, text.size() - 9);
    if (text.startsWith(QStringLiteral("@ByteArray(")) && text.endsWith(u')'))
        return text.mid(11, text.size() - 12);
    if (text == QStringLiteral("@Invalid()"))
        return std::nullopt;
    static const char *const kOtherKinds[] = { "@Variant(", "@DateTime(", "@Rect(", "@RectF(",
        "@Size(", "@SizeF(", "@Point(", "@PointF(" };
    for (const char *kind : kOtherKinds) {
        if (text.startsWith(QLatin1StringView(kind)) && text.endsWith(u')'))
            return QString();
    }
    return text;
}

} // namespace

std::optional<QString> DecodedValue(QByteArrayView raw)
{
    QString text;
    bool list = false;
    bool quoted = false;
    bool valueQuoted = false;
    qsizetype i = 0;
    const qsizetype n = raw.size();
    const auto skipBlanks = [&] {
        while (i < n && (raw.at(i) == ' ' || raw.at(i) == '\t'))
            ++i;
    };
    skipBlanks();
    // Blanks at the end are dropped, but not those an escape wrote.
    qsizetype chopLimit = 0;
    while (i < n) {
        const char c = raw.at(i);
        if (c == '\\') {
            if (++i >= n)
                break;
            i = ReadEscape(raw, i, text);
            chopLimit = text.size();
        } else if (c == '"') {
            ++i;
            valueQuoted = true;
            quoted = !quoted;
            if (!quoted)
                skipBlanks();
        } else if (c == ',' && !quoted) {
            // A list: QSettings gives it as no text.
            list = true;
            ++i;
            text.clear();
            valueQuoted = false;
            chopLimit = 0;
            skipBlanks();
        } else {
            qsizetype j = i + 1;
            while (j < n && raw.at(j) != '\\' && raw.at(j) != '"' && raw.at(j) != ',')
                ++j;
            text += QString::fromUtf8(raw.sliced(i, j - i));
            i = j;
        }
    }
    if (!valueQuoted)
        ChopBlanks(text, chopLimit);
    if (list)
        return QString();
    return TextOfValue(text);
}

} // namespace inilayout
