// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/private_sound_server.h"

#include "support/test_audio.h"

#include <QDir>
#include <csignal>

PrivateSoundServer::PrivateSoundServer()
{
    if (!m_dir.isValid() || !QDir(m_dir.path()).mkpath(QStringLiteral("pulse")))
        return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("HOME"), m_dir.path());
    // Off the session bus and the display, where the test session's server has its names.
    for (const char *name : { "PULSE_SERVER", "DBUS_SESSION_BUS_ADDRESS", "DISPLAY" })
        env.remove(QString::fromLatin1(name));
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(QStringLiteral("pulseaudio"),
        { QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
            QStringLiteral("-n"), QStringLiteral("--use-pid-file=no"),
            QStringLiteral("--log-level=error"), QStringLiteral("-L"),
            QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1")
                .arg(m_dir.filePath(QStringLiteral("pulse/native"))),
            QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=private0") });
    if (!m_server.waitForStarted(10000))
        return;
    m_ready = testaudio::WaitFor(
        [this] {
            return testaudio::Run(QStringLiteral("pactl"),
                { QStringLiteral("-s"), address(), QStringLiteral("info") }, 5000);
        },
        10000);
}

PrivateSoundServer::~PrivateSoundServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    resume();
    m_server.kill();
    m_server.waitForFinished(10000);
}

QString PrivateSoundServer::address() const
{
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("pulse/native"));
}

void PrivateSoundServer::stop()
{
    ::kill(static_cast<pid_t>(m_server.processId()), SIGSTOP);
}

void PrivateSoundServer::resume()
{
    ::kill(static_cast<pid_t>(m_server.processId()), SIGCONT);
}

void PrivateSoundServer::kill()
{
    resume();
    m_server.kill();
    m_server.waitForFinished(10000);
}
