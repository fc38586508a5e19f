// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/default_location.h"

#include "openfile/file_list_model.h"

#include <QDir>
#include <QStandardPaths>

namespace openfile {

QString DefaultFolder()
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (!music.isEmpty() && IsReadableFolder(music))
        return FolderText(music);
    const QString home = QDir::homePath();
    if (IsReadableFolder(home))
        return FolderText(home);
    return QStringLiteral("/");
}

} // namespace openfile
