// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/remote_target.h"

#include <QStringList>

// A remote-control target that logs the calls it gets and reports what a test sets.
class FakeRemoteTarget final : public IRemoteTarget
{
public:
    void play() override { calls.append(QStringLiteral("play")); }
    void pause() override { calls.append(QStringLiteral("pause")); }
    void playPause() override { calls.append(QStringLiteral("playPause")); }
    void stop() override { calls.append(QStringLiteral("stop")); }
    void next() override { calls.append(QStringLiteral("next")); }
    void previous() override { calls.append(QStringLiteral("previous")); }
    void quit() override { calls.append(QStringLiteral("quit")); }
    void raise() override { calls.append(QStringLiteral("raise")); }
    void seekBy(std::int64_t offsetUs) override
    {
        calls.append(QStringLiteral("seekBy %1").arg(offsetUs));
    }
    void setPosition(const QString &trackId, std::int64_t positionUs) override
    {
        calls.append(QStringLiteral("setPosition %1 %2").arg(trackId).arg(positionUs));
    }
    void openUri(const QString &uri) override { calls.append(QStringLiteral("openUri ") + uri); }

    [[nodiscard]] QString playbackStatus() const override { return status; }
    [[nodiscard]] RemoteTrack track() const override { return current; }
    [[nodiscard]] std::int64_t positionUs() const override { return position; }
    [[nodiscard]] double volume() const override { return level; }
    void setVolume(double value) override
    {
        calls.append(QStringLiteral("setVolume"));
        level = value;
    }

    QStringList calls;
    QString status = QStringLiteral("Stopped");
    RemoteTrack current;
    std::int64_t position = 0;
    double level = 1.0;
};
