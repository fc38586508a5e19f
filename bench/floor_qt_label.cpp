// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a window on this stack: QApplication and one QLabel, nothing else.
// bench/compare builds it with c++ and pkg-config and measures it beside the player.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    const QApplication app(argc, argv);
    QLabel label(QStringLiteral("Ten-line Qt Widgets program"));
    label.show();
    return QApplication::exec();
}
