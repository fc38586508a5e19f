// SPDX-License-Identifier: GPL-3.0-or-later
// The volume bar against a real PulseAudio server with the null sinks out0 (default) and
// out1, read back with pactl.
#include "desktop/desktop.h"
#include "platform/pulse_wave_out.h"
#include "support/test_audio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A volume the tests never set, so a sink that keeps it was left alone.
constexpr int kUntouchedRaw = 20000;

// The raw volumes of a sink's channels.
std::vector<long> RawVolumes(const QString &sink)
{
    // Any reading that fails comes back as an empty vector, which SinkWord turns into nothing and
    // SinkUntouched into false.
    QString output;
    if (!testaudio::Run(
            QStringLiteral("pactl"), { QStringLiteral("get-sink-volume"), sink }, 10000, &output))
        return {};
    std::vector<long> values;
    // Takes the number between a colon and a slash, so "front-left: 32768 / 50%" gives 32768,
    // while the percentage and the balance line do not match.
    static const QRegularExpression channel(QStringLiteral(":\\s*(\\d+)\\s*/"));
    for (auto it = channel.globalMatch(output); it.hasNext();)
        values.push_back(it.next().captured(1).toLong());
    return values;
}

// The sink's volume as the 16-bit word that gives it (the inverse of the cubic scale), or
// nothing when the channels differ or pactl fails.
std::optional<int> SinkWord(const QString &sink)
{
    const std::vector<long> raw = RawVolumes(sink);
    // The empty check comes first because front() needs an element. adjacent_find looks for a
    // neighbouring pair that differs, so reaching the end means that all channels agree.
    if (raw.empty()
        || std::adjacent_find(raw.begin(), raw.end(), std::not_equal_to<>()) != raw.end())
        return std::nullopt;
    // 65536 is PulseAudio's full volume and the scale is cubic. Raw 52016 is 0.7937 of full, its
    // cube is 0.5, and the word is 32768.
    const double linear = std::pow(static_cast<double>(raw.front()) / 65536.0, 3.0);
    return static_cast<int>(std::lround(linear * 65535.0));
}

// Near half volume one raw step moves the word by almost two, so a server that rounds to whole raw
// steps can land one word off.
bool SinkHasWord(const QString &sink, int word)
{
    const std::optional<int> actual = SinkWord(sink);
    return actual && std::abs(*actual - word) <= 1;
}

// Compares raw values exactly, without the tolerance of SinkHasWord. The empty check matters
// because all_of is true for an empty range, which would make a failed pactl look like an
// untouched sink.
bool SinkUntouched(const QString &sink)
{
    const std::vector<long> raw = RawVolumes(sink);
    return !raw.empty()
        && std::all_of(raw.begin(), raw.end(), [](long v) { return v == kUntouchedRaw; });
}

class PulseVolume : public ::testing::Test
{
protected:
    // Puts both sinks in a known state before each test. A skip or a failed assertion here also
    // keeps the test body from running.
    void SetUp() override
    {
        if (!testaudio::PulseAvailable())
            GTEST_SKIP() << "no PulseAudio server (run inside scripts/with-services)";
        ASSERT_TRUE(testaudio::Run(QStringLiteral("pactl"),
            { QStringLiteral("set-default-sink"), QStringLiteral("out0") }));
        for (const QString &sink : { QStringLiteral("out0"), QStringLiteral("out1") })
            ASSERT_TRUE(testaudio::Run(QStringLiteral("pactl"),
                { QStringLiteral("set-sink-volume"), sink, QString::number(kUntouchedRaw) }));
        // Reads one sink back at once, so a pactl whose output cannot be parsed fails here and not
        // as a puzzling timeout later.
        ASSERT_TRUE(SinkUntouched(QStringLiteral("out0")));
    }
};

// A bar position from 0 to 100 and the word it should give, bar / 100 x 65535 rounded: 1 gives
// 655.35 and so 655, 50 gives 32767.5 and so 32768.
struct BarRow
{
    int bar;
    int word;
};

class PulseVolumeBar : public PulseVolume, public ::testing::WithParamInterface<BarRow>
{
};

TEST_P(PulseVolumeBar, SetsTheDefaultSinkAndLeavesTheOtherAlone)
{
    // Declared before the Desktop that sends through it, so it is destroyed after it.
    PulseWaveOut waveOut;
    Desktop desktop(waveOut);
    desktop.VolumeChanged(GetParam().bar);
    // The call returns before the server has the new volume, so the sink is polled. The message
    // shows -1 when the channels differ or pactl fails.
    EXPECT_TRUE(testaudio::WaitFor([&] { return SinkHasWord("out0", GetParam().word); }, 10000))
        << "out0 holds word " << SinkWord("out0").value_or(-1);
    // Checked only after out0 has changed, when the request has been carried out and a stray
    // change to out1 could be seen.
    EXPECT_TRUE(SinkUntouched(QStringLiteral("out1")));
}

