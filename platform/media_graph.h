// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

// The playback engine as the player sees it: one graph per track, driven through two
// interfaces that refer to the same graph. Times are seconds.
//
// Lifecycle of one graph:
// - The player asks the factory for a new graph and holds it through shared references
//   (MediaControl, MediaPosition). Dropping the last reference releases the graph at once:
//   the engine stops and frees it in the background, and nothing is reported after that.
// - RenderFile starts opening the file and returns at once. Later the graph reports
//   through the IMediaEvents it was given: Rendered when the file is open and prerolled,
//   or Failed with a short reason in the user's words. No graph reports within a call
//   into it; reports arrive from the UI thread's event loop.
// - Run, Pause, Stop, seeks and rate changes may be called at any time after RenderFile
//   and return at once. They take effect in the order they were made, after the file has
//   opened; while several seeks wait, only the newest target is carried out.
// - A graph that never reports (a file on a dead mount) is abandoned by dropping it: its
//   work may be stuck on a thread of its own, which nobody ever waits for.
// - A failure while playing (decoder error, file gone, sound server gone) is reported
//   through Failed as well; after it the graph does nothing more.
// - QueueNext names the file that follows the current one in the same graph, without a
//   gap. When its first sound is heard the graph reports NextStarted and from then on
//   plays, reads and seeks that file as if it had been rendered. A file that cannot
//   follow (it fails, is missing, is late, or the queue changed after the engine took it
//   in) is never heard: the current file ends as if nothing had been queued.
// All calls come from the UI thread and never wait for the engine.

// What a graph tells the player, on the UI thread, while the player holds it.
class IMediaEvents
{
public:
    virtual ~IMediaEvents() = default;
    // The file is open and paused at its start. duration is 0 while the stream does not
    // say (a VBR file without a header); DurationChanged follows once it is known.
    virtual void Rendered(double duration) = 0;
    // The duration became known or changed. After the end of the stream the position
    // reads exactly the duration reported last.
    virtual void DurationChanged(double duration) = 0;
    // The file cannot be played, or playback failed: reason names the cause in a few
    // words ("not found", "not an audio file", ...), without the file's name.
    virtual void Failed(const QString &reason) = 0;
    // The file queued last is heard now: the position counts from its start, duration as
    // for Rendered.
    virtual void NextStarted(double duration) = 0;
};

class IMediaControl
{
public:
    virtual ~IMediaControl() = default;

    // Starts opening the file at path into the graph and prerolling it (paused at 0);
    // the outcome is reported to events, which must outlive the graph.
    virtual void RenderFile(const QString &path, IMediaEvents &events) = 0;
    // Starts sound, or resumes it from where it was paused.
    virtual void Run() = 0;
    // Halts sound and keeps the position.
    virtual void Pause() = 0;
    // Ends sound; a later Run plays from the start.
    virtual void Stop() = 0;
    // Why the file has not opened yet, in the words of Failed, for a player that stops
    // waiting: "the sound server does not answer" while the open waits on the sound
    // server rather than on the file, else "took too long to open".
    [[nodiscard]] virtual QString OpenDelayReason() = 0;
    // The file at path plays on right after the current one (see above); empty: nothing
    // follows. Replaces the file queued before.
    virtual void QueueNext(const QString &path) = 0;
};

class IMediaPosition
{
public:
    virtual ~IMediaPosition() = default;

    // The duration reported last through Rendered or DurationChanged; 0 before that.
    [[nodiscard]] virtual double Duration() = 0;
    // Seconds from the start, read without waiting: while a seek is under way, its
    // target; after the end of the stream, exactly the duration reported last.
    [[nodiscard]] virtual double CurrentPosition() = 0;
    // Seeks accurately to the given second.
    virtual void SetCurrentPosition(double seconds) = 0;
    // Playback speed, 1 for normal.
    virtual void SetRate(double rate) = 0;
};

// One graph offering both interfaces.
class IMediaGraph : public IMediaControl, public IMediaPosition
{
};

// Makes new, empty graphs. Owned by the application, shared with the player.
class IGraphFactory
{
public:
    virtual ~IGraphFactory() = default;
    // A new graph of its own, or nullptr when none can be created.
    [[nodiscard]] virtual std::shared_ptr<IMediaGraph> CreateGraph() = 0;
};
