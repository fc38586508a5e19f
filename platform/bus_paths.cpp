// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bus_paths.h"

#include "common/native_path.h"

#include <optional>

namespace buspaths {

QString WireForm(const QString &path)
{
    return modCommon::IsPlainText(path) ? path : modCommon::FileUrlOfPath(path);
}

Received FromWire(const QStringList &texts)
{
    Received received;
    if (texts.size() > kMostPaths) {
        received.refusal = QStringLiteral("%1 paths; at most %2 are taken in one call")
                               .arg(texts.size())
                               .arg(kMostPaths);
        return received;
    }
    qsizetype units = 0;
    for (const QString &text : texts)
        units += text.size();
    if (units > kMostUnits) {
        received.refusal
            = QStringLiteral("%1 characters of paths; at most %2 are taken in one call")
                  .arg(units)
                  .arg(kMostUnits);
        return received;
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString &text = texts.at(i);
        std::optional<QString> path;
        if (text.startsWith(QStringLiteral("file:"))) {
            if (text.size() <= kLongestUrl)
                path = modCommon::LocalPathOfUrl(text);
        } else if (!text.startsWith(u'/')) {
            // A caller's current folder is not ours: a relative path names nothing here.
            continue;
        } else if (modCommon::IsUsableAbsolutePath(text)) {
            path = text;
        }
        if (!path) {
            received.paths.clear();
            received.refusal = QStringLiteral("path %1 (%2 characters) names no file the player "
                                              "can open: a code 0, a URL of no local file, or "
                                              "longer than %3 bytes")
                                   .arg(i + 1)
                                   .arg(text.size())
                                   .arg(modCommon::kLongestPathBytes);
            return received;
        }
        received.paths.append(*path);
    }
    return received;
}

} // namespace buspaths
