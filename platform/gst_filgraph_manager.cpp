// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gst_filgraph_manager.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <gst/gst.h>

namespace {

// Opening a local file takes milliseconds; the bound only keeps a broken sink or source
// from freezing the player.
constexpr int kPrerollTimeoutMs = 5000;
constexpr int kSeekTimeoutMs = 2000;
// A refused state change posts its reason at once; this is only a margin for it.
constexpr int kRefusalGraceMs = 500;
// Before the end of the stream the position stays this far below the duration, so that
// only the end itself reads as equal to it.
constexpr double kBeforeEnd = 1e-6;
// Keeps a seek target inside what nanoseconds in 64 bits can hold.
constexpr double kLongestSeek = 1e9;

double Seconds(gint64 nanoseconds)
{
    return static_cast<double>(nanoseconds) / static_cast<double>(GST_SECOND);
}

} // namespace

FilgraphManager::FilgraphManager(GstElement *playbin)
    : m_pipeline(playbin)
    , m_bus(gst_element_get_bus(playbin))
{
}

FilgraphManager::~FilgraphManager()
{
    Release();
    gst_object_unref(m_bus);
    gst_object_unref(m_pipeline);
}

bool FilgraphManager::RenderFile(const QString &path)
{
    Release();
    m_rendered = m_prerolled = m_ended = m_failed = m_paused = m_stopped = false;
    m_duration = m_lastPosition = 0.0;
    m_durationStale = false;
    m_pausedAt.reset();
    m_errorText.clear();

    if (path.isEmpty()) {
        Fail(QStringLiteral("No file name was given."));
        return false;
    }
    GError *error = nullptr;
    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), &error);
    if (!uri) {
        Fail(error ? QString::fromUtf8(error->message) : QStringLiteral("Invalid file name."));
        g_clear_error(&error);
        return false;
    }
    g_object_set(m_pipeline, "uri", uri, nullptr);
    g_free(uri);

    bool ready = false;
    switch (gst_element_set_state(m_pipeline, GST_STATE_PAUSED)) {
    case GST_STATE_CHANGE_FAILURE:
        ReadBusUntil(m_failed, kRefusalGraceMs, false);
        break;
    case GST_STATE_CHANGE_ASYNC:
        ready = ReadBusUntil(m_prerolled, kPrerollTimeoutMs, false);
        if (!ready && !m_failed)
            Fail(QStringLiteral("The file took too long to open."));
        break;
    default:
        ready = true;
        break;
    }
    if (!ready || m_failed) {
        if (!m_failed)
            Fail(QStringLiteral("The file could not be opened."));
        Release();
        return false;
    }
    m_rendered = true;
    (void)Duration();
    if (m_rate != 1.0)
        Seek(0.0);
    return true;
}

bool FilgraphManager::Run()
{
    if (!Usable())
        return false;
    m_paused = m_stopped = false;
    m_pausedAt.reset();
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        ReadBusUntil(m_failed, kRefusalGraceMs, false);
        if (!m_failed)
            Fail(QStringLiteral("Playback could not start."));
        return false;
    }
    return true;
}

