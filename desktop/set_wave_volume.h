// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class Form2;
class IWaveOut;

namespace wavevolume {

// The 16-bit channel level of a volume level from 0 to 1: level x 65535, rounded to the
// nearest whole number, a tie going to the even one (0.5 gives 32768).
[[nodiscard]] std::uint16_t VolumeWord(float level);

// The volume bar's value (0 to 100) for a device volume in the 32-bit form: the louder
// channel's word back on the bar's scale, rounded as the bar's value is (to the nearest,
// a tie to the even one), so that BarValue of the volume a bar value sets gives it back.
[[nodiscard]] int BarValue(std::uint32_t volume);

// Sets both channels of the output device that the About window's check box chooses to
// the level (0 to 1). Reports nothing.
void SetWaveVolume(float level, const Form2 &about, IWaveOut &waveOut);

} // namespace wavevolume
