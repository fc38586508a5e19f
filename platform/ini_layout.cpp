// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ini_layout.h"

#include <QDataStream>
#include <QHash>
#include <QMetaType>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <iterator>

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

// A key or section name as QSettings decodes it: the bytes are UTF-8 (a byte order mark at
// the start is dropped), then "%XX" and "%UXXXX" stand for one character, read as Qt reads
// a hexadecimal number (so "%+7" and "% 7" count too), and "\\" for "/".
QString DecodedName(QByteArrayView raw)
{
    // Most names are plain ASCII: nothing to decode.
    if (std::none_of(raw.begin(), raw.end(),
            [](char c) { return c == '%' || c == '\\' || static_cast<unsigned char>(c) >= 0x80; }))
        return QString::fromLatin1(raw);
    const QString decoded = QString::fromUtf8(raw);
    const qsizetype size = decoded.size();
    QString name;
    name.reserve(size);
    for (qsizetype i = 0; i < size;) {
        const QChar c = decoded.at(i);
        if (c == u'\\') {
            name += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == size - 1) {
            name += c;
            ++i;
            continue;
        }
        const bool wide = decoded.at(i + 1) == u'U';
        const qsizetype first = i + (wide ? 2 : 1);
        const qsizetype digits = wide ? 4 : 2;
        bool ok = false;
        const ushort value = first + digits <= size
            ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16)
            : 0;
        if (!ok) {
            name += u'%';
            ++i;
            continue;
        }
        name += QChar(value);
        i = first + digits;
    }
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
            || c == u'_' || c == u'-' || c == u'.') {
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

// True when a value ends inside quotes: an odd number of quotes that no escape wrote.
bool QuoteLeftOpen(QByteArrayView value)
{
    bool open = false;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) == '\\')
            ++i;
        else if (value.at(i) == '"')
            open = !open;
    }
    return open;
}

// The section a header line names, as Qt reads it: "[general]" is the general section
// (the empty name), "[%general]" the section called "general".
QString HeaderGroup(QByteArrayView content, bool &wellFormed)
{
    qsizetype close = content.indexOf(']');
    if (close < 0) {
        wellFormed = false;
        close = content.size();
    }
    const QByteArrayView name = content.sliced(1, close - 1).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return {};
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.sliced(1));
    return DecodedName(name);
}

// Where a new line for an entry ends: blanks before a comment behind the value stay with
// the comment; inside a quote that the file leaves open they are part of the value.
qsizetype EditEnd(QByteArrayView text, const Line &line)
{
    qsizetype editEnd = line.end;
    if (QuoteLeftOpen(text.sliced(line.equals + 1, line.end - line.equals - 1)))
        return editEnd;
    while (
        editEnd > line.equals + 1 && (text.at(editEnd - 1) == ' ' || text.at(editEnd - 1) == '\t'))
        --editEnd;
    return editEnd;
}

// The entry a "key=value" line of group holds when its full name begins with prefix;
// inSection tells whether group is the section itself.
std::optional<Layout::Entry> EntryOf(QByteArrayView text, const Line &line, const QString &group,
    const QString &prefix, bool inSection)
{
    const QString key = DecodedName(text.sliced(line.start, line.equals - line.start).trimmed());
    const QString full = group.isEmpty() ? key : group + u'/' + key;
    if (!full.startsWith(prefix))
        return std::nullopt;
    return Layout::Entry { full.mid(prefix.size()), line.start, line.end, EditEnd(text, line),
        line.equals + 1, inSection };
}

} // namespace

