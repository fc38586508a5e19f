// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The output volume of a wave-output device. The application creates one and keeps it
// for the whole run; the About window's check box chooses the device at each call.
class IWaveOut
{
public:
    virtual ~IWaveOut() = default;
    // Sets the volume of device 0 (the first output) or 1 (the alternate one). The low
    // 16 bits are the left channel's level, the high 16 bits the right one's, 0 silent
    // and 65535 full, linear in amplitude. Returns at once; a device that does not exist
    // or refuses the volume is skipped without a word.
    virtual void waveOutSetVolume(int device, std::uint32_t volume) = 0;
};
