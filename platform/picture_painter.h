// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/picture_button.h"

#include <QRectF>

class QPainter;

// How a picture is drawn: raised or pressed in (on a darker face), with a live or a
// greyed symbol, and with or without the dotted mark of keyboard focus.
struct PictureLook
{
    bool sunken = false;
    bool disabled = false;
    bool focused = false;
};

// The size in logical pixels that a picture is designed for (22 x 16 for Eject,
// 23 x 16 for the others).
[[nodiscard]] QSize PictureDesignSize(Picture picture);

// Draws the button face over the whole of rect and the picture's symbol centred on it.
void DrawPicture(QPainter &painter, const QRectF &rect, Picture picture, PictureLook look);

// Draws the dotted mark of keyboard focus along the inside of rect, in squares of one
// unit (a logical pixel at scale 1).
void DrawFocusMark(QPainter &painter, const QRectF &rect, qreal unit);

// Draws the application's pyramid scaled to fill the square rect.
void DrawPyramid(QPainter &painter, const QRectF &rect);

// Draws the product name on its backdrop, scaled to fill rect.
void DrawLogo(QPainter &painter, const QRectF &rect);