Layout Scan(QByteArrayView text, const QString &section)
{
    Layout layout;
    qsizetype pos = text.startsWith("\xef\xbb\xbf") ? 3 : 0;
    if (const qsizetype lf = text.indexOf('\n'); lf > 0 && text.at(lf - 1) == '\r')
        layout.newline = "\r\n";
    // Qt reads a key as its section's name, "/" and the key's own name (the general section
    // adds nothing), so "[params]" with "top=" and a top-level "params\top=" name the same.
    // No other section's keys can: their names would have to begin with the prefix.
    const QString prefix = section + u'/';
    QString group;
    bool inSection = false;
    bool mayName = true;
    // Qt parses the sections in the order of their names, the general section first, so
    // the section's own entries win over the general section's wherever they stand, and
    // those of a section below it ("[params/sub]") come last.
    std::vector<Layout::Entry> general;
    std::vector<Layout::Entry> below;
    Line line;
    while (NextLine(text, pos, line)) {
        if (line.comment)
            continue;
        const QByteArrayView content = text.sliced(line.start, line.end - line.start);
        if (content.startsWith('[')) {
            group = HeaderGroup(content, layout.wellFormed);
            inSection = group == section;
            mayName = group.isEmpty() || inSection || group.startsWith(prefix);
            if (inSection)
                layout.appendAt = line.end;
            continue;
        }
        if (line.equals < 0) {
            layout.wellFormed = false;
            continue;
        }
        if (!mayName)
            continue;
        const std::optional<Layout::Entry> entry = EntryOf(text, line, group, prefix, inSection);
        if (!entry)
            continue;
        if (inSection) {
            layout.entries.push_back(*entry);
            layout.appendAt = entry->editEnd;
        } else {
            (group.isEmpty() ? general : below).push_back(*entry);
        }
    }
    layout.entries.insert(layout.entries.begin(), general.begin(), general.end());
    layout.entries.insert(layout.entries.end(), below.begin(), below.end());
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
        // An entry of the section is written anew; one outside it keeps its spelling of
        // the key, which names the section, and only its value changes.
        if (const Layout::Entry *entry = lastEntry.value(key); entry && entry->inSection)
            edits.push_back(Edit {
                entry->start, entry->editEnd, EscapedName(key) + '=' + EscapedValue(value) });
        else if (entry)
            edits.push_back(Edit { entry->valueStart, entry->editEnd, EscapedValue(value) });
        else
            appended += layout.newline + EscapedName(key) + '=' + EscapedValue(value);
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
            // U+FEFF as the first UTF-8 of a value (after escapes and quotes) is taken for
            // a byte order mark and dropped when the value is read: it is written as an
            // escape wherever it stands.
            if (c <= 0x1F || c == 0xFEFF) {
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

// Appends what the escape from i on (just past its "\\") stands for and moves i past it.
// Returns false when the value ends inside the escape (a lone "\\" or "\\x").
bool AppendEscape(QByteArrayView raw, qsizetype &i, QString &text)
{
    static constexpr char kCodes[][2] = { { 'a', '\a' }, { 'b', '\b' }, { 'f', '\f' },
        { 'n', '\n' }, { 'r', '\r' }, { 't', '\t' }, { 'v', '\v' }, { '"', '"' }, { '?', '?' },
        { '\'', '\'' }, { '\\', '\\' } };
    const qsizetype n = raw.size();
    if (i >= n)
        return false;
    const char e = raw.at(i++);
    const auto *code = std::find_if(
        std::begin(kCodes), std::end(kCodes), [e](const char(&pair)[2]) { return pair[0] == e; });
    if (code != std::end(kCodes)) {
        text += QLatin1Char((*code)[1]);
    } else if (e == 'x') {
        if (i >= n)
            return false;
        if (HexValue(raw.at(i)) >= 0) {
            char16_t value = 0;
            while (i < n && HexValue(raw.at(i)) >= 0)
                value = static_cast<char16_t>(value * 16 + HexValue(raw.at(i++)));
            text += QChar(value);
        }
    } else if (IsOctal(e)) {
        auto value = static_cast<char16_t>(e - '0');
        while (i < n && IsOctal(raw.at(i)))
            value = static_cast<char16_t>(value * 8 + (raw.at(i++) - '0'));
        text += QChar(value);
    } else if ((e == '\n' || e == '\r') && i < n) {
        // An escaped line end continues the value on the next line.
        const char next = raw.at(i);
        if ((next == '\n' || next == '\r') && next != e)
            ++i;
    }
    return true;
}

// The text of a value, its quotes and escapes resolved, as Qt reads it; list is set when
// the value is a list (a comma outside quotes).
QString ValueText(QByteArrayView raw, bool &list)
{
    QString text;
    list = false;
    bool inQuotes = false;
    bool quoted = false;
    // One decoder for the whole value: a UTF-8 sequence cut by an escape or a quote goes on
    // after it, one the value ends inside is dropped, and only a byte order mark at the very
    // start is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8);
    qsizetype i = 0;
    const qsizetype n = raw.size();
    const auto skipBlanks = [&] {
        while (i < n && (raw.at(i) == ' ' || raw.at(i) == '\t'))
            ++i;
    };
    skipBlanks();
    // Blanks at the end are dropped, but not those an escape wrote, nor any when the value
    // ends on a lone "\" or "\x".
    qsizetype chopLimit = 0;
    bool chop = true;
    while (i < n) {
        const char c = raw.at(i);
        if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                chopLimit = text.size();
            }
            continue;
        }
        if (c == ',' && !inQuotes) {
            list = true;
            text.clear();
            quoted = false;
            ++i;
            skipBlanks();
            chopLimit = 0;
            continue;
        }
        if (c != '\\') {
            qsizetype j = i + 1;
            while (j < n && raw.at(j) != '\\' && raw.at(j) != '"' && raw.at(j) != ',')
                ++j;
            text += utf8(raw.sliced(i, j - i));
            i = j;
            continue;
        }
        if (!AppendEscape(raw, ++i, text)) {
            chop = false;
            break;
        }
        chopLimit = text.size();
    }
    if (chop && !quoted)
        ChopBlanks(text, chopLimit);
    return text;
}

