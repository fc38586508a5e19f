// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A sound server that takes every connection and never answers: a client's connect waits
// for its reply for ever. Give it to a sink as "pulsesink server=unix:PATH" or to a
// player as PULSE_SERVER=unix:PATH. close() (or the end of the object) hangs up on every
// client, whose wait then ends.
class SilentSoundServer
{
public:
    explicit SilentSoundServer(const QString &path);
    ~SilentSoundServer();
    SilentSoundServer(const SilentSoundServer &) = delete;
    SilentSoundServer &operator=(const SilentSoundServer &) = delete;

    [[nodiscard]] bool listening() const { return m_listening; }
    [[nodiscard]] QString address() const { return QStringLiteral("unix:") + m_path; }
    // Hangs up on every client and takes no more.
    void close();

private:
    void acceptAll();

    QString m_path;
    int m_listener = -1;
    int m_wake[2] = { -1, -1 };
    bool m_listening = false;
    std::mutex m_mutex;
    std::vector<int> m_clients;
    std::thread m_acceptor;
};
