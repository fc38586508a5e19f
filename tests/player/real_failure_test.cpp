// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with the real engine: what the marquee says for each file that cannot
// be played, files that never open, FIFOs from the playlist, and a WMA file that plays.
#include "form1_fixture.h"
#include "platform/fixed_seed_random.h"
#include "platform/gst_graph_factory.h"
#include "support/private_sound_server.h"
#include "support/silent_sound_server.h"
#include "support/test_audio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kFakeSink = QStringLiteral("fakesink sync=true");

// Graphs into a sink that the test can switch, so that one player meets a broken engine
// and then a working one.
class SwitchableGraphs final : public IGraphFactory
{
public:
    std::shared_ptr<IMediaGraph> CreateGraph() override
    {
        return FilgraphManagerFactory(sink).CreateGraph();
    }
    QString sink = kFakeSink;
};

QString MakeFifo(const QString &path)
{
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

bool FifoHasReader(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

class RealFailures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        good = testaudio::MakeToneMp3(
            dir.filePath(QStringLiteral("good.mp3")), testaudio::ToneSpec { .seconds = 4.0 });
        ASSERT_FALSE(good.isEmpty()) << "sox or lame failed";
        player = std::make_unique<Form1>(
            Form1Services { settings, graphs, random, messages, folders, nullptr });
    }

    void play(const QString &path)
    {
        const QFileInfo info(path);
        player->setSelection(info.absolutePath(), info.fileName());
        player->PlayIt();
    }

    // Waits until the engine has opened the track and the player plays it.
    bool opened()
    {
        return testaudio::WaitFor(
            [&] { return player->state.Playing && player->state.SongLen > 0; }, 10000);
    }

    bool failed(int boundMs = 10000)
    {
        return testaudio::WaitFor([&] { return !player->state.Playing; }, boundMs);
    }

    QTemporaryDir dir;
    QString good;
    SwitchableGraphs graphs;
    MemorySettings settings;
    FixedSeedRandom random;
    FakeMessageBox messages;
    FakeFolderPicker folders;
    std::unique_ptr<Form1> player;
};

struct FailureCase
{
    const char *name;
    // Makes the input in dir, or points the engine somewhere; returns the path to play.
    std::function<QString(const QTemporaryDir &dir, SwitchableGraphs &graphs)> make;
    const char *marquee;
};

void PrintTo(const FailureCase &row, std::ostream *out)
{
    *out << row.name;
}

class FailureReasons : public RealFailures, public ::testing::WithParamInterface<FailureCase>
{
};

