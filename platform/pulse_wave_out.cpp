// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/pulse_wave_out.h"

#include "platform/logging.h"

#include <QObject>
#include <QPointer>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A refused connection is tried again only after this pause, so a dead server does not
// cost a connection attempt for every step of the volume bar.
constexpr auto kRetryPause = std::chrono::milliseconds(250);
// How long the destructor lets an update under way reach the server.
constexpr auto kFlushBound = std::chrono::milliseconds(300);

struct SinkEntry
{
    std::uint32_t index = 0;
    std::string name;
    pa_channel_map map {};
    pa_cvolume volume {};
};

pa_volume_t FromWord(std::uint16_t word)
{
    return pa_sw_volume_from_linear(static_cast<double>(word) / 65535.0);
}

// The inverse of FromWord: the linear amplitude factor as a word, within one of the word
// that was set; a volume above full counts as full.
std::uint32_t ToWord(pa_volume_t volume)
{
    const double level = std::clamp(pa_sw_volume_to_linear(volume), 0.0, 1.0);
    return static_cast<std::uint32_t>(std::lround(level * 65535.0));
}

bool IsLeft(pa_channel_position_t position)
{
    switch (position) {
    case PA_CHANNEL_POSITION_FRONT_LEFT:
    case PA_CHANNEL_POSITION_REAR_LEFT:
    case PA_CHANNEL_POSITION_FRONT_LEFT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_LEFT:
    case PA_CHANNEL_POSITION_TOP_FRONT_LEFT:
    case PA_CHANNEL_POSITION_TOP_REAR_LEFT:
        return true;
    default:
        return false;
    }
}

bool IsRight(pa_channel_position_t position)
{
    switch (position) {
    case PA_CHANNEL_POSITION_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_REAR_RIGHT:
    case PA_CHANNEL_POSITION_FRONT_RIGHT_OF_CENTER:
    case PA_CHANNEL_POSITION_SIDE_RIGHT:
    case PA_CHANNEL_POSITION_TOP_FRONT_RIGHT:
    case PA_CHANNEL_POSITION_TOP_REAR_RIGHT:
        return true;
    default:
        return false;
    }
}

pa_cvolume VolumeFor(const pa_channel_map &map, std::uint32_t volume)
{
    const auto left = static_cast<std::uint16_t>(volume & 0xFFFFU);
    const auto right = static_cast<std::uint16_t>(volume >> 16U);
    pa_cvolume result {};
    if (left == right) {
        pa_cvolume_set(&result, map.channels, FromWord(left));
        return result;
    }
    result.channels = map.channels;
    const double middle = (static_cast<double>(left) + static_cast<double>(right)) / 2.0;
    for (unsigned i = 0; i < map.channels; ++i) {
        const pa_channel_position_t position = map.map[i];
        if (IsLeft(position))
            result.values[i] = FromWord(left);
        else if (IsRight(position))
            result.values[i] = FromWord(right);
        else
            result.values[i] = pa_sw_volume_from_linear(middle / 65535.0);
    }
    return result;
}

// A sink's volume in the 32-bit form: the loudest left channel in the low half and the
// loudest right one in the high half; a channel of neither side (mono, centre) counts
// for both, and a side without channels of its own takes the loudest of all.
std::uint32_t VolumeOf(const pa_channel_map &map, const pa_cvolume &volume)
{
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t any = 0;
    bool hasLeft = false;
    bool hasRight = false;
    const unsigned channels = std::min<unsigned>(volume.channels, map.channels);
    for (unsigned i = 0; i < channels; ++i) {
        const std::uint32_t word = ToWord(volume.values[i]);
        any = std::max(any, word);
        if (IsLeft(map.map[i])) {
            hasLeft = true;
            left = std::max(left, word);
        } else if (IsRight(map.map[i])) {
            hasRight = true;
            right = std::max(right, word);
        } else {
            left = std::max(left, word);
            right = std::max(right, word);
        }
    }
    if (!hasLeft)
        left = std::max(left, any);
    if (!hasRight)
        right = std::max(right, any);
    return left + (right << 16U);
}

} // namespace

// Everything below the public calls runs on the main loop's thread, except the few lines
// of waveOutSetVolume that hold the main loop's lock.
struct PulseWaveOut::Impl
{
    struct Pending
    {
        bool dirty = false;
        std::uint32_t volume = 0;
    };

    struct Read
    {
        std::size_t device = 0;
        // Made on the caller's thread, tested there when the answer arrives.
        QPointer<QObject> context;
        std::function<void(std::uint32_t)> answer;
    };

