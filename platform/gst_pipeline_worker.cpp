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
// How often the sound heard is compared with where a taken file starts: well inside the
// 100 ms in which the player shows a new track.
constexpr int kJoinPollMs = 10;
// A taken file that has not reached the sink this long after the current sound ran out is
// given up (a stuck or failing open).
constexpr GstClockTime kLateJoin = 100 * GST_MSECOND;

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

void OnAboutToFinish(GstElement *, gpointer worker)
{
    static_cast<PipelineWorker *>(worker)->TakeNext();
}

GstPadProbeReturn OnSinkData(GstPad *, GstPadProbeInfo *info, gpointer worker)
{
    return static_cast<PipelineWorker *>(worker)->AtSink(info);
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
    g_signal_connect(m_pipeline, "about-to-finish", G_CALLBACK(OnAboutToFinish), this);
    gst_segment_init(&m_join.segment, GST_FORMAT_TIME);
    if (m_sink) {
        if (GstPad *pad = gst_element_get_static_pad(m_sink, "sink")) {
            gst_pad_add_probe(pad,
                static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER
                    | GST_PAD_PROBE_TYPE_BUFFER_LIST | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                OnSinkData, this, nullptr);
            gst_object_unref(pad);
        }
    }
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
        // A file taken at about-to-finish wakes the loop to watch for its join.
        const auto joining = [this] { return m_playing && !m_failed && JoinPending(); };
        const auto woken = [&] { return ready() || joining(); };
        if (joining()) {
            if (!m_wake.wait_for(lock, std::chrono::milliseconds(kJoinPollMs), ready)) {
                lock.unlock();
                CheckJoin();
                continue;
            }
        } else if (m_playing && m_reportedDuration <= 0.0 && !m_failed) {
            // A stream without a length in its header gets an estimate once it plays a
            // little; its own message about it can take seconds.
            if (!m_wake.wait_for(lock, std::chrono::milliseconds(kDurationPollMs), woken)) {
                lock.unlock();
                ReportDuration(false);
                continue;
            }
        } else {
            m_wake.wait(lock, woken);
        }
        if (!ready())
            continue;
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
        ForgetTaken(false);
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
    {
        const std::lock_guard lock(m_mutex);
        m_join.current = path;
    }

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
    } else if (const std::optional<double> before = PositionBeforeJoin()) {
        seconds = *before;
    } else {
        gint64 position = 0;
        if (gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &position) && position > 0)
            seconds = Seconds(position);
    }
    // A seek before the join is heard belongs to the stream heard, which playbin has left.
    const bool reopened = ForgetTaken(true);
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
    if (reopened && m_playing)
        m_playing = ChangeState(GST_STATE_PLAYING);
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
        {
            // The file taken next failed: it is dropped and the current sound plays out.
            const std::lock_guard lock(m_mutex);
            if (!fromSink && m_join.hasTaken && !m_join.endReported) {
                m_join.dropped = true;
                g_clear_error(&error);
                break;
            }
        }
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
            if (m_seekQueued || m_stopQueued || m_join.endReported)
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
    case GST_MESSAGE_DURATION_CHANGED: {
        // Until the join is heard, a new length belongs to the file taken next.
        std::unique_lock lock(m_mutex);
        const bool joining = JoinPending();
        lock.unlock();
        if (m_rendered && !m_failed && !joining)
            ReportDuration(false);
        break;
    }
    default:
        break;
    }
}

void PipelineWorker::QueueNext(std::string path)
{
    const std::lock_guard lock(m_mutex);
    // Too late to change what playbin took: the taken file is dropped instead.
    if (m_join.hasTaken && !m_join.endReported && path != m_join.taken)
        m_join.dropped = true;
    m_join.queued = std::move(path);
}

void PipelineWorker::TakeNext()
{
    std::string path;
    {
        const std::lock_guard lock(m_mutex);
        if (m_released || m_join.hasTaken || m_join.queued.empty())
            return;
        path = m_join.queued;
    }
    // A file that cannot be opened is not taken: the current stream simply ends.
    if (!FileProblem(path).empty())
        return;
    GError *error = nullptr;
    gchar *uri = gst_filename_to_uri(path.c_str(), &error);
    g_clear_error(&error);
    if (!uri)
        return;
    {
        const std::lock_guard lock(m_mutex);
        if (m_join.queued != path) {
            g_free(uri);
            return;
        }
        m_join.hasTaken = true;
        m_join.taken = path;
        m_join.atSink = m_join.dropped = m_join.endReported = false;
    }
    // Setting the next URI here is what about-to-finish is for; no state changes.
    g_object_set(m_pipeline, "uri", uri, nullptr);
    g_free(uri);
    m_wake.notify_all();
}

