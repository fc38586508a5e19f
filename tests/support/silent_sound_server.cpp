// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/silent_sound_server.h"

#include <QFile>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

SilentSoundServer::SilentSoundServer(const QString &path)
    : m_path(path)
    , m_listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (m_listener < 0 || name.size() >= static_cast<qsizetype>(sizeof(address.sun_path))
        || ::pipe2(m_wake, O_CLOEXEC) != 0)
        return;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    m_listening = ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
        && ::listen(m_listener, 128) == 0;
    if (m_listening)
        m_acceptor = std::thread([this] { acceptAll(); });
}

SilentSoundServer::~SilentSoundServer()
{
    close();
    for (const int fd : { m_listener, m_wake[0], m_wake[1] })
        if (fd >= 0)
            ::close(fd);
}

void SilentSoundServer::acceptAll()
{
    for (;;) {
        pollfd waits[2] = { { m_listener, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        if (::poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0)
            return;
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) {
            const std::lock_guard lock(m_mutex);
            m_clients.push_back(client);
        }
    }
}

void SilentSoundServer::close()
{
    if (m_acceptor.joinable()) {
        const char stop = 's';
        (void)::write(m_wake[1], &stop, 1);
        m_acceptor.join();
    }
    // Connections not taken yet are refused with the listener.
    if (m_listener >= 0) {
        ::close(m_listener);
        m_listener = -1;
    }
    const std::lock_guard lock(m_mutex);
    for (const int client : m_clients)
        ::close(client);
    m_clients.clear();
}
