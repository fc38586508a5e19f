// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The player and its main window ("zelo.player"). Warnings show by default; debug messages
// with QT_LOGGING_RULES="zelo.player.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
