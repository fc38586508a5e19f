// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gst_graph_factory.h"

#include "platform/gst_filgraph_manager.h"
#include "platform/gst_runtime.h"
#include "platform/logging.h"

#include <gst/gst.h>

namespace {

// The sink described in gst-launch syntax, as a bin with a ghost pad; nullptr when the
// description does not parse cleanly, with the reason in why.
GstElement *MakeSink(const QString &description, QString &why)
{
    GError *error = nullptr;
    GstElement *sink
        = gst_parse_bin_from_description(description.toUtf8().constData(), TRUE, &error);
    if (sink)
        gst_object_ref_sink(sink);
    if (error) {
        why = QString::fromUtf8(error->message);
        g_clear_error(&error);
        if (sink)
            gst_object_unref(sink);
        return nullptr;
    }
    return sink;
}

// The sound server's sink where its plugin is installed (PipeWire serves the same
// protocol). autoaudiosink would quietly fall back to a fake sink when no server answers,
// and the player would then play in silence instead of saying why.
GstElement *DefaultSink()
{
    GstElement *sink = gst_element_factory_make("pulsesink", nullptr);
    if (sink)
        gst_object_ref_sink(sink);
    return sink;
}

} // namespace

FilgraphManagerFactory::FilgraphManagerFactory(QString audioSink)
    : m_audioSink(std::move(audioSink))
{
}

std::shared_ptr<IMediaGraph> FilgraphManagerFactory::CreateGraph()
{
    if (!zelo::gst::EnsureInitialised())
        return nullptr;
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin)
        return nullptr;
    gst_object_ref_sink(playbin);
    gst_util_set_object_arg(G_OBJECT(playbin), "flags", "audio");
    const bool described = !m_audioSink.trimmed().isEmpty();
    QString why;
    GstElement *sink = described ? MakeSink(m_audioSink, why) : DefaultSink();
    if (!sink && described) {
        if (!m_sinkRefusalLogged)
            qCWarning(lcEngine, "The audio sink \"%s\" cannot be made, so nothing can play: %s",
                qUtf8Printable(m_audioSink), qUtf8Printable(why));
        m_sinkRefusalLogged = true;
        gst_object_unref(playbin);
        return nullptr;
    }
    if (!sink && !m_defaultSinkMissingLogged) {
        qCWarning(lcEngine,
            "GStreamer's PulseAudio sink is missing; playing through its default "
            "audio sink");
        m_defaultSinkMissingLogged = true;
    }
    if (sink) {
        g_object_set(playbin, "audio-sink", sink, nullptr);
        gst_object_unref(sink);
    }
    return std::make_shared<FilgraphManager>(playbin);
}
