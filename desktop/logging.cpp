// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/logging.h"

// Defined once, so all sources including the header share one category.
Q_LOGGING_CATEGORY(lcDesktop, "zelo.desktop", QtWarningMsg)
