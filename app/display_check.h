// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The window platform the player starts on, for QT_QPA_PLATFORM as the session set it
// (`requested`): X11 ("xcb") when it is unset or asks for Wayland first, since the player
// restores its windows' places, which only X11 allows (a Wayland desktop serves X
// programs through XWayland); any other platform as it was asked for.
[[nodiscard]] QString WindowPlatform(const QString &requested);

// Why the player cannot start on its window platform, or the empty text. Only the X11
// platform ("xcb") is checked, since the window toolkit aborts there without a display;
// `platform` is QT_QPA_PLATFORM as the player sets it (a ";" list of fallbacks, each with
// optional ":" arguments; the first counts), `display` is DISPLAY, and canOpen tries it.
[[nodiscard]] QString DisplayProblem(const QString &platform, const QByteArray &display,
    const std::function<bool(const QByteArray &)> &canOpen);
