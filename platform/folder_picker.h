// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

// A picker of local folders, modal to its owner window only: the other windows, the tray
// and the timers go on while it is open. PickFolder opens it and returns at once. The
// answer comes later, once, on the window thread: the chosen folder's path (without a
// trailing separator except for "/"), or the empty text when the user cancelled or chose
// nothing local. When the owner window goes away first, no answer comes.
class IFolderPicker
{
public:
    using Answer = std::function<void(const QString &folder)>;

    virtual ~IFolderPicker() = default;
    virtual void PickFolder(QWidget *owner, const QString &title, Answer answer) = 0;
    // The folder the next picker starts in; the home folder when it is empty.
    virtual void SetStartFolder(const QString &folder) { (void)folder; }
};
