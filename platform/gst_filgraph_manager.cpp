// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gst_filgraph_manager.h"

#include "common/native_path.h"
#include "platform/gst_pipeline_worker.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <gst/gst.h>

namespace {

// Before the end of the stream the position stays this far below the duration, so that
// only the end itself reads as equal to it.
constexpr double kBeforeEnd = 1e-6;
constexpr double kLongestSeek = 1e9;

using zelo::gst::PipelineReport;

} // namespace

FilgraphManager::FilgraphManager(std::function<GstElement *()> build,
    std::shared_ptr<zelo::gst::PipelineWorker> prepared, QString preparedPath)
    : m_build(std::move(build))
    , m_worker(std::move(prepared))
    , m_preparedPath(std::move(preparedPath))
{
    if (m_worker) {
        Listen(m_workerSerial);
        return;
    }
    m_worker = zelo::gst::PipelineWorker::Start(m_build, nullptr);
    Listen(m_workerSerial);
}

void FilgraphManager::Listen(std::uint64_t serial)
{
    // Reports come from the worker's thread; each is handed to this object's thread as
    // an event, which Qt drops if the object is gone by then. Release() in the destructor
    // ends the reports before this object goes.
    m_worker->SetReporter([this, serial](const PipelineReport &report) {
        QMetaObject::invokeMethod(
            this,
            [this, serial, report] {
                if (serial == m_workerSerial)
                    Receive(report);
            },
            Qt::QueuedConnection);
    });
}

FilgraphManager::~FilgraphManager()
{
    m_worker->Release();
}

void FilgraphManager::RenderFile(const QString &path, IMediaEvents &events)
{
    m_events = &events;
    if (!m_preparedPath.isEmpty()) {
        const bool same = QDir::cleanPath(path) == QDir::cleanPath(m_preparedPath);
        m_preparedPath.clear();
        // The prepared worker opens this very file already.
        if (same)
            return;
        m_worker->Release();
        m_worker = zelo::gst::PipelineWorker::Start(m_build, nullptr);
        Listen(++m_workerSerial);
    }
    if (m_failed) {
        // The graph broke before it was given a file: say so, from the event loop.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // The player may drop this graph in the call: the reason must not live in it.
                const QString reason = m_failure;
                m_events->Failed(reason);
            },
            Qt::QueuedConnection);
        return;
    }
    m_worker->Open(modCommon::NativeBytesFromPath(path).toStdString());
}

void FilgraphManager::Run()
{
    if (m_failed)
        return;
    m_paused = m_stopped = false;
    m_pausedAt.reset();
    m_worker->Play();
}

void FilgraphManager::Pause()
{
    if (m_failed)
        return;
    if (!m_paused)
        m_pausedAt = CurrentPosition();
    m_paused = true;
    m_stopped = false;
    m_worker->Pause();
}

void FilgraphManager::Stop()
{
    if (m_failed)
        return;
    m_stopped = true;
    m_ended = m_paused = false;
    m_pausedAt.reset();
    m_seekTarget.reset();
    m_lastPosition = 0.0;
    m_worker->Stop(++m_generation);
}

QString FilgraphManager::OpenDelayReason()
{
    return m_worker->AwaitsSoundServer() ? QStringLiteral("the sound server does not answer")
                                         : QStringLiteral("took too long to open");
}

void FilgraphManager::QueueNext(const QString &path)
{
    if (!m_failed)
        m_worker->QueueNext(
            path.isEmpty() ? std::string() : modCommon::NativeBytesFromPath(path).toStdString());
}

double FilgraphManager::Duration()
{
    return m_duration;
}

bool FilgraphManager::Idle() const
{
    return m_worker->Idle();
}

bool FilgraphManager::Settled() const
{
    return m_rendered && !m_failed && !m_stopped && m_worker->Idle();
}

double FilgraphManager::CurrentPosition()
{
    if (m_ended)
        return m_duration;
    if (m_seekTarget) {
        if (!Settled())
            return *m_seekTarget;
        m_seekTarget.reset();
    }
    if (m_paused && m_pausedAt)
        return *m_pausedAt;
    if (!Settled())
        return m_lastPosition;
    gint64 position = 0;
    // Once the next file is in the sink the pipeline reads its position, not the one heard.
    if (const std::optional<double> before = m_worker->PositionBeforeJoin())
        m_lastPosition = *before;
    else if (gst_element_query_position(m_worker->Pipeline(), GST_FORMAT_TIME, &position)
        && position >= 0)
        m_lastPosition = static_cast<double>(position) / static_cast<double>(GST_SECOND);
    double seconds = m_lastPosition;
    if (m_duration > 0.0 && seconds >= m_duration)
        seconds = std::max(0.0, m_duration - kBeforeEnd);
    if (m_paused)
        m_pausedAt = seconds;
    return seconds;
}

void FilgraphManager::SetCurrentPosition(double seconds)
{
    if (m_failed || m_stopped)
        return;
    if (!(seconds > 0.0))
        seconds = 0.0;
    seconds = std::min(seconds, kLongestSeek);
    // A fresh graph opens at the start: a seek there would only cost a second preroll.
    if (!m_rendered && !m_seekTarget && seconds == 0.0)
        return;
    m_ended = false;
    m_pausedAt.reset();
    m_seekTarget = seconds;
    m_lastPosition = seconds;
    m_worker->Seek(seconds, ++m_generation);
}

void FilgraphManager::SetRate(double rate)
{
    if (!std::isfinite(rate) || rate <= 0.0 || rate == m_rate)
        return;
    m_rate = rate;
    if (!m_failed)
        m_worker->SetRate(rate);
}

void FilgraphManager::Receive(const PipelineReport &report)
{
    if (m_failed)
        return;
    switch (report.kind) {
    case PipelineReport::Kind::Rendered:
        m_rendered = true;
        m_duration = report.seconds;
        if (m_events)
            m_events->Rendered(report.seconds);
        break;
    case PipelineReport::Kind::DurationChanged:
        m_duration = report.seconds;
        if (m_events)
            m_events->DurationChanged(report.seconds);
        break;
    case PipelineReport::Kind::Ended:
        if (report.generation == m_generation && !m_stopped)
            m_ended = true;
        break;
    case PipelineReport::Kind::NextStarted:
        // The queued file is heard: from here on this graph is that file's.
        m_duration = report.seconds;
        m_ended = false;
        m_lastPosition = 0.0;
        m_seekTarget.reset();
        m_pausedAt.reset();
        if (m_events)
            m_events->NextStarted(report.seconds);
        break;
    case PipelineReport::Kind::Failed: {
        m_failed = true;
        m_failure = QString::fromStdString(report.reason);
        // The player may drop this graph in the call: nothing here is touched after it.
        const QString reason = m_failure;
        if (m_events)
            m_events->Failed(reason);
        break;
    }
    }
}
