// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folder_picker.h"

#include <QString>

// A QFileDialog for folders, window-modal over its owner (a child of it, so it goes with
// it), local folders only, deleted once it closes. It opens centred over the owner's
// window and within the owner's screen, and gives the focus back to that window.
class QtFolderPicker final : public IFolderPicker
{
public:
    void PickFolder(QWidget *owner, const QString &title, Answer answer) override;
    void SetStartFolder(const QString &folder) override { m_start = folder; }

private:
    QString m_start;
};
