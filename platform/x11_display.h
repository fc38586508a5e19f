// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

struct xcb_connection_t;

namespace platform {

// A connection to an X11 display, made only to learn whether the display can be opened.
// Keep it open until the window toolkit has its own connection: an X server whose last
// client leaves resets itself and turns away whoever connects during the reset.
class X11DisplayProbe
{
public:
    X11DisplayProbe() = default;
    ~X11DisplayProbe();
    X11DisplayProbe(const X11DisplayProbe &) = delete;
    X11DisplayProbe &operator=(const X11DisplayProbe &) = delete;

    // Connects to the display of this name (empty: the one DISPLAY names); true when it
    // accepted the connection. Needs no application object.
    [[nodiscard]] bool open(const QByteArray &name);
    // Drops the connection; safe to call twice.
    void close();

private:
    xcb_connection_t *m_connection = nullptr;
};

} // namespace platform
