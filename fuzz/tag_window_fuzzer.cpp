// SPDX-License-Identifier: GPL-3.0-or-later
// The tag read from a window of bytes, and the header captions and fields over every byte.
#include "fuzz/fuzz_input.h"
#include "trackinfo/header_captions.h"
#include "trackinfo/header_field.h"
#include "trackinfo/mp3_info.h"
#include "trackinfo/tag_window.h"

#include <QStringList>
#include <cctype>

namespace {

struct FieldPlace
{
    const char *name;
    QString TagInfo::*field;
    qsizetype offset; // from the first letter of the marker
    int width;
    // A text field ends at its first zero byte; Track and Genre are numbers.
    bool text;
};

const FieldPlace kFields[] = {
    { "Title", &TagInfo::Title, 3, 30, true },
    { "Artist", &TagInfo::Artist, 33, 30, true },
    { "Album", &TagInfo::Album, 63, 30, true },
    { "Year", &TagInfo::Year, 93, 4, true },
    { "Comment", &TagInfo::Comment, 97, 29, true },
    { "Track", &TagInfo::Track, 126, 1, false },
    { "Genre", &TagInfo::Genre, 127, 1, false },
};

// 0-based place of the first "tag" in any ASCII case, or -1.
qsizetype marker(const QByteArray &window)
{
    for (qsizetype i = 0; i + 3 <= window.size(); ++i) {
        const auto lower = [&](qsizetype k) {
            const auto c = static_cast<unsigned char>(window[i + k]);
            return c < 0x80 ? std::tolower(c) : int { c };
        };
        if (lower(0) == 't' && lower(1) == 'a' && lower(2) == 'g')
            return i;
    }
    return -1;
}

void checkTag(const QByteArray &window)
{
    const TagInfo tag = trackinfo::TagFromWindow(window);
    for (const FieldPlace &place : kFields) {
        const QString &field = tag.*place.field;
        fuzz::Check(field.size() == place.width, place.name, [&] {
            return QByteArray("width ") + QByteArray::number(field.size()) + " of "
                + fuzz::Shown(field);
        });
    }
    const qsizetype at = marker(window);
    if (at < 0) {
        fuzz::Check(tag == trackinfo::BlankTag(), "no marker but not the blank tag");
        const TagInfo blank = trackinfo::BlankTag();
        fuzz::Check(blank.Genre == QStringLiteral("P"), "the blank tag's Genre is not P");
        return;
    }
    for (const FieldPlace &place : kFields) {
        const QString &field = tag.*place.field;
        bool ended = false;
        for (int k = 0; k < place.width; ++k) {
            const qsizetype from = at + place.offset + k;
            ended = ended || from >= window.size() || (place.text && window[from] == '\0');
            const QChar expected = ended
                ? QChar(u' ')
                : QChar(static_cast<char16_t>(static_cast<unsigned char>(window[from])));
            fuzz::Check(field[k] == expected, place.name,
                [&] { return "character " + QByteArray::number(k) + " of " + fuzz::Shown(field); });
        }
    }
}

// A field picked from a table is a part of it without blanks at either end, never wider
// than asked.
void checkHeaderField(fuzz::Input &in)
{
    const std::uint8_t byte = in.byte();
    const auto firstBit = in.integer<std::int16_t>();
    const auto lastBit = static_cast<std::int16_t>(firstBit + (in.byte() % 16) - 4);
    const auto width = static_cast<std::int16_t>(static_cast<std::int8_t>(in.byte()));
    const QString table = in.utf16(in.byte());
    const QString field = trackinfo::HeaderField(byte, firstBit, lastBit, width, table);
    const auto detail = [&] { return fuzz::Shown(field) + " from " + fuzz::Shown(table); };
    fuzz::Check(
        field.size() <= std::max<int>(width, 0), "header field wider than its entry", detail);
    fuzz::Check(table.contains(field), "header field is not a part of its table", detail);
    fuzz::Check(
        !field.startsWith(u' ') && !field.endsWith(u' '), "header field keeps blanks", detail);
}

const QStringList kSamplingRates = { "44.1 khz", " 48 khz", " 32 khz", " 0 khz" };
const QStringList kChannelModes = { "stereo", "jstereo", "dualch", "mono" };

// Every byte gives a caption of the known forms; checked once, it costs nothing per input.
void checkCaptionsOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const QString bitrate = trackinfo::BitrateCaption(byte);
        const bool known = bitrate == QStringLiteral("Vbr")
            || (bitrate.startsWith(u' ') && bitrate.endsWith(QStringLiteral(" kb/s"))
                && bitrate.size() >= 7);
        fuzz::Check(known, "bitrate caption form", [&] { return fuzz::Shown(bitrate); });
        fuzz::Check(
            kSamplingRates.contains(trackinfo::SamplingRateCaption(byte)), "sampling-rate caption");
        fuzz::Check(
            kChannelModes.contains(trackinfo::ChannelModeCaption(byte)), "channel-mode caption");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    checkCaptionsOnce();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    checkTag(bytes);
    // The same bytes once more as the window of a longer file, cut to the last 256.
    if (size > 256)
        checkTag(bytes.right(256));
    fuzz::Input in(data, size);
    checkHeaderField(in);
    return 0;
}
