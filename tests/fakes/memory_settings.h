// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settings_store.h"

#include <QMap>
#include <QStringList>

// Settings kept in memory, with a log of reads and writes in the order they happened.
class MemorySettings final : public ISettingsStore
{
public:
    QString GetSetting(const QString &key, const QString &defaultValue) override
    {
        reads.append(key);
        return values.value(key, defaultValue);
    }
    void SaveSetting(const QString &key, const QString &value) override
    {
        writes.append(key);
        values.insert(key, value);
    }

    QMap<QString, QString> values;
    QStringList reads;
    QStringList writes;
};
