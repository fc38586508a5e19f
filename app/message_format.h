// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Makes every message the player prints on stderr start with "zelo: ". The logging
// category follows only where a developer asked for it: on debug messages, and on every
// message while QT_LOGGING_RULES is set. QT_MESSAGE_PATTERN, when set, still wins.
void UseUserMessageFormat();
