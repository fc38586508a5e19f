// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QMimeData;

// The local paths that dropped data carries as a list of URLs, in their order. Data
// without such a list, and URLs that are no local files, give nothing.
[[nodiscard]] QStringList DroppedLocalPaths(const QMimeData *data);
