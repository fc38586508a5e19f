// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/label_fit.h"

#include <QFontMetrics>
#include <QLabel>

void SetFittedText(QLabel &label, const QString &text, double pointSize)
{
    constexpr double kFloor = 6.0;
    const int room = label.contentsRect().width() - 2;
    QFont font = label.font();
    double size = pointSize;
    font.setPointSizeF(size);
    while (size > kFloor && QFontMetrics(font).horizontalAdvance(text) > room) {
        size -= 0.25;
        font.setPointSizeF(size);
    }
    if (font != label.font())
        label.setFont(font);
    label.setText(text);
}

QString DisplayText(const QString &text)
{
    QString shown = text;
    shown.replace(QChar(0), u' ');
    return shown;
}
