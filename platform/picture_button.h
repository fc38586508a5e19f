// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPushButton>
#include <QSize>

// The project's own button pictures: a dark symbol on a light face with a light
// upper-left and a dark lower-right edge, drawn as vectors so they stay sharp at any
// scale.
enum class Picture
{
    Eject,
    Previous,
    Pause,
    Stop,
    Play,
    Next,
    Playlist, // the letters PL
    About, // a question mark
    Minimize, // a letter V
    Shuffle, // the digits 132
    Clear, // the empty-set sign
    AddFolder, // the letters DIR
    Remove, // a minus sign
    AddFile, // a plus sign
};

// The picture at the given size in logical pixels (23 x 16, 22 x 16 for Eject).
[[nodiscard]] QIcon PictureIcon(Picture picture, QSize size = QSize(23, 16));

// A button without text showing the picture, with its Qt object name and its accessible
// name set; no tooltip. It takes the focus by Tab or a click, shows a dotted mark while
// the keyboard has put the focus on it, and is pressed by Space or Enter.
[[nodiscard]] QPushButton *MakePictureButton(
    Picture picture, const QString &objectName, const QString &accessibleName, QWidget *parent);

// True when a widget draws its focus mark: it has the focus and the keyboard has moved
// the focus in its window.
[[nodiscard]] bool ShowsFocusMark(const QWidget &widget);

// The application's icon: a grey three-sided pyramid (16 and 32 pixels, and larger).
[[nodiscard]] QIcon ApplicationIcon();

// The About window's logo showing the product name.
[[nodiscard]] QPixmap LogoPixmap(QSize size);
