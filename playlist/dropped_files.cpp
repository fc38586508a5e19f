// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/dropped_files.h"

#include "common/native_path.h"

#include <QMimeData>
#include <QUrl>

QStringList DroppedLocalPaths(const QMimeData *data)
{
    QStringList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        // The URL's own bytes, so that a name that is not UTF-8 still names its file.
        if (const std::optional<QString> path = modCommon::LocalPathOfUrl(url))
            paths.append(*path);
    }
    return paths;
}
