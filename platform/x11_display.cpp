// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11_display.h"

#include <xcb/xcb.h>

namespace platform {

bool CanOpenX11Display(const QByteArray &name)
{
    xcb_connection_t *connection
        = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    // xcb_connect never gives null: a failed connection is an object that reports its error.
    const bool usable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return usable;
}

} // namespace platform
