// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// A modal picker of local folders. Returns the chosen folder's path (as the dialog gives
// it, without a trailing separator except for "/"), or the empty text on cancel.
class IFolderPicker
{
public:
    virtual ~IFolderPicker() = default;
    [[nodiscard]] virtual QString PickFolder(QWidget *owner, const QString &title) = 0;
};
