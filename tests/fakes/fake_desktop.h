// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/desktop_companion.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

// Stands in for the tray, the About window and the output volume; records what it is asked.
// Reads of the device volume wait until the test answers them.
class FakeDesktop final : public IDesktopCompanion
{
public:
    void LoadTray() override { calls.append(QStringLiteral("LoadTray")); }
    void UnloadTray() override { calls.append(QStringLiteral("UnloadTray")); }
    [[nodiscard]] bool HasTray() const override { return tray; }
    [[nodiscard]] int AlternateVolume() const override { return alternate; }
    void SetAlternateVolume(int value) override
    {
        calls.append(QStringLiteral("SetAlternateVolume %1").arg(value));
        alternate = value;
    }
    void ToggleAbout() override { aboutVisible = !aboutVisible; }
    [[nodiscard]] bool AboutVisible() const override { return aboutVisible; }
    void UnloadAbout() override { calls.append(QStringLiteral("UnloadAbout")); }
    void VolumeChanged(int barValue) override { volumes.append(barValue); }
    void ReadVolume(QObject *context, std::function<void(int)> answer) override
    {
        reads.push_back({ QPointer<QObject>(context), std::move(answer) });
    }
    void SetDeviceChangedHandler(std::function<void()> handler) override
    {
        deviceChanged = std::move(handler);
    }

    // Answers read number index with a bar value, unless its context is gone.
    void answerRead(std::size_t index, int barValue)
    {
        const Read &read = reads.at(index);
        if (read.context)
            read.answer(barValue);
    }

    struct Read
    {
        QPointer<QObject> context;
        std::function<void(int)> answer;
    };
    std::vector<Read> reads;
    std::function<void()> deviceChanged;

    QStringList calls;
    QList<int> volumes;
    bool tray = true;
    int alternate = 0;
    bool aboutVisible = false;
};
