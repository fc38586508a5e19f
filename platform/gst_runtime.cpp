// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gst_runtime.h"

#include "platform/logging.h"

#include <gst/gst.h>
#include <mutex>

namespace zelo::gst {

namespace {

// Both decoders come at the same rank, so decodebin's choice between them would be
// arbitrary; lift mpg123 just above libav.
void PreferMpg123()
{
    GstRegistry *registry = gst_registry_get();
    GstPluginFeature *mpg123 = gst_registry_lookup_feature(registry, "mpg123audiodec");
    GstPluginFeature *libav = gst_registry_lookup_feature(registry, "avdec_mp3");
    if (mpg123 && libav) {
        const guint libavRank = gst_plugin_feature_get_rank(libav);
        if (gst_plugin_feature_get_rank(mpg123) <= libavRank)
            gst_plugin_feature_set_rank(mpg123, libavRank + 1);
    }
    if (mpg123)
        gst_object_unref(mpg123);
    if (libav)
        gst_object_unref(libav);
}

} // namespace

bool EnsureInitialised()
{
    static std::once_flag once;
    static bool initialised = false;
    std::call_once(once, [] {
        GError *error = nullptr;
        initialised = gst_init_check(nullptr, nullptr, &error);
        if (!initialised)
            qCWarning(lcEngine, "GStreamer could not be initialised, so nothing can play: %s",
                error != nullptr ? error->message : "no reason given");
        g_clear_error(&error);
        if (initialised)
            PreferMpg123();
    });
    return initialised;
}

} // namespace zelo::gst
