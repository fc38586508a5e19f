// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLatin1String>

// The font families that every window, button letter and logo is laid out for.
namespace fonts {

// The sans-serif face.
inline constexpr QLatin1String kSansFamily("DejaVu Sans");
// Its condensed cut, for texts laid out for a narrower face than any free one.
inline constexpr QLatin1String kCondensedSansFamily("DejaVu Sans Condensed");

} // namespace fonts
