// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// With the start-up trace on, marks "window mapped" when the window is first exposed on
// the screen; without it does nothing. Call it once the window is shown.
void TraceWindowMapped(QWidget &window);
