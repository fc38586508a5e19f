// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt_folder_picker.h"

#include <QFileDialog>

QString QtFolderPicker::PickFolder(QWidget *owner, const QString &title)
{
    return QFileDialog::getExistingDirectory(owner, title, QString(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}
