// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folder_picker.h"

// Answers the folder picker with a preset folder ("" for a cancel).
class FakeFolderPicker final : public IFolderPicker
{
public:
    QString PickFolder(QWidget *, const QString &title) override
    {
        ++opened;
        lastTitle = title;
        return answer;
    }
    QString answer;
    QString lastTitle;
    int opened = 0;
};
