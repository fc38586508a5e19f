// SPDX-License-Identifier: GPL-3.0-or-later
// Prints how long the engine takes to open and preroll an MP3, and the resident memory
// while one track plays. Usage: preroll_bench [sink description], default
// "fakesink sync=true"; run it inside scripts/with-services for "pulsesink".
#include "platform/gst_graph_factory.h"
#include "support/engine_events.h"
#include "support/test_audio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 20;

long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The first round includes loading the plugins, so it is shown apart.
void Report(const char *what, std::vector<double> ms)
{
    const double first = ms.front();
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s first %7.2f ms  min %7.2f  median %7.2f  max %7.2f\n", what, first,
        ms.front(), ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString sink
        = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("fakesink sync=true");
    QTemporaryDir dir;
    const QString cbr = testaudio::MakeToneMp3(
        dir.filePath(QStringLiteral("cbr.mp3")), testaudio::ToneSpec { .seconds = 30.0 });
    const QString vbr = testaudio::MakeToneMp3(dir.filePath(QStringLiteral("vbr.mp3")),
        testaudio::ToneSpec {
            .seconds = 30.0, .lameOptions = { QStringLiteral("-V"), QStringLiteral("2") } });
    if (cbr.isEmpty() || vbr.isEmpty()) {
        std::fprintf(stderr, "could not make test audio (sox, lame)\n");
        return 1;
    }
    FilgraphManagerFactory factory(sink);
    std::printf("sink: %s\nRSS before any graph: %ld KiB\n", qPrintable(sink), ResidentKiB());

    for (const QString &file : { cbr, vbr }) {
        std::vector<double> times;
        for (int round = 0; round < kRounds; ++round) {
            auto graph = factory.CreateGraph();
            if (!graph) {
                std::fprintf(stderr, "no graph\n");
                return 1;
            }
            RecordedEvents events;
            QElapsedTimer clock;
            clock.start();
            graph->RenderFile(file, events);
            // Blocks in the event loop until the report comes, so no polling pause adds up.
            while (!events.settled())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            if (!events.rendered) {
                std::fprintf(stderr, "render failed: %s\n", qPrintable(events.reason));
                return 1;
            }
            // From the call to the report on the UI thread, the event loop spinning.
            times.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
        Report(file == cbr ? "preroll, CBR 128k, 30 s" : "preroll, VBR V2, 30 s", times);
    }

    auto graph = factory.CreateGraph();
    RecordedEvents events;
    if (!graph || !enginetest::Render(*graph, cbr, events)) {
        std::fprintf(stderr, "could not play\n");
        return 1;
    }
    graph->Run();
    testaudio::WaitFor([&] { return graph->CurrentPosition() > 2.0 || events.failed; }, 10000);
    std::printf(
        "RSS while playing: %ld KiB (position %.2f s)\n", ResidentKiB(), graph->CurrentPosition());
    graph.reset();
    std::printf("RSS after release: %ld KiB\n", ResidentKiB());
    return 0;
}
