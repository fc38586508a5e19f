// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

namespace modCommon {

// The number a text begins with. Blanks, tabs and line feeds are skipped wherever they
// stand; then an optional sign, digits with at most one "." and an optional exponent.
// Reading stops at the first other character; a text without a number reads as 0.
[[nodiscard]] double LeadingNumber(const QString &text);

// Rounds to the nearest whole number, a tie going to the even one (2.5 -> 2, 3.5 -> 4).
[[nodiscard]] double RoundHalfEven(double value);

// The integer part, rounding down (floor).
[[nodiscard]] double IntegerPart(double value);

// Rounds half-even into a signed 16-bit integer, saturating at its limits; NaN gives 0.
[[nodiscard]] std::int16_t ToInt16(double value);

// Saturates an already whole number into a signed 16-bit integer.
[[nodiscard]] std::int16_t ClampToInt16(double value);

// Rounds half-even into a signed 32-bit integer, saturating at its limits; NaN gives 0.
[[nodiscard]] std::int32_t ToInt32(double value);

// Rounds half-even into an unsigned 16-bit word, saturating at 0 and 65535.
[[nodiscard]] std::uint16_t ToWord(double value);

// The number-as-text form: a blank before a value that is 0 or positive, "-" before a
// negative one, "." as decimal point, no point for whole numbers, no exponent.
[[nodiscard]] QString NumberText(std::int64_t value);
// Same form for a 32-bit float, at most seven significant digits.
[[nodiscard]] QString NumberText(float value);

} // namespace modCommon
