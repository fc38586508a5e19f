// SPDX-License-Identifier: GPL-3.0-or-later
// Files the engine cannot play, awkward file names, and files that change under a
// playing graph: each ends in a short reason in the user's words or a clean end, within
// a bound, and nothing that could keep open() waiting is ever opened.
#include "platform/gst_graph_factory.h"
#include "support/engine_events.h"
#include "support/silent_sound_server.h"
#include "support/test_audio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const QString kFakeSink = QStringLiteral("fakesink sync=true");
using enginetest::kBoundMs;
// A refusal comes at once and a bad file fails within its preroll; this leaves room for
// a slow machine.
constexpr qint64 kReportBoundMs = 8000;

QString MakeTone(const QTemporaryDir &dir, double seconds = 2.0)
{
    return testaudio::MakeToneMp3(
        dir.filePath(QStringLiteral("tone.mp3")), testaudio::ToneSpec { .seconds = seconds });
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString MakeFifo(const QTemporaryDir &dir)
{
    QString path = dir.filePath(QStringLiteral("pipe.mp3"));
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

// True when some process holds the FIFO open for reading (or waits in open() to): a
// writer that does not wait can then open it.
bool FifoHasReader(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

struct Context
{
    const QTemporaryDir &dir;
    std::string *skip;
};

struct BadInput
{
    const char *name;
    // Makes the input inside dir and returns its path; sets *skip to skip the row.
    std::function<QString(const Context &)> make;
    const char *reason;
};

void PrintTo(const BadInput &row, std::ostream *out)
{
    *out << row.name;
}

class FilgraphManagerBadInput : public ::testing::TestWithParam<BadInput>
{
};

TEST_P(FilgraphManagerBadInput, FailsWithinTheBoundWithAReasonAndStaysSafe)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string skip;
    const QString path = GetParam().make(Context { dir, &skip });
    if (!skip.empty())
        GTEST_SKIP() << skip;

    RecordedEvents events;
    auto graph = FilgraphManagerFactory(kFakeSink).CreateGraph();
    ASSERT_TRUE(graph);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(enginetest::Render(*graph, path, events));
    EXPECT_LT(clock.elapsed(), kReportBoundMs);
    EXPECT_TRUE(events.failed);
    EXPECT_EQ(events.failures, 1);
    EXPECT_EQ(events.reason, QString::fromLatin1(GetParam().reason));
    std::cout << "reason: " << events.reason.toStdString() << '\n';

    // The player may still drive the failed graph before it drops it.
    graph->SetCurrentPosition(0.0);
    graph->SetRate(1.0);
    EXPECT_EQ(graph->Duration(), 0.0);
    EXPECT_EQ(graph->CurrentPosition(), 0.0);
    graph->Run();
    graph->Stop();
    testaudio::WaitFor([] { return false; }, 100);
    EXPECT_EQ(events.failures, 1) << "a failed graph reported again";
    graph.reset();
}

INSTANTIATE_TEST_SUITE_P(Inputs, FilgraphManagerBadInput,
    ::testing::Values(
        BadInput { "MissingFile",
            [](const Context &c) { return c.dir.filePath(QStringLiteral("absent.mp3")); },
            "not found" },
        BadInput { "EmptyPath", [](const Context &) { return QString(); }, "not found" },
        BadInput { "PathThroughAFile",
            [](const Context &c) {
                EXPECT_TRUE(WriteFile(c.dir.filePath(QStringLiteral("plain")), "x"));
                return c.dir.filePath(QStringLiteral("plain/song.mp3"));
            },
            "not found" },
        BadInput { "BrokenLink",
            [](const Context &c) {
                QString path = c.dir.filePath(QStringLiteral("gone.mp3"));
                EXPECT_TRUE(QFile::link(c.dir.filePath(QStringLiteral("nothing")), path));
                return path;
            },
            "not found" },
        BadInput { "ZeroByteFile",
            [](const Context &c) {
                QString path = c.dir.filePath(QStringLiteral("empty.mp3"));
                EXPECT_TRUE(WriteFile(path, {}));
                return path;
            },
            "not an audio file" },
        BadInput { "TextFileNamedMp3",
            [](const Context &c) {
                QString path = c.dir.filePath(QStringLiteral("notes.mp3"));
                EXPECT_TRUE(WriteFile(path, QByteArray("shopping list\n").repeated(400)));
                return path;
            },
            "not an audio file" },
        BadInput { "OnlyATag",
            [](const Context &c) {
                // An ID3v2 tag with a title frame, padded to 256 bytes, and no audio.
                QByteArray tag("ID3\x03\x00\x00\x00\x00\x01\x76", 10);
                tag += QByteArray("TIT2\x00\x00\x00\x06\x00\x00\x00Title", 17);
                tag.append(256 - tag.size(), '\0');
                QString path = c.dir.filePath(QStringLiteral("tag.mp3"));
                EXPECT_TRUE(WriteFile(path, tag));
                return path;
            },
            "not an audio file" },
        BadInput { "WmaCutInsideItsHeader",
            [](const Context &c) {
                QString why;
                QString wma = testaudio::MakeToneWma(
                    c.dir.filePath(QStringLiteral("broken.wma")), 2.0, &why);
                if (wma.isEmpty()) {
                    *c.skip = why.toStdString();
                    return wma;
                }
                EXPECT_TRUE(WriteFile(wma, ReadFile(wma).left(700)));
                return wma;
            },
            "not an audio file" },
        BadInput { "WmaOfACodecNoDecoderKnows",
            [](const Context &c) {
                QString why;
                QString wma = testaudio::MakeToneWma(
                    c.dir.filePath(QStringLiteral("unknown.wma")), 2.0, &why);
                if (wma.isEmpty()) {
                    *c.skip = why.toStdString();
                    return wma;
                }
                // The format tag of the stream properties object's wave format, 78 bytes
                // into it, names a codec that does not exist.
                QByteArray bytes = ReadFile(wma);
                const qsizetype properties
                    = bytes.indexOf(QByteArray::fromHex("9107DCB7B7A9CF118EE600C00C205365"));
                EXPECT_GE(properties, 0);
                bytes[properties + 78] = '\x99';
                bytes[properties + 79] = '\x99';
                EXPECT_TRUE(WriteFile(wma, bytes));
                return wma;
            },
            "not an audio file" },
        BadInput { "Folder",
            [](const Context &c) {
                QString path = c.dir.filePath(QStringLiteral("album.mp3"));
                EXPECT_TRUE(QDir().mkdir(path));
                return path;
            },
            "is a folder" },
        BadInput { "Fifo", [](const Context &c) { return MakeFifo(c.dir); }, "not a regular file" },
        BadInput { "LinkToAFifo",
            [](const Context &c) {
                QString path = c.dir.filePath(QStringLiteral("link.mp3"));
                EXPECT_TRUE(QFile::link(MakeFifo(c.dir), path));
                return path;
            },
            "not a regular file" },
        BadInput { "Device", [](const Context &) { return QStringLiteral("/dev/zero"); },
            "not a regular file" },
        BadInput { "Socket",
            [](const Context &c) {
                // A bound socket leaves its file behind once closed.
                QString path = c.dir.filePath(QStringLiteral("socket.mp3"));
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address = {};
                address.sun_family = AF_UNIX;
                const QByteArray name = QFile::encodeName(path);
                EXPECT_LT(name.size(), static_cast<qsizetype>(sizeof(address.sun_path)));
                std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
                EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
                ::close(fd);
                return path;
            },
            "not a regular file" },
        BadInput { "UnreadableFile",
            [](const Context &c) {
                if (::geteuid() == 0) {
                    // Root reads files whatever their mode; a write-only kernel attribute
                    // refuses it still.
                    QString attribute = QStringLiteral("/sys/bus/pci/rescan");
                    if (::access(QFile::encodeName(attribute).constData(), F_OK) != 0
                        || QFile(attribute).open(QIODevice::ReadOnly))
                        *c.skip = "root reads every file here";
                    return attribute;
                }
                QString path = MakeTone(c.dir);
                EXPECT_FALSE(path.isEmpty());
                QFile::setPermissions(path, {});
                return path;
            },
            "cannot be read" }),
    [](const ::testing::TestParamInfo<BadInput> &info) { return std::string(info.param.name); });

TEST(FilgraphManagerFifo, AFifoIsNeverOpened)
{
    QTemporaryDir dir;
    const QString fifo = MakeFifo(dir);
    RecordedEvents events;
    auto graph = FilgraphManagerFactory(kFakeSink).CreateGraph();
    ASSERT_TRUE(graph);
    EXPECT_FALSE(enginetest::Render(*graph, fifo, events));
    EXPECT_EQ(events.reason, QStringLiteral("not a regular file"));
    EXPECT_FALSE(FifoHasReader(fifo)) << "the engine opened the FIFO";
}

TEST(FilgraphManagerStuck, AGraphThatNeverOpensIsDroppedWithoutWaiting)
{
    QTemporaryDir dir;
    const QString tone = MakeTone(dir);
    ASSERT_FALSE(tone.isEmpty());
    // Nothing ever reaches this sink, so the preroll never ends: the file never opens.
    auto graph = FilgraphManagerFactory(QStringLiteral("valve drop=true ! fakesink sync=true"))
                     .CreateGraph();
    ASSERT_TRUE(graph);
    RecordedEvents events;
    QElapsedTimer clock;
    clock.start();
    graph->RenderFile(tone, events);
    graph->SetCurrentPosition(1.0);
    graph->Run();
    graph->Pause();
    graph->Stop();
    EXPECT_LT(clock.elapsed(), 1000) << "a call waited for the engine";
    EXPECT_FALSE(testaudio::WaitFor([&] { return events.settled(); }, 1500));
    EXPECT_EQ(graph->CurrentPosition(), 0.0);
    clock.restart();
    graph.reset();
    EXPECT_LT(clock.elapsed(), 1000) << "dropping the graph waited for the engine";
}

TEST(FilgraphManagerSoundServer, AbsentServerFailsWithAReasonInsteadOfHanging)
{
    QTemporaryDir dir;
    const QString tone = MakeTone(dir);
    ASSERT_FALSE(tone.isEmpty());
    auto graph = FilgraphManagerFactory(
        QStringLiteral("pulsesink server=unix:") + dir.filePath(QStringLiteral("no-server")))
                     .CreateGraph();
    ASSERT_TRUE(graph);
    RecordedEvents events;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(enginetest::Render(*graph, tone, events));
    EXPECT_LT(clock.elapsed(), kReportBoundMs);
    EXPECT_EQ(events.reason, QStringLiteral("the sound server is not running"));
}

TEST(FilgraphManagerSoundServer, DefaultSinkSaysWhyWhenNoServerAnswers)
{
    QTemporaryDir dir;
    const QString tone = MakeTone(dir);
    ASSERT_FALSE(tone.isEmpty());
    auto graph = FilgraphManagerFactory().CreateGraph();
    ASSERT_TRUE(graph);
    // The sink connects while the file opens; only that step sees the dead address.
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    RecordedEvents events;
    const bool rendered = enginetest::Render(*graph, tone, events);
    if (server.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
    EXPECT_FALSE(rendered);
    EXPECT_EQ(events.reason, QStringLiteral("the sound server is not running"));
}

TEST(FilgraphManagerTruncated, TruncatedFilePlaysAndEndsOnTheDurationItReported)
{
    QTemporaryDir dir;
    const QString tone = MakeTone(dir, 3.0);
    ASSERT_FALSE(tone.isEmpty());
    const QByteArray whole = ReadFile(tone);
    const QString cut = dir.filePath(QStringLiteral("cut.mp3"));
    ASSERT_TRUE(WriteFile(cut, whole.left(whole.size() / 3)));

    auto graph = FilgraphManagerFactory(kFakeSink).CreateGraph();
    ASSERT_TRUE(graph);
    RecordedEvents events;
    ASSERT_TRUE(enginetest::Render(*graph, cut, events)) << events.reason.toStdString();
    graph->Run();
    ASSERT_TRUE(testaudio::WaitFor(
        [&] { return events.failed || graph->CurrentPosition() == graph->Duration(); }, kBoundMs));
    EXPECT_FALSE(events.failed) << events.reason.toStdString();
    EXPECT_GT(graph->Duration(), 0.0);
}

struct AwkwardName
{
    const char *name;
    // Relative to the temporary folder; "//" stays doubled in the path handed over.
    QString relative;
};

void PrintTo(const AwkwardName &row, std::ostream *out)
{
    *out << row.relative.toStdString();
}

class FilgraphManagerFileNames : public ::testing::TestWithParam<AwkwardName>
{
};

TEST_P(FilgraphManagerFileNames, RendersFilesWhoseNamesNeedEscaping)
{
    QTemporaryDir dir;
    const QString tone = MakeTone(dir);
    ASSERT_FALSE(tone.isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub dir")));
    const QString path = dir.path() + QLatin1Char('/') + GetParam().relative;
    ASSERT_TRUE(QFile::copy(tone, QDir::cleanPath(path)));

    auto graph = FilgraphManagerFactory(kFakeSink).CreateGraph();
    ASSERT_TRUE(graph);
    RecordedEvents events;
    ASSERT_TRUE(enginetest::Render(*graph, path, events)) << events.reason.toStdString();
    EXPECT_NEAR(graph->Duration(), 2.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Names, FilgraphManagerFileNames,
    ::testing::Values(AwkwardName { "Hash", QStringLiteral("track #1.mp3") },
        AwkwardName { "QuestionMark", QStringLiteral("why?.mp3") },
        AwkwardName { "Percent", QStringLiteral("100% live.mp3") },
        AwkwardName { "PercentEscapeLookalike", QStringLiteral("a%20b%2F.mp3") },
        AwkwardName { "Spaces", QStringLiteral("  two  spaces .mp3") },
        AwkwardName { "NonAscii", QStringLiteral("café déjà vu.mp3") },
        AwkwardName { "DoubledSeparator", QStringLiteral("sub dir//song.mp3") },
        AwkwardName { "DoubledSeparatorAtStart", QStringLiteral("/song.mp3") }),
    [](const ::testing::TestParamInfo<AwkwardName> &info) { return std::string(info.param.name); });

struct Mishap
{
    const char *name;
    std::function<void(const QString &path)> apply;
};

void PrintTo(const Mishap &row, std::ostream *out)
{
    *out << row.name;
}

class FilgraphManagerFileChanges : public ::testing::TestWithParam<Mishap>
{
};

TEST_P(FilgraphManagerFileChanges, PlayingGraphFailsOrEndsWhenItsFileChanges)
{
    QTemporaryDir dir;
    const QString tone = MakeTone(dir, 3.0);
    ASSERT_FALSE(tone.isEmpty());
    auto graph = FilgraphManagerFactory(kFakeSink).CreateGraph();
    ASSERT_TRUE(graph);
    RecordedEvents events;
    ASSERT_TRUE(enginetest::Render(*graph, tone, events));
    graph->Run();
    ASSERT_TRUE(testaudio::WaitFor([&] { return graph->CurrentPosition() > 0.3; }, kBoundMs));

    GetParam().apply(tone);
    const bool settled = testaudio::WaitFor(
        [&] { return events.failed || graph->CurrentPosition() == graph->Duration(); }, kBoundMs);
    EXPECT_TRUE(settled);
    if (events.failed) {
        EXPECT_FALSE(events.reason.isEmpty());
        std::cout << "reason: " << events.reason.toStdString() << '\n';
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FilgraphManagerFileChanges,
    ::testing::Values(Mishap { "Removed", [](const QString &path) { QFile::remove(path); } },
        Mishap { "TruncatedInPlace", [](const QString &path) { QFile::resize(path, 0); } },
        Mishap { "OverwrittenWithNoise",
            [](const QString &path) {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                QByteArray noise(static_cast<int>(file.size()), '\0');
                for (int i = 0; i < noise.size(); ++i)
                    noise[i] = static_cast<char>((i * 7919) ^ (i >> 3));
                file.write(noise);
            } }),
    [](const ::testing::TestParamInfo<Mishap> &info) { return std::string(info.param.name); });

} // namespace

namespace {

struct Encoding
{
    const char *name;
    double seconds;
    QStringList lameOptions;
};

void PrintTo(const Encoding &row, std::ostream *out)
{
    *out << row.name;
}

class FilgraphManagerEncodings : public ::testing::TestWithParam<Encoding>
{
};

// The tests run with fatal GLib criticals: a decoder that prints one ends the test.
TEST_P(FilgraphManagerEncodings, PlaysToItsEndWithoutACritical)
{
    QTemporaryDir dir;
    const QString path = testaudio::MakeToneMp3(dir.filePath(QStringLiteral("tone.mp3")),
        testaudio::ToneSpec {
            .seconds = GetParam().seconds, .lameOptions = GetParam().lameOptions });
    ASSERT_FALSE(path.isEmpty()) << "sox or lame failed";
    auto graph = FilgraphManagerFactory(QStringLiteral("fakesink sync=false")).CreateGraph();
    ASSERT_TRUE(graph);
    RecordedEvents events;
    ASSERT_TRUE(enginetest::Render(*graph, path, events)) << events.reason.toStdString();
    graph->Run();
    ASSERT_TRUE(testaudio::WaitFor(
        [&] {
            return events.failed
                || (graph->Duration() > 0 && graph->CurrentPosition() == graph->Duration());
        },
        kBoundMs));
    EXPECT_FALSE(events.failed) << events.reason.toStdString();
    EXPECT_NEAR(graph->Duration(), GetParam().seconds, 0.15);
}

INSTANTIATE_TEST_SUITE_P(Mp3, FilgraphManagerEncodings,
    ::testing::Values(Encoding { "Mpeg1Cbr", 1.0, { QStringLiteral("-b"), QStringLiteral("128") } },
        Encoding { "Mpeg2Mono", 1.0,
            { QStringLiteral("-m"), QStringLiteral("m"), QStringLiteral("--resample"),
                QStringLiteral("22.05") } },
        Encoding { "Mpeg25Mono", 1.0,
            { QStringLiteral("-m"), QStringLiteral("m"), QStringLiteral("--resample"),
                QStringLiteral("11.025") } },
        Encoding { "Mpeg2ShortVbr", 0.3,
            { QStringLiteral("-V"), QStringLiteral("2"), QStringLiteral("--resample"),
                QStringLiteral("24") } },
        Encoding { "Mpeg1ShortVbr", 0.3, { QStringLiteral("-V"), QStringLiteral("2") } }),
    [](const ::testing::TestParamInfo<Encoding> &info) { return std::string(info.param.name); });

int Threads()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

int OpenFiles()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size());
}

TEST(FilgraphManagerSilentServer, AHundredStuckOpensKeepThreadsAndFilesBoundedUntilItHangsUp)
{
    QTemporaryDir dir;
    const QString tone = MakeTone(dir);
    ASSERT_FALSE(tone.isEmpty());
    SilentSoundServer server(dir.filePath(QStringLiteral("native")));
    ASSERT_TRUE(server.listening());
    FilgraphManagerFactory factory(QStringLiteral("pulsesink server=") + server.address());
    {
        // GStreamer and its plugins loaded, as the player has them.
        RecordedEvents events;
        auto graph = FilgraphManagerFactory(kFakeSink).CreateGraph();
        ASSERT_TRUE(enginetest::Render(*graph, tone, events));
    }
    // That graph's thread ends once it has freed its pipeline.
    testaudio::WaitFor([] { return false; }, 500);
    const int threads = Threads();
    const int files = OpenFiles();
    int mostThreads = threads;
    int mostFiles = files;
    int stuck = 0;
    int refused = 0;
    QElapsedTimer refusal;
    qint64 slowestRefusal = 0;
    std::deque<RecordedEvents> events;
    for (int open = 0; open < 100; ++open) {
        auto graph = factory.CreateGraph();
        ASSERT_TRUE(graph);
        events.emplace_back();
        refusal.start();
        graph->RenderFile(tone, events.back());
        ASSERT_TRUE(testaudio::WaitFor(
            [&] {
                return events.back().failed
                    || graph->OpenDelayReason()
                    == QStringLiteral("the sound server does not answer");
            },
            kBoundMs));
        if (events.back().failed) {
            EXPECT_EQ(
                events.back().reason, QStringLiteral("earlier files are still stuck opening"));
            ++refused;
            if (refused > 1)
                slowestRefusal = std::max(slowestRefusal, refusal.elapsed());
        } else {
            ++stuck;
        }
        graph.reset();
        mostThreads = std::max(mostThreads, Threads());
        mostFiles = std::max(mostFiles, OpenFiles());
    }
    std::cout << "threads " << threads << " -> at most " << mostThreads << ", open files " << files
              << " -> at most " << mostFiles << ", " << stuck << " stuck, " << refused
              << " refused\n";
    EXPECT_LE(stuck, 5);
    EXPECT_GE(refused, 95);
    EXPECT_LT(slowestRefusal, 1000) << "a refusal waited";
    // Four pipelines with their sinks' threads and sockets, and one being made.
    EXPECT_LE(mostThreads - threads, 20);
    EXPECT_LE(mostFiles - files, 40);

    // Once the server hangs up, every stuck call returns and its pipeline goes (the sound
    // server's client library keeps a thread and a few files of its own).
    server.close();
    EXPECT_TRUE(testaudio::WaitFor(
        [&] { return Threads() <= threads + 2 && OpenFiles() <= files + 4; }, kBoundMs))
        << Threads() << " threads, " << OpenFiles() << " open files";
    RecordedEvents after;
    auto graph = FilgraphManagerFactory(kFakeSink).CreateGraph();
    EXPECT_TRUE(enginetest::Render(*graph, tone, after)) << after.reason.toStdString();
}

} // namespace
