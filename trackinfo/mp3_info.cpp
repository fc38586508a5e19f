// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackinfo/mp3_info.h"

TagInfo modCommon::CurrentTag;

QString modCommon::HeaderField(std::uint8_t, std::int16_t, std::int16_t, std::int16_t, const QString &)
{
    return {};
}

std::optional<Mp3Info> ReadMp3Info(const QString &)
{
    return std::nullopt;
}
