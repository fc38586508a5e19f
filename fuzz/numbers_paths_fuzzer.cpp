// SPDX-License-Identifier: GPL-3.0-or-later
// The number routines (number-as-text, leading-number reading, rounding) and the path
// routines (folder and file name parts, trailing separator, wildcard matching), and the
// bytes of file names kept in paths and file: URLs.
#include "common/native_path.h"
#include "common/numbers.h"
#include "common/path_routines.h"
#include "fuzz/fuzz_input.h"

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

using namespace modCommon;

namespace {

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 17);
}

// The number-as-text form: a sign position, digits, at most one "." and no exponent; a
// decimal part never ends in 0.
bool isNumberForm(const QString &text)
{
    if (text.size() < 2 || (text[0] != u' ' && text[0] != u'-'))
        return false;
    const QString body = text.mid(1);
    int points = 0;
    for (const QChar c : body) {
        if (c == u'.')
            ++points;
        else if (c < u'0' || c > u'9')
            return false;
    }
    if (points > 1 || body.startsWith(u'.') || body.endsWith(u'.'))
        return false;
    if (points == 1 && body.endsWith(u'0'))
        return false;
    return !(body.size() > 1 && body[0] == u'0' && body[1] != u'.');
}

void checkFloatText(float value)
{
    const QString text = NumberText(value);
    const auto detail = [&] { return number(value) + " -> " + fuzz::Shown(text); };
    if (!std::isfinite(value)) {
        fuzz::Check(
            text == QStringLiteral(" 0"), "a value that is not finite is not \" 0\"", detail);
        return;
    }
    fuzz::Check(isNumberForm(text), "float text is not in the number-as-text form", detail);
    fuzz::Check(text.startsWith(u'-') == (value < 0), "float text has the wrong sign", detail);
    // Seven significant digits: the value read back lies within half a unit of the seventh.
    const double read = LeadingNumber(text);
    const double exact = static_cast<double>(value);
    fuzz::Check(std::fabs(read - exact) <= 5.0000001e-7 * std::fabs(exact),
        "float text reads back too far from its value",
        [&] { return detail() + " -> " + number(read); });
    if (exact == std::floor(exact) && std::fabs(exact) < 1e7)
        fuzz::Check(read == exact, "a whole float of seven digits did not read back exactly",
            [&] { return detail() + " -> " + number(read); });
}

void checkIntegerText(std::int64_t value)
{
    const QString text = NumberText(value);
    const auto detail = [&] { return QByteArray::number(value) + " -> " + fuzz::Shown(text); };
    const QString digits = QString::number(value);
    fuzz::Check(text == (value >= 0 ? QLatin1Char(' ') + digits : digits),
        "integer text is not sign position and digits", detail);
    const double read = LeadingNumber(text);
    fuzz::Check(
        read == static_cast<double>(value), "integer text reads back as another double", detail);
    constexpr std::int64_t kExact = std::int64_t { 1 } << 53;
    if (value > -kExact && value < kExact)
        fuzz::Check(static_cast<std::int64_t>(read) == value,
            "integer below 2^53 did not read back exactly", detail);
}

