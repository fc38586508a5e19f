// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The playlist and its window ("zelo.playlist"). Warnings show by default; debug messages
// with QT_LOGGING_RULES="zelo.playlist.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlaylist)
