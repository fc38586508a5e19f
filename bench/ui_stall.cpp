// SPDX-License-Identifier: GPL-3.0-or-later
// Measures the longest stall of the window thread's event loop (how late a 5 ms timer
// fires) while the player does the things a user does: start with a file, play, drag the
// seek bar, change track, add a folder of 100,000 files, drop 1,000 files and shut down
// with a settings file of 200,000 keys. Real windows (offscreen unless a display is
// asked for) and the real engine into the null sink out0 (scripts/with-services starts
// one; without a sound server a synchronised fake sink stands in).
// Usage: ui_stall [folder files] (default 100000).
#include "platform/fixed_seed_random.h"
#include "platform/folder_picker.h"
#include "platform/gst_graph_factory.h"
#include "platform/message_box.h"
#include "platform/qsettings_store.h"
#include "player/form1.h"
#include "playlist/form4.h"
#include "playlist/playlist_store.h"
#include "support/test_audio.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTickMs = 5;
constexpr double kTargetMs = 50.0;
constexpr int kDropFiles = 1000;
constexpr int kSettingsKeys = 200000;
// How long a row may take before it is reported as not settled.
constexpr int kRowBoundMs = 30000;

// Fires every 5 ms and keeps the largest delay past the due time.
class StallMeter
{
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const double late = static_cast<double>(now - m_last) / 1e6 - kTickMs;
            m_worst = std::max(m_worst, late);
            m_last = now;
        });
    }
    void start()
    {
        m_worst = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double stop()
    {
        // The stretch since the last tick counts too: an action still blocking when the
        // row ends must not go unseen.
        const double tail = static_cast<double>(m_clock.nsecsElapsed() - m_last) / 1e6 - kTickMs;
        m_timer.stop();
        return std::max(m_worst, tail);
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    double m_worst = 0;
};

class ChosenFolder final : public IFolderPicker
{
public:
    void PickFolder(QWidget *, const QString &, Answer answer) override { answer(folder); }
    QString folder;
};

// Messages are counted, never shown: a modal box would wait for a click.
class CountedMessages final : public IMessageBox
{
public:
    void ShowMessage(QWidget *, const QString &text) override
    {
        ++shown;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    int shown = 0;
};

struct Row
{
    const char *name;
    double worstMs;
    qint64 settledMs;
    bool settled;
};

// Runs action from the event loop, then lets the loop run until done() holds (checked at
// every tick) and a short calm afterwards; the meter watches the whole stretch.
Row Measure(const char *name, const std::function<void()> &action,
    const std::function<bool()> &done, int calmMs = 100)
{
    StallMeter meter;
    QEventLoop loop;
    QElapsedTimer clock;
    bool settled = false;
    qint64 settledAt = -1;
    QTimer check;
    check.setInterval(kTickMs);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (!settled && done()) {
            settled = true;
            settledAt = clock.elapsed();
        }
        if (settled && clock.elapsed() - settledAt >= calmMs)
            loop.quit();
        if (clock.elapsed() > kRowBoundMs)
            loop.quit();
    });
    meter.start();
    clock.start();
    check.start();
    QTimer::singleShot(0, action);
    loop.exec();
    check.stop();
    return Row { name, meter.stop(), settledAt, settled };
}

void Print(const std::vector<Row> &rows)
{
    std::printf("\n%-44s %12s %12s  %s\n", "row", "stall (ms)", "settled (ms)", "target 50 ms");
    for (const Row &row : rows) {
        std::printf("%-44s %12.1f %12s  %s\n", row.name, row.worstMs,
            row.settled ? qPrintable(QString::number(row.settledMs)) : "not settled",
            row.worstMs <= kTargetMs ? "ok" : "OVER");
    }
}

bool MakeLinks(const QString &source, const QString &folder, int count, QStringList *paths)
{
    if (!QDir().mkpath(folder))
        return false;
    // A file system allows some 65,000 links to one file: each block links its own copy.
    constexpr int kLinksPerCopy = 50000;
    QByteArray from;
    for (int i = 0; i < count; ++i) {
        if (i % kLinksPerCopy == 0) {
            const QString copy = folder + QStringLiteral(".source%1").arg(i / kLinksPerCopy);
            if (!QFile::copy(source, copy))
                return false;
            from = QFile::encodeName(copy);
        }
        const QString path = folder + QStringLiteral("/%1.mp3").arg(i, 6, 10, QLatin1Char('0'));
        if (::link(from.constData(), QFile::encodeName(path).constData()) != 0)
            return false;
        if (paths)
            paths->append(path);
    }
    return true;
}

