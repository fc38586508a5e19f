// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace testaudio {

// Runs a program to its end (at most timeoutMs); true when it exited with code 0. A program
// that is not installed, does not start, or (a helper script) lacks a module fails the
// running test with its name.
bool Run(const QString &program, const QStringList &args, int timeoutMs = 60000,
    QString *output = nullptr);

struct ToneSpec
{
    double seconds = 3.0;
    int frequency = 440;
    int sampleRate = 44100;
    int channels = 2;
    // Extra lame options, e.g. {"-b", "128", "-m", "j"}.
    QStringList lameOptions { QStringLiteral("-b"), QStringLiteral("128") };
};

// Makes an MP3 of a sine tone at path with sox and lame; empty on failure, else path.
QString MakeToneMp3(const QString &path, const ToneSpec &spec = {});

// Makes a WMA (ASF, WMA version 2) file of a 440 Hz tone at path with ffmpeg; empty on
// failure (*why then names the cause, "ffmpeg is missing" among them), else path.
QString MakeToneWma(const QString &path, double seconds, QString *why = nullptr);

// Records the monitor of a PulseAudio sink while `during` keeps returning true (checked
// every 50 ms, events processed meanwhile) or for at most maxMs, and returns the RMS
// amplitude that sox measures; a negative value when recording failed.
double RecordRms(const QString &sink, int maxMs, const std::function<bool()> &during = {});
// Records as RecordRms does and returns the longest quiet run (10 ms blocks below -44 dBFS)
// between the first and the last sound, in milliseconds; -1 when nothing was recorded.
int RecordLongestQuietMs(const QString &sink, int maxMs, const std::function<bool()> &during = {});

// Processes Qt events until done() is true or timeoutMs has passed; returns done().
bool WaitFor(const std::function<bool()> &done, int timeoutMs);

// True when a PulseAudio server answers (scripts/test starts one).
bool PulseAvailable();

// Puts the null sinks back as scripts/with-services starts them (out0 the default, both at
// full volume and unmuted), for a test that measures loudness after others changed them.
bool ResetSinks();

} // namespace testaudio