INSTANTIATE_TEST_SUITE_P(Desktop, PulseVolumeBar,
    ::testing::Values(
        BarRow { 0, 0 }, BarRow { 1, 655 }, BarRow { 50, 32768 }, BarRow { 100, 65535 }));

TEST_F(PulseVolume, AlternateBoxSendsTheBarToTheSecondSink)
{
    PulseWaveOut waveOut;
    Desktop desktop(waveOut);
    // With the box at 1 the bar drives device 1, which is out1, and the default sink must keep its
    // volume.
    desktop.SetAlternateVolume(1);
    desktop.VolumeChanged(50);
    EXPECT_TRUE(testaudio::WaitFor([] { return SinkHasWord("out1", 32768); }, 10000));
    EXPECT_TRUE(SinkUntouched(QStringLiteral("out0")));
}

TEST_F(PulseVolume, ABurstOfChangesEndsAtTheLastValue)
{
    PulseWaveOut waveOut;
    Desktop desktop(waveOut);
    // Even steps send 90 and odd ones 10, so neighbouring requests always differ and the burst
    // itself ends at 10, far from the final 37.
    for (int i = 0; i < 100; ++i)
        desktop.VolumeChanged(i % 2 == 0 ? 90 : 10);
    desktop.VolumeChanged(37);
    const int word = 24248; // 0.37 x 65535, rounded
    EXPECT_TRUE(testaudio::WaitFor([&] { return SinkHasWord("out0", word); }, 10000));
    // The first match could come while older requests are still waiting. Once nothing is pending,
    // the second look shows that no late 90 or 10 overwrote the last value.
    EXPECT_TRUE(testaudio::WaitFor([&] { return !waveOut.busy(); }, 10000));
    EXPECT_TRUE(SinkHasWord(QStringLiteral("out0"), word));
}

TEST_F(PulseVolume, DifferentChannelWordsSetLeftAndRight)
{
    PulseWaveOut waveOut;
    // The low half of the volume is the left channel and the high half the right, so this asks for
    // silence on the left and full on the right.
    waveOut.waveOutSetVolume(0, 65535U << 16U);
    EXPECT_TRUE(testaudio::WaitFor(
        [] {
            const std::vector<long> raw = RawVolumes(QStringLiteral("out0"));
            return raw.size() == 2 && raw[0] == 0 && raw[1] == 65536;
        },
        10000));
}

TEST_F(PulseVolume, AnUnknownDeviceChangesNothing)
{
    PulseWaveOut waveOut;
    // Only devices 0 and 1 exist. Both bad calls ask for silence, so one that went to out1 by
    // mistake would show in the last check.
    waveOut.waveOutSetVolume(2, 0);
    waveOut.waveOutSetVolume(-1, 0);
    // Multiplying a word by 65537 copies it into both halves. This valid request comes last, so
    // its arrival shows that the two before it had their turn.
    waveOut.waveOutSetVolume(0, 65535U * 65537U);
    EXPECT_TRUE(testaudio::WaitFor([] { return SinkHasWord("out0", 65535); }, 10000));
    EXPECT_TRUE(SinkUntouched(QStringLiteral("out1")));
}

struct ReadBack
{
    const char *name;
    int device;
    const char *sink;
    long raw;
    // GoogleTest finds this by argument lookup and prints the row's name instead of its bytes.
    friend void PrintTo(const ReadBack &row, std::ostream *os) { *os << row.name; }
};

class PulseVolumeRead : public PulseVolume, public ::testing::WithParamInterface<ReadBack>
{
};

TEST_P(PulseVolumeRead, AnswersOnTheCallersThreadWithTheWordOfTheSinksVolume)
{
    const ReadBack &row = GetParam();
    ASSERT_TRUE(testaudio::Run(QStringLiteral("pactl"),
        { QStringLiteral("set-sink-volume"), QString::fromLatin1(row.sink),
            QString::number(row.raw) }));
    PulseWaveOut waveOut;
    QObject context;
    std::optional<std::uint32_t> answer;
    bool onThisThread = false;
    // The callback writes to locals by reference, so the test must not leave or read them before
    // the answer is in. The context object stands for the thread the answer belongs to.
    waveOut.waveOutGetVolume(row.device, &context, [&](std::uint32_t volume) {
        answer = volume;
        onThisThread = QThread::currentThread() == context.thread();
    });
    ASSERT_TRUE(testaudio::WaitFor([&] { return answer.has_value(); }, 10000));
    EXPECT_TRUE(onThisThread);
    // Above full (the server allows it) the level is a full word.
    const long expected = std::min(
        65535L, std::lround(std::pow(static_cast<double>(row.raw) / 65536.0, 3.0) * 65535.0));
    // Raw 37356 is 0.57 of full, its cube 0.1852, so the word is about 12137. Raw 98304 is 1.5
    // times full, its cube 3.375, and min() holds it at 65535.
    EXPECT_NEAR(static_cast<double>(*answer & 0xFFFFU), static_cast<double>(expected), 1.0);
    // pactl set one volume for all channels, so both halves must agree.
    EXPECT_EQ(*answer >> 16U, *answer & 0xFFFFU);
    EXPECT_EQ(RawVolumes(QString::fromLatin1(row.sink)).front(), row.raw) << "the read set it";
}

