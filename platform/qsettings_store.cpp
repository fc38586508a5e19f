// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qsettings_store.h"

namespace {
const QString kSection = QStringLiteral("params");
}

QSettingsStore::QSettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
        QStringLiteral("Zelo"), QStringLiteral("Zelo")))
{
}

QSettingsStore::QSettingsStore(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

QString QSettingsStore::GetSetting(const QString &key, const QString &defaultValue)
{
    // A file that cannot be parsed gives the defaults rather than half-read values.
    if (m_settings->status() == QSettings::FormatError)
        return defaultValue;
    const QVariant value = m_settings->value(kSection + u'/' + key);
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

void QSettingsStore::SaveSetting(const QString &key, const QString &value)
{
    m_settings->setValue(kSection + u'/' + key, value);
    // QSettings replaces the file atomically; a failure leaves the old file in place.
    m_settings->sync();
}

QString QSettingsStore::fileName() const
{
    return m_settings->fileName();
}
