// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gst_graph_factory.h"

#include "common/native_path.h"
#include "platform/gst_filgraph_manager.h"
#include "platform/gst_pipeline_worker.h"
#include "platform/gst_runtime.h"
#include "platform/gst_stuck_pipelines.h"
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

// GStreamer's mpg123 decoder prints a GLib critical ("size > 0" in
// gst_audio_decoder_allocate_output_buffer) on MPEG-2 and MPEG-2.5 audio; libav's decoder
// plays them cleanly. mpg123 keeps MPEG-1, which it prerolls several times faster.
// decodebin's verdicts for a factory it is about to try (GstAutoplugSelectResult).
constexpr gint kAutoplugTry = 0;
constexpr gint kAutoplugSkip = 2;

bool LibavMp3Installed()
{
    static const bool installed = [] {
        GstPluginFeature *feature = gst_registry_lookup_feature(gst_registry_get(), "avdec_mp3");
        if (feature)
            gst_object_unref(feature);
        return feature != nullptr;
    }();
    return installed;
}

// True for caps of MPEG-2 or MPEG-2.5 audio (the parser names the version; their rates
// lie below MPEG-1's 32 kHz).
bool LowSampleRateMpeg(const GstCaps *caps)
{
    if (caps == nullptr || gst_caps_get_size(caps) == 0)
        return false;
    const GstStructure *stream = gst_caps_get_structure(caps, 0);
    gint version = 0;
    if (gst_structure_get_int(stream, "mpegaudioversion", &version))
        return version != 1;
    gint rate = 0;
    return gst_structure_get_int(stream, "rate", &rate) && rate > 0 && rate < 32000;
}

gint OnAutoplugSelect(GstElement *, GstPad *, GstCaps *caps, GstElementFactory *factory, gpointer)
{
    if (g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "mpg123audiodec") == 0
        && LowSampleRateMpeg(caps) && LibavMp3Installed())
        return kAutoplugSkip;
    return kAutoplugTry;
}

// playbin decodes through a uridecodebin of its own, added before it plays.
void OnElementAdded(GstBin *, GstElement *element, gpointer)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (factory != nullptr
        && g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "uridecodebin") == 0)
        g_signal_connect(element, "autoplug-select", G_CALLBACK(OnAutoplugSelect), nullptr);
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
    g_signal_connect(playbin, "element-added", G_CALLBACK(OnElementAdded), nullptr);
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

// The graph of an open refused while earlier files are still stuck opening: nothing is
// started for it, not even a thread. It reports the refusal from the event loop, as any
// graph reports, and does nothing else.
class RefusedGraph final : public QObject, public IMediaGraph
{
public:
    void RenderFile(const QString &, IMediaEvents &events) override
    {
        QMetaObject::invokeMethod(
            this,
            [&events] { events.Failed(QString::fromLatin1(zelo::gst::stuckpipelines::kReason)); },
            Qt::QueuedConnection);
    }
    void Run() override { }
    void Pause() override { }
    void Stop() override { }
    QString OpenDelayReason() override
    {
        return QString::fromLatin1(zelo::gst::stuckpipelines::kReason);
    }
    void QueueNext(const QString &) override { }
    double Duration() override { return 0.0; }
    double CurrentPosition() override { return 0.0; }
    void SetCurrentPosition(double) override { }
    void SetRate(double) override { }
};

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
    if (zelo::gst::stuckpipelines::Full(zelo::gst::stuckpipelines::kGraceMs))
        return std::make_shared<RefusedGraph>();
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
