// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <gst/gst.h>

namespace zelo::gst {

// What the worker tells its owner, from the worker's own thread.
struct PipelineReport
{
    enum class Kind
    {
        Rendered, // the file is open and prerolled; seconds: its duration, 0 if unknown
        DurationChanged, // seconds: the new duration
        Ended, // the stream played to its end
        Failed, // reason: why, in the user's words
        NextStarted, // the queued file is heard now; seconds: its duration, 0 if unknown
    };
    Kind kind = Kind::Failed;
    double seconds = 0.0;
    std::string reason;
    // Ended: the position generation (see Seek and Stop) the end belongs to.
    std::uint64_t generation = 0;
};

// A thread of its own that owns one playbin pipeline and makes every call that may block
// on it: the change to PAUSED (where the source opens the file, which can hang on a dead
// mount), prerolling, playing, pausing, seeking and the final release. Its owner, on the
// UI thread, posts commands, which return at once and run in order, and receives reports
// through a callback. The pipeline's bus is read by the worker as messages come.
//
// Release() ends the reports and lets the thread free the pipeline once the command under
// way returns. If that call never returns, the thread and its pipeline are simply left
// behind: nothing ever joins or waits for the thread, not even at exit.
class PipelineWorker
{
public:
    using Reporter = std::function<void(const PipelineReport &)>;
    // Makes the playbin pipeline with its audio sink (nullptr when it cannot), on the
    // worker's thread, before any command runs.
    using Builder = std::function<GstElement *()>;

    // Starts the thread, which builds the pipeline and owns it from then on. Without a
    // reporter the reports are kept until SetReporter.
    static std::shared_ptr<PipelineWorker> Start(Builder build, Reporter reporter);
    // Hands the reports kept so far, in order, and every later one to reporter.
    void SetReporter(Reporter reporter);
    ~PipelineWorker();
    PipelineWorker(const PipelineWorker &) = delete;
    PipelineWorker &operator=(const PipelineWorker &) = delete;

    // Opens the file at path (bytes as the file system names it) and prerolls it; reports
    // Rendered or Failed.
    void Open(std::string path);
    void Play();
    void Pause();
    // Back to the start, no sound (READY). generation: as for Seek.
    void Stop(std::uint64_t generation);
    // An accurate flushing seek at the current rate. While one seek waits, a newer target
    // replaces it. generation numbers the owner's idea of the position: an end of stream
    // reached before the newest seek or stop belongs to an older generation.
    void Seek(double seconds, std::uint64_t generation);
    // New playback speed, applied by a seek to where playback stands.
    void SetRate(double rate);
    // No report after this; the thread frees the pipeline and ends. Returns at once.
    void Release();
    // The file at path (bytes as the file system names it) follows the current stream in
    // the same pipeline, taken by playbin's about-to-finish on a streaming thread; empty:
    // nothing follows. Reports NextStarted once its first sound is heard. A file taken
    // and then replaced, failing, or not there when the current sound ends is dropped
    // before the sink: the current stream reports Ended where its sound ends.
    void QueueNext(std::string path);
    // While the file taken next has reached the sink but is not heard yet, the position
    // of the sound heard (the pipeline reads the new stream's by then); else nothing.
    [[nodiscard]] std::optional<double> PositionBeforeJoin() const;

    // True while no command waits or runs, so the pipeline sits in a settled state and a
    // query from another thread cannot meet a state change under way.
    [[nodiscard]] bool Idle() const;
    // For queries while Idle(); valid until Release().
    [[nodiscard]] GstElement *Pipeline() const { return m_pipeline; }
    // True while the open waits for the audio sink to reach the sound server.
    [[nodiscard]] bool AwaitsSoundServer() const { return m_awaitingSoundServer; }

    // Called by the bus, on the thread that posts a message: keeps the messages the worker
    // acts on for its own thread.
    void Enqueue(GstMessage *message);
    // Streaming threads: playbin asks for the next URI; an event or buffer reaches the sink.
    void TakeNext();
    GstPadProbeReturn AtSink(GstPadProbeInfo *info);

private:
    enum class Command
    {
        Open,
        Play,
        Pause,
        Stop,
        Seek,
        Release,
    };

