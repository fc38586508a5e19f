// SPDX-License-Identifier: GPL-3.0-or-later
// Files the engine cannot play, awkward file names, and files that change under a
// playing graph: each ends in a clear reason or a clean end, within a bound.
#include "platform/gst_graph_factory.h"
#include "support/test_audio.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>

namespace {

const QString kFakeSink = QStringLiteral("fakesink sync=true");
constexpr int kBoundMs = 15000;
// RenderFile waits at most five seconds; this leaves room for a slow machine.
constexpr qint64 kRenderBoundMs = 8000;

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

struct BadInput
{
    const char *name;
    // Makes the input inside dir and returns its path; empty to skip the row.
    std::function<QString(const QTemporaryDir &dir, std::string *skip)> make;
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
    const QString path = GetParam().make(dir, &skip);
    if (!skip.empty())
        GTEST_SKIP() << skip;

    auto graph = FilgraphManagerFactory(kFakeSink).CreateGraph();
    ASSERT_TRUE(graph);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(graph->RenderFile(path));
    EXPECT_LT(clock.elapsed(), kRenderBoundMs);
    EXPECT_FALSE(graph->ErrorText().isEmpty());
    std::cout << "reason: " << graph->ErrorText().toStdString() << '\n';
    EXPECT_TRUE(graph->Failed());

    // The player may still drive the failed graph before it drops it.
    graph->SetCurrentPosition(0.0);
    graph->SetRate(1.0);
    EXPECT_EQ(graph->Duration(), 0.0);
    EXPECT_EQ(graph->CurrentPosition(), 0.0);
    EXPECT_FALSE(graph->Run());
    graph->Stop();
    graph.reset();
}

INSTANTIATE_TEST_SUITE_P(Inputs, FilgraphManagerBadInput,
    ::testing::Values(BadInput { "MissingFile",
                          [](const QTemporaryDir &dir, std::string *) {
                              return dir.filePath(QStringLiteral("absent.mp3"));
                          } },
        BadInput { "EmptyPath", [](const QTemporaryDir &, std::string *) { return QString(); } },
        BadInput { "ZeroByteFile",
            [](const QTemporaryDir &dir, std::string *) {
                QString path = dir.filePath(QStringLiteral("empty.mp3"));
                EXPECT_TRUE(WriteFile(path, {}));
                return path;
            } },
        BadInput { "TextFileNamedMp3",
            [](const QTemporaryDir &dir, std::string *) {
                QString path = dir.filePath(QStringLiteral("notes.mp3"));
                EXPECT_TRUE(WriteFile(path, QByteArray("shopping list\n").repeated(400)));
                return path;
            } },
        BadInput { "Folder",
            [](const QTemporaryDir &dir, std::string *) {
                QString path = dir.filePath(QStringLiteral("album.mp3"));
                EXPECT_TRUE(QDir().mkdir(path));
                return path;
            } },
        BadInput { "UnreadableFile",
            [](const QTemporaryDir &dir, std::string *skip) {
                QString path = MakeTone(dir);
                EXPECT_FALSE(path.isEmpty());
                QFile::setPermissions(path, {});
                QFile probe(path);
                if (probe.open(QIODevice::ReadOnly))
                    *skip = "this user reads files without read permission (root)";
                return path;
            } }),
    [](const ::testing::TestParamInfo<BadInput> &info) { return std::string(info.param.name); });

TEST(FilgraphManagerSoundServer, AbsentServerFailsWithAReasonInsteadOfHanging)
{
    QTemporaryDir dir;
    const QString tone = MakeTone(dir);
    ASSERT_FALSE(tone.isEmpty());
    auto graph = FilgraphManagerFactory(
        QStringLiteral("pulsesink server=unix:") + dir.filePath(QStringLiteral("no-server")))
                     .CreateGraph();
    ASSERT_TRUE(graph);
    QElapsedTimer clock;
    clock.start();
    const bool played = graph->RenderFile(tone) && graph->Run();
    EXPECT_LT(clock.elapsed(), kRenderBoundMs);
    EXPECT_FALSE(played);
    EXPECT_TRUE(graph->Failed());
    EXPECT_FALSE(graph->ErrorText().isEmpty());
    std::cout << "reason: " << graph->ErrorText().toStdString() << '\n';
}

TEST(FilgraphManagerSoundServer, DefaultSinkSaysWhyWhenNoServerAnswers)
{
    QTemporaryDir dir;
    const QString tone = MakeTone(dir);
    ASSERT_FALSE(tone.isEmpty());
    auto graph = FilgraphManagerFactory().CreateGraph();
    ASSERT_TRUE(graph);
    // The sink connects when the file is rendered; only that step sees the dead address.
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath(QStringLiteral("none"))));
    const bool played = graph->RenderFile(tone) && graph->Run();
    if (server.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
    EXPECT_FALSE(played);
    EXPECT_FALSE(graph->ErrorText().isEmpty());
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
    ASSERT_TRUE(graph->RenderFile(cut)) << graph->ErrorText().toStdString();
    const double songLen = graph->Duration();
    ASSERT_TRUE(graph->Run());
    ASSERT_TRUE(testaudio::WaitFor(
        [&] { return graph->Failed() || graph->CurrentPosition() == songLen; }, kBoundMs));
    EXPECT_FALSE(graph->Failed()) << graph->ErrorText().toStdString();
    EXPECT_EQ(graph->Duration(), songLen);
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
    ASSERT_TRUE(graph->RenderFile(path)) << graph->ErrorText().toStdString();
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
    ASSERT_TRUE(graph->RenderFile(tone));
    const double songLen = graph->Duration();
    ASSERT_TRUE(graph->Run());
    ASSERT_TRUE(testaudio::WaitFor([&] { return graph->CurrentPosition() > 0.3; }, kBoundMs));

    GetParam().apply(tone);
    const bool settled = testaudio::WaitFor(
        [&] { return graph->Failed() || graph->CurrentPosition() == songLen; }, kBoundMs);
    EXPECT_TRUE(settled);
    if (graph->Failed()) {
        EXPECT_FALSE(graph->ErrorText().isEmpty());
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
