// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_folder_picker.h"

#include <QDir>
#include <QFileDialog>

QString QtFolderPicker::PickFolder(QWidget *owner, const QString &title)
{
    // Modal over the owner; only local folders can be confirmed. Links are kept as the
    // user chose them so the playlist shows the path that was picked.
    return QFileDialog::getExistingDirectory(owner, title, QDir::homePath(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}
