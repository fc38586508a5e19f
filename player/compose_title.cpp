// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/compose_title.h"

#include "common/native_path.h"
#include "common/title_from_name.h"

QString ComposeTitle(const TagInfo &tag, const QString &songName)
{
    if (tag.Title.startsWith(QStringLiteral("  ")))
        return modCommon::TitleFromName(modCommon::DisplayedPath(songName));
    return modCommon::TitleFromName(tag.Artist) + QStringLiteral(" - ")
        + modCommon::TitleFromName(tag.Title);
}

QString PlaybackFailureText(const QString &songName, const QString &reason)
{
    const QString why
        = reason.trimmed().isEmpty() ? QStringLiteral("unknown error") : reason.trimmed();
    return QStringLiteral("Cannot play %1: %2").arg(modCommon::DisplayedPath(songName), why);
}
