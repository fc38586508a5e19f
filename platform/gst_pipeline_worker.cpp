// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gst_pipeline_worker.h"

#include "common/startup_trace.h"
#include "platform/gst_failure_reason.h"
#include "platform/gst_stuck_pipelines.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <gst/gst.h>
#include <system_error>
#include <thread>

namespace zelo::gst {

namespace {

// A refused state change posts its reason at once; this is only a margin for it.
constexpr int kRefusalGraceMs = 500;
// A flushing seek on a local file settles in milliseconds; the bound only keeps a broken
// element from holding the commands behind it for ever.
constexpr int kSeekSettleMs = 2000;
// Keeps a seek target inside what nanoseconds in 64 bits can hold.
constexpr double kLongestSeek = 1e9;
// How often a playing stream of unknown length is asked for one.
constexpr int kDurationPollMs = 200;

double Seconds(gint64 nanoseconds)
{
    return static_cast<double>(nanoseconds) / static_cast<double>(GST_SECOND);
}

// For the start-up trace: the first buffer that reaches the sink, then the probe goes.
GstPadProbeReturn OnFirstBuffer(GstPad *, GstPadProbeInfo *, gpointer)
{
    zelo::trace::Mark("first buffer to the sink");
    return GST_PAD_PROBE_REMOVE;
}

GstBusSyncReply OnBusMessage(GstBus *, GstMessage *message, gpointer worker)
{
    static_cast<PipelineWorker *>(worker)->Enqueue(message);
    // A sync handler that drops a message owns it: without this every message of the
    // pipeline, and the elements it names, would outlive the pipeline.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

} // namespace

std::shared_ptr<PipelineWorker> PipelineWorker::Start(Builder build, Reporter reporter)
{
    std::shared_ptr<PipelineWorker> worker(
        new PipelineWorker(std::move(build), std::move(reporter)));
    try {
        // The thread keeps the worker alive for as long as it runs.
        std::thread([worker] { worker->Run(); }).detach();
    } catch (const std::system_error &) {
        worker->m_released = true;
        worker->Fail("cannot be played");
        worker->Build();
        worker->Teardown();
    }
    return worker;
}

PipelineWorker::PipelineWorker(Builder build, Reporter reporter)
    : m_build(std::move(build))
    , m_reporter(std::move(reporter))
    , m_keepReports(!m_reporter)
{
}

void PipelineWorker::SetReporter(Reporter reporter)
{
    const std::lock_guard lock(m_reportMutex);
    if (m_released)
        return;
    for (const PipelineReport &report : m_keptReports)
        reporter(report);
    m_keptReports.clear();
    m_keepReports = false;
    m_reporter = std::move(reporter);
}

void PipelineWorker::Build()
{
    m_pipeline = m_build ? m_build() : nullptr;
    m_build = nullptr;
    // Without a pipeline every command does nothing; the open says why.
    if (!m_pipeline)
        return;
    m_bus = gst_element_get_bus(m_pipeline);
    g_object_get(m_pipeline, "audio-sink", &m_sink, nullptr);
    gst_bus_set_sync_handler(m_bus, OnBusMessage, this, nullptr);
    if (zelo::trace::Enabled() && m_sink) {
        if (GstPad *pad = gst_element_get_static_pad(m_sink, "sink")) {
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, OnFirstBuffer, nullptr, nullptr);
            gst_object_unref(pad);
        }
    }
    zelo::trace::Mark("pipeline built");
}

PipelineWorker::~PipelineWorker() = default;

void PipelineWorker::Post(Command command)
{
    if (m_released)
        return;
    m_commands.push_back(command);
    ++m_outstanding;
    m_wake.notify_all();
}

void PipelineWorker::Open(std::string path)
{
    const std::lock_guard lock(m_mutex);
    m_path = std::move(path);
    Post(Command::Open);
}

void PipelineWorker::Play()
{
    const std::lock_guard lock(m_mutex);
    Post(Command::Play);
}

void PipelineWorker::Pause()
{
    const std::lock_guard lock(m_mutex);
    Post(Command::Pause);
}

void PipelineWorker::Stop(std::uint64_t generation)
{
    const std::lock_guard lock(m_mutex);
    m_generation = generation;
    m_stopQueued = true;
    Post(Command::Stop);
}

void PipelineWorker::Seek(double seconds, std::uint64_t generation)
{
    const std::lock_guard lock(m_mutex);
    m_seekTarget = seconds;
    m_generation = generation;
    if (!m_seekQueued) {
        m_seekQueued = true;
        Post(Command::Seek);
    }
}

void PipelineWorker::SetRate(double rate)
{
    const std::lock_guard lock(m_mutex);
    m_rate = rate;
    if (!m_seekQueued) {
        // No target: the seek goes to where playback stands when it runs.
        m_seekTarget.reset();
        m_seekQueued = true;
        Post(Command::Seek);
    }
}

void PipelineWorker::Release()
{
    {
        const std::lock_guard lock(m_reportMutex);
        m_reporter = nullptr;
        m_keptReports.clear();
        m_keepReports = false;
    }
    const std::lock_guard lock(m_mutex);
    if (m_released)
        return;
    m_released = true;
    m_commands.push_back(Command::Release);
    m_wake.notify_all();
    m_releasedAt = stuckpipelines::Released();
}

bool PipelineWorker::Idle() const
{
    return m_outstanding == 0;
}

void PipelineWorker::Enqueue(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_DURATION_CHANGED: {
        const std::lock_guard lock(m_mutex);
        m_messages.push_back(gst_message_ref(message));
        m_wake.notify_all();
        break;
    }
    default:
        break;
    }
}

