// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <memory>

// The playback engine as the player sees it: one graph per track, driven through two
// interfaces that refer to the same graph. Times are seconds. The player holds the graph
// through shared references (MediaControl, MediaPosition); dropping the last one stops
// playback and frees everything the graph holds. All calls come from the UI thread.

class IMediaControl
{
public:
    virtual ~IMediaControl() = default;

    // Builds the chain that plays the file at path and prerolls it (paused at 0), waiting
    // a bounded time. False when the file cannot be played; ErrorText() then says why.
    [[nodiscard]] virtual bool RenderFile(const QString &path) = 0;
    // Starts sound, or resumes it from where it was paused.
    virtual bool Run() = 0;
    // Halts sound and keeps the position.
    virtual bool Pause() = 0;
    // Ends sound.
    virtual bool Stop() = 0;
    // Reads what the engine reported since the last call (end of stream, errors).
    // True when playback has failed; ErrorText() then holds the reason.
    [[nodiscard]] virtual bool Failed() = 0;
    // The reason of the last failure, in the platform's words.
    [[nodiscard]] virtual QString ErrorText() const = 0;
};

class IMediaPosition
{
public:
    virtual ~IMediaPosition() = default;

    // Length of the rendered track; 0 while unknown. Once known it is remembered.
    [[nodiscard]] virtual double Duration() = 0;
    // Seconds from the start. After the end of the stream, exactly the duration last read.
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
