// SPDX-License-Identifier: GPL-3.0-or-later
// The track information reader on a whole file: the input is the file.
#include "fuzz/fuzz_input.h"
#include "trackinfo/mp3_info.h"
#include "trackinfo/tag_window.h"

#include <QStringList>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The captions a file's third and fourth bytes can give, by the bits that pick them.
const QStringList kBitrates = { " 144 kb/s", " 16 kb/s", " 32 kb/s", "Vbr", " 56 kb/s", " 64 kb/s",
    " 80 kb/s", " 96 kb/s", " 112 kb/s", " 128 kb/s", " 160 kb/s", " 192 kb/s", " 224 kb/s",
    " 256 kb/s", " 320 kb/s", " 0 kb/s" };
const QStringList kSamplingRates = { "44.1 khz", " 48 khz", " 32 khz", " 0 khz" };
const QStringList kChannelModes = { "stereo", "jstereo", "dualch", "mono" };

// One in-memory file for the whole run, rewritten for each input.
int trackFile()
{
    static const int fd = [] {
        const int made = memfd_create("zelo-fuzz-track", 0);
        if (made < 0)
            fuzz::Fail("memfd_create failed");
        return made;
    }();
    return fd;
}

QString writeTrack(const std::uint8_t *data, std::size_t size)
{
    const int fd = trackFile();
    if (ftruncate(fd, 0) != 0 || lseek(fd, 0, SEEK_SET) != 0)
        fuzz::Fail("cannot empty the track file");
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0)
            fuzz::Fail("cannot write the track file");
        done += static_cast<std::size_t>(n);
    }
    return QStringLiteral("/proc/self/fd/") + QString::number(fd);
}

void checkWidth(const QString &field, int width, const char *what)
{
    fuzz::Check(field.size() == width, what, [&] { return fuzz::Shown(field); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::optional<Mp3Info> info = ReadMp3Info(writeTrack(data, size));
    if (size < 256) {
        fuzz::Check(!info.has_value(), "a file under 256 bytes gave track information");
        return 0;
    }
    fuzz::Check(info.has_value(), "a readable file of 256 bytes or more gave nothing");

    fuzz::Check(info->bitrate == kBitrates[data[2] >> 4], "bitrate caption",
        [&] { return fuzz::Shown(info->bitrate); });
    fuzz::Check(info->samplingRate == kSamplingRates[(data[2] >> 2) & 3], "sampling-rate caption",
        [&] { return fuzz::Shown(info->samplingRate); });
    fuzz::Check(info->channelMode == kChannelModes[data[3] >> 6], "channel-mode caption",
        [&] { return fuzz::Shown(info->channelMode); });

    const TagInfo &tag = info->tag;
    checkWidth(tag.Title, TagInfo::kTitleWidth, "Title width");
    checkWidth(tag.Artist, TagInfo::kArtistWidth, "Artist width");
    checkWidth(tag.Album, TagInfo::kAlbumWidth, "Album width");
    checkWidth(tag.Year, TagInfo::kYearWidth, "Year width");
    checkWidth(tag.Comment, TagInfo::kCommentWidth, "Comment width");
    checkWidth(tag.Track, TagInfo::kTrackWidth, "Track width");
    checkWidth(tag.Genre, 1, "Genre width");

    const QByteArray window(reinterpret_cast<const char *>(data + size - 256), 256);
    fuzz::Check(
        tag == trackinfo::TagFromWindow(window), "the tag is not that of the last 256 bytes");
    return 0;
}
