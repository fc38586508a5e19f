// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/latest_request.h"

#include "common/logging.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace modCommon {

// Shared by this object and the threads of its runs, which may outlive it.
struct LatestRequest::Handoff
{
    std::mutex mutex;
    // Null once the request object is gone: a late result then goes nowhere.
    LatestRequest *receiver = nullptr;
    std::atomic<int> running { 0 };
};

LatestRequest::LatestRequest(QObject *parent)
    : QObject(parent)
    , m_handoff(std::make_shared<Handoff>())
{
    m_handoff->receiver = this;
    m_busyDelay.setSingleShot(true);
    m_busyDelay.setInterval(kBusyDelayMs);
    connect(&m_busyDelay, &QTimer::timeout, this, [this] {
        m_busy = true;
        emit busyChanged(true);
    });
}

LatestRequest::~LatestRequest()
{
    const std::lock_guard lock(m_handoff->mutex);
    m_handoff->receiver = nullptr;
}

void LatestRequest::start(std::function<Apply()> work)
{
    const quint64 ticket = ++m_ticket;
    m_pending = true;
    // Work that goes on from one request to the next counts from the first.
    if (!m_busy && !m_busyDelay.isActive())
        m_busyDelay.start();
    ++m_handoff->running;
    auto run = [handoff = m_handoff, ticket, work = std::move(work)] {
        // Counts the run as ended once its result has been posted or thrown away.
        const std::unique_ptr<Handoff, void (*)(Handoff *)> ended(
            handoff.get(), [](Handoff *shared) { --shared->running; });
        Apply apply;
        try {
            apply = work();
        } catch (...) {
            // A run that fails hands back nothing, and still ends its request.
        }
        const std::lock_guard lock(handoff->mutex);
        if (handoff->receiver == nullptr)
            return;
        // A posted call to an object that is deleted before it arrives is dropped by Qt;
        // the lock keeps the object alive while the call is posted.
        LatestRequest *receiver = handoff->receiver;
        QMetaObject::invokeMethod(
            receiver,
            [receiver, ticket, apply = std::move(apply)] { receiver->deliver(ticket, apply); },
            Qt::QueuedConnection);
    };
    try {
        std::thread(run).detach();
    } catch (const std::system_error &error) {
        qCWarning(
            lcCommon, "No thread for slow work (%s): it runs on the window thread", error.what());
        run();
    }
}

int LatestRequest::runsUnderWay() const
{
    return m_handoff->running.load();
}

void LatestRequest::cancel()
{
    ++m_ticket;
    finish();
}

void LatestRequest::deliver(quint64 ticket, const Apply &apply)
{
    if (ticket != m_ticket || !m_pending)
        return;
    finish();
    if (apply)
        apply();
}

void LatestRequest::finish()
{
    m_pending = false;
    m_busyDelay.stop();
    if (m_busy) {
        m_busy = false;
        emit busyChanged(false);
    }
}

} // namespace modCommon