// A settings file whose [params] section sits between foreign sections of many keys,
// written in a layout of its own (spaces around "=", comments), as another program or a
// hand edit would leave it.
bool MakeBigSettings(const QString &path, int keys)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    text.reserve(static_cast<qsizetype>(keys) * 40);
    text += "; kept by hand\n[General]\nnote = hello world\n\n[other]\n";
    for (int i = 0; i < keys / 2; ++i)
        text += "key" + QByteArray::number(i) + " = value " + QByteArray::number(i * 7) + "\n";
    text += "\n[params]\nleft=\" 1500\"\ntop=\" 1500\"\nforeign_param = kept as written\n\n";
    text += "[zzz]\n";
    for (int i = keys / 2; i < keys; ++i)
        text += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    return file.write(text) == text.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does: GStreamer loads while the rest starts.
    FilgraphManagerFactory::LoadInBackground();
    QApplication app(argc, argv);
    const int folderFiles = argc > 1 ? std::atoi(argv[1]) : 100000;

    QTemporaryDir dir;
    const QString tone = testaudio::MakeToneMp3(
        dir.filePath(QStringLiteral("tone.mp3")), testaudio::ToneSpec { .seconds = 30.0 });
    if (tone.isEmpty()) {
        std::fprintf(stderr, "ui_stall: sox or lame is missing\n");
        return 1;
    }
    const QString other = testaudio::MakeToneMp3(dir.filePath(QStringLiteral("other.mp3")),
        testaudio::ToneSpec { .seconds = 30.0, .frequency = 660 });
    QStringList dropped;
    if (!MakeLinks(tone, dir.filePath(QStringLiteral("drop")), kDropFiles, &dropped)
        || !MakeLinks(tone, dir.filePath(QStringLiteral("folder")), folderFiles, nullptr)) {
        std::fprintf(stderr, "ui_stall: cannot make the test files\n");
        return 1;
    }
    const bool pulse = testaudio::PulseAvailable();
    if (!pulse)
        std::fprintf(stderr, "ui_stall: no sound server, using a fake sink\n");
    FilgraphManagerFactory graphs(
        pulse ? QStringLiteral("pulsesink device=out0") : QStringLiteral("fakesink sync=true"));
    FixedSeedRandom random;
    CountedMessages messages;
    ChosenFolder folders;
    folders.folder = dir.filePath(QStringLiteral("folder"));

    const QString smallSettings = dir.filePath(QStringLiteral("small.conf"));
    const QString bigSettings = dir.filePath(QStringLiteral("big.conf"));
    if (!MakeBigSettings(bigSettings, kSettingsKeys)) {
        std::fprintf(stderr, "ui_stall: cannot write the settings file\n");
        return 1;
    }

    std::vector<Row> rows;
    std::unique_ptr<QSettingsStore> settings;
    std::unique_ptr<Form1> form;
    const auto playingWithLength
        = [&] { return form && form->state.Playing && form->state.SongLen > 0; };

    rows.push_back(Measure(
        "start with a file",
        [&] {
            settings = std::make_unique<QSettingsStore>(smallSettings);
            form = std::make_unique<Form1>(
                Form1Services { *settings, graphs, random, messages, folders, nullptr });
            form->Load(QLatin1Char('"') + tone + QLatin1Char('"'));
        },
        playingWithLength));

    form->StopIt();
    rows.push_back(Measure(
        "play start", [&] { form->Command1Click(); }, playingWithLength));

    {
        const int targets[] = { 2, 4, 6, 8, 10, 12, 14, 16, 18, 20 };
        int step = 0;
        QTimer drag;
        drag.setInterval(16);
        QObject::connect(&drag, &QTimer::timeout, [&] {
            if (step >= 10) {
                drag.stop();
                form->HScroll1->setSliderDown(false);
                return;
            }
            form->HScroll1->setSliderPosition(targets[step++]);
        });
        rows.push_back(Measure(
            "10-step seek drag",
            [&] {
                form->HScroll1->setSliderDown(true);
                drag.start();
            },
            [&] {
                return step >= 10 && form->state.MediaPosition
                    && form->state.MediaPosition->CurrentPosition() >= 19.5;
            }));
    }

    form->form4().store().clear();
    form->form4().store().appendMany({ tone, other });
    form->gotrack(0);
    testaudio::WaitFor(playingWithLength, 5000);
    rows.push_back(Measure(
        "track change (next)", [&] { form->Command8Click(); },
        [&] { return form->state.curtrack == 1 && playingWithLength(); }));

    rows.push_back(Measure(
        "add a folder of files", [&] { form->form4().Command1Click(); },
        [&] {
            return form->form4().store().count() == folderFiles && form->state.curtrack == 0
                && playingWithLength();
        }));
    std::printf("folder of %d files\n", folderFiles);

    rows.push_back(Measure(
        "drop 1,000 files", [&] { form->dropPaths(dropped); },
        [&] {
            return form->form4().store().count() == 1
                && form->form4().store().entry(0) == dropped.last()
                && form->state.SongPath.endsWith(
                    dropped.last().mid(dropped.last().lastIndexOf(u'/')))
                && playingWithLength();
        }));

    // The shutdown of a player whose settings file holds 200,000 foreign keys.
    bool down = false;
    // The player of the rows before goes first: a start begins without one.
    form.reset();
    settings.reset();
    rows.push_back(Measure(
        "start with a 200,000-key settings file",
        [&] {
            settings = std::make_unique<QSettingsStore>(bigSettings);
            form = std::make_unique<Form1>(
                Form1Services { *settings, graphs, random, messages, folders, nullptr });
            // As the program does: the shutdown's settings are written, then it ends.
            QObject::connect(
                form.get(), &Form1::shutDown, [&] { settings->Flush([&] { down = true; }); });
            form->Load(QLatin1Char('"') + tone + QLatin1Char('"'));
        },
        playingWithLength));
    rows.push_back(Measure(
        "shutdown with a 200,000-key settings file", [&] { form->Unload(); },
        [&] { return down; }));
    form.reset();
    settings.reset();

    Print(rows);
    std::printf("messages shown: %d\n", messages.shown);
    return 0;
}
