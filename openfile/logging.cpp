// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/logging.h"

Q_LOGGING_CATEGORY(lcOpenFile, "zelo.openfile", QtWarningMsg)
