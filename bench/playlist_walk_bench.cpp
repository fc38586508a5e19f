// SPDX-License-Identifier: GPL-3.0-or-later
// Next, Previous and the end-of-track advance over a playlist of 100,000 entries, with
// graphs that cost nothing, so the figures are the player's own work per command.
#include "fakes/fake_folder_picker.h"
#include "fakes/fake_graph.h"
#include "fakes/fake_message_box.h"
#include "fakes/memory_settings.h"
#include "platform/fixed_seed_random.h"
#include "player/form1.h"
#include "playlist/form4.h"
#include "playlist/playlist_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

template <typename F> double microsecondsEach(int times, F &&work)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < times; ++i)
        work();
    return static_cast<double>(clock.nsecsElapsed()) / 1000.0 / times;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MemorySettings settings;
    FakeGraphFactory graphs;
    FixedSeedRandom random;
    FakeMessageBox messages;
    FakeFolderPicker folders;
    Form1 form(Form1Services { settings, graphs, random, messages, folders, nullptr });

    constexpr int kEntries = 100000;
    QStringList entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i)
        entries.append(QStringLiteral("/music/album %1/track %2.mp3").arg(i / 12).arg(i));
    QElapsedTimer fill;
    fill.start();
    form.form4().store().appendMany(entries);
    std::printf(
        "fill %d entries: %.1f ms\n", kEntries, static_cast<double>(fill.nsecsElapsed()) / 1e6);

    graphs.log.reserve(1000000);
    form.gotrack(kEntries / 2);
    const double next = microsecondsEach(2000, [&] { form.Command8Click(); });
    const double previous = microsecondsEach(2000, [&] { form.Command7Click(); });
    form.form4().setShuffleValue(1);
    const double shuffled = microsecondsEach(2000, [&] { form.Command8Click(); });
    const double advance = microsecondsEach(2000, [&] {
        // The engine reports the track opened, then the clock finds its end.
        graphs.settle();
        graphs.current()->position = graphs.current()->duration;
        form.Timer3Tick();
    });
    const double tick = microsecondsEach(20000, [&] { form.Timer3Tick(); });
    std::printf(
        "next: %.1f us, previous: %.1f us, next with shuffle: %.1f us\n", next, previous, shuffled);
    std::printf("end-of-track advance: %.1f us, clock tick: %.2f us\n", advance, tick);
    return 0;
}
