// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

// A modal message with one OK button, titled "Zelo".
class IMessageBox
{
public:
    virtual ~IMessageBox() = default;
    virtual void ShowMessage(QWidget *owner, const QString &text) = 0;
};
