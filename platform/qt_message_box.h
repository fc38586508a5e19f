// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/message_box.h"

// A QMessageBox, window-modal over its owner, opened without an event loop of its own.
class QtMessageBox final : public IMessageBox
{
public:
    void ShowMessage(QWidget *owner, const QString &text) override;
};
