// SPDX-License-Identifier: GPL-3.0-or-later
// The real program against settings files and folders that fight back: a full or filling
// file system, a read-only one, a write, a sync or a rename refused, something that is no
// regular file, a file too big to read and a folder that never answers.
#include "support/outside_program.h"
#include "support/player_process.h"
#include "support/qt_printers.h"
#include "support/test_audio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
const QString kStuckFs = QStringLiteral(ZELO_SOURCE_DIR "/tests/support/stuck_fs.py");
// Set in the run of a test that has a mount namespace of its own.
constexpr char kInNamespace[] = "ZELO_TEST_OWN_MOUNT_NAMESPACE";

// What the tests compare of a file before and after the player ran: its kind, inode, size,
// time of change and, for a regular file of reasonable size, its bytes.
struct Fingerprint
{
    mode_t mode = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed = {};
    QByteArray bytes;
    bool operator==(const Fingerprint &other) const
    {
        return mode == other.mode && inode == other.inode && size == other.size
            && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec
            && bytes == other.bytes;
    }
};

Fingerprint FingerprintOf(const QString &path)
{
    struct stat status = {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    Fingerprint print { status.st_mode, status.st_ino, status.st_size, status.st_ctim, {} };
    if (S_ISREG(status.st_mode) && status.st_size < off_t { 1024 } * 1024) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            print.bytes = file.readAll();
    }
    return print;
}

QStringList EntriesOf(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Settings of another program around the player's own: lines of foreign keys first.
QByteArray Seed(int foreignLines)
{
    QByteArray text = "[other]\nforeign=kept\n";
    for (int i = 0; i < foreignLines; ++i)
        text += "key" + QByteArray::number(i) + " = a value kept as it is\n";
    return text + "\n[params]\nleft=\" 3000\"\nunknown=kept\n";
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// A tmpfs of 64 KB over folder (in this test's own mount namespace).
bool MountSmallTmpfs(const QString &folder)
{
    return ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
               "size=64k")
        == 0;
}

// Fills the file system of folder until it has no room, then frees `room` bytes.
bool Fill(const QString &folder, off_t room)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    off_t size = 0;
    for (;;) {
        const ssize_t written = ::write(fd, block.constData(), static_cast<size_t>(block.size()));
        if (written <= 0)
            break;
        size += written;
    }
    const bool full = errno == ENOSPC;
    const bool freed = room == 0 || ::ftruncate(fd, size - room) == 0;
    ::close(fd);
    return full && freed;
}

// The player's main thread has ended (the process may wait for a thread stuck in a call
// to the file system).
bool MainThreadEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// In a sanitized build: no leak check at the end. It stops every thread first, and one
// that waits in the kernel for a FUSE answer cannot be stopped until the answer comes.
QProcessEnvironment WithoutLeakCheck()
{
    QProcessEnvironment env;
    const QString options = qEnvironmentVariable("ASAN_OPTIONS");
    env.insert(QStringLiteral("ASAN_OPTIONS"),
        options.isEmpty() ? QStringLiteral("detect_leaks=0")
                          : options + QStringLiteral(":detect_leaks=0"));
    return env;
}

class HostileSettings;

struct HostileRow
{
    const char *name;
    enum class Needs
    {
        Nothing,
        MountNamespace,
        Fuse
    } needs;
    // Makes the condition over the settings folder; false when it could not be made.
    bool (*make)(HostileSettings &test);
    // What the one warning of the player says.
    const char *warning;
    // The settings folder does not answer until the test lets it.
    bool hangs = false;
};

void PrintTo(const HostileRow &row, std::ostream *out)
{
    *out << row.name;
}

class HostileSettings : public PlayerProcess, public ::testing::WithParamInterface<HostileRow>
{
public:
    void TearDown() override
    {
        if (m_socket >= 0)
            ::close(m_socket);
        if (m_fuse.state() != QProcess::NotRunning) {
            release();
            m_fuse.terminate();
            if (!m_fuse.waitForFinished(10000))
                m_fuse.kill();
        }
        // What this run mounted goes before its folders are removed.
        if (qEnvironmentVariableIsSet(kInNamespace)) {
            ::umount2(QFile::encodeName(configFile).constData(), MNT_DETACH);
            ::umount2(QFile::encodeName(folder()).constData(), MNT_DETACH);
        }
    }

    [[nodiscard]] QString folder() const { return home.filePath(QStringLiteral("config/Zelo")); }
    [[nodiscard]] QString file() const { return configFile; }
    [[nodiscard]] QString inHome(const QString &name) const { return home.filePath(name); }

    // Lets a folder that does not answer answer again.
    void release() { WriteAll(home.filePath(QStringLiteral("release")), {}); }

