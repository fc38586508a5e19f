// SPDX-License-Identifier: GPL-3.0-or-later
// Times the playlist window's add-folder command over a folder of 10,000 tracks (or as many
// as the first argument says), with the window hidden and shown, and prints the CPU time,
// the resident memory the entries add and the peak.
// Usage: add_folder_bench [TRACKS]
#include "platform/folder_picker.h"
#include "platform/memory_trim.h"
#include "platform/settings_store.h"
#include "playlist/form4.h"
#include "playlist/playlist_host.h"
#include "playlist/playlist_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

class ChosenFolder final : public IFolderPicker
{
public:
    explicit ChosenFolder(QString folder)
        : m_folder(std::move(folder))
    {
    }
    void PickFolder(QWidget *, const QString &, Answer answer) override { answer(m_folder); }

private:
    QString m_folder;
};

class QuietHost final : public IPlaylistHost
{
public:
    void resettrack() override { }
    void trmoins() override { }
    void gettrack() override { }
    void gotrack(int) override { }
    void SplitTrack() override { }
    void PlayIt() override { ++plays; }
    void setAppendFlag(int) override { }
    void getonefile2() override { }
    void focusMainWindow() override { }
    [[nodiscard]] QRect mainWindowFrame() const override { return {}; }
    [[nodiscard]] QString playingFolder() const override { return {}; }

    int plays = 0;
};

class NoSettings final : public ISettingsStore
{
public:
    QString GetSetting(const QString &, const QString &defaultValue) override
    {
        return defaultValue;
    }
    void SaveSetting(const QString &, const QString &) override { }
};

constexpr int kDefaultTracks = 10000;
int g_runs = 5;

// Resident memory now, in MB.
double residentMb()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Best of several runs of the add-folder command, until the first entry plays, in
// milliseconds.
double timeAddFolder(Form4 &form, QuietHost &host)
{
    double best = 1e9;
    for (int run = 0; run < g_runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const int played = host.plays;
        form.Command1Click();
        while (host.plays == played)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int kTracks = argc > 1 ? std::atoi(argv[1]) : kDefaultTracks;
    if (kTracks <= 0) {
        std::fprintf(stderr, "usage: add_folder_bench [TRACKS]\n");
        return 1;
    }
    // A big folder is added once: every run adds all its entries again.
    if (kTracks > 20000)
        g_runs = 1;

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a scratch folder\n");
        return 1;
    }
    for (int i = 0; i < kTracks; ++i) {
        QFile file(dir.filePath(QStringLiteral("Track %1.mp3").arg(i, 5, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot make the test files\n");
            return 1;
        }
    }

    QuietHost host;
    NoSettings settings;
    ChosenFolder picker(dir.path());
    Form4 form(host, settings, picker);
    form.Load();

    const double residentBefore = residentMb();
    const double cpuBefore = cpuSeconds();
    const double hidden = timeAddFolder(form, host);
    const double cpu = cpuSeconds() - cpuBefore;
    const double addedAtOnce = residentMb() - residentBefore;
    // As the player does after a big addition.
    platform::TrimFreeMemory();
    const double added = residentMb() - residentBefore;
    form.show();
    QApplication::processEvents();
    const double shown = timeAddFolder(form, host);
    if (form.store().count() != kTracks) {
        std::fprintf(stderr, "expected %d entries, got %d\n", kTracks, form.store().count());
        return 1;
    }
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "add folder, %d files, window hidden: %.1f ms (best of %d)\n", kTracks, hidden, g_runs);
    std::printf(
        "add folder, %d files, window shown:  %.1f ms (best of %d)\n", kTracks, shown, g_runs);
    std::printf("first add: %.2f CPU s, %.1f MB resident added (%.1f MB before the free memory "
                "went back); peak resident %.1f MB\n",
        cpu / g_runs, added / g_runs, addedAtOnce / g_runs,
        static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
