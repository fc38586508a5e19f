// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include "common/native_path.h"
#include "common/path_routines.h"

#include <QDir>
#include <cstdio>
#include <optional>

namespace {

// Only string rules here: QDir's file-system calls would encode a name that is not UTF-8
// lossily.
std::optional<QString> absolutePath(const QString &argument, const QString &currentFolder)
{
    if (argument.startsWith(QStringLiteral("file://"))) {
        std::optional<QString> path = modCommon::LocalPathOfUrl(argument);
        if (!path)
            std::fprintf(stderr, "zelo: %s names no local file\n",
                qUtf8Printable(modCommon::DisplayedPath(argument)));
        return path;
    }
    if (QDir::isRelativePath(argument)) {
        // A current folder that cannot be read (removed, or too long a path) gives nothing
        // to stand on: the name would otherwise become one at the root.
        if (currentFolder.isEmpty()) {
            std::fprintf(stderr, "zelo: %s cannot be found: the current folder cannot be read\n",
                qUtf8Printable(modCommon::DisplayedPath(argument)));
            return std::nullopt;
        }
        return QDir::cleanPath(modCommon::JoinPath(currentFolder, argument));
    }
    return argument;
}

} // namespace

QString CommandLineText(const QStringList &arguments, const QString &currentFolder)
{
    if (arguments.size() < 2 || arguments.at(1).isEmpty())
        return {};
    const std::optional<QString> path = absolutePath(arguments.at(1), currentFolder);
    return path ? u'"' + *path + u'"' : QString();
}

QStringList FileArguments(const QStringList &arguments, const QString &currentFolder)
{
    QStringList paths;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i).isEmpty())
            continue;
        if (const std::optional<QString> path = absolutePath(arguments.at(i), currentFolder))
            paths.append(*path);
    }
    return paths;
}
