// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

namespace trackinfo {

// The table entry picked by bits first..last of a byte (bit 0 least significant), entries
// `width` characters wide, with leading and trailing blanks removed; empty past the end.
[[nodiscard]] QString HeaderField(std::uint8_t byte, std::int16_t firstBit, std::int16_t lastBit,
    std::int16_t width, const QString &table);

} // namespace trackinfo
