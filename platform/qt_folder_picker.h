// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folder_picker.h"

// A QFileDialog for folders, window-modal over its owner (a child of it, so it goes with
// it), local folders only, deleted once it closes.
class QtFolderPicker final : public IFolderPicker
{
public:
    void PickFolder(QWidget *owner, const QString &title, Answer answer) override;
};
