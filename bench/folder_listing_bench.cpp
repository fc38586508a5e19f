// SPDX-License-Identifier: GPL-3.0-or-later
// How long the window thread stalls while a folder of 100,000 tracks is listed: by the
// playlist window's add-folder command and by the open-file window as it opens on it. A
// 5 ms timer runs throughout; its longest gap beyond 5 ms is the stall.
#include "fakes/fake_folder_picker.h"
#include "fakes/fake_openfile_host.h"
#include "fakes/fake_playlist_host.h"
#include "fakes/memory_settings.h"
#include "openfile/drive_list.h"
#include "openfile/file_list_box.h"
#include "openfile/form3.h"
#include "playlist/form4.h"
#include "playlist/playlist_store.h"
#include "support/many_files.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kTracks = 100000;
constexpr int kRuns = 3;

struct Figures
{
    double settledMs = 0;
    double stallMs = 0;
};

// Starts the work, then runs the event loop until done() holds; the timer's longest gap
// counts from the start to the end.
Figures Measure(const std::function<void()> &start, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    timer.start();
    clock.start();
    start();
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const qint64 end = clock.nsecsElapsed();
    longest = std::max(longest, end - last);
    return { static_cast<double>(end) / 1e6,
        std::max(0.0, static_cast<double>(longest) / 1e6 - 5) };
}

Figures Best(const std::function<Figures()> &run)
{
    Figures best { 1e9, 1e9 };
    for (int i = 0; i < kRuns; ++i) {
        const Figures figures = run();
        best.settledMs = std::min(best.settledMs, figures.settledMs);
        best.stallMs = std::min(best.stallMs, figures.stallMs);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    if (!dir.isValid() || manyfiles::MakeTracks(dir.path(), kTracks).size() != kTracks) {
        std::fprintf(stderr, "cannot make the test files\n");
        return 1;
    }

    FakePlaylistHost playlistHost;
    MemorySettings settings;
    FakeFolderPicker picker;
    picker.answer = dir.path();
    Form4 form4(playlistHost, settings, picker);
    form4.Load();
    form4.show();
    const Figures addFolder = Best([&] {
        form4.store().clear();
        playlistHost.calls.clear();
        return Measure([&] { form4.Command1Click(); },
            [&] { return playlistHost.calls.contains(QStringLiteral("PlayIt")); });
    });
    if (form4.store().count() != kTracks) {
        std::fprintf(stderr, "expected %d entries, got %d\n", kTracks, form4.store().count());
        return 1;
    }

    settings.values.insert(QStringLiteral("lastpath"), dir.path());
    settings.values.insert(QStringLiteral("lastdrive"), QStringLiteral("/"));
    FakeOpenFileHost openHost;
    openfile::CurrentFolders currentFolders;
    const Figures openFile = Best([&] {
        auto *form3 = new Form3(openHost, settings, currentFolders);
        form3->setVolumes({ QStringLiteral("/") });
        const Figures figures = Measure(
            [&] {
                form3->Load();
                form3->show();
            },
            [&] { return form3->File1->count() == kTracks; });
        delete form3;
        return figures;
    });

    std::printf("%-44s %10s %10s\n", "folder of 100,000 tracks (best of 3)", "settled", "stall");
    std::printf("%-44s %8.1f ms %7.1f ms\n", "playlist window: add folder", addFolder.settledMs,
        addFolder.stallMs);
    std::printf("%-44s %8.1f ms %7.1f ms\n", "open-file window: opens on it", openFile.settledMs,
        openFile.stallMs);
    return 0;
}
