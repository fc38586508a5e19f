// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/write_counter.h"

#include <QFile>
#include <sys/inotify.h>
#include <unistd.h>

// Counts how often one named file in a folder was written, by watching the folder, so that a new
// file moved over the old name is noticed as well as one written in place.
WriteCounter::WriteCounter(const QString &folder, const QString &name)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_name(QFile::encodeName(name))
{
    ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
}

WriteCounter::~WriteCounter()
{
    ::close(m_fd);
}

int WriteCounter::writes()
{
    alignas(inotify_event) char buffer[8192];
    for (ssize_t got = ::read(m_fd, buffer, sizeof buffer); got > 0;
         got = ::read(m_fd, buffer, sizeof buffer)) {
        for (char *at = buffer; at < buffer + got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            // Events about the folder itself carry no name and are skipped.
            if (event->len > 0 && m_name == event->name)
                ++m_writes;
            // Records vary in length: len covers the name with its padding, so the step lands on
            // the next header.
            at += sizeof(inotify_event) + event->len;
        }
    }
    return m_writes;
}
