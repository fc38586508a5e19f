// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The tray, the About window, the output volume and the remote control ("zelo.desktop").
// Warnings show by default; debug messages with QT_LOGGING_RULES="zelo.desktop.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