void PipelineWorker::Run()
{
    Build();
    for (;;) {
        std::unique_lock lock(m_mutex);
        const auto ready = [this] { return !m_messages.empty() || !m_commands.empty(); };
        if (m_playing && m_reportedDuration <= 0.0 && !m_failed) {
            // A stream without a length in its header gets an estimate once it plays a
            // little; its own message about it can take seconds.
            if (!m_wake.wait_for(lock, std::chrono::milliseconds(kDurationPollMs), ready)) {
                lock.unlock();
                ReportDuration(false);
                continue;
            }
        } else {
            m_wake.wait(lock, ready);
        }
        if (!m_messages.empty()) {
            GstMessage *message = m_messages.front();
            m_messages.pop_front();
            lock.unlock();
            Handle(message, false);
            gst_message_unref(message);
            continue;
        }
        const Command command = m_commands.front();
        m_commands.pop_front();
        lock.unlock();
        if (command == Command::Release)
            break;
        if (!m_released)
            Execute(command);
        --m_outstanding;
    }
    Teardown();
    std::chrono::steady_clock::time_point releasedAt;
    {
        const std::lock_guard lock(m_mutex);
        releasedAt = m_releasedAt;
    }
    stuckpipelines::Ended(releasedAt);
}

void PipelineWorker::Execute(Command command)
{
    const bool usable = m_rendered && !m_failed;
    switch (command) {
    case Command::Open:
        DoOpen();
        break;
    case Command::Play:
        if (usable)
            m_playing = ChangeState(GST_STATE_PLAYING);
        zelo::trace::Mark("pipeline set to play");
        break;
    case Command::Pause:
        m_playing = false;
        if (usable)
            ChangeState(GST_STATE_PAUSED);
        break;
    case Command::Stop: {
        {
            const std::lock_guard lock(m_mutex);
            m_stopQueued = false;
        }
        m_playing = false;
        if (usable)
            ChangeState(GST_STATE_READY);
        m_prerolled = false;
        break;
    }
    case Command::Seek:
        DoSeek();
        break;
    case Command::Release:
        break;
    }
}

