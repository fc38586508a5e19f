// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <QDir>
#include <QUrl>

namespace {

QString absolutePath(QString path, const QString &currentFolder)
{
    if (path.startsWith(QStringLiteral("file://")))
        path = QUrl(path).toLocalFile();
    if (QDir::isRelativePath(path))
        path = QDir::cleanPath(QDir(currentFolder).filePath(path));
    return path;
}

} // namespace

QString CommandLineText(const QStringList &arguments, const QString &currentFolder)
{
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return {};
    return u'"' + absolutePath(arguments.at(1), currentFolder) + u'"';
}

QStringList FileArguments(const QStringList &arguments, const QString &currentFolder)
{
    QStringList paths;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments.at(i).isEmpty())
            paths.append(absolutePath(arguments.at(i), currentFolder));
    }
    return paths;
}
