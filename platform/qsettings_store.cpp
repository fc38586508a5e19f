// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qsettings_store.h"

#include "common/bounded_call.h"
#include "platform/ini_layout.h"
#include "platform/logging.h"
#include "platform/settings_file_read.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QSaveFile>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

const QString kSection = QStringLiteral("params");
// When the store goes, a write under way may still take this long (at the end of the
// program the shutdown's write is done by then, or the file system hangs)...
constexpr int kLastWriteMs = 300;
// ...and values not yet written (a store used without an event loop) this long.
constexpr int kUnwrittenMs = 1000;
// A settings folder that has not answered the first read by then is given up on.
constexpr int kReadBoundMs = 2000;

// Keeps the unparsable file beside the new one for the user (on the writer's thread).
void KeepAside(const QString &path)
{
    const QString aside = path + QStringLiteral(".corrupt");
    QFile::remove(aside);
    // A second name, or else a copy, and not a rename: the damaged file keeps its own name
    // until the new one replaces it, so a replacement that fails leaves the file as it was.
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0
        || QFile::copy(path, aside))
        qCWarning(lcSettings, "The unreadable settings file is kept as %s; a new one starts",
            qUtf8Printable(aside));
    else if (QFile::exists(path))
        qCWarning(lcSettings, "The unreadable settings file %s could not be kept aside",
            qUtf8Printable(path));
}

// The values of the section as QSettings reads them from text, the last entry of a key
// winning; a key whose value is "@Invalid()" has none.
QHash<QString, std::optional<QString>> SectionValues(
    const QByteArray &text, const inilayout::Layout &layout)
{
    QHash<QString, std::optional<QString>> values;
    for (const inilayout::Layout::Entry &entry : layout.entries)
        values.insert(entry.key,
            inilayout::DecodedValue(
                QByteArrayView(text).sliced(entry.valueStart, entry.end - entry.valueStart)));
    return values;
}

// True when written reads back as the section of before with the changes made: every change
// as it was saved (the last one of a key wins), every other value as it was.
bool ReadsBack(const QByteArray &before, const inilayout::Layout &beforeLayout,
    const QByteArray &written, const std::vector<std::pair<QString, QString>> &changes)
{
    const inilayout::Layout layout = inilayout::Scan(written, kSection);
    if (!layout.wellFormed)
        return false;
    QHash<QString, std::optional<QString>> expected = SectionValues(before, beforeLayout);
    for (const auto &[key, value] : changes)
        expected.insert(key, value);
    return SectionValues(written, layout) == expected;
}

// The new text in a temporary file beside path, on the disk, then renamed over path (the
// old file kept aside first when asked); why it failed, or nothing. A failure before the
// rename leaves path as it was.
std::optional<QString> ReplaceFile(const QString &path, const QByteArray &written, bool aside)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Unbuffered: each write() reaches the file system and says whether it got there.
    // Buffered, the last one would wait for commit(), which in Qt 6.4 renames even when
    // that flush fails (QTBUG-75077), leaving an empty or cut file in place of the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return file.errorString();
    // A write cut short by a full disk is asked again for the rest, which then tells why.
    for (qsizetype done = 0; done < written.size();) {
        const qint64 put = file.write(written.constData() + done, written.size() - done);
        if (put <= 0) {
            QString why = file.errorString();
            file.cancelWriting();
            return why;
        }
        done += put;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        QString why = file.errorString();
        file.cancelWriting();
        return why;
    }
    // commit() syncs too but does not look at the outcome; data that may not be on the disk
    // must not replace data that is. EINVAL: a file system without sync has nothing to lose.
    if (::fsync(file.handle()) != 0 && errno != EINVAL) {
        QString why = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return why;
    }
    if (aside)
        KeepAside(path);
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

