// SPDX-License-Identifier: GPL-3.0-or-later
// Failures that no window shows still leave one line in the log, and the normal path
// leaves none.
#include "platform/gst_graph_factory.h"
#include "platform/pulse_wave_out.h"
#include "platform/qsettings_store.h"
#include "support/log_capture.h"
#include "support/qt_printers.h"
#include "support/test_audio.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Lets the event loop run until the store has tried to write what it was given.
void written(QSettingsStore &store)
{
    // The flag lives on this stack frame and the callback sets it through a reference, so the wait
    // below has to come before the return. WaitFor polls it for up to 10 seconds.
    bool done = false;
    store.Flush([&] { done = true; });
    ASSERT_TRUE(testaudio::WaitFor([&] { return done; }, 10000));
}

TEST(LoggedFailures, ACorruptSettingsFileIsLoggedWhenReadAndWhenKeptAside)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Zelo.conf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The length is given because the first byte is zero: a constructor that looked for the end of
    // the string would stop there and write an empty file. The 29 bytes are 2 stray ones, 8 for
    // the section line and 19 for the value line, whose quote is never closed.
    file.write(QByteArray("\x00\xff[params\nleft=\"unterminated\n", 29));
    file.close();

    // The capture starts before the store is built, since the constructor already reads the file
    // and logs the first warning.
    const LogCapture log;
    QSettingsStore store(path);
    ASSERT_EQ(log.warnings(QStringLiteral("zelo.settings")).size(), 1) << log.text();
    EXPECT_TRUE(log.warnings(QStringLiteral("zelo.settings")).first().contains(path));
    // Two values are saved but the file is kept aside once, so the total below is 2 warnings and
    // not 3.
    store.SaveSetting(QStringLiteral("left"), QStringLiteral(" 1500"));
    store.SaveSetting(QStringLiteral("top"), QStringLiteral(" 1500"));
    // The file is kept aside when the values are written, on the writer's thread.
    written(store);
    const QStringList warnings = log.warnings(QStringLiteral("zelo.settings"));
    ASSERT_EQ(warnings.size(), 2) << log.text();
    EXPECT_TRUE(warnings.at(1).contains(path + QStringLiteral(".corrupt")));
}

TEST(LoggedFailures, ASettingsFileThatCannotBeWrittenIsLoggedOnce)
{
    const LogCapture log;
    // No folder can be created under /proc, even by root, so each write fails wherever the test
    // runs.
    QSettingsStore store(QStringLiteral("/proc/zelo-no-such-folder/Zelo.conf"));
    store.SaveSetting(QStringLiteral("left"), QStringLiteral(" 1500"));
    written(store);
    // A fresh value makes the store try again. The count of 1 at the end shows that the second
    // failure adds no line.
    store.SaveSetting(QStringLiteral("top"), QStringLiteral(" 1500"));
    written(store);
    EXPECT_EQ(log.warnings(QStringLiteral("zelo.settings")).size(), 1) << log.text();
}

TEST(LoggedFailures, ASettingsRoundTripLogsNothing)
{
    QTemporaryDir dir;
    const LogCapture log;
    // The folder is new and empty, so this also checks that a settings file which does not exist
    // yet is no reason for a warning.
    QSettingsStore store(dir.filePath(QStringLiteral("Zelo.conf")));
    store.SaveSetting(QStringLiteral("left"), QStringLiteral(" 1500"));
    // The value is read back without a flush in between, and its leading space must survive.
    EXPECT_EQ(store.GetSetting(QStringLiteral("left"), {}), QStringLiteral(" 1500"));
    EXPECT_TRUE(log.ours().isEmpty()) << log.text();
}

TEST(LoggedFailures, AnAudioSinkThatCannotBeMadeIsLoggedOnceWithItsDescription)
{
    const LogCapture log;
    FilgraphManagerFactory factory(QStringLiteral("nosuchsinkelement ! fakesink"));
    // Both calls fail on the same description, yet the check below allows one warning for the
    // pair.
    EXPECT_EQ(factory.CreateGraph(), nullptr);
    EXPECT_EQ(factory.CreateGraph(), nullptr);
    const QStringList warnings = log.warnings(QStringLiteral("zelo.engine"));
    ASSERT_EQ(warnings.size(), 1) << log.text();
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("nosuchsinkelement ! fakesink")));
}

TEST(LoggedFailures, AGraphOnAWorkingSinkLogsNothing)
{
    const LogCapture log;
    // fakesink throws its data away, so the graph can be made on a machine without sound hardware.
    FilgraphManagerFactory factory(QStringLiteral("fakesink sync=false"));
    EXPECT_NE(factory.CreateGraph(), nullptr);
    EXPECT_TRUE(log.ours().isEmpty()) << log.text();
}

TEST(LoggedFailures, ASoundServerThatRefusesIsLoggedOnceForABurstOfChanges)
{
    const LogCapture log;
    // The socket path does not exist, so the connection fails whether or not a sound server runs
    // on the machine.
    PulseWaveOut waveOut(QByteArrayLiteral("unix:/nonexistent/zelo/pulse/native"));
    for (std::uint32_t step = 0; step < 50; ++step)
        waveOut.waveOutSetVolume(0, step * 1000U);
    // The warning is awaited first and the idle state second, so the first burst is completely
    // over before the next one starts.
    ASSERT_TRUE(testaudio::WaitFor(
        [&] { return !log.warnings(QStringLiteral("zelo.volume")).isEmpty(); }, 10000));
    ASSERT_TRUE(testaudio::WaitFor([&] { return !waveOut.busy(); }, 10000));
    // A second burst, now with 1 as the first argument, must not add a line: 100 changes in two
    // bursts still leave a single warning.
    for (std::uint32_t step = 0; step < 50; ++step)
        waveOut.waveOutSetVolume(1, step * 1000U);
    ASSERT_TRUE(testaudio::WaitFor([&] { return !waveOut.busy(); }, 10000));
    EXPECT_EQ(log.warnings(QStringLiteral("zelo.volume")).size(), 1) << log.text();
}

} // namespace
