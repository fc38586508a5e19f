// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

namespace trackinfo {

// Bitrate caption from bits 4 to 7 of a frame header's third byte: " 128 kb/s", or "Vbr"
// for the entry 48.
[[nodiscard]] QString BitrateCaption(std::uint8_t thirdByte);

// Sampling-rate caption from bits 2 and 3 of the third byte: "44.1 khz", " 48 khz",
// " 32 khz", or " 0 khz" for the unused index.
[[nodiscard]] QString SamplingRateCaption(std::uint8_t thirdByte);

// Channel-mode caption from bits 6 and 7 of the fourth byte: "stereo", "jstereo",
// "dualch" or "mono".
[[nodiscard]] QString ChannelModeCaption(std::uint8_t fourthByte);

} // namespace trackinfo