    Impl(QByteArray serverAddress, std::atomic<bool> &busyFlag, QObject *answerReceiver)
        : server(std::move(serverAddress))
        , busy(busyFlag)
        , receiver(answerReceiver)
    {
    }

    QByteArray server;
    std::atomic<bool> &busy;
    QObject *receiver;
    pa_threaded_mainloop *loop = nullptr;
    bool loopFailed = false;
    pa_context *context = nullptr;
    std::chrono::steady_clock::time_point lastRefusal {};
    bool refusedBefore = false;
    // The server has been out of reach since the last warning; no new one until it answers.
    bool outageLogged = false;
    std::array<Pending, 2> pending {};
    std::vector<Read> reads;
    bool roundRunning = false;
    int outstanding = 0;
    std::string defaultSink;
    std::vector<SinkEntry> sinks;

    bool ensureLoop()
    {
        if (loop != nullptr)
            return true;
        if (loopFailed)
            return false;
        loop = pa_threaded_mainloop_new();
        if (loop == nullptr || pa_threaded_mainloop_start(loop) < 0) {
            if (loop != nullptr)
                pa_threaded_mainloop_free(loop);
            loop = nullptr;
            loopFailed = true;
            qCWarning(lcVolume, "PulseAudio's main loop cannot start, so the volume is never set");
            return false;
        }
        return true;
    }

    [[nodiscard]] bool anyDirty() const
    {
        return !reads.empty() || std::any_of(pending.begin(), pending.end(), [](const Pending &p) {
            return p.dirty;
        });
    }

    // A device that cannot be read gives no answer.
    void dropPending()
    {
        pending = {};
        reads.clear();
        roundRunning = false;
        outstanding = 0;
        busy.store(false);
    }

    void releaseContext()
    {
        if (context == nullptr)
            return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    // Called with the lock held.
    void connect()
    {
        releaseContext();
        const auto now = std::chrono::steady_clock::now();
        if (refusedBefore && now - lastRefusal < kRetryPause) {
            dropPending();
            return;
        }
        pa_mainloop_api *api = pa_threaded_mainloop_get_api(loop);
        context = pa_context_new(api, "Zelo");
        if (context == nullptr) {
            refuse("no connection can be made");
            return;
        }
        pa_context_set_state_callback(context, &Impl::onState, this);
        const char *address = server.isEmpty() ? nullptr : server.constData();
        if (pa_context_connect(context, address, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            const char *reason = pa_strerror(pa_context_errno(context));
            releaseContext();
            refuse(reason);
        }
    }

    void refuse(const char *reason)
    {
        refusedBefore = true;
        lastRefusal = std::chrono::steady_clock::now();
        report(reason);
        dropPending();
    }

    // The first refusal or loss of an outage is logged; the next one only after the server
    // has answered again.
    void report(const char *reason)
    {
        if (!outageLogged)
            qCWarning(lcVolume,
                "The sound server refused the connection or went away, so the "
                "volume is not set: %s",
                reason);
        outageLogged = true;
    }

    // Called with the lock held, from the caller's thread.
    void request(int device, std::uint32_t volume)
    {
        pending[static_cast<std::size_t>(device)] = { true, volume };
        startWork();
    }

    // Called with the lock held, from the caller's thread.
    void requestRead(Read read)
    {
        reads.push_back(std::move(read));
        startWork();
    }

    void startWork()
    {
        busy.store(true);
        const pa_context_state_t state
            = context != nullptr ? pa_context_get_state(context) : PA_CONTEXT_FAILED;
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED) {
            connect();
            return;
        }
        if (state == PA_CONTEXT_READY && !roundRunning)
            startRound();
        // Still connecting: onState starts the round once the connection is ready.
    }

    static void onState(pa_context *context, void *data)
    {
        auto *self = static_cast<Impl *>(data);
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY:
            self->refusedBefore = false;
            self->outageLogged = false;
            if (self->anyDirty() && !self->roundRunning)
                self->startRound();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->refuse(pa_strerror(pa_context_errno(context)));
            break;
        default:
            break;
        }
    }

    // One round: learn the default sink, list the sinks, set every noted volume.
    void startRound()
    {
        roundRunning = true;
        pa_operation *op = pa_context_get_server_info(context, &Impl::onServerInfo, this);
        if (op == nullptr) {
            endRound(false);
            return;
        }
        pa_operation_unref(op);
    }

    static void onServerInfo(pa_context *context, const pa_server_info *info, void *data)
    {
        auto *self = static_cast<Impl *>(data);
        if (info == nullptr) {
            self->endRound(false);
            return;
        }
        self->defaultSink = info->default_sink_name != nullptr ? info->default_sink_name : "";
        self->sinks.clear();
        pa_operation *op = pa_context_get_sink_info_list(context, &Impl::onSink, self);
        if (op == nullptr) {
            self->endRound(false);
            return;
        }
        pa_operation_unref(op);
    }

