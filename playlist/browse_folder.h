// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class IFolderPicker;
class QWidget;

// Shows the folder picker over window with the given title. Gives the chosen folder
// ending in one separator ("/music" gives "/music/", "/" stays "/"), or the empty text
// when nothing was chosen.
[[nodiscard]] QString BrowseFolder(IFolderPicker &picker, QWidget *window, const QString &title);
