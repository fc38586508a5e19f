// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the player's parts and wires them together.
#include "app/command_line.h"
#include "app/display_check.h"
#include "app/logging.h"
#include "app/message_format.h"
#include "app/options.h"
#include "app/shutdown_signals.h"
#include "app/window_trace.h"
#include "common/native_path.h"
#include "common/startup_trace.h"
#include "common/version.h"
#include "desktop/desktop.h"
#include "platform/fixed_seed_random.h"
#include "platform/focus_marker.h"
#include "platform/gst_graph_factory.h"
#include "platform/instance_bus.h"
#include "platform/memory_trim.h"
#include "platform/pulse_wave_out.h"
#include "platform/qsettings_store.h"
#include "platform/qt_folder_picker.h"
#include "platform/qt_message_box.h"
#include "platform/settings_location.h"
#include "platform/x11_display.h"
#include "player/form1.h"
#include "playlist/form4.h"
#include "playlist/playlist_store.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

namespace {

// A slow disk still gets the settings written; only a file system that hangs is given up
// on, well before a session's logout would kill the player.
constexpr int kSettingsWriteBoundMs = 5000;
// By then the start-up is over and the command-line file plays.
constexpr int kStartupOverMs = 2000;
// Adding this many playlist entries at once (a big folder) leaves much free memory behind.
constexpr int kBigAddition = 10000;

// Arguments are file names, and file names are bytes: each keeps the bytes that are not
// UTF-8, so that such a name still opens.
QStringList rawArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(modCommon::PathFromNativeBytes(QByteArray(argv[i])));
    return arguments;
}

} // namespace

// How long a second start waits for the running player to take its files.
constexpr int kHandOverTimeoutMs = 8000;

int main(int argc, char **argv)
{
    zelo::trace::Mark("main");
    UseUserMessageFormat();
    platform::LimitAllocatorArenas();
    const CommandLineRequest request = ParseCommandLine(rawArguments(argc, argv));
    switch (request.action) {
    case CommandLineRequest::Action::Help:
    case CommandLineRequest::Action::Version:
        std::fputs(request.text.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLineRequest::Action::Error:
        std::fputs(request.text.toLocal8Bit().constData(), stderr);
        return 2;
    case CommandLineRequest::Action::Run:
        break;
    }
    const QStringList &arguments = request.arguments;
    // One player per session: a player that runs already gets the files, and this start ends.
    const QStringList files = FileArguments(arguments, modCommon::CurrentFolder());
    InstanceBus instance;
    switch (instance.claim(files, kHandOverTimeoutMs)) {
    case InstanceBus::Claim::HandedOver:
        return 0;
    case InstanceBus::Claim::Refused:
        std::fprintf(stderr, "zelo: the running player refused the files: %s\n",
            qUtf8Printable(instance.refusal()));
        return 1;
    case InstanceBus::Claim::Player:
    case InstanceBus::Claim::Alone:
        break;
    }
    // The player restores window positions, which only X11 (or XWayland) allows.
    const QString requestedPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (const QString platformName = WindowPlatform(requestedPlatform);
        platformName != requestedPlatform) {
        if (!requestedPlatform.trimmed().isEmpty())
            qCDebug(lcApp, "QT_QPA_PLATFORM=%s asks for Wayland; running on X (XWayland)",
                qUtf8Printable(requestedPlatform));
        qputenv("QT_QPA_PLATFORM", platformName.toLocal8Bit());
    }
    // Without a display the window toolkit would abort; say what is missing instead.
    platform::X11DisplayProbe display;
    if (const QString problem = DisplayProblem(qEnvironmentVariable("QT_QPA_PLATFORM"),
            qgetenv("DISPLAY"), [&](const QByteArray &name) { return display.open(name); });
        !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    // The player starts now: GStreamer loads its plugin registry meanwhile, off the UI
    // thread, and opens the file about to play while the windows are made.
    FilgraphManagerFactory graphs(qEnvironmentVariable("ZELO_AUDIO_SINK"));
    if (files.isEmpty())
        FilgraphManagerFactory::LoadInBackground();
    else
        graphs.Prepare(files.first());
    // The command line is read above; Qt's own options are not taken from it, so that a
    // file after "--" stays a file.
    int toolkitArgc = 1;
    QApplication app(toolkitArgc, argv);
    zelo::trace::Mark("Qt ready");
    display.close();
    QApplication::setApplicationName(QStringLiteral("Zelo"));
    QApplication::setOrganizationName(QStringLiteral("Zelo"));
    QApplication::setApplicationVersion(QString::fromLatin1(zelo::kVersion));
    QApplication::setDesktopFileName(QStringLiteral("zelo"));
    QApplication::setQuitOnLastWindowClosed(false);
    FocusMarker focusMarks;

    const QString settingsFile = platform::UserSettingsFile();
    if (settingsFile.isEmpty())
        std::fputs("zelo: no home folder; settings will not be saved\n", stderr);
    QSettingsStore settings(settingsFile);
    FixedSeedRandom random;
    QtMessageBox messages;
    QtFolderPicker folders;
    PulseWaveOut waveOut;
    Desktop desktop(waveOut);
    zelo::trace::Mark("tray and About window built");
    Form1Services services { settings, graphs, random, messages, folders, &desktop };

    Form1 form1(services);
    zelo::trace::Mark("windows built");
    // Once the command that added them is over and its lists are freed.
    QObject::connect(&form1.form4().store(), &QAbstractItemModel::rowsInserted, &app,
        [](const QModelIndex &, int first, int last) {
            if (last - first + 1 >= kBigAddition)
                QTimer::singleShot(0, qApp, [] { platform::TrimFreeMemory(); });
        });
    desktop.attach(form1, form1);
    // The shutdown's settings go to the file in one write while the event loop still runs;
    // the program ends once it is written, or after a bound if the file system hangs.
    QObject::connect(
        &form1, &Form1::shutDown, &app,
        [&settings] {
            settings.Flush([] { QCoreApplication::quit(); });
            QTimer::singleShot(kSettingsWriteBoundMs, qApp, [] { QCoreApplication::quit(); });
        },
        Qt::QueuedConnection);
    ShutdownSignals stopSignals;
    QObject::connect(&stopSignals, &ShutdownSignals::requested, &form1, &Form1::close);
    QObject::connect(&instance, &InstanceBus::openRequested, &form1, &Form1::openFiles);
    // A start after the shutdown plays by itself rather than handing its files to us.
    QObject::connect(&form1, &Form1::shutDown, &instance, &InstanceBus::release);
    if (files.size() > 1) {
        // As a running player takes several files: appended, and the first plays.
        form1.Load(QString());
        form1.openFiles(files);
    } else {
        form1.Load(CommandLineText(arguments, modCommon::CurrentFolder()));
    }
    graphs.DropPrepared();
    TraceWindowMapped(form1);
    QTimer::singleShot(kStartupOverMs, qApp, [] { platform::TrimFreeMemory(); });
    zelo::trace::Mark("start-up done, event loop runs");
    return QApplication::exec();
}
