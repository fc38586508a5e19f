// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/code_points.h"

namespace modCommon {

namespace {

// Converts UTF-16 text to code points and back, and counts them. ToCodePoints and CodePointCount
// walk the text with the same pair test, so the count equals the vector's size without building
// one. The bounds check stands before the look at i + 1, since a high surrogate may end the text.
bool pairStartsAt(const QString &text, qsizetype i)
{
    return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
}

} // namespace

CodePoints ToCodePoints(const QString &text)
{
    CodePoints out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (pairStartsAt(text, i)) {
            out.push_back(QChar::surrogateToUcs4(text[i], text[i + 1]));
            // Steps over the low half, which would otherwise be added again as a lone surrogate.
            ++i;
        } else {
            out.push_back(text[i].unicode());
        }
    }
    return out;
}

QString FromCodePoints(CodePoints::const_iterator first, CodePoints::const_iterator last)
{
    QString out;
    out.reserve(last - first);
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

qsizetype CodePointCount(const QString &text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (pairStartsAt(text, i))
            ++i;
        ++count;
    }
    return count;
}

} // namespace modCommon