void PipelineWorker::DoOpen()
{
    if (!m_pipeline) {
        Fail("the sound system cannot start");
        return;
    }
    if (m_failed)
        return;
    // Each pipeline given up while stuck keeps a thread and its files until its call
    // returns: past a few, the file is refused unopened.
    if (!stuckpipelines::WaitForRoom(
            stuckpipelines::kGraceMs, [this] { return m_released.load(); })) {
        Fail(stuckpipelines::kReason);
        return;
    }
    std::string path;
    {
        const std::lock_guard lock(m_mutex);
        path = m_path;
    }
    // A FIFO, a device or a socket could keep open() waiting for ever: refused unopened.
    if (const std::string problem = FileProblem(path); !problem.empty()) {
        Fail(problem);
        return;
    }
    GError *error = nullptr;
    gchar *uri = gst_filename_to_uri(path.c_str(), &error);
    if (!uri) {
        Fail(ErrorReason(error, {}));
        g_clear_error(&error);
        return;
    }
    g_object_set(m_pipeline, "uri", uri, nullptr);
    g_free(uri);

    m_prerolled = false;
    // The sink connects to the sound server before the file is touched, so that an open
    // that never ends can tell which of the two keeps it waiting. A refusal is reported
    // by the change below, which tries again.
    if (m_sink) {
        m_awaitingSoundServer = true;
        gst_element_set_state(m_sink, GST_STATE_READY);
        m_awaitingSoundServer = false;
    }
    // The source opens the file in here: on a dead mount this call may never return.
    switch (gst_element_set_state(m_pipeline, GST_STATE_PAUSED)) {
    case GST_STATE_CHANGE_FAILURE:
        WaitFor([this] { return m_failed; }, kRefusalGraceMs, false);
        Fail("cannot be played");
        return;
    case GST_STATE_CHANGE_ASYNC:
        // No bound here: the owner gives up on a file that takes too long and releases
        // the worker, which ends the wait.
        if (!WaitFor([this] { return m_prerolled; }, -1, false))
            return;
        break;
    default:
        break;
    }
    if (m_released || m_failed)
        return;
    m_rendered = true;
    zelo::trace::Mark("graph prerolled");
    gint64 length = 0;
    if (gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &length) && length > 0)
        m_reportedDuration = Seconds(length);
    PipelineReport report;
    report.kind = PipelineReport::Kind::Rendered;
    report.seconds = m_reportedDuration;
    Report(report);
}

void PipelineWorker::DoSeek()
{
    std::optional<double> target;
    double rate = 1.0;
    {
        const std::lock_guard lock(m_mutex);
        target = m_seekTarget;
        m_seekTarget.reset();
        m_seekQueued = false;
        rate = m_rate;
    }
    if (!m_rendered || m_failed)
        return;
    double seconds = 0.0;
    if (target) {
        seconds = *target;
    } else {
        gint64 position = 0;
        if (gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &position) && position > 0)
            seconds = Seconds(position);
    }
    if (!(seconds > 0.0))
        seconds = 0.0;
    seconds = std::min(seconds, kLongestSeek);
    const auto nanoseconds
        = static_cast<gint64>(std::llround(seconds * static_cast<double>(GST_SECOND)));
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    m_prerolled = false;
    if (!gst_element_seek(m_pipeline, rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, nanoseconds,
            GST_SEEK_TYPE_NONE, static_cast<gint64>(GST_CLOCK_TIME_NONE)))
        return;
    // Until the pipeline has prerolled at the new place, an end of stream on the bus
    // belongs to the old place.
    WaitFor([this] { return m_prerolled; }, kSeekSettleMs, true);
}

bool PipelineWorker::ChangeState(int state)
{
    if (gst_element_set_state(m_pipeline, static_cast<GstState>(state)) != GST_STATE_CHANGE_FAILURE)
        return true;
    WaitFor([this] { return m_failed; }, kRefusalGraceMs, false);
    Fail("cannot be played");
    return false;
}

