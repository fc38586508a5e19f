// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/settings_store.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QObject;

// The settings file $XDG_CONFIG_HOME/Zelo/Zelo.conf in QSettings' INI format, section
// [params].
// - Reads: the file is read when the store is made, on a thread of its own and for 2 s at
//   most, and only its [params] section is parsed; a file QSettings could not parse gives
//   the defaults. Only a regular file (or a link to one) of at most 64 MB is read; anything
//   else, a read that fails and a folder that does not answer give the defaults, and then
//   nothing is written this run: the file stays as it is. A byte order mark at the start
//   of the file is dropped; Qt 6.4 would find such a file damaged when a section header
//   or a comment follows the mark, and its values would be lost.
// - Writes collect in memory and go to the file together, once per turn of the event
//   loop or at Flush(), on a thread of their own: the file is read again, only the lines
//   of the keys written change (every other byte, other programs' sections and unknown
//   keys included, stays as it was), and the new file replaces the old one atomically.
//   A file that could not be parsed is kept beside the new one as Zelo.conf.corrupt. A
//   write that fails anywhere (no space, an I/O error, a sync or a rename refused) leaves
//   the file byte for byte as it was, loses nothing in memory, is logged once and is tried
//   again with the next change.
class QSettingsStore final : public ISettingsStore
{
public:
    // The settings file at this path (platform::UserSettingsFile() for the user's own).
    // Without a path nothing is kept: every read gives its default, writes are skipped.
    explicit QSettingsStore(QString filePath);
    // Writes what is still unwritten, waiting a moment at most for the file system.
    ~QSettingsStore() override;
    QSettingsStore(const QSettingsStore &) = delete;
    QSettingsStore &operator=(const QSettingsStore &) = delete;

    QString GetSetting(const QString &key, const QString &defaultValue) override;
    void SaveSetting(const QString &key, const QString &value) override;

    // Starts writing everything saved so far. written runs on this thread, from the event
    // loop, once that has reached the file or the write has failed.
    void Flush(std::function<void()> written = {});

    // Where the values are kept; empty when they are not kept.
    [[nodiscard]] QString fileName() const;

private:
    struct Write;
    struct Loaded;

    // Reads and parses the file at path; runs on a thread of its own.
    static Loaded LoadFile(const QString &path);
    void Load();
    void StartWrite();
    void Finished(const std::shared_ptr<Write> &write);
    void WaitForWrite(int milliseconds);

    QString m_path;
    // The file could not be parsed: reads give defaults, the next write starts afresh.
    bool m_corrupt = false;
    // False when the file is not to be replaced this run: it is no regular file, too big,
    // unreadable, or its folder did not answer the first read. Values then live in memory.
    bool m_kept = true;
    QHash<QString, QString> m_values;
    // Saved but not yet written, in the order of saving.
    std::vector<std::pair<QString, QString>> m_pending;
    // Run once the next write has ended.
    std::vector<std::function<void()>> m_waiting;
    std::shared_ptr<Write> m_writing;
    bool m_flushPosted = false;
    // The last write failed (logged once until a write succeeds again).
    bool m_writeFailed = false;
    // Brings the end of a write, and deferred flushes, back to this thread.
    std::unique_ptr<QObject> m_context;
};
