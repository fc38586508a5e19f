// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <vector>

namespace modCommon {

// A text as code points. A surrogate pair is one code point; a surrogate without its
// partner is kept as it is, one code point of its own, so nothing is lost or replaced.
using CodePoints = std::vector<char32_t>;

[[nodiscard]] CodePoints ToCodePoints(const QString &text);

// The text of a run of code points; a lone surrogate comes back as the same UTF-16 unit.
[[nodiscard]] QString FromCodePoints(
    CodePoints::const_iterator first, CodePoints::const_iterator last);

// How many code points the text has, counted as ToCodePoints counts them.
[[nodiscard]] qsizetype CodePointCount(const QString &text);

} // namespace modCommon
