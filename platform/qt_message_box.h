// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/message_box.h"

// QMessageBox::information, modal over the owner.
class QtMessageBox final : public IMessageBox
{
public:
    void ShowMessage(QWidget *owner, const QString &text) override;
};