GstPadProbeReturn PipelineWorker::AtSink(GstPadProbeInfo *info)
{
    const std::lock_guard lock(m_mutex);
    if ((info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) != 0)
        return EventAtSink(GST_PAD_PROBE_INFO_EVENT(info));
    if (m_join.atSink && m_join.dropped)
        return GST_PAD_PROBE_DROP;
    if ((info->type & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
        GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (GST_BUFFER_PTS_IS_VALID(buffer)) {
            GstClockTime end = GST_BUFFER_PTS(buffer);
            if (GST_BUFFER_DURATION_IS_VALID(buffer))
                end += GST_BUFFER_DURATION(buffer);
            const guint64 running
                = gst_segment_to_running_time(&m_join.segment, GST_FORMAT_TIME, end);
            if (GST_CLOCK_TIME_IS_VALID(running))
                m_join.lastEnd = running;
        }
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn PipelineWorker::EventAtSink(GstEvent *event)
{
    const bool dropping = m_join.atSink && m_join.dropped;
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_STREAM_START:
        if (m_join.hasTaken && !m_join.atSink) {
            // The taken stream begins where the sound of the current one ends.
            m_join.atSink = true;
            m_join.joinAt = m_join.lastEnd;
            m_join.heardSegment = m_join.segment;
            return m_join.dropped ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
        }
        break;
    case GST_EVENT_SEGMENT:
        if (!dropping) {
            const GstSegment *segment = nullptr;
            gst_event_parse_segment(event, &segment);
            m_join.segment = *segment;
        }
        break;
    case GST_EVENT_FLUSH_STOP:
        return GST_PAD_PROBE_OK;
    default:
        break;
    }
    return dropping && GST_EVENT_IS_SERIALIZED(event) ? GST_PAD_PROBE_DROP : GST_PAD_PROBE_OK;
}

bool PipelineWorker::JoinPending() const
{
    return m_join.hasTaken && !m_join.endReported;
}

std::optional<GstClockTime> PipelineWorker::HeardRunningTime() const
{
    if (!m_pipeline)
        return std::nullopt;
    // The sink's clock counts what the sound server has played.
    const GstClockTime now = gst_element_get_current_running_time(m_pipeline);
    if (!GST_CLOCK_TIME_IS_VALID(now))
        return std::nullopt;
    return now;
}

std::optional<double> PipelineWorker::PositionBeforeJoin() const
{
    GstSegment segment;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_join.hasTaken || !m_join.atSink || m_join.endReported)
            return std::nullopt;
        segment = m_join.heardSegment;
    }
    const std::optional<GstClockTime> heard = HeardRunningTime();
    if (!heard)
        return std::nullopt;
    guint64 position = gst_segment_position_from_running_time(&segment, GST_FORMAT_TIME, *heard);
    if (!GST_CLOCK_TIME_IS_VALID(position))
        position = GST_CLOCK_TIME_IS_VALID(segment.stop) ? segment.stop : segment.position;
    const guint64 stream = gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, position);
    if (!GST_CLOCK_TIME_IS_VALID(stream))
        return std::nullopt;
    return Seconds(static_cast<gint64>(stream));
}

void PipelineWorker::CheckJoin()
{
    const std::optional<GstClockTime> heard = HeardRunningTime();
    if (!heard)
        return;
    PipelineReport report;
    bool pause = false;
    {
        const std::lock_guard lock(m_mutex);
        if (!JoinPending())
            return;
        if (m_join.atSink && !m_join.dropped) {
            if (*heard < m_join.joinAt)
                return;
            m_join.current = m_join.taken;
            m_join.taken.clear();
            m_join.hasTaken = m_join.atSink = false;
            m_ranOutSince.reset();
            report.kind = PipelineReport::Kind::NextStarted;
        } else {
            if (m_join.atSink) {
                // Dropped after it reached the sink: silence from the join on.
                if (*heard < m_join.joinAt)
                    return;
                pause = true;
            } else if (!RanOutFor(*heard, kLateJoin)) {
                // Not there yet: given up once the sound has run out for a while.
                return;
            }
            m_join.dropped = m_join.endReported = true;
            m_ranOutSince.reset();
            if (m_seekQueued || m_stopQueued)
                return;
            report.kind = PipelineReport::Kind::Ended;
            report.generation = m_generation;
        }
    }
    if (report.kind == PipelineReport::Kind::NextStarted) {
        gint64 length = 0;
        m_reportedDuration
            = gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &length) && length > 0
            ? Seconds(length)
            : 0.0;
        report.seconds = m_reportedDuration;
        Report(report);
        return;
    }
    if (pause)
        gst_element_set_state(m_pipeline, GST_STATE_PAUSED);
    Report(report);
}

bool PipelineWorker::RanOutFor(GstClockTime heard, GstClockTime span)
{
    // The clock passed the last buffer at the sink, or stands still there.
    const bool ranOut = heard >= m_join.lastEnd || heard == m_lastHeard;
    m_lastHeard = heard;
    if (!ranOut) {
        m_ranOutSince.reset();
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!m_ranOutSince)
        m_ranOutSince = now;
    return now - *m_ranOutSince >= std::chrono::nanoseconds(span);
}

bool PipelineWorker::ForgetTaken(bool reopen)
{
    std::string current;
    {
        const std::lock_guard lock(m_mutex);
        if (!m_join.hasTaken)
            return false;
        current = m_join.current;
    }
    // Streaming ends first: until then playbin may ask for a next file again.
    if (reopen)
        gst_element_set_state(m_pipeline, GST_STATE_READY);
    {
        const std::lock_guard lock(m_mutex);
        m_join.hasTaken = m_join.atSink = m_join.dropped = m_join.endReported = false;
        m_join.taken.clear();
        m_join.lastEnd = 0;
    }
    m_ranOutSince.reset();
    m_lastHeard = GST_CLOCK_TIME_NONE;
    GError *error = nullptr;
    gchar *uri = gst_filename_to_uri(current.c_str(), &error);
    g_clear_error(&error);
    if (!uri)
        return false;
    g_object_set(m_pipeline, "uri", uri, nullptr);
    g_free(uri);
    if (!reopen)
        return false;
    m_prerolled = false;
    if (gst_element_set_state(m_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_ASYNC)
        WaitFor([this] { return m_prerolled; }, kSeekSettleMs, true);
    return true;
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
