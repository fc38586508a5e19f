// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Per-user store of text values. Every key lives under the application "Zelo" and the
// section "params". Created by the application and shared by every window; reads never
// fail (the default stands in for anything missing or unreadable) and a write that
// cannot be made is logged and tried again later; it never takes the window's time.
class ISettingsStore
{
public:
    virtual ~ISettingsStore() = default;
    // The stored text of key, or defaultValue when it is absent.
    [[nodiscard]] virtual QString GetSetting(const QString &key, const QString &defaultValue) = 0;
    // Creates or replaces the value of key.
    virtual void SaveSetting(const QString &key, const QString &value) = 0;
};
