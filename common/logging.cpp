// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/logging.h"

// Single definition of the category that users of the header share.
Q_LOGGING_CATEGORY(lcCommon, "zelo.common", QtWarningMsg)
