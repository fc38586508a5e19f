// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folder_picker.h"

// QFileDialog::getExistingDirectory, modal over the owner, local folders only.
class QtFolderPicker final : public IFolderPicker
{
public:
    QString PickFolder(QWidget *owner, const QString &title) override;
};