// How many arguments Qt finds in "@Kind(a b ...)" from the "(" at open on: one per blank
// and one per ")".
qsizetype ArgumentCount(const QString &text, qsizetype open)
{
    return std::count_if(
        text.cbegin() + open + 1, text.cend(), [](QChar c) { return c == u' ' || c == u')'; });
}

// A value QSettings keeps in binary ("@Variant(...)", "@DateTime(...)"): Qt reads a typed
// value from the bytes of stream in the given format. Only the header and a text are read
// here, never the other kinds, whose element counts could ask for any amount of memory:
// the text when the value is one, the empty text otherwise.
QString StreamedText(const QByteArray &stream, QDataStream::Version version)
{
    QDataStream in(stream);
    in.setVersion(version);
    quint32 type = 0;
    in >> type;
    // The type numbers of older formats, as Qt maps them; the user type, named after the
    // number, keeps its number in every format.
    constexpr quint32 kOldUserType = 1024;
    if (version < QDataStream::Qt_5_0) {
        if (type == 127)
            type = kOldUserType;
        else if (type >= 128 && type != kOldUserType)
            type -= 97;
    }
    if (version < QDataStream::Qt_6_0 && type == kOldUserType)
        type = QMetaType::User;
    if (version >= QDataStream::Qt_4_2) {
        qint8 isNull = 0;
        in >> isNull;
    }
    if (type == QMetaType::User) {
        QByteArray name;
        in >> name;
        type = static_cast<quint32>(QMetaType::fromName(name).id());
    }
    if (type != QMetaType::QString)
        return {};
    QString text;
    in >> text;
    return text;
}

// The text value of what was read: "@" marks the kinds of value QSettings writes that are
// not plain texts, which read as the empty text, and "@Invalid()" as nothing.
std::optional<QString> TextOfValue(const QString &text)
{
    if (!text.startsWith(u'@'))
        return text;
    if (text.endsWith(u')')) {
        const auto kind
            = [&text](const char *name) { return text.startsWith(QLatin1StringView(name)); };
        if (kind("@ByteArray("))
            return QString();
        if (kind("@String("))
            return text.mid(8, text.size() - 9);
        if (kind("@Variant("))
            return StreamedText(text.mid(9).toLatin1(), QDataStream::Qt_4_0);
        if (kind("@DateTime("))
            return StreamedText(text.mid(10).toLatin1(), QDataStream::Qt_5_6);
        // A rectangle, size or point only with the right number of parts; otherwise Qt
        // keeps the text as it is.
        if ((kind("@Rect(") && ArgumentCount(text, 5) == 4)
            || (kind("@Size(") && ArgumentCount(text, 5) == 2)
            || (kind("@Point(") && ArgumentCount(text, 6) == 2))
            return QString();
        if (text == QStringLiteral("@Invalid()"))
            return std::nullopt;
    }
    if (text.startsWith(QStringLiteral("@@")))
        return text.mid(1);
    return text;
}

} // namespace

std::optional<QString> DecodedValue(QByteArrayView raw)
{
    bool list = false;
    QString text = ValueText(raw, list);
    // A list: QSettings gives it as no text.
    if (list)
        return QString();
    return TextOfValue(text);
}

} // namespace inilayout
