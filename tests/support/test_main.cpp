// SPDX-License-Identifier: GPL-3.0-or-later
// Shared main of every test executable: a QApplication on the offscreen platform unless
// a display was asked for, the C locale, 96 DPI and Qt's test locations for standard
// paths, so no test touches a real home folder.
#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelo"));
    return RUN_ALL_TESTS();
}
