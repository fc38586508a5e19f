// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/title_from_name.h"

#include "common/numbers.h"

#include <vector>

namespace modCommon {

namespace {

using CodePoints = std::vector<char32_t>;

// Splits into code points; a lone surrogate stays as it is, so nothing is lost or replaced.
CodePoints toCodePoints(const QString &text)
{
    CodePoints out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

QString fromCodePoints(CodePoints::const_iterator first, CodePoints::const_iterator last)
{
    QString out;
    for (auto it = first; it != last; ++it) {
        if (QChar::requiresSurrogates(*it)) {
            out += QChar(QChar::highSurrogate(*it));
            out += QChar(QChar::lowSurrogate(*it));
        } else {
            out += QChar(static_cast<char16_t>(*it));
        }
    }
    return out;
}

} // namespace

QString TitleFromName(const QString &text)
{
    const CodePoints original = toCodePoints(text);
    CodePoints copy = original;
    const auto length = static_cast<std::ptrdiff_t>(original.size());

    // 1-based: the title runs from start up to end, end excluded.
    std::ptrdiff_t end = length + 1;
    std::ptrdiff_t start = 1;
    for (std::ptrdiff_t i = 1; i <= length; ++i) {
        const char32_t c = original[static_cast<std::size_t>(i - 1)];
        char32_t &out = copy[static_cast<std::size_t>(i - 1)];
        if (c == U'_') {
            out = U' ';
        } else if (c == U'.') {
            if (i > length - 5)
                end = i;
            else
                out = U' ';
        } else if (c == U'\\') {
            start = i + 1;
        }
    }
    if (end <= start)
        return {};

    auto first = copy.cbegin() + (start - 1);
    auto last = copy.cbegin() + (end - 1);
    // The character at a 1-based position of the part; none past its end.
    const auto at = [&](std::ptrdiff_t position) {
        return last - first >= position ? *(first + (position - 1)) : char32_t { 0xFFFFFFFF };
    };
    if (LeadingNumber(fromCodePoints(first, last)) > 0) {
        if (at(3) == U'-')
            first += 3;
        if (at(3) == U' ' && at(4) == U'-')
            first += 4;
    }
    while (first != last && *first == U' ')
        ++first;
    while (last != first && *(last - 1) == U' ')
        --last;
    return fromCodePoints(first, last);
}

} // namespace modCommon