    // The settings folder on stuck_fs.py over a folder of the test's, which holds the file.
    bool mountFuse(const QStringList &mode)
    {
        const QString backing = home.filePath(QStringLiteral("backing"));
        const QString ready = home.filePath(QStringLiteral("ready"));
        if (!QDir().mkpath(backing) || !WriteAll(backing + QStringLiteral("/Zelo.conf"), Seed(20)))
            return false;
        watchedFolder = backing;
        watchedFile = backing + QStringLiteral("/Zelo.conf");
        m_fuse.setProcessChannelMode(QProcess::MergedChannels);
        m_fuse.start(kPython,
            QStringList {
                kStuckFs, backing, folder(), ready, home.filePath(QStringLiteral("release")) }
                + mode);
        const bool mounted = testaudio::WaitFor(
            [&] { return QFile::exists(ready) || m_fuse.state() == QProcess::NotRunning; }, 20000);
        if (mounted && QFile::exists(ready))
            return true;
        ADD_FAILURE() << "stuck_fs.py did not mount: " << m_fuse.readAll().toStdString();
        return false;
    }

    bool bindSocket()
    {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(configFile);
        if (name.size() >= static_cast<qsizetype>(sizeof(address.sun_path)))
            return false;
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        return ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    }

    // Ends the player with SIGTERM while the thread that asked the settings folder still
    // waits for it: the player ends, and its process is gone once the folder answers.
    void endWhileTheFolderHangs(QString &output)
    {
        // The start gives the folder 2 s.
        ASSERT_TRUE(testaudio::WaitFor(
            [&] {
                output += QString::fromLocal8Bit(player.readAll());
                return output.contains(QStringLiteral("does not answer"));
            },
            20000))
            << output.toStdString();
        testaudio::WaitFor([] { return false; }, 1500);
        ASSERT_EQ(player.state(), QProcess::Running) << output.toStdString();
        ::kill(static_cast<pid_t>(player.processId()), SIGTERM);
        EXPECT_TRUE(testaudio::WaitFor([&] { return MainThreadEnded(player.processId()); }, 10000))
            << "SIGTERM did not end the player";
        release();
        ASSERT_TRUE(player.waitForFinished(30000));
        EXPECT_EQ(player.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(player.exitCode(), 0);
    }

    // The player's lines about its settings.
    [[nodiscard]] QStringList settingsLines(const QString &output) const
    {
        QStringList lines;
        for (const QString &line : output.split(u'\n')) {
            if (line.startsWith(QStringLiteral("zelo: The settings ")))
                lines.append(line);
        }
        return lines;
    }

    QString watchedFolder;
    QString watchedFile;

private:
    QProcess m_fuse;
    int m_socket = -1;
};

// Why this machine cannot give the test a mount namespace, or nothing.
std::optional<QString> NoMountNamespace()
{
    if (::getuid() != 0)
        return QStringLiteral("mounting a file system for the test needs root");
    const QString unshare = testsupport::OutsideProgram(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        return QStringLiteral("unshare is missing");
    if (!testaudio::Run(unshare,
            { QStringLiteral("--mount"), QStringLiteral("--"), QStringLiteral("true") }, 10000))
        return QStringLiteral("unshare --mount fails here: no mount namespace for the test");
    return std::nullopt;
}

// Runs this test again in a mount namespace of its own and takes its outcome; why it was
// skipped there, or nothing.
std::optional<QString> RunInMountNamespace()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kInNamespace), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(testsupport::OutsideProgram(QStringLiteral("unshare")),
        { QStringLiteral("--mount"), QStringLiteral("--"), QCoreApplication::applicationFilePath(),
            QStringLiteral("--gtest_filter=%1.%2")
                .arg(
                    QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name())) });
    if (!run.waitForFinished(180000))
        run.kill();
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_TRUE(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0)
        << output.toStdString();
    if (output.contains(QStringLiteral("[  SKIPPED ] 1 test")))
        return output.section(QStringLiteral("Skipped\n"), 1).section(u'\n', 0, 0);
    return std::nullopt;
}

TEST_P(HostileSettings, ThePlayerStartsAndEndsAndTheFileStaysAsItWas)
{
    const HostileRow &row = GetParam();
    if (row.needs != HostileRow::Needs::Nothing && !qEnvironmentVariableIsSet(kInNamespace)) {
        if (const std::optional<QString> why = NoMountNamespace())
            GTEST_SKIP() << why->toStdString();
        if (const std::optional<QString> why = RunInMountNamespace())
            GTEST_SKIP() << why->toStdString();
        return;
    }
    if (row.needs == HostileRow::Needs::Fuse && !QFile::exists(QStringLiteral("/dev/fuse")))
        GTEST_SKIP() << "no /dev/fuse: FUSE is not available here";
    watchedFolder = folder();
    watchedFile = configFile;
    ASSERT_TRUE(row.make(*this)) << std::strerror(errno);
    const Fingerprint before = FingerprintOf(watchedFile);
    const QStringList entries = EntriesOf(watchedFolder);

    start({}, {}, row.hangs ? WithoutLeakCheck() : QProcessEnvironment());
    QString output;
    if (row.hangs)
        endWhileTheFolderHangs(output);
    else
        stop();
    if (HasFatalFailure())
        return;
    output += QString::fromLocal8Bit(player.readAll());
    const QStringList lines = settingsLines(output);
    ASSERT_EQ(lines.size(), 1) << output.toStdString();
    EXPECT_TRUE(lines.first().contains(QString::fromUtf8(row.warning)))
        << lines.first().toStdString();
    EXPECT_TRUE(FingerprintOf(watchedFile) == before) << "the settings file changed";
    EXPECT_EQ(EntriesOf(watchedFolder), entries) << "files were left in the settings folder";
}

