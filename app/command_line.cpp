// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QDir>
#include <QUrl>

QString CommandLineText(const QStringList &arguments, const QString &currentFolder)
{
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return {};
    QString path = arguments.at(1);
    if (path.startsWith(QStringLiteral("file://")))
        path = QUrl(path).toLocalFile();
    if (QDir::isRelativePath(path))
        path = QDir::cleanPath(QDir(currentFolder).filePath(path));
    return u'"' + path + u'"';
}
