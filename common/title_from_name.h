// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace modCommon {

// A display title made from a file name or a tag field: underscores become blanks, the last
// dot among the last five characters ends the title and earlier dots become blanks, the
// title starts after the last backslash, a leading "NN-" and then "NN -" track number is
// dropped, and blanks (only blanks) are trimmed at both ends. Positions count code points.
// When the end comes before the start (a dot near the end, then a backslash), the title is
// empty.
[[nodiscard]] QString TitleFromName(const QString &text);

} // namespace modCommon
