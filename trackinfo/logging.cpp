// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackinfo/logging.h"

// Single definition of the category that the reader's debug messages use.
Q_LOGGING_CATEGORY(lcTrackInfo, "zelo.trackinfo", QtWarningMsg)