bool PipelineWorker::WaitFor(const std::function<bool()> &done, int timeoutMs, bool staleEnd)
{
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    while (!done()) {
        if (m_failed)
            return false;
        std::unique_lock lock(m_mutex);
        const auto ready = [this] { return !m_messages.empty() || m_released; };
        if (timeoutMs < 0)
            m_wake.wait(lock, ready);
        else if (!m_wake.wait_until(lock, deadline, ready))
            return done();
        if (m_released)
            return false;
        GstMessage *message = m_messages.front();
        m_messages.pop_front();
        lock.unlock();
        Handle(message, staleEnd);
        gst_message_unref(message);
    }
    return true;
}

void PipelineWorker::Handle(GstMessage *message, bool staleEnd)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        GstObject *source = GST_MESSAGE_SRC(message);
        const bool fromSink = m_sink
            && (source == GST_OBJECT(m_sink)
                || gst_object_has_as_ancestor(source, GST_OBJECT(m_sink)));
        gint audioStreams = 0;
        g_object_get(m_pipeline, "n-audio", &audioStreams, nullptr);
        Fail(ErrorReason(error,
            ErrorSource { .fromSink = fromSink, .opened = m_rendered, .audio = audioStreams > 0 }));
        g_clear_error(&error);
        break;
    }
    case GST_MESSAGE_EOS: {
        if (staleEnd || !m_rendered || m_failed)
            break;
        std::uint64_t generation = 0;
        {
            // A seek or stop still to come flushes this end away.
            const std::lock_guard lock(m_mutex);
            if (m_seekQueued || m_stopQueued)
                break;
            generation = m_generation;
        }
        // The end must read as exactly the duration, so pin one down now if none was
        // ever known.
        ReportDuration(true);
        PipelineReport report;
        report.kind = PipelineReport::Kind::Ended;
        report.generation = generation;
        Report(report);
        break;
    }
    case GST_MESSAGE_ASYNC_DONE:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(m_pipeline))
            m_prerolled = true;
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        if (m_rendered && !m_failed)
            ReportDuration(false);
        break;
    default:
        break;
    }
}

void PipelineWorker::ReportDuration(bool atEnd)
{
    if (atEnd && m_reportedDuration > 0.0)
        return;
    gint64 value = 0;
    const bool known = gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &value) && value > 0;
    // At the end a stream that never told its length has played it all.
    if (!known
        && !(atEnd && gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &value) && value > 0))
        return;
    const double seconds = Seconds(value);
    if (seconds == m_reportedDuration)
        return;
    m_reportedDuration = seconds;
    PipelineReport report;
    report.kind = PipelineReport::Kind::DurationChanged;
    report.seconds = seconds;
    Report(report);
}

void PipelineWorker::Report(const PipelineReport &report)
{
    const std::lock_guard lock(m_reportMutex);
    if (m_reporter)
        m_reporter(report);
    else if (m_keepReports)
        m_keptReports.push_back(report);
}

void PipelineWorker::Fail(const std::string &reason)
{
    if (m_failed)
        return;
    m_failed = true;
    PipelineReport report;
    report.kind = PipelineReport::Kind::Failed;
    report.reason = reason;
    Report(report);
}

void PipelineWorker::Teardown()
{
    if (!m_pipeline)
        return;
    // GStreamer must never drop a pipeline that still plays: NULL first. This is the
    // other call that can hang on a dead mount; then the thread stays here.
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    // The sink was brought up on its own before the pipeline took it.
    if (m_sink)
        gst_element_set_state(m_sink, GST_STATE_NULL);
    gst_bus_set_sync_handler(m_bus, nullptr, nullptr, nullptr);
    {
        const std::lock_guard lock(m_mutex);
        for (GstMessage *message : m_messages)
            gst_message_unref(message);
        m_messages.clear();
    }
    if (m_sink)
        gst_object_unref(m_sink);
    gst_object_unref(m_bus);
    gst_object_unref(m_pipeline);
    m_sink = nullptr;
    m_bus = nullptr;
    m_pipeline = nullptr;
}

} // namespace zelo::gst
