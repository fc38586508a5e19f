// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/set_wave_volume.h"

#include "common/numbers.h"
#include "desktop/form2.h"
#include "platform/wave_out.h"

#include <algorithm>

namespace wavevolume {

std::uint16_t VolumeWord(float level)
{
    return modCommon::ToWord(static_cast<double>(level) * 65535.0);
}

int BarValue(std::uint32_t volume)
{
    const std::uint32_t word = std::max(volume & 0xFFFFU, volume >> 16U);
    return static_cast<int>(modCommon::RoundHalfEven(static_cast<double>(word) * 100.0 / 65535.0));
}

void SetWaveVolume(float level, const Form2 &about, IWaveOut &waveOut)
{
    const std::uint32_t word = VolumeWord(level);
    const std::uint32_t volume = word + word * 65536U;
    waveOut.waveOutSetVolume(about.device(), volume);
}

} // namespace wavevolume
