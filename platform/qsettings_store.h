// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settings_store.h"

#include <QSettings>
#include <memory>

// The settings file $XDG_CONFIG_HOME/Zelo/Zelo.conf, group [params].
class QSettingsStore final : public ISettingsStore
{
public:
    // The settings file at this path (platform::UserSettingsFile() for the user's own).
    // Without a path nothing is kept: every read gives its default, writes are skipped.
    explicit QSettingsStore(const QString &filePath);

    QString GetSetting(const QString &key, const QString &defaultValue) override;
    void SaveSetting(const QString &key, const QString &value) override;

    // Where the values are kept; empty when they are not kept.
    [[nodiscard]] QString fileName() const;

private:
    explicit QSettingsStore(std::unique_ptr<QSettings> settings);

    // Null when there is no file to keep the values in.
    std::unique_ptr<QSettings> m_settings;
    // The file could not be parsed: reads give defaults, the first write starts afresh.
    bool m_corrupt = false;
    // The last write failed (logged once until a write succeeds again).
    bool m_writeFailed = false;
};
