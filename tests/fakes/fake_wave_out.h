// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/wave_out.h"

#include <cstdint>
#include <vector>

// Records every volume it is given, in order.
class FakeWaveOut final : public IWaveOut
{
public:
    struct Call
    {
        int device;
        std::uint32_t volume;
        friend bool operator==(const Call &, const Call &) = default;
    };

    void waveOutSetVolume(int device, std::uint32_t volume) override
    {
        calls.push_back({ device, volume });
    }

    std::vector<Call> calls;
};