bool FilgraphManager::Pause()
{
    if (!Usable())
        return false;
    if (!m_paused)
        m_pausedAt.reset();
    m_paused = true;
    m_stopped = false;
    return gst_element_set_state(m_pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

bool FilgraphManager::Stop()
{
    if (!m_rendered)
        return true;
    m_stopped = true;
    m_ended = m_paused = false;
    m_pausedAt.reset();
    m_lastPosition = 0.0;
    return gst_element_set_state(m_pipeline, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
}

bool FilgraphManager::Failed()
{
    ReadBus();
    return m_failed;
}

QString FilgraphManager::ErrorText() const
{
    return m_errorText;
}

double FilgraphManager::Duration()
{
    ReadBus();
    if (Usable() && !m_ended && !m_stopped && (m_duration <= 0.0 || m_durationStale)) {
        gint64 length = 0;
        if (gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &length) && length > 0) {
            m_duration = Seconds(length);
            m_durationStale = false;
        }
    }
    return m_duration;
}

double FilgraphManager::CurrentPosition()
{
    ReadBus();
    if (m_ended)
        return m_duration;
    if (!Usable() || m_stopped)
        return m_lastPosition;
    if (m_paused && m_pausedAt)
        return *m_pausedAt;
    gint64 position = 0;
    if (gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &position) && position >= 0)
        m_lastPosition = Seconds(position);
    double seconds = m_lastPosition;
    if (m_duration > 0.0 && seconds >= m_duration)
        seconds = std::max(0.0, m_duration - kBeforeEnd);
    if (m_paused)
        m_pausedAt = seconds;
    return seconds;
}

void FilgraphManager::SetCurrentPosition(double seconds)
{
    Seek(seconds);
}

void FilgraphManager::SetRate(double rate)
{
    if (!std::isfinite(rate) || rate <= 0.0 || rate == m_rate)
        return;
    m_rate = rate;
    if (Usable() && !m_stopped)
        Seek(CurrentPosition());
}

void FilgraphManager::ReadBus()
{
    while (GstMessage *message = gst_bus_pop(m_bus)) {
        Handle(message, false);
        gst_message_unref(message);
    }
}

void FilgraphManager::Handle(GstMessage *message, bool staleEos)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const QString text = error ? QString::fromUtf8(error->message) : QString();
        g_clear_error(&error);
        Fail(text.isEmpty() ? QStringLiteral("Playback failed.") : text);
        break;
    }
    case GST_MESSAGE_EOS:
        if (!staleEos && m_rendered) {
            m_ended = true;
            // The end must read as exactly the duration, so pin one down now if none was
            // ever known.
            if (m_duration <= 0.0) {
                gint64 value = 0;
                const bool known
                    = (gst_element_query_duration(m_pipeline, GST_FORMAT_TIME, &value) != 0
                          && value > 0)
                    || (gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &value) != 0
                        && value > 0);
                m_duration = known ? Seconds(value) : m_lastPosition;
            }
        }
        break;
    case GST_MESSAGE_ASYNC_DONE:
        if (GST_MESSAGE_SRC(message) == GST_OBJECT(m_pipeline))
            m_prerolled = true;
        break;
    case GST_MESSAGE_DURATION_CHANGED:
        m_durationStale = true;
        break;
    default:
        break;
    }
}

bool FilgraphManager::ReadBusUntil(const bool &done, int timeoutMs, bool staleEos)
{
    const gint64 deadline = g_get_monotonic_time() + gint64 { timeoutMs } * 1000;
    while (!done && !m_failed) {
        const gint64 remaining = deadline - g_get_monotonic_time();
        if (remaining <= 0)
            return false;
        GstMessage *message = gst_bus_timed_pop(m_bus, remaining * GST_USECOND);
        if (!message)
            return false;
        Handle(message, staleEos);
        gst_message_unref(message);
    }
    return done;
}

bool FilgraphManager::Seek(double seconds)
{
    if (!Usable() || m_stopped)
        return false;
    if (!(seconds > 0.0))
        seconds = 0.0;
    seconds = std::min(seconds, kLongestSeek);
    ReadBus();
    m_prerolled = false;
    const auto target
        = static_cast<gint64>(std::llround(seconds * static_cast<double>(GST_SECOND)));
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek(m_pipeline, m_rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, target,
            GST_SEEK_TYPE_NONE, static_cast<gint64>(GST_CLOCK_TIME_NONE)))
        return false;
    m_ended = false;
    m_pausedAt.reset();
    m_lastPosition = seconds;
    // Until the pipeline has prerolled at the new place, the position still reads the old
    // one and an end of stream on the bus belongs to the old place.
    ReadBusUntil(m_prerolled, kSeekTimeoutMs, true);
    return true;
}

void FilgraphManager::Fail(const QString &reason)
{
    if (m_failed)
        return;
    m_failed = true;
    m_errorText = reason;
}

void FilgraphManager::Release()
{
    gst_element_set_state(m_pipeline, GST_STATE_NULL);
    while (GstMessage *message = gst_bus_pop(m_bus))
        gst_message_unref(message);
    m_prerolled = false;
}
