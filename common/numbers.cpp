// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace modCommon {

namespace {

bool isSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Appends the exponent that starts at text[i] (its letter), whitespace removed; it counts
// only when digits follow its letter (and optional sign), else nothing is appended.
void appendExponent(const QString &text, qsizetype i, std::string &out)
{
    const qsizetype n = text.size();
    if (i >= n || (text[i] != u'e' && text[i] != u'E'))
        return;
    qsizetype j = i + 1;
    std::string exponent = "e";
    const auto skip = [&] {
        while (j < n && isSkipped(text[j]))
            ++j;
    };
    skip();
    if (j < n && (text[j] == u'+' || text[j] == u'-')) {
        exponent += static_cast<char>(text[j].unicode());
        ++j;
    }
    bool digits = false;
    for (;; ++j) {
        skip();
        if (j >= n || !isDigit(text[j]))
            break;
        exponent += static_cast<char>(text[j].unicode());
        digits = true;
    }
    if (digits)
        out += exponent;
}

// Collects the characters of the leading number (whitespace removed) into a plain ASCII
// text: an optional sign, digits with at most one ".", an optional exponent "e".
std::string leadingNumberText(const QString &text)
{
    std::string out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto skip = [&] {
        while (i < n && isSkipped(text[i]))
            ++i;
    };
    skip();
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        out += static_cast<char>(text[i].unicode());
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (;; ++i) {
        skip();
        if (i >= n)
            break;
        if (isDigit(text[i])) {
            out += static_cast<char>(text[i].unicode());
            digits = true;
        } else if (text[i] == u'.' && !point) {
            out += '.';
            point = true;
        } else {
            break;
        }
    }
    if (!digits)
        return {};
    appendExponent(text, i, out);
    return out;
}

// The power of ten of a number text's first significant digit, roughly: positive when the
// number is 1 or more. Only used to tell an overflow from an underflow.
long long magnitude(std::string_view digits)
{
    long long exponent = 0;
    if (const auto e = digits.find('e'); e != std::string_view::npos) {
        long long value = 0;
        const std::string_view text = digits.substr(e + 1);
        const bool negative = !text.empty() && text.front() == '-';
        for (const char c : text) {
            if (c >= '0' && c <= '9')
                value = std::min(value * 10 + (c - '0'), 1'000'000'000LL);
        }
        exponent = negative ? -value : value;
        digits = digits.substr(0, e);
    }
    long long whole = 0;
    long long zeros = 0;
    bool significant = false;
    bool point = false;
    for (const char c : digits) {
        if (c == '.') {
            point = true;
        } else if (c != '0' || significant) {
            if (!point)
                ++whole;
            significant = true;
            if (point)
                break;
        } else if (point) {
            ++zeros;
        }
    }
    return exponent + (whole > 0 ? whole : -zeros);
}

// Reads a text made by leadingNumberText the same way in every locale: std::from_chars
// knows nothing of the C library's locale, whose decimal point may be a comma.
double readNumber(const std::string &text)
{
    std::string_view digits(text);
    const bool negative = digits.front() == '-';
    if (digits.front() == '-' || digits.front() == '+')
        digits.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = magnitude(digits) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (result.ec != std::errc {})
        value = 0;
    return negative ? -value : value;
}

template <typename T> T saturate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (value >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

} // namespace

double LeadingNumber(const QString &text)
{
    const std::string number = leadingNumberText(text);
    if (number.empty())
        return 0.0;
    return readNumber(number);
}

double RoundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    const double down = std::floor(value);
    const double diff = value - down;
    if (diff < 0.5)
        return down;
    if (diff > 0.5)
        return down + 1.0;
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

double IntegerPart(double value)
{
    return std::floor(value);
}

std::int16_t ToInt16(double value)
{
    return saturate<std::int16_t>(RoundHalfEven(value));
}

std::int16_t ClampToInt16(double value)
{
    return saturate<std::int16_t>(value);
}

std::int32_t ToInt32(double value)
{
    return saturate<std::int32_t>(RoundHalfEven(value));
}

std::uint16_t ToWord(double value)
{
    return saturate<std::uint16_t>(RoundHalfEven(value));
}

QString NumberText(std::int64_t value)
{
    const QString digits = QString::number(value);
    return value >= 0 ? QLatin1Char(' ') + digits : digits;
}

QString NumberText(float value)
{
    if (!std::isfinite(value))
        return QStringLiteral(" 0");
    // Seven significant digits, then written out in plain decimal without exponent.
    const double rounded = QString::number(static_cast<double>(value), 'g', 7).toDouble();
    QString text;
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e18) {
        text = QString::number(static_cast<std::int64_t>(rounded));
    } else {
        const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
        const int decimals = std::max(0, 6 - magnitude);
        text = QString::number(rounded, 'f', decimals);
        if (text.contains(u'.')) {
            while (text.endsWith(u'0'))
                text.chop(1);
            if (text.endsWith(u'.'))
                text.chop(1);
        }
    }
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text.startsWith(u'-') ? text : QLatin1Char(' ') + text;
}

} // namespace modCommon
