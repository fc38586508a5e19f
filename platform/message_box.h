// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// A message with one OK button, titled "Zelo", its text shown as plain text, modal to its
// owner window only: the other windows, the tray and the timers go on. The call returns at
// once, without an event loop of its own; the box closes itself when the user confirms it.
class IMessageBox
{
public:
    virtual ~IMessageBox() = default;
    virtual void ShowMessage(QWidget *owner, const QString &text) = 0;
};
