// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Minutes and seconds of a number of seconds, rounded half-even: 0:00, 1:05, 125:03.
[[nodiscard]] QString TimeText(double seconds);

// What the time label shows in display mode 0 (elapsed), 1 (remaining) or 2 (total);
// the empty text for any other mode, where the label keeps its caption.
[[nodiscard]] QString ClockText(int mode, double position, double length);
