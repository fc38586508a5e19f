// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media_graph.h"

#include <QSet>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

// A graph that records every call and reports only when the test says so, as the real
// engine reports later from the event loop. The factory hands out FakeGraphs and keeps
// them, so a test can look at any graph the player made and drive its reports, position
// and failures.
class FakeGraph final : public IMediaGraph
{
public:
    explicit FakeGraph(QStringList *log, const QSet<QString> *failing, double duration)
        : duration(duration)
        , m_log(log)
        , m_failing(failing)
    {
    }
    ~FakeGraph() override { record(QStringLiteral("release")); }

    void RenderFile(const QString &path, IMediaEvents &events) override
    {
        record(QStringLiteral("render ") + path);
        rendered = path;
        m_events = &events;
    }
    void Run() override { state(QStringLiteral("run")); }
    void Pause() override { state(QStringLiteral("pause")); }
    void Stop() override { state(QStringLiteral("stop")); }
    QString OpenDelayReason() override { return delayReason; }
    // Not logged: the player queues again on many changes; tests read queued.
    void QueueNext(const QString &path) override { queued = path; }

    double Duration() override { return m_reportedDuration; }
    double CurrentPosition() override { return position; }
    void SetCurrentPosition(double seconds) override
    {
        record(QStringLiteral("seek %1").arg(seconds));
        position = seconds;
    }
    void SetRate(double value) override
    {
        record(QStringLiteral("rate %1").arg(value));
        rate = value;
    }

    // Reports what the file was set up to give: Failed with "Resource not found." for a
    // failing path, else Rendered with the duration. The player may drop this graph in
    // the report; nothing here is touched after it.
    void report()
    {
        if (reported || !m_events)
            return;
        reported = true;
        if (m_failing->contains(rendered)) {
            error = QStringLiteral("Resource not found.");
            m_events->Failed(error);
            return;
        }
        m_reportedDuration = duration;
        m_events->Rendered(duration);
    }
    // Reports a failure with this reason, as a stream that breaks while playing does.
    void fail(const QString &reason)
    {
        reported = true;
        error = reason;
        if (m_events)
            m_events->Failed(reason);
    }
    // The queued file is heard, as the engine reports it at the join: this graph plays it
    // from its start with the given length. False when nothing was queued.
    bool join(double seconds)
    {
        if (queued.isEmpty() || !m_events)
            return false;
        record(QStringLiteral("join ") + queued);
        rendered = std::exchange(queued, QString());
        position = 0;
        duration = m_reportedDuration = seconds;
        m_events->NextStarted(seconds);
        return true;
    }
    // Reports a duration learned while playing.
    void changeDuration(double seconds)
    {
        duration = m_reportedDuration = seconds;
        if (m_events)
            m_events->DurationChanged(seconds);
    }

    QString rendered;
    QString delayReason = QStringLiteral("took too long to open");
    // The file QueueNext named last; emptied when it is heard.
    QString queued;
    QString lastState;
    QString error;
    bool reported = false;
    double duration = 0;
    double position = 0;
    double rate = 0;

private:
    void state(const QString &name)
    {
        record(name);
        lastState = name;
    }
    void record(const QString &entry)
    {
        if (m_log)
            m_log->append(entry);
    }

    QStringList *m_log;
    const QSet<QString> *m_failing;
    IMediaEvents *m_events = nullptr;
    double m_reportedDuration = 0;
};

class FakeGraphFactory final : public IGraphFactory
{
public:
    std::shared_ptr<IMediaGraph> CreateGraph() override
    {
        log.append(QStringLiteral("create"));
        if (refuse)
            return nullptr;
        auto graph = std::make_shared<FakeGraph>(&log, &failingPaths, nextDuration);
        graphs.push_back(graph);
        return graph;
    }

    // The graph made last, while the player still holds it; nullptr otherwise.
    [[nodiscard]] std::shared_ptr<FakeGraph> current() const
    {
        return graphs.empty() ? nullptr : graphs.back().lock();
    }

    // Lets the graph the player holds report, and the ones the player starts because of
    // that report (an advance past a file that fails), until one is left waiting for
    // nothing: as if the event loop had run until the engine was done.
    void settle()
    {
        for (std::shared_ptr<FakeGraph> graph = current();
             graph && !graph->reported && !graph->rendered.isEmpty(); graph = current())
            graph->report();
    }

    QStringList log;
    QSet<QString> failingPaths;
    double nextDuration = 200.0;
    bool refuse = false;
    std::vector<std::weak_ptr<FakeGraph>> graphs;
};
