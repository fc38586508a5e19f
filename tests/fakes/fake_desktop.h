// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "player/desktop_companion.h"

#include <QStringList>

// Stands in for the tray, the About window and the output volume; records what it is asked.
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

    QStringList calls;
    QList<int> volumes;
    bool tray = true;
    int alternate = 0;
    bool aboutVisible = false;
};
