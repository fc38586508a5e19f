// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A PulseAudio server of the test's own with one null sink, which the test may stop
// (SIGSTOP: it answers nothing until resumed) or kill while a sink plays into it.
class PrivateSoundServer
{
public:
    // Starts it and waits until it answers; ready() says whether it did.
    PrivateSoundServer();
    // Resumes and ends it.
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer &) = delete;
    PrivateSoundServer &operator=(const PrivateSoundServer &) = delete;

    [[nodiscard]] bool ready() const { return m_ready; }
    // For a sink ("pulsesink server=...") or PULSE_SERVER.
    [[nodiscard]] QString address() const;
    void stop();
    void resume();
    void kill();

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    bool m_ready = false;
};
