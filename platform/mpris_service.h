// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/remote_target.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>

// The player on the session bus as an MPRIS 2 media player: the service
// org.mpris.MediaPlayer2.zelo (or a per-process name when another player holds it) with
// the object /org/mpris/MediaPlayer2. Method calls go to the target; changed() compares
// the target's status, track and volume with what was last announced and sends
// PropertiesChanged for what differs. The metadata's texts are cut at 4,096 characters and
// its URL at the length of a file: URL of a path the kernel opens, so that no track makes
// a message the bus refuses (which would cost the player its name).
class MprisPlayerAdaptor;

class MprisService final : public QObject
{
    Q_OBJECT
public:
    explicit MprisService(IRemoteTarget &target, QObject *parent = nullptr);
    ~MprisService() override;
    MprisService(const MprisService &) = delete;
    MprisService &operator=(const MprisService &) = delete;

    // Takes the bus name and exports the object. False without a session bus.
    [[nodiscard]] bool start();
    // Gives the bus name back and withdraws the object; safe to call twice.
    void stop();
    [[nodiscard]] bool running() const { return !m_serviceName.isEmpty(); }
    [[nodiscard]] QString serviceName() const { return m_serviceName; }

    // The target's state may have changed: announce what did.
    void changed();
    // The playing position jumped (a seek): sends the Seeked signal.
    void seeked(std::int64_t positionUs);

    [[nodiscard]] IRemoteTarget &target() { return m_target; }
    // The Metadata property as MPRIS spells it.
    [[nodiscard]] QVariantMap metadata() const;

private:
    void announce(const QString &interfaceName, const QVariantMap &properties);

    IRemoteTarget &m_target;
    QObject *m_object = nullptr;
    MprisPlayerAdaptor *m_player = nullptr;
    QString m_serviceName;
    QString m_lastStatus;
    RemoteTrack m_lastTrack;
    double m_lastVolume = -1;
};
