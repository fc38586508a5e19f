// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/logging.h"

Q_LOGGING_CATEGORY(lcEngine, "zelo.engine", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSettings, "zelo.settings", QtWarningMsg)
Q_LOGGING_CATEGORY(lcVolume, "zelo.volume", QtWarningMsg)
Q_LOGGING_CATEGORY(lcRemote, "zelo.remote", QtWarningMsg)
