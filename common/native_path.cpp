// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/native_path.h"

#include "common/path_routines.h"

#include <algorithm>
#include <array>
#include <climits>
#include <unistd.h>

namespace modCommon {
namespace {

constexpr char16_t kFirstEscape = 0xdc80;
constexpr char16_t kLastEscape = 0xdcff;
constexpr char32_t kReplacement = 0xfffd;

bool isEscapedByte(char16_t unit)
{
    return unit >= kFirstEscape && unit <= kLastEscape;
}

// The code point of the valid UTF-8 sequence at bytes[at], and its length; 0 bytes when
// the sequence there is no valid UTF-8 (cut short, overlong, a surrogate, past U+10FFFF).
struct Decoded
{
    char32_t codePoint = 0;
    qsizetype length = 0;
};

Decoded decodeAt(const QByteArray &bytes, qsizetype at)
{
    const auto first = static_cast<unsigned char>(bytes[at]);
    qsizetype length = 0;
    char32_t codePoint = 0;
    char32_t least = 0;
    if ((first & 0xe0U) == 0xc0U) {
        length = 2;
        codePoint = first & 0x1fU;
        least = 0x80;
    } else if ((first & 0xf0U) == 0xe0U) {
        length = 3;
        codePoint = first & 0x0fU;
        least = 0x800;
    } else if ((first & 0xf8U) == 0xf0U) {
        length = 4;
        codePoint = first & 0x07U;
        least = 0x10000;
    } else {
        return {};
    }
    if (at + length > bytes.size())
        return {};
    for (qsizetype k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[at + k]);
        if ((next & 0xc0U) != 0x80U)
            return {};
        codePoint = (codePoint << 6U) | (next & 0x3fU);
    }
    if (codePoint < least || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
        return {};
    return { codePoint, length };
}

void appendUtf8(QByteArray &bytes, char32_t codePoint)
{
    if (codePoint < 0x80) {
        bytes.append(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        bytes.append(static_cast<char>(0xc0U | (codePoint >> 6U)));
        bytes.append(static_cast<char>(0x80U | (codePoint & 0x3fU)));
    } else if (codePoint < 0x10000) {
        bytes.append(static_cast<char>(0xe0U | (codePoint >> 12U)));
        bytes.append(static_cast<char>(0x80U | ((codePoint >> 6U) & 0x3fU)));
        bytes.append(static_cast<char>(0x80U | (codePoint & 0x3fU)));
    } else {
        bytes.append(static_cast<char>(0xf0U | (codePoint >> 18U)));
        bytes.append(static_cast<char>(0x80U | ((codePoint >> 12U) & 0x3fU)));
        bytes.append(static_cast<char>(0x80U | ((codePoint >> 6U) & 0x3fU)));
        bytes.append(static_cast<char>(0x80U | (codePoint & 0x3fU)));
    }
}

// Walks the UTF-16 units of text: each code point of a valid pair or a single unit goes to
// whole(codePoint), each lone surrogate to lone(unit).
template <typename Whole, typename Lone> void walkUnits(const QString &text, Whole whole, Lone lone)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            whole(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            lone(unit);
        } else {
            whole(unit);
        }
    }
}

// QString::fromUcs4 would drop a leading U+FEFF as a byte-order mark: a name keeps it.
void appendCodePoint(QString &text, char32_t codePoint)
{
    if (QChar::requiresSurrogates(codePoint)) {
        text.append(QChar(QChar::highSurrogate(codePoint)));
        text.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        text.append(QChar(static_cast<char16_t>(codePoint)));
    }
}

bool hasSurrogates(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

QString PathFromNativeBytes(const QByteArray &bytes)
{
    const bool ascii = std::all_of(
        bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return QString::fromLatin1(bytes);
    QString path;
    path.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            path.append(QChar(byte));
            ++at;
            continue;
        }
        const Decoded decoded = decodeAt(bytes, at);
        if (decoded.length == 0) {
            path.append(QChar(static_cast<char16_t>(0xdc00 + byte)));
            ++at;
            continue;
        }
        appendCodePoint(path, decoded.codePoint);
        at += decoded.length;
    }
    return path;
}

QByteArray NativeBytesFromPath(const QString &path)
{
    if (!hasSurrogates(path))
        return path.toUtf8();
    QByteArray bytes;
    bytes.reserve(path.size() * 3);
    walkUnits(
        path, [&bytes](char32_t codePoint) { appendUtf8(bytes, codePoint); },
        [&bytes](char16_t unit) {
            if (isEscapedByte(unit))
                bytes.append(static_cast<char>(unit - 0xdc00));
            else
                appendUtf8(bytes, kReplacement);
        });
    return bytes;
}

bool IsPlainText(const QString &path)
{
    if (!hasSurrogates(path))
        return true;
    bool plain = true;
    walkUnits(
        path, [](char32_t) {}, [&plain](char16_t) { plain = false; });
    return plain;
}

QString DisplayedPath(const QString &path)
{
    if (!hasSurrogates(path))
        return path;
    QString shown;
    shown.reserve(path.size());
    walkUnits(
        path, [&shown](char32_t codePoint) { appendCodePoint(shown, codePoint); },
        [&shown](char16_t) { shown.append(QChar(static_cast<char16_t>(kReplacement))); });
    return shown;
}

QString CurrentFolder()
{
    std::array<char, PATH_MAX + 1> buffer {};
    if (::getcwd(buffer.data(), buffer.size()) == nullptr)
        return {};
    return PathFromNativeBytes(QByteArray(buffer.data()));
}

QString FileUrlOfPath(const QString &path)
{
    const QByteArray bytes = NativeBytesFromPath(path);
    QByteArray single;
    single.reserve(bytes.size());
    for (const char c : bytes) {
        if (c != '/' || !single.endsWith('/'))
            single.append(c);
    }
    return QStringLiteral("file://") + QString::fromLatin1(single.toPercentEncoding("/"));
}

std::optional<QString> LocalPathOfUrl(const QUrl &url)
{
    if (!url.isValid() || url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    // A URL names a file on another machine by its host: such files are not played.
    if (const QString host = url.host();
        !host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    if (url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty() || url.port() != -1)
        return std::nullopt;
    const QByteArray bytes
        = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // An encoded code 0 would end the name early for the file system ("a.mp3%00/../x"
    // opens a.mp3 while the rest names another file).
    if (!bytes.startsWith('/') || bytes.contains('\0') || bytes.size() > kLongestPathBytes)
        return std::nullopt;
    return PathFromNativeBytes(bytes);
}

std::optional<QString> LocalPathOfUrl(const QString &url)
{
    return LocalPathOfUrl(QUrl(url, QUrl::TolerantMode));
}

bool IsUsableAbsolutePath(const QString &path)
{
    // Each unit stands for at least one byte: a longer text never fits.
    if (path.size() > kLongestPathBytes || !path.startsWith(kSeparator) || path.contains(QChar(0)))
        return false;
    return NativeBytesFromPath(path).size() <= kLongestPathBytes;
}

} // namespace modCommon
