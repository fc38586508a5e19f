// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

class QObject;

// The output volume of a wave-output device. The application creates one and keeps it
// for the whole run; the About window's check box chooses the device at each call.
// A volume is a 32-bit number: the low 16 bits are the left channel's level, the high
// 16 bits the right one's, 0 silent and 65535 full, linear in amplitude.
class IWaveOut
{
public:
    virtual ~IWaveOut() = default;
    // Sets the volume of device 0 (the first output) or 1 (the alternate one). Returns at
    // once; a device that does not exist or refuses the volume is skipped without a word.
    virtual void waveOutSetVolume(int device, std::uint32_t volume) = 0;
    // Asks for the current volume of device 0 or 1. Returns at once; answer runs later on
    // the thread of context (through its event loop), and never once context is gone.
    // A device that cannot be read (no sound server, no such device) gives no answer.
    virtual void waveOutGetVolume(
        int device, QObject *context, std::function<void(std::uint32_t volume)> answer)
        = 0;
};
