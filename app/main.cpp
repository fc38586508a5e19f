// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the player's parts and wires them together.
#include "app/command_line.h"
#include "app/shutdown_signals.h"
#include "common/version.h"
#include "desktop/desktop.h"
#include "platform/fixed_seed_random.h"
#include "platform/gst_graph_factory.h"
#include "platform/pulse_wave_out.h"
#include "platform/qsettings_store.h"
#include "platform/qt_folder_picker.h"
#include "platform/qt_message_box.h"
#include "player/form1.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kSettingsWriteBoundMs = 1500;

bool printInformation(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return false;
    const QString &first = arguments.at(1);
    if (first == QStringLiteral("--version")) {
        std::printf("Zelo Mpeg Layer-3 Player\nVersion %s\n", zelo::kVersion);
        return true;
    }
    if (first == QStringLiteral("--help") || first == QStringLiteral("-h")) {
        std::puts("Usage: zelo [FILE]\n"
                  "Plays FILE (an MP3 file) and shows the Zelo player.\n\n"
                  "  --help     show this help and exit\n"
                  "  --version  show the version and exit");
        return true;
    }
    return false;
}

QStringList rawArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList arguments = rawArguments(argc, argv);
    if (printInformation(arguments))
        return 0;
    // GStreamer loads its plugin registry meanwhile, off the UI thread.
    FilgraphManagerFactory::LoadInBackground();
    // The player restores window positions, which only X11 (or XWayland) allows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelo"));
    QApplication::setOrganizationName(QStringLiteral("Zelo"));
    QApplication::setApplicationVersion(QString::fromLatin1(zelo::kVersion));
    QApplication::setDesktopFileName(QStringLiteral("zelo"));
    QApplication::setQuitOnLastWindowClosed(false);

    QSettingsStore settings;
    FilgraphManagerFactory graphs(qEnvironmentVariable("ZELO_AUDIO_SINK"));
    FixedSeedRandom random;
    QtMessageBox messages;
    QtFolderPicker folders;
    PulseWaveOut waveOut;
    Desktop desktop(waveOut);
    Form1Services services { settings, graphs, random, messages, folders, &desktop };

    Form1 form1(services);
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
    form1.Load(CommandLineText(arguments, QDir::currentPath()));
    return QApplication::exec();
}