INSTANTIATE_TEST_SUITE_P(Conditions, HostileSettings,
    ::testing::Values(HostileRow { "FullFileSystem", HostileRow::Needs::MountNamespace,
                          [](HostileSettings &t) {
                              return MountSmallTmpfs(t.folder()) && WriteAll(t.file(), Seed(5))
                                  && Fill(t.folder(), 0);
                          },
                          "cannot be written (No space left on device): it stays as it was" },
        // One page (4 KB) is left: the first part of the 8 KB file fits, the rest does not.
        HostileRow { "FileSystemThatFillsDuringTheWrite", HostileRow::Needs::MountNamespace,
            [](HostileSettings &t) {
                return MountSmallTmpfs(t.folder()) && WriteAll(t.file(), Seed(250))
                    && Fill(t.folder(), 4096);
            },
            "cannot be written (No space left on device): it stays as it was" },
        HostileRow { "ReadOnlyFileSystem", HostileRow::Needs::MountNamespace,
            [](HostileSettings &t) {
                const QByteArray folder = QFile::encodeName(t.folder());
                return MountSmallTmpfs(t.folder()) && WriteAll(t.file(), Seed(5))
                    && ::mount(
                           "tmpfs", folder.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k")
                    == 0;
            },
            "is not writable): it stays as it was" },
        // A file mounted over the settings file cannot be replaced: the rename fails.
        HostileRow { "RenameRefused", HostileRow::Needs::MountNamespace,
            [](HostileSettings &t) {
                const QString bound = t.inHome(QStringLiteral("bound.conf"));
                return WriteAll(bound, Seed(5)) && WriteAll(t.file(), {})
                    && ::mount(QFile::encodeName(bound).constData(),
                           QFile::encodeName(t.file()).constData(), nullptr, MS_BIND, nullptr)
                    == 0;
            },
            "cannot be written (Device or resource busy): it stays as it was" },
        HostileRow { "WriteFails", HostileRow::Needs::Fuse,
            [](HostileSettings &t) {
                return t.mountFuse({ QStringLiteral("--fail"), QStringLiteral("write") });
            },
            "cannot be written (Input/output error): it stays as it was" },
        HostileRow { "SyncFails", HostileRow::Needs::Fuse,
            [](HostileSettings &t) {
                return t.mountFuse({ QStringLiteral("--fail"), QStringLiteral("fsync") });
            },
            "cannot be written (Input/output error): it stays as it was" },
        HostileRow { "LinkToDevFull", HostileRow::Needs::Nothing,
            [](HostileSettings &t) { return QFile::link(QStringLiteral("/dev/full"), t.file()); },
            "is not a regular file: it is left as it is" },
        HostileRow { "Fifo", HostileRow::Needs::Nothing,
            [](HostileSettings &t) {
                return ::mkfifo(QFile::encodeName(t.file()).constData(), 0600) == 0;
            },
            "is not a regular file: it is left as it is" },
        HostileRow { "Socket", HostileRow::Needs::Nothing,
            [](HostileSettings &t) { return t.bindSocket(); },
            "is not a regular file: it is left as it is" },
        // Sparse: 64 MB and one byte, almost none of it on the disk.
        HostileRow { "BiggerThanTheBound", HostileRow::Needs::Nothing,
            [](HostileSettings &t) {
                return WriteAll(t.file(), Seed(5))
                    && QFile::resize(t.file(), qint64 { 64 } * 1024 * 1024 + 1);
            },
            "is larger than 64 MB: it is left as it is" },
        HostileRow { "FolderThatDoesNotAnswer", HostileRow::Needs::Fuse,
            [](HostileSettings &t) { return t.mountFuse({ QStringLiteral("--stuck") }); },
            "does not answer: the player starts with the defaults and saves no settings", true }),
    [](const auto &info) { return std::string(info.param.name); });

// A link to a regular file is a usual setup (settings kept in a folder of dotfiles).
TEST_F(PlayerProcess, ALinkedSettingsFileIsReadAndWrittenThroughTheLink)
{
    const QString target = home.filePath(QStringLiteral("dotfiles.conf"));
    ASSERT_TRUE(WriteAll(target, Seed(5)));
    ASSERT_TRUE(QFile::link(target, configFile));
    start({});
    stop();
    const QString output = QString::fromLocal8Bit(player.readAll());
    EXPECT_FALSE(output.contains(QStringLiteral("The settings "))) << output.toStdString();
    EXPECT_EQ(QFileInfo(configFile).symLinkTarget(), target);
    EXPECT_EQ(stored(QStringLiteral("left")), QStringLiteral(" 3000"));
    EXPECT_EQ(stored(QStringLiteral("time")), QStringLiteral(" 0"));
    QSettingsStore linked(target);
    EXPECT_EQ(linked.GetSetting(QStringLiteral("unknown"), {}), QStringLiteral("kept"));
}

} // namespace