    static void onSink(pa_context *, const pa_sink_info *info, int eol, void *data)
    {
        auto *self = static_cast<Impl *>(data);
        if (eol < 0) {
            self->endRound(false);
            return;
        }
        if (eol > 0) {
            self->applyVolumes();
            return;
        }
        if (info != nullptr)
            self->sinks.push_back({ info->index, info->name != nullptr ? info->name : "",
                info->channel_map, info->volume });
    }

    [[nodiscard]] const SinkEntry *sinkFor(std::size_t device) const
    {
        for (const SinkEntry &sink : sinks) {
            const bool isDefault = sink.name == defaultSink;
            if (device == 0 && isDefault)
                return &sink;
            if (device == 1 && !isDefault)
                return &sink;
        }
        return nullptr;
    }

    void answerReads()
    {
        for (Read &read : reads) {
            const SinkEntry *sink = sinkFor(read.device);
            if (sink == nullptr)
                continue;
            const std::uint32_t volume = VolumeOf(sink->map, sink->volume);
            QMetaObject::invokeMethod(
                receiver,
                [context = std::move(read.context), answer = std::move(read.answer), volume] {
                    if (context)
                        answer(volume);
                },
                Qt::QueuedConnection);
        }
        reads.clear();
    }

    void applyVolumes()
    {
        std::sort(sinks.begin(), sinks.end(),
            [](const SinkEntry &a, const SinkEntry &b) { return a.index < b.index; });
        answerReads();
        outstanding = 0;
        for (std::size_t device = 0; device < pending.size(); ++device) {
            if (!pending[device].dirty)
                continue;
            pending[device].dirty = false;
            const SinkEntry *sink = sinkFor(device);
            if (sink == nullptr)
                continue;
            const pa_cvolume volume = VolumeFor(sink->map, pending[device].volume);
            pa_operation *op = pa_context_set_sink_volume_by_index(
                context, sink->index, &volume, &Impl::onVolumeSet, this);
            if (op == nullptr)
                continue;
            pa_operation_unref(op);
            ++outstanding;
        }
        if (outstanding == 0)
            endRound(true);
    }

    static void onVolumeSet(pa_context *, int, void *data)
    {
        auto *self = static_cast<Impl *>(data);
        if (--self->outstanding <= 0)
            self->endRound(true);
    }

    void endRound(bool succeeded)
    {
        roundRunning = false;
        outstanding = 0;
        if (!succeeded) {
            dropPending();
            return;
        }
        // Volumes noted while this round ran go out in the next one.
        if (anyDirty() && context != nullptr && pa_context_get_state(context) == PA_CONTEXT_READY)
            startRound();
        else
            busy.store(false);
    }
};

PulseWaveOut::PulseWaveOut(QByteArray server)
    : m_receiver(std::make_unique<QObject>())
    , m_impl(std::make_unique<Impl>(std::move(server), m_busy, m_receiver.get()))
{
}

PulseWaveOut::~PulseWaveOut()
{
    if (m_impl->loop == nullptr)
        return;
    // Volumes still to be set are worth the wait; answers nobody will read are not.
    pa_threaded_mainloop_lock(m_impl->loop);
    m_impl->reads.clear();
    pa_threaded_mainloop_unlock(m_impl->loop);
    const auto deadline = std::chrono::steady_clock::now() + kFlushBound;
    while (m_busy.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pa_threaded_mainloop_lock(m_impl->loop);
    m_impl->releaseContext();
    pa_threaded_mainloop_unlock(m_impl->loop);
    pa_threaded_mainloop_stop(m_impl->loop);
    pa_threaded_mainloop_free(m_impl->loop);
}

void PulseWaveOut::waveOutSetVolume(int device, std::uint32_t volume)
{
    if (device < 0 || device > 1 || !m_impl->ensureLoop())
        return;
    pa_threaded_mainloop_lock(m_impl->loop);
    m_impl->request(device, volume);
    pa_threaded_mainloop_unlock(m_impl->loop);
}

void PulseWaveOut::waveOutGetVolume(
    int device, QObject *context, std::function<void(std::uint32_t)> answer)
{
    if (device < 0 || device > 1 || context == nullptr || !answer || !m_impl->ensureLoop())
        return;
    Impl::Read read { static_cast<std::size_t>(device), QPointer<QObject>(context),
        std::move(answer) };
    pa_threaded_mainloop_lock(m_impl->loop);
    m_impl->requestRead(std::move(read));
    pa_threaded_mainloop_unlock(m_impl->loop);
}