INSTANTIATE_TEST_SUITE_P(Sinks, PulseVolumeRead,
    ::testing::Values(ReadBack { "DefaultSinkAt57Percent", 0, "out0", 37356 },
        ReadBack { "SecondSinkAtFull", 1, "out1", 65536 },
        ReadBack { "DefaultSinkSilent", 0, "out0", 0 },
        ReadBack { "AboveFullCountsAsFull", 0, "out0", 98304 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PulseVolume, AReadForAContextThatIsGoneIsNotAnswered)
{
    PulseWaveOut waveOut;
    bool answered = false;
    auto context = std::make_unique<QObject>();
    waveOut.waveOutGetVolume(0, context.get(), [&](std::uint32_t) { answered = true; });
    // The context goes before the event loop has run again, so the answer cannot have been
    // delivered yet.
    context.reset();
    // A second read, answered in the same round or the next, shows the first had its turn.
    QObject other;
    bool second = false;
    waveOut.waveOutGetVolume(0, &other, [&](std::uint32_t) { second = true; });
    ASSERT_TRUE(testaudio::WaitFor([&] { return second; }, 10000));
    EXPECT_FALSE(answered);
}

TEST(PulseWaveOutWithoutServer, AReadGetsNoAnswer)
{
    PulseWaveOut waveOut(QByteArrayLiteral("unix:/nonexistent/zelo-test/native"));
    QObject context;
    bool answered = false;
    waveOut.waveOutGetVolume(0, &context, [&](std::uint32_t) { answered = true; });
    // A device number that does not exist must be as silent as a valid one without a server.
    waveOut.waveOutGetVolume(5, &context, [&](std::uint32_t) { answered = true; });
    EXPECT_TRUE(testaudio::WaitFor([&] { return !waveOut.busy(); }, 5000));
    // Delivers anything still queued for this thread, so an answer posted just before busy()
    // turned false would be caught.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST(PulseWaveOutWithoutServer, CallsReturnAndChangeNothing)
{
    PulseWaveOut waveOut(QByteArrayLiteral("unix:/nonexistent/zelo-test/native"));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 100; ++i)
        waveOut.waveOutSetVolume(i % 2, static_cast<std::uint32_t>(i) * 65537U);
    // Generous: a hundred calls must never come near waiting for a server.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(testaudio::WaitFor([&] { return !waveOut.busy(); }, 5000));
}

TEST(PulseWaveOutWithoutServer, ServerThatAppearsLaterIsUsed)
{
    if (!testaudio::PulseAvailable())
        GTEST_SKIP() << "no PulseAudio server";
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    ASSERT_FALSE(runtime.isEmpty());
    // A link that does not lead to the server yet.
    const QString link = QString::fromUtf8(runtime) + QStringLiteral("/zelo-late-server");
    // Clears a link left behind by an interrupted run, which would make the server reachable too
    // early.
    QFile::remove(link);
    PulseWaveOut waveOut("unix:" + link.toUtf8());
    waveOut.waveOutSetVolume(0, 0);
    // Lets the attempt without a server end before the link appears, so what follows tests a fresh
    // connection.
    EXPECT_TRUE(testaudio::WaitFor([&] { return !waveOut.busy(); }, 5000));
    ASSERT_TRUE(QFile::link(QString::fromUtf8(runtime) + QStringLiteral("/pulse/native"), link));
    // This test has no fixture to reset the sink. Without this step an out0 already at 0 would
    // pass at once.
    ASSERT_TRUE(testaudio::Run(QStringLiteral("pactl"),
        { QStringLiteral("set-sink-volume"), QStringLiteral("out0"),
            QString::number(kUntouchedRaw) }));
    // Sends the volume again at each poll, so the test does not demand that the very first call
    // after the link appears gets through.
    const bool reached = testaudio::WaitFor(
        [&] {
            waveOut.waveOutSetVolume(0, 0);
            return SinkHasWord(QStringLiteral("out0"), 0);
        },
        10000);
    QFile::remove(link);
    EXPECT_TRUE(reached);
}

} // namespace
