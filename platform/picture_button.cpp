// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/picture_button.h"

QIcon PictureIcon(Picture, QSize)
{
    return {};
}

QPushButton *MakePictureButton(Picture picture, const QString &objectName,
    const QString &accessibleName, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    button->setIcon(PictureIcon(picture));
    return button;
}

QIcon ApplicationIcon()
{
    return {};
}

QPixmap LogoPixmap(QSize size)
{
    return QPixmap(size);
}
