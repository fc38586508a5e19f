// SPDX-License-Identifier: GPL-3.0-or-later
// How long the volume bar's calls take on the calling thread, with the sound server of
// the environment and with none: a hundred changes, then the time until the last one was
// handed to the server.
#include "platform/pulse_wave_out.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

void Measure(const char *label, PulseWaveOut &waveOut)
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (int i = 0; i < 100; ++i)
        waveOut.waveOutSetVolume(0, static_cast<std::uint32_t>(i * 655) * 65537U);
    const auto calls = Clock::now();
    while (waveOut.busy() && Clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const auto settled = Clock::now();
    const auto us = [](auto d) {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::microseconds>(d).count());
    };
    std::printf("%-28s 100 calls: %6lld us on the caller, settled after %7lld us\n", label,
        us(calls - start), us(settled - start));
}

} // namespace

int main()
{
    PulseWaveOut server;
    server.waveOutSetVolume(0, 0xFFFFFFFFU); // connect first
    for (int i = 0; i < 5000 && server.busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Measure("server of the environment", server);
    PulseWaveOut none(QByteArrayLiteral("unix:/nonexistent/zelo-bench/native"));
    Measure("no server", none);
    return 0;
}
