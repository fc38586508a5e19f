// SPDX-License-Identifier: GPL-3.0-or-later
// Times the playlist window's add-folder command over a folder of 10,000 tracks, with the
// window hidden and shown.
#include "platform/folder_picker.h"
#include "platform/settings_store.h"
#include "playlist/form4.h"
#include "playlist/playlist_host.h"
#include "playlist/playlist_store.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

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

constexpr int kTracks = 10000;
constexpr int kRuns = 5;

// Best of several runs of the add-folder command, until the first entry plays, in
// milliseconds.
double timeAddFolder(Form4 &form, QuietHost &host)
{
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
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

    const double hidden = timeAddFolder(form, host);
    form.show();
    QApplication::processEvents();
    const double shown = timeAddFolder(form, host);
    if (form.store().count() != kTracks) {
        std::fprintf(stderr, "expected %d entries, got %d\n", kTracks, form.store().count());
        return 1;
    }
    std::printf(
        "add folder, %d files, window hidden: %.1f ms (best of %d)\n", kTracks, hidden, kRuns);
    std::printf(
        "add folder, %d files, window shown:  %.1f ms (best of %d)\n", kTracks, shown, kRuns);
    return 0;
}