    PipelineWorker(Builder build, Reporter reporter);
    void Build();
    void Post(Command command);
    void Run();
    void Execute(Command command);
    void DoOpen();
    void DoSeek();
    bool ChangeState(int state);
    // Handles messages as they come until done() holds, the worker is released or a
    // failure was reported; timeoutMs < 0 waits without bound. Returns done().
    bool WaitFor(const std::function<bool()> &done, int timeoutMs, bool staleEnd);
    void Handle(GstMessage *message, bool staleEnd);
    void ReportDuration(bool atEnd);
    // Worker thread, while a queued file is taken: reports the join once it is heard, or
    // the end of the current sound when the file cannot follow.
    void CheckJoin();
    // m_mutex held, on a streaming thread: notes where streams begin and drops a given-up one.
    GstPadProbeReturn EventAtSink(GstEvent *event);
    // m_mutex held: true once the sound at the sink has run out for span.
    bool RanOutFor(GstClockTime heard, GstClockTime span);
    // Puts playbin back on the stream heard when it has moved on to a taken file (a seek
    // or stop before the join was heard); the queued file stays queued. reopen: opens
    // that stream again, paused; returns whether it did.
    bool ForgetTaken(bool reopen);
    // A taken file waits to be heard or given up; m_mutex held.
    [[nodiscard]] bool JoinPending() const;
    // The running time of the sound heard now; nullopt without a running clock.
    [[nodiscard]] std::optional<GstClockTime> HeardRunningTime() const;
    void Report(const PipelineReport &report);
    void Fail(const std::string &reason);
    void Teardown();

    Builder m_build;
    // Set on the worker's thread before its first report.
    GstElement *m_pipeline = nullptr;
    GstBus *m_bus = nullptr;
    GstElement *m_sink = nullptr;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Command> m_commands;
    std::deque<GstMessage *> m_messages;
    std::string m_path;
    std::optional<double> m_seekTarget;
    bool m_seekQueued = false;
    bool m_stopQueued = false;
    double m_rate = 1.0;
    std::uint64_t m_generation = 0;
    std::atomic<int> m_outstanding { 0 };

    // The file that follows, under m_mutex; written by the owner, the streaming threads and
    // the worker.
    struct Join
    {
        std::string queued;
        // The file heard now, and the one playbin took at about-to-finish.
        std::string current;
        std::string taken;
        bool hasTaken = false;
        // The taken stream reached the sink.
        bool atSink = false;
        // The taken stream is given up: nothing of it reaches the sink.
        bool dropped = false;
        bool endReported = false;
        GstSegment segment {};
        // While atSink: the segment of the stream still heard.
        GstSegment heardSegment {};
        // Running times: where the last buffer at the sink ends; where the taken stream starts.
        GstClockTime lastEnd = 0;
        GstClockTime joinAt = 0;
    };
    Join m_join;
    std::atomic<bool> m_released { false };
    std::atomic<bool> m_awaitingSoundServer { false };
    // When Release() was called, for the count of pipelines that may be stuck.
    std::chrono::steady_clock::time_point m_releasedAt;

    std::mutex m_reportMutex;
    Reporter m_reporter;
    // Reports made while there is no reporter yet; dropped by Release().
    std::deque<PipelineReport> m_keptReports;
    bool m_keepReports = false;

    // Worker thread only.
    bool m_rendered = false;
    bool m_prerolled = false;
    bool m_playing = false;
    bool m_failed = false;
    double m_reportedDuration = 0.0;
    // Since when the sound heard has caught up with the last buffer while a taken file has
    // not reached the sink.
    std::optional<std::chrono::steady_clock::time_point> m_ranOutSince;
    GstClockTime m_lastHeard = GST_CLOCK_TIME_NONE;
};

} // namespace zelo::gst
