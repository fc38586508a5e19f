// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// What the track information reader could not read ("zelo.trackinfo"). Warnings show by
// default; debug messages with QT_LOGGING_RULES="zelo.trackinfo.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcTrackInfo)
