// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/logging.h"

Q_LOGGING_CATEGORY(lcPlaylist, "zelo.playlist", QtWarningMsg)
