// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QComboBox;

namespace namedcombobox {

// Presents a combo box to a screen reader by its accessible name, with its current text as
// its value (readable through the accessibility bus as the box's text). Qt names a combo
// box on Linux by its current text and leaves the name to a label beside it; a box without
// such a label is then heard as "/" instead of what it is. The popup list and the actions
// (Press, ShowMenu) stay as Qt gives them. Call before anything asks for the box's
// accessible interface (Qt keeps the first one): before setAccessibleName.
void PresentByName(QComboBox &box);

} // namespace namedcombobox
