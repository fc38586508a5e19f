// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/outside_program.h"

#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <utility>

namespace testsupport {

QString PackageOf(const QString &program)
{
    static const std::pair<const char *, const char *> kPackages[] = {
        { "xwininfo", "x11-utils" },
        { "xprop", "x11-utils" },
        { "xdotool", "xdotool" },
        { "pactl", "pulseaudio-utils" },
        { "parecord", "pulseaudio-utils" },
        { "playerctl", "playerctl" },
        { "sox", "sox" },
        { "lame", "lame" },
        { "id3v2", "id3v2" },
        { "dbus-send", "dbus" },
        { "python3", "python3" },
        { "import", "imagemagick" },
        { "convert", "imagemagick" },
        { "ffmpeg", "ffmpeg" },
        { "unshare", "util-linux" },
    };
    const QString name = QFileInfo(program).fileName();
    for (const auto &[known, package] : kPackages) {
        if (name == QLatin1String(known))
            return QString::fromLatin1(package);
    }
    return {};
}

void ReportOnce(const QString &text)
{
    // A polling loop asks again and again; one line per test says it.
    static QSet<QString> reported;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString key = (test ? QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.')
                                    + QString::fromUtf8(test->name())
                              : QString())
        + QLatin1Char('\n') + text;
    if (reported.contains(key))
        return;
    reported.insert(key);
    ADD_FAILURE() << text.toStdString();
}

QString OutsideProgram(const QString &program)
{
    const QFileInfo file(program);
    QString path = file.isAbsolute() ? (file.isExecutable() && file.isFile() ? program : QString())
                                     : QStandardPaths::findExecutable(program);
    if (!path.isEmpty())
        return path;
    const QString package = PackageOf(program);
    ReportOnce(program + QStringLiteral(" not found")
        + (package.isEmpty() ? QString() : QStringLiteral(" (package %1)").arg(package)));
    return {};
}

} // namespace testsupport
