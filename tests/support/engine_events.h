// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/gst_graph_factory.h"
#include "platform/media_graph.h"
#include "support/test_audio.h"

#include <QString>

// What a real graph reported. It must outlive the graph it listens to.
struct RecordedEvents final : IMediaEvents
{
    void Rendered(double seconds) override
    {
        rendered = true;
        duration = seconds;
    }
    void DurationChanged(double seconds) override
    {
        duration = seconds;
        ++durationChanges;
    }
    void Failed(const QString &why) override
    {
        ++failures;
        failed = true;
        reason = why;
    }
    void NextStarted(double seconds) override
    {
        ++joins;
        duration = seconds;
    }
    [[nodiscard]] bool settled() const { return rendered || failed; }

    bool rendered = false;
    bool failed = false;
    int failures = 0;
    int durationChanges = 0;
    // How many queued files were heard.
    int joins = 0;
    double duration = 0;
    QString reason;
};

namespace enginetest {

constexpr int kBoundMs = 15000;

// Starts rendering path and lets the event loop run until the graph reports; true when
// it rendered.
inline bool Render(
    IMediaGraph &graph, const QString &path, RecordedEvents &events, int timeoutMs = kBoundMs)
{
    graph.RenderFile(path, events);
    testaudio::WaitFor([&] { return events.settled(); }, timeoutMs);
    return events.rendered && !events.failed;
}

// Lets the event loop run until the engine has carried out every command made so far.
inline bool Settle(IMediaGraph &graph, int timeoutMs = kBoundMs)
{
    return testaudio::WaitFor([&] { return FilgraphManagerFactory::Idle(graph); }, timeoutMs);
}

} // namespace enginetest
