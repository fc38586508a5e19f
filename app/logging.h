// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The start-up: the command line and the window platform ("zelo.app"). Warnings show by
// default; debug messages with QT_LOGGING_RULES="zelo.app.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcApp)
