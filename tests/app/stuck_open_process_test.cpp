// SPDX-License-Identifier: GPL-3.0-or-later
// The real program opening a hundred files in a row that never open (on a mount that never
// answers, or against a sound server that never replies): its threads and open files stay
// bounded, and come back once the mount or the server answers.
#include "platform/gst_graph_factory.h"
#include "support/silent_sound_server.h"
#include "support/test_audio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

namespace {

constexpr int kOpens = 100;
const QString kHelper = QStringLiteral(ZELO_SOURCE_DIR "/tests/support/stuck_fuse_mount.py");
const QString kPlayer = QStringLiteral(ZELO_BINARY_DIR "/app/zelo");

int Entries(qint64 pid, const char *folder)
{
    return static_cast<int>(QDir(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(folder)))
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size());
}

struct Usage
{
    int threads = 0;
    int files = 0;
};

Usage UsageOf(qint64 pid)
{
    return Usage { Entries(pid, "task"), Entries(pid, "fd") };
}

std::ostream &operator<<(std::ostream &out, const Usage &usage)
{
    return out << usage.threads << " threads, " << usage.files << " open files";
}

// A session bus of the test's own, so that the player's name meets no other player's.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1") });
        if (m_daemon.waitForStarted(10000) && m_daemon.waitForReadyRead(10000))
            m_address = QString::fromLatin1(m_daemon.readLine().trimmed());
    }
    ~PrivateBus()
    {
        m_daemon.terminate();
        m_daemon.waitForFinished(10000);
    }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    [[nodiscard]] const QString &address() const { return m_address; }
    // Calls org.zelo.Zelo.Open with one path; true when the call went out.
    [[nodiscard]] bool open(const QString &path) const
    {
        return testaudio::Run(QStringLiteral("dbus-send"),
            { QStringLiteral("--bus=") + m_address, QStringLiteral("--dest=org.zelo.Zelo"),
                QStringLiteral("--type=method_call"), QStringLiteral("/org/zelo/Zelo"),
                QStringLiteral("org.zelo.Zelo.Open"), QStringLiteral("array:string:") + path });
    }
    [[nodiscard]] bool named() const
    {
        QString reply;
        return testaudio::Run(QStringLiteral("dbus-send"),
                   { QStringLiteral("--bus=") + m_address, QStringLiteral("--print-reply"),
                       QStringLiteral("--dest=org.freedesktop.DBus"),
                       QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                       QStringLiteral("string:org.zelo.Zelo") },
                   10000, &reply)
            && reply.contains(QLatin1String("true"));
    }

private:
    QProcess m_daemon;
    QString m_address;
};

class StuckOpens : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
        // GStreamer's plugin registry is built here, in the cache the player shares: else
        // the player builds it while the files are opened, and every open made meanwhile
        // keeps a thread until it is done.
        ASSERT_FALSE(FilgraphManagerFactory::Mp3Decoder().isEmpty());
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("ZELO_AUDIO_SINK"), QStringLiteral("fakesink sync=true"));
    }

    void TearDown() override
    {
        // The mount's helper ends the player and the mount at the end of its input; the
        // player alone ends on SIGTERM.
        process.closeWriteChannel();
        if (!process.waitForFinished(3000))
            process.terminate();
        if (!process.waitForFinished(15000))
            process.kill();
        process.waitForFinished(5000);
    }

    // Waits until the player has its name and its threads have come to rest.
    [[nodiscard]] bool settled() const
    {
        if (!testaudio::WaitFor([&] { return bus.named(); }, 20000))
            return false;
        int last = -1;
        int still = 0;
        return testaudio::WaitFor(
            [&] {
                const int now = UsageOf(pid).threads;
                still = now == last ? still + 1 : 0;
                last = now;
                return still >= 5;
            },
            20000);
    }

    // Opens kOpens files named by path(i) one after another; returns the most threads and
    // files seen meanwhile.
    Usage openAll(const std::function<QString(int)> &path)
    {
        Usage most = UsageOf(pid);
        for (int i = 1; i <= kOpens; ++i) {
            EXPECT_TRUE(bus.open(path(i)));
            const Usage now = UsageOf(pid);
            most = Usage { std::max(most.threads, now.threads), std::max(most.files, now.files) };
        }
        // The last opens are given up too.
        testaudio::WaitFor(
            [&] {
                const Usage now = UsageOf(pid);
                most = Usage { std::max(most.threads, now.threads),
                    std::max(most.files, now.files) };
                return false;
            },
            6000);
        return most;
    }

    void expectBounded(const Usage &start, const Usage &most)
    {
        std::cout << "start " << start << "; during " << kOpens << " stuck opens at most " << most
                  << '\n';
        // Four stuck pipelines and four stuck header reads, with what they hold.
        EXPECT_LE(most.threads - start.threads, 20) << most;
        EXPECT_LE(most.files - start.files, 40) << most;
    }

    void expectReclaimed(const Usage &start)
    {
        EXPECT_TRUE(testaudio::WaitFor(
            [&] {
                const Usage now = UsageOf(pid);
                return now.threads <= start.threads + 3 && now.files <= start.files + 4;
            },
            20000))
            << UsageOf(pid);
        std::cout << "after the release " << UsageOf(pid) << '\n';
        EXPECT_EQ(process.state(), QProcess::Running);
    }

    QTemporaryDir dir;
    PrivateBus bus;
    QProcessEnvironment env;
    QProcess process;
    qint64 pid = 0;
};

TEST_F(StuckOpens, OnAMountThatNeverAnswersThreadsAndFilesStayBounded)
{
    if (::geteuid() != 0 || !QFile::exists(QStringLiteral("/dev/fuse")))
        GTEST_SKIP() << "a private FUSE mount needs root and /dev/fuse";
    const QString mount = dir.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(mount));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("/usr/bin/python3"),
        { kHelper, mount, QString::number(kOpens), QStringLiteral("--"), kPlayer });
    ASSERT_TRUE(process.waitForStarted(10000));
    ASSERT_TRUE(testaudio::WaitFor([&] { return process.canReadLine(); }, 20000))
        << "the stuck file system did not mount";
    const QByteArray line = process.readLine().trimmed();
    if (!line.startsWith("pid "))
        GTEST_SKIP() << line.toStdString();
    pid = line.mid(4).toLongLong();
    ASSERT_TRUE(settled());
    const Usage start = UsageOf(pid);
    const Usage most = openAll([&](int i) {
        return mount + QStringLiteral("/stuck%1.mp3").arg(i, 3, 10, QLatin1Char('0'));
    });
    expectBounded(start, most);
    process.write("release\n");
    expectReclaimed(start);
}

TEST_F(StuckOpens, AgainstASoundServerThatNeverAnswersThreadsAndFilesStayBounded)
{
    const QString tone = testaudio::MakeToneMp3(dir.filePath(QStringLiteral("tone.mp3")));
    ASSERT_FALSE(tone.isEmpty()) << "sox or lame failed";
    SilentSoundServer server(dir.filePath(QStringLiteral("native")));
    ASSERT_TRUE(server.listening());
    env.insert(QStringLiteral("PULSE_SERVER"), server.address());
    env.remove(QStringLiteral("ZELO_AUDIO_SINK"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(kPlayer, {});
    ASSERT_TRUE(process.waitForStarted(10000));
    pid = process.processId();
    ASSERT_TRUE(settled());
    const Usage start = UsageOf(pid);
    const Usage most = openAll([&](int) -> const QString & { return tone; });
    expectBounded(start, most);
    server.close();
    expectReclaimed(start);
}

} // namespace