template <typename T> T saturated(double whole)
{
    if (whole <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (whole >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(whole);
}

void checkRounding(double value)
{
    const double rounded = RoundHalfEven(value);
    const auto detail = [&] { return number(value) + " -> " + number(rounded); };
    if (std::isnan(value)) {
        fuzz::Check(std::isnan(rounded), "NaN did not stay NaN", detail);
        fuzz::Check(ToInt16(value) == 0 && ToInt32(value) == 0 && ToWord(value) == 0,
            "NaN does not give 0");
        return;
    }
    if (std::isinf(value)) {
        fuzz::Check(rounded == value, "an infinity did not stay", detail);
    } else {
        fuzz::Check(rounded == std::floor(rounded), "rounding gave no whole number", detail);
        const double distance = std::fabs(rounded - value);
        fuzz::Check(distance <= 0.5, "rounding moved more than a half", detail);
        if (distance == 0.5)
            fuzz::Check(std::fmod(rounded, 2.0) == 0.0, "a tie did not go to the even one", detail);
    }
    fuzz::Check(ToInt16(value) == saturated<std::int16_t>(rounded), "ToInt16", detail);
    fuzz::Check(ToInt32(value) == saturated<std::int32_t>(rounded), "ToInt32", detail);
    fuzz::Check(ToWord(value) == saturated<std::uint16_t>(rounded), "ToWord", detail);
    fuzz::Check(ClampToInt16(rounded) == ToInt16(value), "ClampToInt16", detail);
    fuzz::Check(
        IntegerPart(value) == std::floor(value) || std::isnan(value), "IntegerPart", detail);
}

bool isSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

void checkLeadingNumber(const QString &text, qsizetype at, QChar blank)
{
    const double value = LeadingNumber(text);
    const auto detail = [&] { return fuzz::Shown(text) + " -> " + number(value); };
    fuzz::Check(!std::isnan(value), "a text read as NaN", detail);

    QString spaced = text;
    spaced.insert(at % (text.size() + 1), blank);
    fuzz::Check(LeadingNumber(spaced) == value, "a blank, tab or line feed changed the number",
        [&] { return detail() + " vs " + fuzz::Shown(spaced); });
    fuzz::Check(
        LeadingNumber(text + u'x') == value, "a letter after the text changed the number", detail);

    qsizetype first = 0;
    while (first < text.size() && isSkipped(text[first]))
        ++first;
    if (first < text.size()
        && (text[first] == u'.' || (text[first] >= u'0' && text[first] <= u'9')))
        fuzz::Check(LeadingNumber(u'-' + text) == -value, "a minus sign did not negate", detail);
}

void checkPathParts(const QString &path)
{
    const auto detail = [&] { return fuzz::Shown(path); };
    const QString folder = FolderPart(path);
    const QString name = FileNamePart(path);
    fuzz::Check(
        folder + name == path, "folder part and file name part do not make the path", detail);
    fuzz::Check(!name.contains(kSeparator), "file name part holds a separator", detail);
    fuzz::Check(folder.isEmpty() || folder.endsWith(kSeparator),
        "folder part does not end with a separator", detail);

    const QString withSeparator = AddBackslash(path);
    fuzz::Check(
        AddBackslash(withSeparator) == withSeparator, "AddBackslash is not idempotent", detail);
    fuzz::Check(withSeparator.startsWith(path)
            && withSeparator.size() - path.size()
                == (path.isEmpty() || path.endsWith(kSeparator) ? 0 : 1),
        "AddBackslash did more than add one separator", detail);
}

// Reference matcher: every way of matching, one cell per pattern and name prefix.
bool referenceMatch(const QString &pattern, const QString &name, bool caseSensitive)
{
    const auto same = [caseSensitive](QChar a, QChar b) {
        return caseSensitive ? a == b : a.toCaseFolded() == b.toCaseFolded();
    };
    const auto n = static_cast<std::size_t>(name.size());
    std::vector<char> row(n + 1, 0);
    row[0] = 1;
    for (const QChar p : pattern) {
        std::vector<char> next(n + 1, 0);
        next[0] = p == u'*' && row[0];
        for (std::size_t j = 1; j <= n; ++j) {
            if (p == u'*')
                next[j] = row[j] || next[j - 1];
            else
                next[j] = row[j - 1] && (p == u'?' || same(p, name[static_cast<qsizetype>(j - 1)]));
        }
        row.swap(next);
    }
    return row[n] != 0;
}

void checkWildcards(const QString &pattern, const QString &name, std::uint8_t mask)
{
    const auto detail = [&] { return fuzz::Shown(pattern) + " on " + fuzz::Shown(name); };
    fuzz::Check(WildcardMatch(QStringLiteral("*"), name, true), "\"*\" did not match", detail);
    for (const bool caseSensitive : { true, false }) {
        fuzz::Check(WildcardMatch(pattern, name, caseSensitive)
                == referenceMatch(pattern, name, caseSensitive),
            caseSensitive ? "wildcard match (case-sensitive) differs from every-way matching"
                          : "wildcard match (any case) differs from every-way matching",
            detail);
    }

    QString plain = name;
    plain.remove(u'*');
    plain.remove(u'?');
    fuzz::Check(WildcardMatch(plain, plain, true) && WildcardMatch(plain, plain, false),
        "a name without wildcards did not match itself", [&] { return fuzz::Shown(plain); });
    // Wildcards put in place of some characters still match.
    QString loose = plain;
    for (qsizetype i = 0; i < loose.size(); ++i) {
        const int pick = (mask >> (i % 8)) & 3;
        if (pick == 1)
            loose[i] = u'?';
        else if (pick == 2)
            loose[i] = u'*';
    }
    fuzz::Check(WildcardMatch(loose, plain, true), "a pattern made from the name did not match",
        [&] { return fuzz::Shown(loose) + " on " + fuzz::Shown(plain); });
}

// Any bytes come back from their path and through its file: URL, and a URL never names a
// path the kernel would cut short or refuse.
void checkNativeBytes(const QByteArray &bytes)
{
    const auto detail = [&] { return bytes.toHex(); };
    const QString path = PathFromNativeBytes(bytes);
    fuzz::Check(
        NativeBytesFromPath(path) == bytes, "the bytes did not come back from the path", detail);
    const QString shown = DisplayedPath(path);
    fuzz::Check(shown.size() == path.size() && IsPlainText(shown),
        "the displayed path is not plain text of the path's length", detail);
    if (!bytes.contains('\0') && bytes.size() < kLongestPathBytes) {
        const std::optional<QString> back = LocalPathOfUrl(FileUrlOfPath(u'/' + path));
        QByteArray single;
        for (const char c : '/' + bytes) {
            if (c != '/' || !single.endsWith('/'))
                single.append(c);
        }
        fuzz::Check(back && NativeBytesFromPath(*back) == single,
            "a path did not come back through its URL", detail);
    }
    if (const std::optional<QString> named = LocalPathOfUrl(QString::fromLatin1(bytes))) {
        fuzz::Check(
            IsUsableAbsolutePath(*named), "a URL named a path the kernel cannot open", detail);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    checkFloatText(in.bits<float>());
    checkIntegerText(in.integer<std::int64_t>());
    checkRounding(in.bits<double>());

    const std::uint8_t at = in.byte();
    const std::uint8_t blank = in.byte();
    const std::uint8_t mask = in.byte();
    const bool latin1 = in.flag();
    // Short texts keep the every-way matcher cheap.
    const QByteArray raw = latin1 ? in.bytes(512) : QByteArray();
    const QString text = latin1 ? QString::fromLatin1(raw) : in.utf16(256);
    checkNativeBytes(latin1 ? raw : NativeBytesFromPath(text));
    checkLeadingNumber(text, at, QChar(u" \t\n"[blank % 3]));
    checkPathParts(text);
    const qsizetype cut = text.size() == 0 ? 0 : at % text.size();
    checkWildcards(text.left(cut), text.mid(cut), mask);
    return 0;
}
