// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

namespace platform {

// True when an X11 display of this name (empty: the one DISPLAY names) accepts a
// connection. Connects once and disconnects at once; needs no application object.
[[nodiscard]] bool CanOpenX11Display(const QByteArray &name);

} // namespace platform
