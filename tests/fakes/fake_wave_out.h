// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/wave_out.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <vector>

// Records every volume it is given, in order, and every read; a test answers a read when
// it chooses, as the sound server would later.
class FakeWaveOut final : public IWaveOut
{
public:
    struct Call
    {
        int device;
        std::uint32_t volume;
        friend bool operator==(const Call &, const Call &) = default;
    };

    struct Read
    {
        int device;
        QPointer<QObject> context;
        std::function<void(std::uint32_t)> answer;
    };

    void waveOutSetVolume(int device, std::uint32_t volume) override
    {
        calls.push_back({ device, volume });
    }

    void waveOutGetVolume(
        int device, QObject *context, std::function<void(std::uint32_t)> answer) override
    {
        reads.push_back({ device, QPointer<QObject>(context), std::move(answer) });
    }

    // Answers read number index with this volume, unless its context is gone.
    void answer(std::size_t index, std::uint32_t volume)
    {
        const Read &read = reads.at(index);
        if (read.context)
            read.answer(volume);
    }

    std::vector<Call> calls;
    std::vector<Read> reads;
};
