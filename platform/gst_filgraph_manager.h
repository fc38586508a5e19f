// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media_graph.h"

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <gst/gst.h>

namespace zelo::gst {
class PipelineWorker;
struct PipelineReport;
} // namespace zelo::gst

// One track's graph: a playbin pipeline, audio only, owned by a worker thread that makes
// every call that can block (see gst_pipeline_worker.h). This side lives on the UI thread:
// it posts the player's commands to the worker, keeps what the player reads (position,
// duration, the end of the stream) and hands the worker's reports on as IMediaEvents.
// Dropping the graph releases the worker without waiting for it.
class FilgraphManager final : public QObject, public IMediaGraph
{
public:
    // build makes the playbin pipeline with its audio sink; it runs on the worker's
    // thread, so that even the first graph never waits for GStreamer to load. prepared, if
    // given, is a worker that already opens preparedPath (started before the window
    // toolkit, see FilgraphManagerFactory::Prepare): RenderFile of that path takes it on;
    // any other path gets a worker of its own made with build.
    explicit FilgraphManager(std::function<GstElement *()> build,
        std::shared_ptr<zelo::gst::PipelineWorker> prepared = {}, QString preparedPath = {});
    ~FilgraphManager() override;
    FilgraphManager(const FilgraphManager &) = delete;
    FilgraphManager &operator=(const FilgraphManager &) = delete;

    void RenderFile(const QString &path, IMediaEvents &events) override;
    void Run() override;
    void Pause() override;
    void Stop() override;
    QString OpenDelayReason() override;
    void QueueNext(const QString &path) override;

    double Duration() override;
    double CurrentPosition() override;
    void SetCurrentPosition(double seconds) override;
    void SetRate(double rate) override;

    // True when the engine has carried out every command made so far (tests wait for it
    // before they read where a seek landed).
    [[nodiscard]] bool Idle() const;

private:
    // Reports of the worker of this serial reach Receive.
    void Listen(std::uint64_t serial);
    void Receive(const zelo::gst::PipelineReport &report);
    // The pipeline can be asked for its position without meeting a change under way.
    [[nodiscard]] bool Settled() const;

    std::function<GstElement *()> m_build;
    std::shared_ptr<zelo::gst::PipelineWorker> m_worker;
    // Counts the workers, so that a report of a worker given up is not taken for ours.
    std::uint64_t m_workerSerial = 0;
    // The file the prepared worker opens, until RenderFile.
    QString m_preparedPath;
    IMediaEvents *m_events = nullptr;
    QString m_failure;
    bool m_rendered = false;
    bool m_failed = false;
    bool m_ended = false;
    bool m_paused = false;
    bool m_stopped = false;
    double m_duration = 0.0;
    double m_lastPosition = 0.0;
    double m_rate = 1.0;
    // Numbers the seeks and stops, so that an end of stream from before one is ignored.
    std::uint64_t m_generation = 0;
    // The target of the seek under way, read as the position until it has settled.
    std::optional<double> m_seekTarget;
    // The position read first after a pause, returned until playback moves again.
    std::optional<double> m_pausedAt;
};
