// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gst_graph_factory.h"

#include "common/native_path.h"
#include "platform/gst_filgraph_manager.h"
#include "platform/gst_pipeline_worker.h"
#include "platform/gst_runtime.h"
#include "platform/logging.h"

#include <gst/gst.h>

namespace {

// How much sound the PulseAudio sink keeps ahead, and in how large pieces it hands it to the
// server. GStreamer's defaults (200 ms in 10 ms pieces) wake the sound threads about 60
// times a second; one second in 50 ms pieces wakes them half as often and costs about half
// the CPU time. Nothing a user hears waits on it: pause corks the stream, stop and seek
// flush it, and playback starts as soon as the first piece is there.
constexpr gint64 kSinkBufferMicroseconds = 1000000;
constexpr gint64 kSinkPieceMicroseconds = 50000;

// Gives every PulseAudio sink in sink (the sink itself or an element of its bin) that
// buffering, unless its description chose its own.
void SetSinkBuffering(GstElement *sink, const QString &description)
{
    if (description.contains(QLatin1String("buffer-time"))
        || description.contains(QLatin1String("latency-time")))
        return;
    const auto apply = [](GstElement *element) {
        GstElementFactory *factory = gst_element_get_factory(element);
        if (factory == nullptr
            || g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "pulsesink")
                != 0)
            return;
        g_object_set(element, "buffer-time", kSinkBufferMicroseconds, "latency-time",
            kSinkPieceMicroseconds, nullptr);
    };
    if (!GST_IS_BIN(sink)) {
        apply(sink);
        return;
    }
    GstIterator *elements = gst_bin_iterate_recurse(GST_BIN(sink));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
        apply(GST_ELEMENT(g_value_get_object(&item)));
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(elements);
}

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

// What making a pipeline ran into, to be logged by the caller.
struct BuildTrouble
{
    // The sink described cannot be made: GStreamer's reason.
    QString refusal;
    bool refused = false;
    // No PulseAudio sink: GStreamer's default sink plays instead.
    bool defaultSinkMissing = false;
};

// A playbin for audio only into the sink described (the sound server's sink when the
// description is empty); nullptr when it cannot be made.
GstElement *BuildPipeline(const QString &audioSink, BuildTrouble &trouble)
{
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    if (!playbin)
        return nullptr;
    gst_object_ref_sink(playbin);
    gst_util_set_object_arg(G_OBJECT(playbin), "flags", "audio");
    const bool described = !audioSink.trimmed().isEmpty();
    GstElement *sink = described ? MakeSink(audioSink, trouble.refusal) : DefaultSink();
    if (!sink && described) {
        trouble.refused = true;
        gst_object_unref(playbin);
        return nullptr;
    }
    trouble.defaultSinkMissing = !sink;
    if (sink)
        SetSinkBuffering(sink, audioSink);
    if (sink) {
        g_object_set(playbin, "audio-sink", sink, nullptr);
        gst_object_unref(sink);
    }
    return playbin;
}

void LogRefusal(const QString &audioSink, const BuildTrouble &trouble)
{
    qCWarning(lcEngine, "The audio sink \"%s\" cannot be made, so nothing can play: %s",
        qUtf8Printable(audioSink), qUtf8Printable(trouble.refusal));
}

void LogDefaultSinkMissing()
{
    qCWarning(
        lcEngine, "GStreamer's PulseAudio sink is missing; playing through its default audio sink");
}

// Makes the pipeline on the worker's thread, after waiting there for GStreamer to load.
std::function<GstElement *()> BuilderOnWorker(const QString &audioSink)
{
    return [audioSink]() -> GstElement * {
        if (!zelo::gst::EnsureInitialised())
            return nullptr;
        BuildTrouble trouble;
        GstElement *playbin = BuildPipeline(audioSink, trouble);
        if (trouble.refused)
            LogRefusal(audioSink, trouble);
        if (trouble.defaultSinkMissing)
            LogDefaultSinkMissing();
        return playbin;
    };
}

} // namespace

FilgraphManagerFactory::FilgraphManagerFactory(QString audioSink)
    : m_audioSink(std::move(audioSink))
{
}

FilgraphManagerFactory::~FilgraphManagerFactory()
{
    DropPrepared();
}

void FilgraphManagerFactory::Prepare(const QString &path)
{
    DropPrepared();
    // This worker's thread loads GStreamer itself; nobody else needs to start it.
    zelo::gst::ClaimInitialisation();
    m_prepared = zelo::gst::PipelineWorker::Start(BuilderOnWorker(m_audioSink), nullptr);
    m_prepared->Open(modCommon::NativeBytesFromPath(path).toStdString());
    m_preparedPath = path;
}

void FilgraphManagerFactory::DropPrepared()
{
    if (m_prepared)
        m_prepared->Release();
    m_prepared.reset();
    m_preparedPath.clear();
}

std::shared_ptr<IMediaGraph> FilgraphManagerFactory::CreateGraph()
{
    if (m_prepared) {
        auto graph = std::make_shared<FilgraphManager>(
            BuilderOnWorker(m_audioSink), std::move(m_prepared), m_preparedPath);
        m_prepared.reset();
        m_preparedPath.clear();
        return graph;
    }
    // Nobody loads GStreamer yet (a test, a tool): this call does, as nothing else would.
    if (zelo::gst::State() == zelo::gst::Readiness::NotStarted)
        (void)zelo::gst::EnsureInitialised();
    switch (zelo::gst::State()) {
    case zelo::gst::Readiness::Failed:
        return nullptr;
    case zelo::gst::Readiness::Ready: {
        // Making the elements takes no time once GStreamer is up, and a sink that cannot
        // be made means no graph at all.
        BuildTrouble trouble;
        GstElement *playbin = BuildPipeline(m_audioSink, trouble);
        if (trouble.refused && !m_sinkRefusalLogged) {
            LogRefusal(m_audioSink, trouble);
            m_sinkRefusalLogged = true;
        }
        if (trouble.defaultSinkMissing && !m_defaultSinkMissingLogged) {
            LogDefaultSinkMissing();
            m_defaultSinkMissingLogged = true;
        }
        if (!playbin)
            return nullptr;
        return std::make_shared<FilgraphManager>([playbin] { return playbin; });
    }
    case zelo::gst::Readiness::NotStarted:
    case zelo::gst::Readiness::Starting:
        break;
    }
    // GStreamer still loads its plugins on a thread of its own: this graph's thread waits
    // for that, never the caller.
    return std::make_shared<FilgraphManager>(BuilderOnWorker(m_audioSink));
}

void FilgraphManagerFactory::LoadInBackground()
{
    zelo::gst::InitialiseInBackground();
}

bool FilgraphManagerFactory::Idle(const IMediaGraph &graph)
{
    const auto *manager = dynamic_cast<const FilgraphManager *>(&graph);
    return manager != nullptr && manager->Idle();
}

QString FilgraphManagerFactory::Mp3Decoder()
{
    return QString::fromStdString(zelo::gst::Mp3Decoder());
}
