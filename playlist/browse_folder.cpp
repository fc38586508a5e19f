// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/browse_folder.h"

#include "common/path_routines.h"
#include "platform/folder_picker.h"

QString BrowseFolder(IFolderPicker &picker, QWidget *window, const QString &title)
{
    return modCommon::AddBackslash(picker.PickFolder(window, title));
}
