// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/media_graph.h"

#include <QString>

// Graphs on GStreamer: FilgraphManager, one playbin pipeline per track, audio only.
class FilgraphManagerFactory final : public IGraphFactory
{
public:
    // audioSink: a gst-launch description of the sink ("" for the default audio sink,
    // e.g. "pulsesink device=out0" or "fakesink sync=true" in tests).
    explicit FilgraphManagerFactory(QString audioSink = {});
    std::shared_ptr<IMediaGraph> CreateGraph() override;

private:
    QString m_audioSink;
    // Each of these failures is logged once, not for every track.
    bool m_sinkRefusalLogged = false;
    bool m_defaultSinkMissingLogged = false;
};
