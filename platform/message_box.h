// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// A modal message with one OK button, titled "Zelo", its text shown as plain text. The
// call returns at once; the box closes itself when the user confirms it.
class IMessageBox
{
public:
    virtual ~IMessageBox() = default;
    virtual void ShowMessage(QWidget *owner, const QString &text) = 0;
};
