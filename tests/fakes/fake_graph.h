// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media_graph.h"

#include <QSet>
#include <QStringList>
#include <memory>
#include <vector>

// A graph that records every call. The factory hands out FakeGraphs and keeps them, so a
// test can look at any graph the player made and drive its position and failures.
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

    bool RenderFile(const QString &path) override
    {
        record(QStringLiteral("render ") + path);
        rendered = path;
        if (m_failing->contains(path)) {
            error = QStringLiteral("Resource not found.");
            return false;
        }
        return true;
    }
    bool Run() override { return state(QStringLiteral("run")); }
    bool Pause() override { return state(QStringLiteral("pause")); }
    bool Stop() override { return state(QStringLiteral("stop")); }
    bool Failed() override { return failed; }
    [[nodiscard]] QString ErrorText() const override { return error; }

    double Duration() override { return duration; }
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

    // Makes the next Failed() report a failure with this reason.
    void fail(const QString &reason)
    {
        failed = true;
        error = reason;
    }

    QString rendered;
    QString lastState;
    QString error;
    bool failed = false;
    double duration = 0;
    double position = 0;
    double rate = 0;

private:
    bool state(const QString &name)
    {
        record(name);
        lastState = name;
        return true;
    }
    void record(const QString &entry)
    {
        if (m_log)
            m_log->append(entry);
    }

    QStringList *m_log;
    const QSet<QString> *m_failing;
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

    QStringList log;
    QSet<QString> failingPaths;
    double nextDuration = 200.0;
    bool refuse = false;
    std::vector<std::weak_ptr<FakeGraph>> graphs;
};
