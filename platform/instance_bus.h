// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

// One player per user session, decided on the session bus. The first start owns the name
// org.zelo.Zelo (on a bus connection of its own) and serves the object /org/zelo/Zelo with
// the interface org.zelo.Zelo and its one method Open(as paths): absolute paths handed to
// the player, none to show its window. A path whose bytes are not UTF-8 travels as its
// file: URL (platform/bus_paths.h), so either form is taken; relative paths are left out.
// A call beyond the bounds (more than 100,000 paths, more than 64 Mi characters, a path the
// kernel cannot open) is refused as a whole with the error org.zelo.Zelo.Error.Refused and
// logged. A later start finds the name owned and calls Open instead of starting a player.
// Who owns the name is the bus's decision, so two starts at the same moment still end with
// one player.
class InstanceBus final : public QObject
{
    Q_OBJECT
public:
    enum class Claim
    {
        // This process owns the name: it is the session's player.
        Player,
        // The running player has the paths; this process ends.
        HandedOver,
        // No session bus, or the name's owner did not take the paths: play alone.
        Alone,
        // The running player refused the paths (refusal() says why); this process ends.
        Refused,
    };

    explicit InstanceBus(QObject *parent = nullptr);
    ~InstanceBus() override;
    InstanceBus(const InstanceBus &) = delete;
    InstanceBus &operator=(const InstanceBus &) = delete;

    // Takes the name, or hands the paths to its owner, waiting at most timeoutMs for its
    // answer. Needs no application object, so a second start needs no display.
    [[nodiscard]] Claim claim(const QStringList &paths, int timeoutMs);
    // Gives the name back (at shutdown), so that a later start plays by itself.
    void release();
    // Why the running player refused the paths, after Claim::Refused.
    [[nodiscard]] QString refusal() const { return m_refusal; }

signals:
    // Paths another start handed over (absolute ones only; empty: show the window). Comes
    // from the event loop after the caller had its answer.
    void openRequested(const QStringList &paths);

private:
    void disconnect();

    bool m_connected = false;
    bool m_owner = false;
    QString m_refusal;
};
