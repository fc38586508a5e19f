// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real program as a user starts it, with its own settings folder, and its end.
#include "platform/qsettings_store.h"
#include "support/test_audio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

class PlayerProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        configFile = home.filePath(QStringLiteral("config/Zelo/Zelo.conf"));
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("config/Zelo"))));
    }

    // Starts zelo offscreen with its own configuration folder and the given arguments;
    // `extra` adds to or replaces variables of its environment.
    void start(const QStringList &arguments, const QString &folder = {},
        const QProcessEnvironment &extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("ZELO_AUDIO_SINK"), sink);
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        env.insert(extra);
        player.setProcessEnvironment(env);
        player.setProcessChannelMode(QProcess::MergedChannels);
        if (!folder.isEmpty())
            player.setWorkingDirectory(folder);
        player.start(QStringLiteral(ZELO_BINARY_DIR "/app/zelo"), arguments);
        ASSERT_TRUE(player.waitForStarted(10000));
    }

    // Waits until the player has settled, then ends it as a desktop session would: the
    // player ends by itself, normally. How quickly is bench/ui_stall's to measure.
    void stop(int signal = SIGTERM)
    {
        testaudio::WaitFor([] { return false; }, 1500);
        // On a busy machine the start can take longer: wait until the player has come
        // to rest, so that the time measured is the shutdown's alone.
        qint64 last = -1;
        int still = 0;
        testaudio::WaitFor(
            [&] {
                const qint64 now = cpuTicks();
                still = now == last ? still + 1 : 0;
                last = now;
                return still >= 3;
            },
            10000);
        ASSERT_EQ(player.state(), QProcess::Running) << player.readAll().toStdString();
        ::kill(static_cast<pid_t>(player.processId()), signal);
        ASSERT_TRUE(player.waitForFinished(30000)) << "the player did not end";
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit) << player.readAll().toStdString();
        EXPECT_EQ(player.exitCode(), 0);
    }

    // The player's CPU time so far, in clock ticks.
    qint64 cpuTicks()
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(player.processId()));
        if (!stat.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray text = stat.readAll();
        // The fields after the command name, which is in parentheses.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : -1;
    }

    QString stored(const QString &key)
    {
        QSettingsStore store(configFile);
        return store.GetSetting(key, QStringLiteral("<missing>"));
    }

    QTemporaryDir home;
    QString configFile;
    QString sink = QStringLiteral("fakesink sync=true");
    QProcess player;
};
