// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class QMimeData;

// The local paths that dropped data carries as a list of URLs, in their order. Data
// without such a list, and URLs that name no local file (modCommon::LocalPathOfUrl: another
// host, a code 0, a query) give nothing.
[[nodiscard]] QStringList DroppedLocalPaths(const QMimeData *data);