TEST_P(FailureReasons, NameTheFileOnceAndSayWhyInAFewWords)
{
    const QString path = GetParam().make(dir, graphs);
    play(path);
    ASSERT_TRUE(failed()) << player->state.titre.toStdString();
    EXPECT_EQ(player->state.titre, QString::fromUtf8(GetParam().marquee));
    EXPECT_EQ(player->Label3->text(), QStringLiteral("0:00"));
    EXPECT_FALSE(player->state.MediaControl);
    EXPECT_TRUE(messages.shown.isEmpty());
    graphs.sink = kFakeSink;
    play(good);
    EXPECT_TRUE(opened()) << player->state.titre.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, FailureReasons,
    ::testing::Values(FailureCase { "MissingFile",
                          [](const QTemporaryDir &dir, SwitchableGraphs &) {
                              return dir.filePath(QStringLiteral("missing.mp3"));
                          },
                          "Cannot play missing.mp3: not found" },
        FailureCase { "Folder",
            [](const QTemporaryDir &dir, SwitchableGraphs &) {
                QString path = dir.filePath(QStringLiteral("A Folder"));
                EXPECT_TRUE(QDir().mkdir(path));
                return path;
            },
            "Cannot play A Folder: is a folder" },
        FailureCase { "TextFileNamedMp3",
            [](const QTemporaryDir &dir, SwitchableGraphs &) {
                QFile file(dir.filePath(QStringLiteral("notes.mp3")));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(QByteArray("shopping list\n").repeated(400));
                return file.fileName();
            },
            "Cannot play notes.mp3: not an audio file" },
        FailureCase { "Fifo",
            [](const QTemporaryDir &dir, SwitchableGraphs &) {
                return MakeFifo(dir.filePath(QStringLiteral("pipe.mp3")));
            },
            "Cannot play pipe.mp3: not a regular file" },
        FailureCase { "NoSoundServer",
            [](const QTemporaryDir &dir, SwitchableGraphs &graphs) {
                graphs.sink = QStringLiteral("pulsesink server=unix:")
                    + dir.filePath(QStringLiteral("no-server"));
                return dir.filePath(QStringLiteral("good.mp3"));
            },
            "Cannot play good.mp3: the sound server is not running" }),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(RealFailures, AnUnreadableFileCannotBeRead)
{
    QString path = good;
    if (::geteuid() == 0) {
        // Root reads files whatever their mode; a write-only kernel attribute refuses it.
        path = QStringLiteral("/sys/bus/pci/rescan");
        if (!QFile::exists(path) || QFile(path).open(QIODevice::ReadOnly))
            GTEST_SKIP() << "root reads every file here";
    } else {
        ASSERT_TRUE(QFile::setPermissions(good, {}));
    }
    play(path);
    ASSERT_TRUE(failed());
    EXPECT_EQ(player->state.titre,
        QStringLiteral("Cannot play %1: cannot be read").arg(QFileInfo(path).fileName()));
}

TEST_F(RealFailures, AFifoDroppedOnThePlaylistFailsAtOnceWithoutBeingOpened)
{
    const QString fifo = MakeFifo(dir.filePath(QStringLiteral("stream.mp3")));
    player->form4().dropPaths({ fifo, good });
    ASSERT_EQ(player->form4().store().count(), 2);
    QElapsedTimer clock;
    clock.start();
    player->gotrack(0);
    ASSERT_TRUE(failed(2000)) << player->state.titre.toStdString();
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(player->state.titre, QStringLiteral("Cannot play stream.mp3: not a regular file"));
    EXPECT_FALSE(FifoHasReader(fifo)) << "the FIFO was opened";
    player->gotrack(1);
    EXPECT_TRUE(opened());
}

TEST_F(RealFailures, AFileThatNeverOpensFailsAfterFiveSecondsAndThePlayerGoesOn)
{
    // Nothing reaches this sink, so the file never finishes opening.
    graphs.sink = QStringLiteral("valve drop=true ! fakesink sync=true");
    QElapsedTimer clock;
    clock.start();
    play(good);
    EXPECT_TRUE(player->state.Playing);
    EXPECT_FALSE(failed(kOpenTimeoutMs - 1000)) << "gave up early";
    ASSERT_TRUE(failed(kOpenTimeoutMs + 5000));
    EXPECT_GE(clock.elapsed(), kOpenTimeoutMs - 100);
    EXPECT_EQ(player->state.titre, QStringLiteral("Cannot play good.mp3: took too long to open"));
    EXPECT_FALSE(player->state.MediaControl);
    graphs.sink = kFakeSink;
    play(good);
    EXPECT_TRUE(opened());
}

struct ServerMishap
{
    const char *name;
    std::function<void(PrivateSoundServer &)> apply;
    const char *marquee;
};

void PrintTo(const ServerMishap &row, std::ostream *out)
{
    *out << row.name;
}

class SoundServerMishaps : public RealFailures, public ::testing::WithParamInterface<ServerMishap>
{
};

TEST_P(SoundServerMishaps, StopThePlayerWithTheServerToBlame)
{
    PrivateSoundServer server;
    ASSERT_TRUE(server.ready()) << "pulseaudio (package pulseaudio) did not start";
    graphs.sink = QStringLiteral("pulsesink server=") + server.address();
    play(good);
    ASSERT_TRUE(opened()) << player->state.titre.toStdString();
    ASSERT_TRUE(testaudio::WaitFor(
        [&] {
            return player->state.MediaPosition
                && player->state.MediaPosition->CurrentPosition() > 0.3;
        },
        10000));
    GetParam().apply(server);
    // A frozen position counts on the one-second clock.
    EXPECT_TRUE(failed((kFrozenPositionTicks + 10) * 1000)) << player->state.titre.toStdString();
    EXPECT_EQ(player->state.titre, QString::fromLatin1(GetParam().marquee));
    server.kill();
    graphs.sink = kFakeSink;
    play(good);
    EXPECT_TRUE(opened()) << player->state.titre.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundServerMishaps,
    ::testing::Values(ServerMishap { "Killed", [](PrivateSoundServer &server) { server.kill(); },
                          "Cannot play good.mp3: the sound server stopped" },
        ServerMishap { "Stopped", [](PrivateSoundServer &server) { server.stop(); },
            "Cannot play good.mp3: the sound server does not answer" }),
    [](const ::testing::TestParamInfo<ServerMishap> &info) {
        return std::string(info.param.name);
    });

TEST_F(RealFailures, AnOpenWaitingOnASilentSoundServerBlamesItWhenItsTimeIsUp)
{
    SilentSoundServer server(dir.filePath(QStringLiteral("native")));
    ASSERT_TRUE(server.listening());
    graphs.sink = QStringLiteral("pulsesink server=") + server.address();
    play(good);
    ASSERT_TRUE(failed(kOpenTimeoutMs + 5000));
    EXPECT_EQ(player->state.titre,
        QStringLiteral("Cannot play good.mp3: the sound server does not answer"));
    server.close();
}

TEST_F(RealFailures, AWmaFilePlaysIntoTheSoundServerWithTheHeaderOfItsThirdAndFourthBytes)
{
    if (!testaudio::PulseAvailable())
        GTEST_SKIP() << "no PulseAudio server";
    // The volume tests leave the sinks where they set them.
    ASSERT_TRUE(testaudio::ResetSinks());
    QString why;
    const QString wma
        = testaudio::MakeToneWma(dir.filePath(QStringLiteral("03-Tone_Test.wma")), 6.0, &why);
    ASSERT_FALSE(wma.isEmpty()) << why.toStdString();
    graphs.sink = QStringLiteral("pulsesink device=out0");
    play(wma);
    ASSERT_TRUE(opened()) << player->state.titre.toStdString();
    EXPECT_NEAR(player->state.SongLen, 6.0, 0.3);
    // An ASF file begins 30 26 B2 75: bitrate bits 1011, sampling bits 00, mode bits 01.
    EXPECT_EQ(player->Label2->text(), QStringLiteral(" 192 kb/s"));
    EXPECT_EQ(player->Label4->text(), QStringLiteral("44.1 khz"));
    EXPECT_EQ(player->Label5->text(), QStringLiteral("jstereo"));
    EXPECT_EQ(player->state.titre, QStringLiteral("Tone Test"));
    ASSERT_TRUE(testaudio::WaitFor(
        [&] { return player->state.MediaPosition->CurrentPosition() > 0.5; }, 5000));
    EXPECT_GT(testaudio::RecordRms(QStringLiteral("out0"), 1500), 0.05);
    player->StopIt();
}

} // namespace
