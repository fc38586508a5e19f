// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qsettings_store.h"

#include "platform/logging.h"

#include <QFile>
#include <QList>
#include <QPair>
#include <algorithm>

namespace {
const QString kSection = QStringLiteral("params");
}

namespace {

// A key as Qt's own calls make it: no empty part between separators. Only a file edited by
// hand holds other keys, and Qt writes some of them back as lines it cannot parse, so that
// every value would be lost at the next start.
bool isWritableKey(const QString &key)
{
    return !key.isEmpty() && !key.startsWith(u'/') && !key.endsWith(u'/')
        && !key.contains(QStringLiteral("//"));
}

// Rewrites the file without the keys that cannot be written back; the others keep their values.
void dropUnwritableKeys(QSettings &settings)
{
    const QStringList keys = settings.allKeys();
    if (std::all_of(keys.cbegin(), keys.cend(), isWritableKey))
        return;
    QList<QPair<QString, QVariant>> kept;
    for (const QString &key : keys) {
        if (isWritableKey(key))
            kept.append({ key, settings.value(key) });
    }
    settings.clear();
    for (const auto &[key, value] : kept)
        settings.setValue(key, value);
}

} // namespace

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
    if (m_corrupt)
        qCWarning(lcSettings,
            "The settings file %s cannot be read: the defaults are used, and the first change "
            "keeps the file aside as %s.corrupt",
            qUtf8Printable(m_settings->fileName()), qUtf8Printable(m_settings->fileName()));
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
        const QString aside = path + QStringLiteral(".corrupt");
        m_settings.reset();
        QFile::remove(aside);
        if (QFile::rename(path, aside))
            qCWarning(lcSettings, "The unreadable settings file is kept as %s; a new one starts",
                qUtf8Printable(aside));
        else
            qCWarning(lcSettings, "The unreadable settings file %s could not be kept aside",
                qUtf8Printable(path));
        m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        m_corrupt = false;
    }
    dropUnwritableKeys(*m_settings);
    m_settings->setValue(kSection + u'/' + key, value);
    // QSettings replaces the file atomically; a failure leaves the old file in place.
    m_settings->sync();
    const bool failed = m_settings->status() != QSettings::NoError;
    if (failed && !m_writeFailed)
        qCWarning(lcSettings, "The settings file %s cannot be written; changes are lost",
            qUtf8Printable(m_settings->fileName()));
    m_writeFailed = failed;
}

QString QSettingsStore::fileName() const
{
    return m_settings ? m_settings->fileName() : QString();
}
