// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gst_runtime.h"

#include "common/startup_trace.h"
#include "platform/logging.h"

#include <atomic>
#include <gst/gst.h>
#include <mutex>
#include <system_error>
#include <thread>

namespace zelo::gst {

namespace {

// Both decoders come at the same rank, so decodebin's choice between them would be
// arbitrary; lift mpg123 just above libav.
void PreferMpg123()
{
    // The registry is borrowed and never released here, whereas each lookup returns a reference of
    // its own, or null when that decoder is not installed; hence the separate releases below.
    GstRegistry *registry = gst_registry_get();
    GstPluginFeature *mpg123 = gst_registry_lookup_feature(registry, "mpg123audiodec");
    GstPluginFeature *libav = gst_registry_lookup_feature(registry, "avdec_mp3");
    if (mpg123 && libav) {
        const guint libavRank = gst_plugin_feature_get_rank(libav);
        // With both at rank 128, mpg123 moves to 129; one that already ranks higher keeps its
        // rank.
        if (gst_plugin_feature_get_rank(mpg123) <= libavRank)
            gst_plugin_feature_set_rank(mpg123, libavRank + 1);
    }
    if (mpg123)
        gst_object_unref(mpg123);
    if (libav)
        gst_object_unref(libav);
}

// Atomic because State() reads it without waiting on the once_flag.
std::atomic<Readiness> g_readiness { Readiness::NotStarted };

} // namespace

bool EnsureInitialised()
{
    static std::once_flag once;
    static bool initialised = false;
    // Callers that arrive during the first run block here until it ends, so the plain bool is
    // settled before anyone returns it. A failure is final: later calls return false without
    // another attempt.
    std::call_once(once, [] {
        GError *error = nullptr;
        initialised = gst_init_check(nullptr, nullptr, &error);
        if (!initialised)
            qCWarning(lcEngine, "GStreamer could not be initialised, so nothing can play: %s",
                error != nullptr ? error->message : "no reason given");
        g_clear_error(&error);
        // Ranks can change only once the registry is loaded, and must change before Ready is
        // published below.
        if (initialised)
            PreferMpg123();
        zelo::trace::Mark("GStreamer ready");
        g_readiness = initialised ? Readiness::Ready : Readiness::Failed;
    });
    return initialised;
}

Readiness State()
{
    return g_readiness;
}

std::string Mp3Decoder()
{
    if (!EnsureInitialised())
        return {};
    GList *decoders = gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_MARGINAL);
    GstCaps *mp3 = gst_caps_from_string("audio/mpeg, mpegversion=(int)1, layer=(int)3");
    GList *takers = gst_element_factory_list_filter(decoders, mp3, GST_PAD_SINK, FALSE);
    // Puts the highest rank first, so the head of the list is the answer.
    takers = g_list_sort(takers, gst_plugin_feature_rank_compare_func);
    std::string name;
    if (takers)
        name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(takers->data));
    gst_plugin_feature_list_free(takers);
    gst_plugin_feature_list_free(decoders);
    gst_caps_unref(mp3);
    return name;
}

void ClaimInitialisation()
{
    Readiness expected = Readiness::NotStarted;
    // Moves only NotStarted to Starting; a claim that comes after Ready or Failed leaves that
    // result standing.
    g_readiness.compare_exchange_strong(expected, Readiness::Starting);
}

void InitialiseInBackground()
{
    // Claimed before the thread exists, so State() already reads Starting when this returns.
    ClaimInitialisation();
    try {
        std::thread([] { (void)EnsureInitialised(); }).detach();
    } catch (const std::system_error &) {
        // The first graph initialises it instead.
    }
}

} // namespace zelo::gst
