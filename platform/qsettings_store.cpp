// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qsettings_store.h"

#include <QFile>

namespace {
const QString kSection = QStringLiteral("params");
}

// The file is opened in the INI form explicitly, since only that form reports a file it
// cannot parse (the native form on Unix is the same format).
QSettingsStore::QSettingsStore(const QString &filePath)
    : QSettingsStore(
        filePath.isEmpty() ? nullptr : std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

QSettingsStore::QSettingsStore(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings))
{
    if (!m_settings)
        return;
    // QSettings parses its file on first use, section by section; reading every key makes
    // it parse all of it, so that a damaged file is known before any value is taken.
    (void)m_settings->allKeys();
    m_corrupt = m_settings->status() == QSettings::FormatError;
}

QString QSettingsStore::GetSetting(const QString &key, const QString &defaultValue)
{
    // A file that cannot be parsed gives the defaults rather than half-read values.
    if (!m_settings || m_corrupt)
        return defaultValue;
    const QVariant value = m_settings->value(kSection + u'/' + key);
    if (!value.isValid())
        return defaultValue;
    return value.toString();
}

void QSettingsStore::SaveSetting(const QString &key, const QString &value)
{
    if (!m_settings)
        return;
    if (m_corrupt) {
        // Start a new file; the unreadable one is kept beside it for the user.
        const QString path = m_settings->fileName();
        m_settings.reset();
        QFile::remove(path + QStringLiteral(".corrupt"));
        QFile::rename(path, path + QStringLiteral(".corrupt"));
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        m_corrupt = false;
    }
    m_settings->setValue(kSection + u'/' + key, value);
    // QSettings replaces the file atomically; a failure leaves the old file in place.
    m_settings->sync();
}

QString QSettingsStore::fileName() const
{
    return m_settings ? m_settings->fileName() : QString();
}
