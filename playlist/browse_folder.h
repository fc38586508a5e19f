// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class IFolderPicker;
class QWidget;

// Shows the folder picker over window with the given title and returns at once. Later,
// done receives the chosen folder ending in one separator ("/music" gives "/music/", "/"
// stays "/"), or the empty text when nothing was chosen.
void BrowseFolder(IFolderPicker &picker, QWidget *window, const QString &title,
    std::function<void(const QString &folder)> done);
