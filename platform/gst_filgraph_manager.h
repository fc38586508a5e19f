// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media_graph.h"

#include <QString>
#include <gst/gst.h>
#include <optional>

// One track's graph: a playbin pipeline, audio only, driven from the calling thread. The
// pipeline's bus is read whenever the player asks something, so end of stream and errors
// arrive without a thread or main loop of our own. Dropping the graph sets the pipeline
// to NULL before it is freed.
class FilgraphManager final : public IMediaGraph
{
public:
    // Takes over the reference to playbin, which already has its audio sink.
    explicit FilgraphManager(GstElement *playbin);
    ~FilgraphManager() override;
    FilgraphManager(const FilgraphManager &) = delete;
    FilgraphManager &operator=(const FilgraphManager &) = delete;

    bool RenderFile(const QString &path) override;
    bool Run() override;
    bool Pause() override;
    bool Stop() override;
    bool Failed() override;
    [[nodiscard]] QString ErrorText() const override;

    double Duration() override;
    double CurrentPosition() override;
    void SetCurrentPosition(double seconds) override;
    void SetRate(double rate) override;

private:
    // Handles every message already waiting on the bus, without blocking.
    void ReadBus();
    // While a flushing seek settles, an end of stream from before it is stale.
    void Handle(GstMessage *message, bool staleEos);
    // Reads the bus until done is set (by Handle), an error came or timeoutMs passed;
    // returns done.
    bool ReadBusUntil(const bool &done, int timeoutMs, bool staleEos);
    bool Seek(double seconds);
    void Fail(const QString &reason);
    void Release();
    [[nodiscard]] bool Usable() const { return m_pipeline && m_rendered && !m_failed; }

    GstElement *m_pipeline = nullptr;
    GstBus *m_bus = nullptr;
    bool m_rendered = false;
    bool m_prerolled = false;
    bool m_ended = false;
    bool m_failed = false;
    bool m_paused = false;
    bool m_stopped = false;
    // A duration-changed message came since the duration was last read.
    bool m_durationStale = false;
    double m_duration = 0.0;
    double m_lastPosition = 0.0;
    double m_rate = 1.0;
    // The position read first after a pause, returned until playback moves again.
    std::optional<double> m_pausedAt;
    QString m_errorText;
};
