// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackinfo/header_captions.h"

#include "common/numbers.h"
#include "trackinfo/header_field.h"

namespace trackinfo {

namespace {

// Entries 4 to 14 are the MPEG-1 Layer III bitrates; 0 to 3 are this player's own.
const QString kBitrateTable
    = QStringLiteral("144 16  32  48  56  64  80  96  112 128 160 192 224 256 320 ");
const QString kSamplingRateTable = QStringLiteral("44 48 32 ?? ");
const QString kChannelModeTable = QStringLiteral("stereo  jstereo dualch  mono    ");

constexpr int kVbrEntry = 48;
constexpr int kCdRateEntry = 44;

// The whole number an entry begins with ("??" and the empty entry read as 0).
std::int32_t entryNumber(const QString &entry)
{
    return modCommon::ToInt32(modCommon::LeadingNumber(entry));
}

} // namespace

QString BitrateCaption(std::uint8_t thirdByte)
{
    const std::int32_t n = entryNumber(HeaderField(thirdByte, 4, 7, 4, kBitrateTable));
    if (n == kVbrEntry)
        return QStringLiteral("Vbr");
    return modCommon::NumberText(std::int64_t { n }) + QStringLiteral(" kb/s");
}

QString SamplingRateCaption(std::uint8_t thirdByte)
{
    const std::int32_t n = entryNumber(HeaderField(thirdByte, 2, 3, 3, kSamplingRateTable));
    if (n == kCdRateEntry)
        return QStringLiteral("44.1 khz");
    return modCommon::NumberText(std::int64_t { n }) + QStringLiteral(" khz");
}

QString ChannelModeCaption(std::uint8_t fourthByte)
{
    return HeaderField(fourthByte, 6, 7, 8, kChannelModeTable);
}

} // namespace trackinfo
