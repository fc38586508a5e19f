// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/logging.h"

Q_LOGGING_CATEGORY(lcPlayer, "zelo.player", QtWarningMsg)
