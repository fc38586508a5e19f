// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackinfo/header_field.h"

namespace trackinfo {

namespace {

QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.sliced(first, last - first);
}

} // namespace

QString HeaderField(std::uint8_t byte, std::int16_t firstBit, std::int16_t lastBit,
    std::int16_t width, const QString &table)
{
    if (width <= 0)
        return {};
    // Only bits 0 to 7 exist; bit numbers outside them are never set.
    std::int64_t sum = 0;
    for (int i = firstBit; i <= lastBit; ++i) {
        if (i >= 0 && i <= 7 && (byte & (1U << i)) != 0)
            sum += std::int64_t { 1 } << i;
    }
    std::int64_t value = 0;
    if (firstBit >= 0) {
        value = firstBit <= 7 ? sum >> firstBit : 0;
    } else if (sum != 0) {
        // A negative first bit scales the field up; that far up lies beyond every table.
        if (-firstBit > 32)
            return {};
        value = sum << -firstBit;
    }
    // Entry k starts at the 1-based position width * k + 1; past the end nothing is left.
    const std::int64_t start = std::int64_t { width } * value;
    if (start >= table.size())
        return {};
    return trimBlanks(table.mid(static_cast<qsizetype>(start), width));
}

} // namespace trackinfo
