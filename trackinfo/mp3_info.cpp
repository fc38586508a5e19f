// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackinfo/mp3_info.h"

#include "common/bounded_call.h"
#include "common/native_path.h"
#include "common/path_routines.h"
#include "trackinfo/header_captions.h"
#include "trackinfo/logging.h"
#include "trackinfo/tag_window.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The byte at a 0-based position, or nothing when it cannot be read.
std::optional<std::uint8_t> byteAt(QFile &file, qint64 position)
{
    char byte = 0;
    if (!file.seek(position) || !file.getChar(&byte))
        return std::nullopt;
    return static_cast<std::uint8_t>(byte);
}

} // namespace

std::optional<Mp3Info> ReadMp3Info(const QString &path)
{
    if (!modCommon::FileExists(path)) {
        qCDebug(lcTrackInfo, "No track information: %s is no file", qUtf8Printable(path));
        return std::nullopt;
    }
    // Opened by its own bytes (QFile would encode a name that is not UTF-8 lossily) and
    // closed by the QFile's destructor on every way out.
    const int fd = ::open(modCommon::NativeBytesFromPath(path).constData(), O_RDONLY | O_CLOEXEC);
    QFile file;
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        qCDebug(lcTrackInfo, "No track information: %s cannot be opened",
            qUtf8Printable(modCommon::DisplayedPath(path)));
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    const qint64 length = file.size();
    if (length < trackinfo::kTagWindowSize) {
        qCDebug(lcTrackInfo, "No track information: %s is shorter than %lld bytes",
            qUtf8Printable(path), static_cast<long long>(trackinfo::kTagWindowSize));
        return std::nullopt;
    }

    const std::optional<std::uint8_t> third = byteAt(file, 2);
    const std::optional<std::uint8_t> fourth = byteAt(file, 3);
    if (!third || !fourth || !file.seek(length - trackinfo::kTagWindowSize)) {
        qCDebug(lcTrackInfo, "No track information: %s cannot be read", qUtf8Printable(path));
        return std::nullopt;
    }
    const QByteArray window = file.read(trackinfo::kTagWindowSize);
    if (window.size() != trackinfo::kTagWindowSize) {
        qCDebug(lcTrackInfo, "No track information: %s cannot be read", qUtf8Printable(path));
        return std::nullopt;
    }

    Mp3Info info;
    info.bitrate = trackinfo::BitrateCaption(*third);
    info.samplingRate = trackinfo::SamplingRateCaption(*third);
    info.channelMode = trackinfo::ChannelModeCaption(*fourth);
    info.tag = trackinfo::TagFromWindow(window);
    return info;
}

std::optional<Mp3Info> ReadMp3InfoWithin(const QString &path, int timeoutMs)
{
    std::optional<std::optional<Mp3Info>> read
        = modCommon::CallWithin(timeoutMs, [path] { return ReadMp3Info(path); });
    return read ? std::move(*read) : std::nullopt;
}
