// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media_graph.h"

#include <QString>

namespace zelo::gst {
class PipelineWorker;
} // namespace zelo::gst

// Graphs on GStreamer: FilgraphManager, one playbin pipeline per track, audio only.
class FilgraphManagerFactory final : public IGraphFactory
{
public:
    // audioSink: a gst-launch description of the sink ("" for the default audio sink,
    // e.g. "pulsesink device=out0" or "fakesink sync=true" in tests).
    explicit FilgraphManagerFactory(QString audioSink = {});
    ~FilgraphManagerFactory() override;
    FilgraphManagerFactory(const FilgraphManagerFactory &) = delete;
    FilgraphManagerFactory &operator=(const FilgraphManagerFactory &) = delete;
    std::shared_ptr<IMediaGraph> CreateGraph() override;

    // Starts loading GStreamer and opening path (absolute) on a thread of its own, at once,
    // for the first graph: the file the player is about to play, so that its opening and
    // prerolling overlap with the making of the windows. The next graph made takes that
    // work on when it is given the same path, and starts afresh with any other. May be
    // called before the application object exists; nothing is reported meanwhile.
    void Prepare(const QString &path);
    // Gives up a prepared opening that no graph took on (the start-up played nothing).
    void DropPrepared();

    // Starts loading GStreamer (its plugin registry) on a thread of its own and returns at
    // once; a graph made meanwhile builds its pipeline on its own thread, so that nothing
    // waits for the load. Without it the first graph loads GStreamer itself.
    static void LoadInBackground();
    // True when graph is one of these and has carried out every command made so far.
    [[nodiscard]] static bool Idle(const IMediaGraph &graph);
    // The name of the decoder GStreamer picks for MPEG-1 layer III audio.
    [[nodiscard]] static QString Mp3Decoder();

private:
    QString m_audioSink;
    std::shared_ptr<zelo::gst::PipelineWorker> m_prepared;
    QString m_preparedPath;
    // Each of these failures is logged once, not for every track.
    bool m_sinkRefusalLogged = false;
    bool m_defaultSinkMissingLogged = false;
};
