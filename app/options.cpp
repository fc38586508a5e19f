// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.h"

#include "common/version.h"

#include <QCommandLineParser>

namespace {

// An option name longer than this is cut in the error message.
constexpr qsizetype kShownNameLength = 100;

QString UnknownOptionText(const QCommandLineParser &parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    QString problem = parser.errorText();
    if (!unknown.isEmpty()) {
        const QString &name = unknown.first();
        QString shown = name.left(kShownNameLength);
        if (shown.size() < name.size())
            shown += QStringLiteral("...");
        problem = QStringLiteral("unknown option '%1%2'")
                      .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), shown);
    }
    return QStringLiteral("zelo: %1\nTry 'zelo --help'.\n").arg(problem);
}

} // namespace

CommandLineRequest ParseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays FILE (an MP3 file) and shows the Zelo player. Several files are added to\n"
        "the playlist and the first of them plays. While a player runs in this session,\n"
        "the files go to that player instead. After --, every argument is a file."));
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") },
        QStringLiteral("Show this help and exit."));
    const QCommandLineOption version(
        QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE"),
        QStringLiteral("A file to play: a path or a file: URL."), QStringLiteral("[FILE]..."));

    CommandLineRequest request;
    if (!parser.parse(arguments)) {
        request.action = CommandLineRequest::Action::Error;
        request.text = UnknownOptionText(parser);
    } else if (parser.isSet(help)) {
        request.action = CommandLineRequest::Action::Help;
        // Without an application object the parser cannot know the program's name.
        request.text = parser.helpText().replace(
            QStringLiteral("<executable_name>"), QStringLiteral("zelo"));
    } else if (parser.isSet(version)) {
        request.action = CommandLineRequest::Action::Version;
        request.text = QStringLiteral("zelo %1\n").arg(QString::fromLatin1(zelo::kVersion));
    } else {
        request.arguments = QStringList { arguments.value(0) } + parser.positionalArguments();
    }
    return request;
}
