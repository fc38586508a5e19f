// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: any file text is read, a value saved into it reads back, and the save
// leaves the other values alone.
//
// Input: one byte picks the key to save, one byte is the length of the value to save (UTF-8),
// then the value, and the rest is the settings file.
#include "fuzz/fuzz_input.h"
#include "platform/qsettings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <array>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <thread>

namespace {

struct Setting
{
    const char *key;
    const char *defaultValue;
};

// Every key the program reads or writes, with the default it reads it with.
const Setting kSettings[] = {
    { "left", "1500" },
    { "top", "1500" },
    { "time", "0" },
    { "volume", "0" },
    { "shuffle", "0" },
    { "left4", "1500" },
    { "top4", "1500" },
    { "left3", "1500" },
    { "top3", "1500" },
    { "lastpath", "c:\\" },
    { "lastdrive", "c:\\" },
};
constexpr std::size_t kSettingCount = std::size(kSettings);

QString folder()
{
    // A folder in memory when there is one: every input writes and replaces files.
    static QTemporaryDir dir(
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
        + QStringLiteral("/zelo-fuzz-settings-XXXXXX"));
    if (!dir.isValid())
        fuzz::Fail("cannot make a folder for the settings files");
    return dir.path();
}

// Qt keeps a parsed file by name and parses it again when its size or time stamp changed.
// The files of one run reuse their names, so each is given a time of its own: a new text is
// then always parsed, as a new file would be.
void stamp(const QString &path)
{
    static std::time_t next = 1000000;
    const timespec times[2] = { { next, 0 }, { next, 0 } };
    ++next;
    if (utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
        fuzz::Fail("cannot set the time of a settings file");
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size())
        fuzz::Fail("cannot write the settings file");
    file.close();
    stamp(path);
}

using Values = std::array<QString, kSettingCount>;

Values readAll(ISettingsStore &store)
{
    Values values;
    for (std::size_t i = 0; i < kSettingCount; ++i)
        values[i] = store.GetSetting(
            QString::fromLatin1(kSettings[i].key), QString::fromLatin1(kSettings[i].defaultValue));
    return values;
}

QByteArray shown(const Values &values)
{
    QByteArray out;
    for (std::size_t i = 0; i < kSettingCount; ++i)
        out += QByteArray(kSettings[i].key) + "=" + fuzz::Shown(values[i]) + " ";
    return out;
}

QString withLoneSurrogatesReplaced(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

// A copy of the file under another name, which Qt parses afresh.
QString copyOf(const QString &path, const QString &copy)
{
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        fuzz::Fail("cannot copy a settings file");
    stamp(copy);
    return copy;
}

// The copy of the file that Qt's reading is taken from. A byte order mark at the start is left
// out: Qt 6.4 drops it before it looks for sections but not from the text before the first
// section, so a file that an editor began with one ("\xef\xbb\xbf[params]") is damaged for it,
// and every value in it would be lost. The store drops the mark as later Qt versions do and
// reads the rest of the file as Qt reads it.
QString referenceCopy(const QString &path, const QByteArray &text)
{
    const QString copy = path + QStringLiteral(".plain");
    if (!text.startsWith("\xef\xbb\xbf"))
        return copyOf(path, copy);
    writeFile(copy, text.sliced(3));
    return copy;
}

void checkFile(const QString &path, const QByteArray &text, std::size_t saved, const QString &value)
{
    // Qt's own reading of a copy says whether the file can be parsed. Only the first reader
    // of a file in a process is told that it cannot, so the store must read the original.
    QSettings plain(referenceCopy(path, text), QSettings::IniFormat);
    (void)plain.allKeys();
    const bool corrupt = plain.status() == QSettings::FormatError;

    QSettingsStore store(path);
    const Values before = readAll(store);
    for (std::size_t i = 0; i < kSettingCount; ++i) {
        const QString key = QString::fromLatin1(kSettings[i].key);
        const QString fallback = QString::fromLatin1(kSettings[i].defaultValue);
        if (corrupt) {
            fuzz::Check(before[i] == fallback, "a file that cannot be parsed gave a value",
                [&] { return shown(before); });
            continue;
        }
        const QVariant stored = plain.value(QStringLiteral("params/") + key);
        // A text reads as Qt reads it. A value that Qt reads as something else (a list, or
        // "@Variant(...)" and its kind, which only a hand-edited file holds) reads as empty;
        // one that Qt cannot decode at all reads as empty or as absent.
        bool same = false;
        if (!stored.isValid())
            same = before[i] == fallback || before[i].isEmpty();
        else if (stored.typeId() == QMetaType::QString)
            same = before[i] == stored.toString();
        else
            same = before[i].isEmpty();
        fuzz::Check(same, "a value read differently from the file", [&] { return shown(before); });
    }
    fuzz::Check(readAll(store) == before, "reading twice gave other values");

    const QString key = QString::fromLatin1(kSettings[saved].key);
    store.SaveSetting(key, value);
    Values expected = before;
    expected[saved] = value;
    const Values after = readAll(store);
    fuzz::Check(after == expected, "after a save the values are not the old ones with the new",
        [&] { return "saved " + fuzz::Shown(value) + "\n  got " + shown(after); });

    // Writes go to the file on a thread of their own; wait until this one has ended.
    const QString aside = path + QStringLiteral(".corrupt");
    QFile::remove(aside);
    bool written = false;
    store.Flush([&written] { written = true; });
    while (!written)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // Read back from the file itself, through a copy that no cache has seen.
    QSettingsStore reread(copyOf(path, path + QStringLiteral(".copy")));
    const Values fromFile = readAll(reread);
    // A file that the new value could not be written into (a quote left open swallows
    // it) is kept aside, and the new file holds the saved value alone.
    if (!corrupt && QFile::exists(aside)) {
        for (std::size_t i = 0; i < kSettingCount; ++i)
            expected[i] = i == saved ? value : QString::fromLatin1(kSettings[i].defaultValue);
    }
    // The file is UTF-8: a lone surrogate in the saved value is written as U+FFFD. The other
    // values keep their bytes, so one that an escape in a file edited by hand makes stays.
    expected[saved] = withLoneSurrogatesReplaced(expected[saved]);
    fuzz::Check(fromFile == expected, "the saved file does not read back as saved",
        [&] { return "saved " + fuzz::Shown(value) + "\n  got " + shown(fromFile); });
}

// The threads of this process, the store's writers among them.
qsizetype threadCount()
{
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

// The store's writer reports the end of its write just before its thread ends, and Qt frees
// what it keeps for that thread as the thread ends. An input is over once the thread is gone,
// so that the leak check after it never sees those objects half freed.
void waitForThreadsToEnd(qsizetype count)
{
    constexpr int kTries = 50000; // 5 s
    for (int i = 0; threadCount() > count; ++i) {
        if (i == kTries)
            fuzz::Fail("a writer thread of the settings store does not end");
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

} // namespace

// A value written as "@Variant(...)" is a binary stream that Qt reads with the element counts
// it claims, reserving room for them first: a line of a few bytes can ask for 60 GB. The
// system's allocator refuses so large a request, or maps it and nothing touches it, and Qt goes
// on with a short value. Here every request over 1 GB is refused, as on a small machine,
// instead of ending the run.
extern "C" const char *__asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=1024";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    (void)folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    const std::size_t saved = in.byte() % kSettingCount;
    const QString value = QString::fromUtf8(in.bytes(in.byte()));
    const QByteArray text = in.bytes();

    const qsizetype threads = threadCount();
    const QString path = folder() + QStringLiteral("/Zelo.conf");
    writeFile(path, text);
    checkFile(path, text, saved, value);
    waitForThreadsToEnd(threads);
    return 0;
}
