// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The shared routines ("zelo.common"). Warnings show by default; debug messages with
// QT_LOGGING_RULES="zelo.common.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcCommon)
