// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/message_box.h"

#include <QStringList>

// Records messages instead of opening a modal box.
class FakeMessageBox final : public IMessageBox
{
public:
    void ShowMessage(QWidget *, const QString &text) override { shown.append(text); }
    QStringList shown;
};
