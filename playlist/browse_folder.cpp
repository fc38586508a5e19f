// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/browse_folder.h"

#include "common/path_routines.h"
#include "platform/folder_picker.h"

void BrowseFolder(IFolderPicker &picker, QWidget *window, const QString &title,
    std::function<void(const QString &folder)> done)
{
    picker.PickFolder(window, title,
        [done = std::move(done)](const QString &folder) { done(modCommon::AddBackslash(folder)); });
}
