// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for.
struct CommandLineRequest
{
    enum class Action
    {
        Run,
        Help,
        Version,
        // A wrong command line: `text` says why, for stderr; the exit status is 2.
        Error,
    };
    Action action = Action::Run;
    // The help or the version for stdout, or the error for stderr (each line ends in "\n").
    QString text;
    // For Run: the program's name followed by the file arguments, as FileArguments and
    // CommandLineText take them.
    QStringList arguments;
};

// Reads the options of `arguments` (the program's name first): -h and --help, --version;
// "--" ends the options, and every other argument is a file. An unknown option is an error.
[[nodiscard]] CommandLineRequest ParseCommandLine(const QStringList &arguments);
