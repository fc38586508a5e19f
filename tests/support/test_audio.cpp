// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/test_audio.h"

#include "support/outside_program.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <vector>

namespace testaudio {

bool Run(const QString &program, const QStringList &args, int timeoutMs, QString *output)
{
    const QString path = testsupport::OutsideProgram(program);
    if (path.isEmpty())
        return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, args);
    if (!process.waitForStarted(10000)) {
        testsupport::ReportOnce(program + QStringLiteral(": ") + process.errorString());
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    const QString text = QString::fromLocal8Bit(process.readAll());
    if (output)
        *output = text;
    const bool normal = process.exitStatus() == QProcess::NormalExit;
    if (normal && process.exitCode() == testsupport::kMissingExitCode) {
        // A helper script that lacks a module says which; the command names the script.
        QString command = QFileInfo(program).fileName();
        if (!args.isEmpty())
            command += QLatin1Char(' ') + QFileInfo(args.constFirst()).fileName();
        testsupport::ReportOnce(command + QStringLiteral(": ") + text.trimmed());
    }
    return normal && process.exitCode() == 0;
}

QString MakeToneMp3(const QString &path, const ToneSpec &spec)
{
    const QString wav = path + QStringLiteral(".wav");
    const bool made = Run(QStringLiteral("sox"),
        { QStringLiteral("-n"), QStringLiteral("-r"), QString::number(spec.sampleRate),
            QStringLiteral("-c"), QString::number(spec.channels), QStringLiteral("-b"),
            QStringLiteral("16"), wav, QStringLiteral("synth"), QString::number(spec.seconds),
            QStringLiteral("sine"), QString::number(spec.frequency), QStringLiteral("vol"),
            QStringLiteral("0.9") });
    if (!made)
        return {};
    QStringList lame { QStringLiteral("--quiet"), QStringLiteral("--noreplaygain") };
    lame << spec.lameOptions << wav << path;
    const bool encoded = Run(QStringLiteral("lame"), lame);
    QFile::remove(wav);
    return encoded ? path : QString();
}

QString MakeToneWma(const QString &path, double seconds, QString *why)
{
    QString output;
    const bool made = Run(QStringLiteral("ffmpeg"),
        { QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
            QStringLiteral("-i"),
            // Loud enough that a recording stays well above the test's threshold (the sine
            // source alone plays at an eighth of full scale).
            QStringLiteral("aevalsrc=0.8*sin(2*PI*440*t):s=44100:d=%1").arg(seconds),
            QStringLiteral("-ac"), QStringLiteral("2"), QStringLiteral("-c:a"),
            QStringLiteral("wmav2"), QStringLiteral("-b:a"), QStringLiteral("128k"), path },
        60000, &output);
    if (made && QFile::exists(path))
        return path;
    if (why)
        *why = QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()
            ? QStringLiteral("ffmpeg is missing")
            : QStringLiteral("ffmpeg failed: ") + output;
    return {};
}

bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

namespace {

// Records the monitor of sink into file (parecord's options say how) while during holds.
bool RecordMonitor(const QString &sink, const QString &file, const QStringList &format, int maxMs,
    const std::function<bool()> &during)
{
    const QString parecord = testsupport::OutsideProgram(QStringLiteral("parecord"));
    if (parecord.isEmpty())
        return false;
    QProcess recorder;
    recorder.start(parecord,
        QStringList { QStringLiteral("--device=") + sink + QStringLiteral(".monitor") } + format
            + QStringList { file });
    if (!recorder.waitForStarted(5000))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < maxMs && (!during || during())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(50);
    }
    recorder.terminate();
    if (!recorder.waitForFinished(5000)) {
        recorder.kill();
        recorder.waitForFinished();
    }
    return true;
}

} // namespace

double RecordRms(const QString &sink, int maxMs, const std::function<bool()> &during)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rec.wav"));
    if (!RecordMonitor(sink, file, { QStringLiteral("--file-format=wav") }, maxMs, during))
        return -1.0;
    QString stat;
    Run(QStringLiteral("sox"), { file, QStringLiteral("-n"), QStringLiteral("stat") }, 30000,
        &stat);
    const QRegularExpression rms(QStringLiteral("RMS\\s+amplitude:\\s+([0-9.eE+-]+)"));
    const QRegularExpressionMatch match = rms.match(stat);
    if (!match.hasMatch())
        return -1.0;
    return match.captured(1).toDouble();
}

int RecordLongestQuietMs(const QString &sink, int maxMs, const std::function<bool()> &during)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rec.raw"));
    if (!RecordMonitor(sink, file,
            { QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                QStringLiteral("--rate=44100"), QStringLiteral("--channels=2") },
            maxMs, during))
        return -1;
    QFile raw(file);
    if (!raw.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = raw.readAll();
    // 10 ms blocks of 441 stereo frames; quiet below -44 dBFS.
    constexpr int kBlockSamples = 441 * 2;
    const double quietLevel = std::pow(10.0, -44.0 / 20.0);
    const auto *samples = reinterpret_cast<const qint16 *>(data.constData());
    const qsizetype blocks = data.size() / 2 / kBlockSamples;
    std::vector<bool> quiet;
    for (qsizetype b = 0; b < blocks; ++b) {
        double sum = 0.0;
        for (int i = 0; i < kBlockSamples; ++i) {
            const double value = samples[b * kBlockSamples + i] / 32768.0;
            sum += value * value;
        }
        quiet.push_back(std::sqrt(sum / kBlockSamples) < quietLevel);
    }
    const auto first = std::find(quiet.begin(), quiet.end(), false);
    const auto last = std::find(quiet.rbegin(), quiet.rend(), false).base();
    int longest = 0;
    int run = 0;
    for (auto it = first; it < last; ++it) {
        run = *it ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return first == quiet.end() ? -1 : longest * 10;
}

bool PulseAvailable()
{
    return Run(QStringLiteral("pactl"), { QStringLiteral("info") }, 5000);
}

bool ResetSinks()
{
    bool reset = Run(QStringLiteral("pactl"),
        { QStringLiteral("set-default-sink"), QStringLiteral("out0") }, 5000);
    for (const QString &sink : { QStringLiteral("out0"), QStringLiteral("out1") }) {
        reset = Run(QStringLiteral("pactl"),
                    { QStringLiteral("set-sink-volume"), sink, QStringLiteral("100%") }, 5000)
            && reset;
        reset = Run(QStringLiteral("pactl"),
                    { QStringLiteral("set-sink-mute"), sink, QStringLiteral("0") }, 5000)
            && reset;
    }
    return reset;
}

} // namespace testaudio
