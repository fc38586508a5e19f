// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/wave_out.h"

#include <QByteArray>
#include <atomic>
#include <memory>

class QObject;

// The output volume on a PulseAudio server (PipeWire serves the same protocol). Device
// 0 is the server's default sink, device 1 the first other sink by ascending index.
//
// The connection is made at the first call and kept open; a lost or refused connection
// is made anew at a later call. Calls never wait for the server: they note the newest
// volume of each device and a background thread sends it, so a burst of changes costs
// one update per device. Without a server, or without such a sink, nothing happens.
// A read answers with the sink's volume as the server reports it (each channel's level
// through pa_sw_volume_to_linear, the loudest of each side), posted to the caller's
// context; it is answered before any volume set in the same round.
class PulseWaveOut final : public IWaveOut
{
public:
    // server: a PulseAudio server address ("unix:/run/.../native"); empty for the usual
    // lookup (PULSE_SERVER, the user's runtime folder).
    explicit PulseWaveOut(QByteArray server = {});
    // Gives an update already under way a short while to arrive, then disconnects; reads
    // not yet answered get no answer.
    ~PulseWaveOut() override;
    PulseWaveOut(const PulseWaveOut &) = delete;
    PulseWaveOut &operator=(const PulseWaveOut &) = delete;

    void waveOutSetVolume(int device, std::uint32_t volume) override;
    void waveOutGetVolume(
        int device, QObject *context, std::function<void(std::uint32_t)> answer) override;

    // True while the background thread is sending or still has something to send.
    [[nodiscard]] bool busy() const { return m_busy.load(); }

private:
    struct Impl;
    // Lives on the creating thread; the background thread posts the answers of reads to
    // it, and from there they go on to their callers' contexts.
    std::unique_ptr<QObject> m_receiver;
    std::unique_ptr<Impl> m_impl;
    std::atomic<bool> m_busy { false };
};
