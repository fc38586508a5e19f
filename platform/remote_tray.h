// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// True when the session bus has a StatusNotifierWatcher with a host registered: the tray
// icon then lives in a StatusNotifierItem tray (KDE, GNOME's AppIndicator extension),
// which reports the primary activation instead of a double-click and shows the exported
// menu itself. False without a session bus or without a watcher (an XEmbed tray).
[[nodiscard]] bool StatusNotifierHostPresent();
