// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// What the platform meets that no window shows. Warnings show by default; debug messages
// with QT_LOGGING_RULES, e.g. "zelo.engine.debug=true".

// The playback engine (GStreamer): "zelo.engine".
Q_DECLARE_LOGGING_CATEGORY(lcEngine)
// The settings file: "zelo.settings".
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
// The output volume (PulseAudio): "zelo.volume".
Q_DECLARE_LOGGING_CATEGORY(lcVolume)
// The remote control and the tray on the session bus: "zelo.remote".
Q_DECLARE_LOGGING_CATEGORY(lcRemote)
