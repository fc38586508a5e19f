// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace modCommon {

// Runs one kind of slow work (listing a folder, asking whether a drive can be read) away
// from the window thread, each run on a thread of its own, and hands back the result of
// the latest request only: a newer request, cancel() or the end of this object drops the
// results of older ones, even of a run that never ends (a dead network share), which then
// holds nothing but its own thread. Lives on the window thread.
class LatestRequest final : public QObject
{
    Q_OBJECT
public:
    // What a run hands back: it runs on this object's thread, unless it was dropped.
    using Apply = std::function<void()>;

    // How long a request may take before busy(true) tells that work is going on.
    static constexpr int kBusyDelayMs = 200;

    explicit LatestRequest(QObject *parent = nullptr);
    ~LatestRequest() override;

    // Runs work on a thread of its own; work must touch nothing but what it holds (copies
    // of texts, functions that may run on any thread). The Apply it returns runs here
    // later, after pending() has turned false, so it may start the next request.
    void start(std::function<Apply()> work);
    // Drops the result of the request under way, if any.
    void cancel();
    // True from start() until its result has been applied or dropped.
    [[nodiscard]] bool pending() const { return m_pending; }
    // True while busyChanged last said so.
    [[nodiscard]] bool busy() const { return m_busy; }
    // How many runs have not ended yet, the dropped ones among them: once this is 0 every
    // result has been posted to this object or thrown away.
    [[nodiscard]] int runsUnderWay() const;

signals:
    // True once a request has been under way for kBusyDelayMs, false when it ends.
    void busyChanged(bool busy);

private:
    struct Handoff;

    void deliver(quint64 ticket, const Apply &apply);
    void finish();

    std::shared_ptr<Handoff> m_handoff;
    QTimer m_busyDelay;
    quint64 m_ticket = 0;
    bool m_pending = false;
    bool m_busy = false;
};

} // namespace modCommon
