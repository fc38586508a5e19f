// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qsettings_store.h"

#include "platform/ini_layout.h"
#include "platform/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSaveFile>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

namespace {

const QString kSection = QStringLiteral("params");
// When the store goes, a write under way may still take this long (at the end of the
// program the shutdown's write is done by then, or the file system hangs)...
constexpr int kLastWriteMs = 300;
// ...and values not yet written (a store used without an event loop) this long.
constexpr int kUnwrittenMs = 1000;

// Keeps the unparsable file beside the new one for the user (on the writer's thread).
void KeepAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".corrupt");
    QFile::remove(aside);
    if (QFile::rename(path, aside))
        qCWarning(lcSettings, "The unreadable settings file is kept as %s; a new one starts",
            qUtf8Printable(aside));
    else if (QFile::exists(path))
        qCWarning(lcSettings, "The unreadable settings file %s could not be kept aside",
            qUtf8Printable(path));
}

// Reads the file again, changes the lines of the keys and replaces it atomically.
bool WriteChanges(
    const QString &path, const std::vector<std::pair<QString, QString>> &changes, bool afresh)
{
    QByteArray text;
    if (afresh) {
        KeepAside(path);
    } else if (QFile current(path); current.exists()) {
        if (!current.open(QIODevice::ReadOnly))
            return false;
        text = current.readAll();
    }
    inilayout::Layout layout = inilayout::Scan(text, kSection);
    if (!layout.wellFormed) {
        // Damaged since it was read, by someone else.
        KeepAside(path);
        text.clear();
        layout = inilayout::Scan(text, kSection);
    }
    const QByteArray written = inilayout::Apply(text, layout, changes, kSection);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(written) != written.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

// One write under way, shared between the store and the thread that makes it.
struct QSettingsStore::Write
{
    QString path;
    std::vector<std::pair<QString, QString>> changes;
    bool afresh = false;
    // Store side only.
    std::vector<std::function<void()>> written;

    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    bool ok = false;
    // Where the end is reported; cleared when the store goes first.
    QObject *context = nullptr;
};

QSettingsStore::QSettingsStore(QString filePath)
    : m_path(std::move(filePath))
    , m_context(std::make_unique<QObject>())
{
    Load();
}

QSettingsStore::~QSettingsStore()
{
    WaitForWrite(kLastWriteMs);
    if (!m_pending.empty()) {
        StartWrite();
        WaitForWrite(kUnwrittenMs);
    }
}

void QSettingsStore::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    // One pass over the lines checks the whole file; only [params] is decoded.
    const QByteArray text = file.readAll();
    const inilayout::Layout layout = inilayout::Scan(text, kSection);
    if (!layout.wellFormed) {
        m_corrupt = true;
        qCWarning(lcSettings,
            "The settings file %s cannot be read: the defaults are used, and the first change "
            "keeps the file aside as %s.corrupt",
            qUtf8Printable(m_path), qUtf8Printable(m_path));
        return;
    }
    for (const inilayout::Layout::Entry &entry : layout.entries) {
        const std::optional<QString> value = inilayout::DecodedValue(
            QByteArrayView(text).sliced(entry.valueStart, entry.end - entry.valueStart));
        if (value)
            m_values.insert(entry.key, *value);
        else
            m_values.remove(entry.key);
    }
}

QString QSettingsStore::GetSetting(const QString &key, const QString &defaultValue)
{
    Load();
    return m_values.value(key, defaultValue);
}

void QSettingsStore::SaveSetting(const QString &key, const QString &value)
{
    if (m_path.isEmpty())
        return;
    Load();
    m_values.insert(key, value);
    m_pending.emplace_back(key, value);
    // Everything saved in one handler (the shutdown's seven values) goes in one write.
    if (!m_flushPosted) {
        m_flushPosted = true;
        QMetaObject::invokeMethod(
            m_context.get(),
            [this] {
                m_flushPosted = false;
                Flush();
            },
            Qt::QueuedConnection);
    }
}

void QSettingsStore::Flush(std::function<void()> written)
{
    if (m_writing && m_pending.empty()) {
        if (written)
            m_writing->written.push_back(std::move(written));
        return;
    }
    if (written)
        m_waiting.push_back(std::move(written));
    if (m_writing)
        return;
    if (!m_pending.empty()) {
        StartWrite();
        return;
    }
    for (std::function<void()> &callback : std::exchange(m_waiting, {}))
        QMetaObject::invokeMethod(m_context.get(), std::move(callback), Qt::QueuedConnection);
}

void QSettingsStore::StartWrite()
{
    auto write = std::make_shared<Write>();
    write->path = m_path;
    write->changes = std::exchange(m_pending, {});
    write->afresh = std::exchange(m_corrupt, false);
    write->written = std::exchange(m_waiting, {});
    write->context = m_context.get();
    m_writing = write;
    const auto run = [this, write] {
        const bool ok = WriteChanges(write->path, write->changes, write->afresh);
        const std::lock_guard lock(write->mutex);
        write->finished = true;
        write->ok = ok;
        if (write->context)
            QMetaObject::invokeMethod(
                write->context, [this, write] { Finished(write); }, Qt::QueuedConnection);
        write->ended.notify_all();
    };
    try {
        std::thread(run).detach();
    } catch (const std::system_error &) {
        run();
    }
}

void QSettingsStore::Finished(const std::shared_ptr<Write> &write)
{
    if (m_writing != write)
        return;
    m_writing.reset();
    if (!write->ok && !m_writeFailed)
        qCWarning(lcSettings,
            "The settings file %s cannot be written; the values are kept until a write succeeds",
            qUtf8Printable(m_path));
    m_writeFailed = !write->ok;
    if (!write->ok) {
        // Nothing is lost: the values go again with the next write, the newer ones last.
        std::vector<std::pair<QString, QString>> again = write->changes;
        again.insert(again.end(), m_pending.begin(), m_pending.end());
        m_pending = std::move(again);
    }
    for (std::function<void()> &callback : write->written)
        callback();
    if (write->ok && !m_pending.empty())
        StartWrite();
}

void QSettingsStore::WaitForWrite(int milliseconds)
{
    if (!m_writing)
        return;
    const std::shared_ptr<Write> write = std::exchange(m_writing, nullptr);
    std::unique_lock lock(write->mutex);
    write->context = nullptr;
    write->ended.wait_for(
        lock, std::chrono::milliseconds(milliseconds), [&] { return write->finished; });
    if (write->finished && !write->ok) {
        std::vector<std::pair<QString, QString>> again = write->changes;
        again.insert(again.end(), m_pending.begin(), m_pending.end());
        m_pending = std::move(again);
    }
}

QString QSettingsStore::fileName() const
{
    return m_path;
}