// Reads the file again, changes the lines of the keys and replaces it atomically; why it
// failed, or nothing.
std::optional<QString> WriteChanges(
    const QString &path, const std::vector<std::pair<QString, QString>> &changes, bool afresh)
{
    QByteArray text;
    // The file to be kept aside, once the new one is ready to take its place.
    bool aside = afresh;
    if (!afresh) {
        platform::SettingsFileText current = platform::ReadSettingsFile(path);
        if (current.outcome == platform::SettingsFileText::Outcome::Refused)
            return QStringLiteral("the file ") + current.why;
        text = std::move(current.text);
    }
    inilayout::Layout layout = inilayout::Scan(text, kSection);
    if (!layout.wellFormed) {
        // Damaged since it was read, by someone else.
        aside = true;
        text.clear();
        layout = inilayout::Scan(text, kSection);
    }
    QByteArray written = inilayout::Apply(text, layout, changes, kSection);
    if (!ReadsBack(text, layout, written, changes)) {
        // The text around the changed lines swallows them (a quote left open by hand runs
        // to the end of the file, a "\" at its end joins the next line) or another value
        // would read otherwise: the values would be lost, so the file starts afresh.
        aside = true;
        text.clear();
        written = inilayout::Apply(text, inilayout::Scan(text, kSection), changes, kSection);
    }
    return ReplaceFile(path, written, aside);
}

} // namespace

// What the first read found, made on a thread of its own.
struct QSettingsStore::Loaded
{
    platform::SettingsFileText::Outcome file = platform::SettingsFileText::Outcome::Absent;
    QString why;
    // The file could not be parsed.
    bool corrupt = false;
    QHash<QString, QString> values;
};

QSettingsStore::Loaded QSettingsStore::LoadFile(const QString &path)
{
    platform::SettingsFileText text = platform::ReadSettingsFile(path);
    Loaded loaded { text.outcome, std::move(text.why), false, {} };
    if (text.outcome != platform::SettingsFileText::Outcome::Read)
        return loaded;
    // One pass over the lines checks the whole file; only [params] is decoded.
    const inilayout::Layout layout = inilayout::Scan(text.text, kSection);
    if (!layout.wellFormed) {
        loaded.corrupt = true;
        return loaded;
    }
    const QHash<QString, std::optional<QString>> values = SectionValues(text.text, layout);
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.value())
            loaded.values.insert(it.key(), *it.value());
    }
    return loaded;
}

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
    // Why it failed.
    QString why;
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
    if (m_path.isEmpty())
        return;
    // Off this thread, with a bound: a settings folder on a mount that never answers would
    // otherwise hold the start, and no signal could end it.
    std::optional<Loaded> loaded
        = modCommon::CallWithin(kReadBoundMs, [path = m_path] { return LoadFile(path); });
    if (!loaded) {
        m_kept = false;
        qCWarning(lcSettings,
            "The settings folder of %s does not answer: the player starts with the defaults "
            "and saves no settings this time",
            qUtf8Printable(m_path));
        return;
    }
    switch (loaded->file) {
    case platform::SettingsFileText::Outcome::Absent:
        return;
    case platform::SettingsFileText::Outcome::Refused:
        m_kept = false;
        qCWarning(lcSettings,
            "The settings file %s %s: it is left as it is, the player starts with the "
            "defaults and saves no settings this time",
            qUtf8Printable(m_path), qUtf8Printable(loaded->why));
        return;
    case platform::SettingsFileText::Outcome::Read:
        break;
    }
    if (loaded->corrupt) {
        m_corrupt = true;
        qCWarning(lcSettings,
            "The settings file %s cannot be read: the defaults are used, and the first change "
            "keeps the file aside as %s.corrupt",
            qUtf8Printable(m_path), qUtf8Printable(m_path));
        return;
    }
    m_values = std::move(loaded->values);
}

QString QSettingsStore::GetSetting(const QString &key, const QString &defaultValue)
{
    return m_values.value(key, defaultValue);
}

void QSettingsStore::SaveSetting(const QString &key, const QString &value)
{
    if (m_path.isEmpty())
        return;
    m_values.insert(key, value);
    if (!m_kept)
        return;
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
        std::optional<QString> failure = WriteChanges(write->path, write->changes, write->afresh);
        const std::lock_guard lock(write->mutex);
        write->finished = true;
        write->ok = !failure;
        write->why = std::move(failure).value_or(QString());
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
            "The settings file %s cannot be written (%s): it stays as it was, and the values "
            "are written with the next change",
            qUtf8Printable(m_path), qUtf8Printable(write->why));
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
