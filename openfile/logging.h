// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The open-file window and its lists ("zelo.openfile"). Warnings show by default; debug
// messages with QT_LOGGING_RULES="zelo.openfile.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcOpenFile)
