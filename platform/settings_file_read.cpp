// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/settings_file_read.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

SettingsFileText Refused(QString why)
{
    return { SettingsFileText::Outcome::Refused, {}, std::move(why) };
}

QString MegabytesText(qsizetype bound)
{
    constexpr qsizetype kMegabyte = qsizetype { 1024 } * 1024;
    return QStringLiteral("%1 MB").arg(bound / kMegabyte);
}

// Closes the descriptor however the read ends.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    [[nodiscard]] int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

SettingsFileText ReadSettingsFile(const QString &path, qsizetype bound)
{
    const QByteArray name = QFile::encodeName(path);
    // Without O_NONBLOCK the open of a FIFO would wait for a writer for ever.
    const Descriptor file(::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.fd() < 0) {
        const int error = errno;
        // ENOTDIR: a file stands where a folder on the way should be; no settings file.
        if (error == ENOENT || error == ENOTDIR)
            return { SettingsFileText::Outcome::Absent, {}, {} };
        // A socket cannot be opened at all (ENXIO): say what it is rather than why.
        struct stat status = {};
        if (::stat(name.constData(), &status) == 0 && !S_ISREG(status.st_mode))
            return Refused(QStringLiteral("is not a regular file"));
        return Refused(QStringLiteral("cannot be opened (%1)").arg(SystemError(error)));
    }
    struct stat status = {};
    if (::fstat(file.fd(), &status) != 0)
        return Refused(QStringLiteral("cannot be read (%1)").arg(SystemError(errno)));
    if (!S_ISREG(status.st_mode))
        return Refused(QStringLiteral("is not a regular file"));
    if (status.st_size > bound)
        return Refused(QStringLiteral("is larger than %1").arg(MegabytesText(bound)));
    // The file may grow while it is read: one byte past the bound tells.
    QByteArray text(static_cast<qsizetype>(status.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == text.size()) {
            if (filled > bound)
                return Refused(QStringLiteral("is larger than %1").arg(MegabytesText(bound)));
            text.resize(std::min(bound + 1, std::max(filled * 2, filled + 4096)));
        }
        const ssize_t got
            = ::read(file.fd(), text.data() + filled, static_cast<size_t>(text.size() - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Refused(QStringLiteral("cannot be read (%1)").arg(SystemError(errno)));
        if (got == 0)
            break;
        filled += got;
    }
    text.truncate(filled);
    return { SettingsFileText::Outcome::Read, std::move(text), {} };
}

} // namespace platform
