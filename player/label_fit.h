// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QLabel;

// Sets a label's text and, where the text is wider than the label, makes the label's
// font smaller (down to a readable floor) so that the whole text shows.
void SetFittedText(QLabel &label, const QString &text, double pointSize);

// The text a label shows for a title piece: code-0 characters of a tag read as blanks.
[[nodiscard]] QString DisplayText(const QString &text);
