// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/x11_display.h"

#include <xcb/xcb.h>

namespace platform {

X11DisplayProbe::~X11DisplayProbe()
{
    close();
}

bool X11DisplayProbe::open(const QByteArray &name)
{
    close();
    m_connection = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
    // xcb_connect never gives null: a failed connection is an object that reports its error.
    return xcb_connection_has_error(m_connection) == 0;
}

void X11DisplayProbe::close()
{
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
    m_connection = nullptr;
}

} // namespace platform
