// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/dropped_files.h"

#include <QMimeData>
#include <QUrl>

QStringList DroppedLocalPaths(const QMimeData *data)
{
    QStringList paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}
