// SPDX-License-Identifier: GPL-3.0-or-later
// The button faces and their symbols. Every symbol is laid out on the pixel grid of its
// 23 x 16 (22 x 16) design box, so that at scale 1 it is drawn without blur, and is
// drawn as vectors, so that at larger scales it stays sharp.
#include "platform/fonts.h"
#include "platform/picture_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace {

const QColor kFace(0xd4, 0xd0, 0xc8);
// The face of a button held down: clearly darker, so a switch that stays down reads as
// down at a glance.
const QColor kPressedFace(0x9c, 0x98, 0x90);
const QColor kHighlight(0xff, 0xff, 0xff);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDarkShadow(0x40, 0x40, 0x40);
const QColor kSymbol(0x10, 0x10, 0x10);

// Centre of the face inside its edges: columns 1 to 20 and rows 1 to 13 of a 23 x 16 box.
constexpr qreal kCentreX = 11.0;
constexpr qreal kCentreY = 7.5;

void FillRect(QPainter &painter, qreal x, qreal y, qreal w, qreal h, const QColor &colour)
{
    painter.fillRect(QRectF(x, y, w, h), colour);
}

// A face with a one-unit light upper-left edge and a two-unit dark lower-right edge, or,
// pressed in, a darker face with the edges swapped.
void DrawFace(QPainter &painter, const QRectF &r, qreal unit, bool sunken)
{
    painter.fillRect(r, sunken ? kPressedFace : kFace);
    const QColor &outerLight = sunken ? kDarkShadow : kHighlight;
    const QColor &innerLight = sunken ? kShadow : kFace;
    const QColor &outerDark = sunken ? kHighlight : kDarkShadow;
    const QColor &innerDark = sunken ? kFace : kShadow;
    const qreal l = r.left();
    const qreal t = r.top();
    const qreal w = r.width();
    const qreal h = r.height();
    FillRect(painter, l, t, w, unit, outerLight);
    FillRect(painter, l, t, unit, h, outerLight);
    FillRect(painter, l + unit, t + unit, w - 3 * unit, unit, innerLight);
    FillRect(painter, l + unit, t + unit, unit, h - 3 * unit, innerLight);
    FillRect(painter, l + unit, t + h - 2 * unit, w - 2 * unit, unit, innerDark);
    FillRect(painter, l + w - 2 * unit, t + unit, unit, h - 2 * unit, innerDark);
    FillRect(painter, l, t + h - unit, w, unit, outerDark);
    FillRect(painter, l + w - unit, t, unit, h, outerDark);
}

void Triangle(QPainter &painter, QPointF a, QPointF b, QPointF c)
{
    painter.drawPolygon(QPolygonF({ a, b, c }));
}

// Draws the letters bold and centred on the face, narrowed where they would not fit.
void Letters(QPainter &painter, const QString &text, int pixelSize = 10)
{
    constexpr qreal kMaxWidth = 17.0;
    QFont font(fonts::kSansFamily);
    font.setBold(true);
    font.setPixelSize(pixelSize);
    QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    for (int stretch = 95; ink.width() > kMaxWidth && stretch >= 60; stretch -= 5) {
        font.setStretch(stretch);
        ink = QFontMetricsF(font).tightBoundingRect(text);
    }
    // Whole-unit origin keeps the hinted glyphs on the pixel grid.
    const qreal x = std::round(kCentreX - ink.center().x());
    const qreal y = std::round(kCentreY - ink.center().y());
    painter.setFont(font);
    painter.setPen(painter.brush().color());
    painter.drawText(QPointF(x, y), text);
    painter.setPen(Qt::NoPen);
}

void EmptySet(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(painter.brush().color(), 1.6);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(kCentreX, kCentreY), 3.2, 4.2);
    painter.drawLine(QPointF(14.5, 2.0), QPointF(7.5, 13.0));
}

// Draws one symbol in design units, in the painter's current brush colour.
void DrawSymbol(QPainter &painter, Picture picture)
{
    switch (picture) {
    case Picture::Eject: // a 22-unit box: the face's centre is column 10
        Triangle(painter, { 6, 9 }, { 10.5, 4 }, { 15, 9 });
        painter.drawRect(QRectF(6, 10, 9, 2));
        break;
    case Picture::Previous:
        Triangle(painter, { 11, 4 }, { 7, 7.5 }, { 11, 11 });
        Triangle(painter, { 15, 4 }, { 11, 7.5 }, { 15, 11 });
        break;
    case Picture::Pause:
        painter.drawRect(QRectF(8, 4, 2, 7));
        painter.drawRect(QRectF(12, 4, 2, 7));
        break;
    case Picture::Stop:
        painter.drawRect(QRectF(8, 4, 7, 7));
        break;
    case Picture::Play:
        Triangle(painter, { 9, 4 }, { 13, 7.5 }, { 9, 11 });
        break;
    case Picture::Next:
        Triangle(painter, { 7, 4 }, { 11, 7.5 }, { 7, 11 });
        Triangle(painter, { 11, 4 }, { 15, 7.5 }, { 11, 11 });
        break;
    case Picture::Playlist:
        Letters(painter, QStringLiteral("PL"));
        break;
    case Picture::About:
        // A lone question mark is narrow and would look smaller than its neighbours.
        Letters(painter, QStringLiteral("?"), 11);
        break;
    case Picture::Minimize:
        Letters(painter, QStringLiteral("V"));
        break;
    case Picture::Shuffle:
        Letters(painter, QStringLiteral("132"));
        break;
    case Picture::Clear:
        EmptySet(painter);
        break;
    case Picture::AddFolder:
        Letters(painter, QStringLiteral("DIR"));
        break;
    case Picture::Remove:
        painter.drawRect(QRectF(7, 7, 8, 2));
        break;
    case Picture::AddFile:
        painter.drawRect(QRectF(7, 7, 8, 2));
        painter.drawRect(QRectF(10, 4, 2, 8));
        break;
    }
}

// How many device pixels one logical unit of the painter covers.
qreal DeviceScale(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    const qreal ratio = device ? device->devicePixelRatioF() : 1.0;
    return ratio * std::sqrt(std::abs(painter.worldTransform().determinant()));
}

} // namespace

QSize PictureDesignSize(Picture picture)
{
    return picture == Picture::Eject ? QSize(22, 16) : QSize(23, 16);
}

void DrawPicture(QPainter &painter, const QRectF &rect, Picture picture, PictureLook look)
{
    const QSize design = PictureDesignSize(picture);
    qreal scale = std::min(rect.width() / design.width(), rect.height() / design.height());
    if (scale >= 1.0)
        scale = std::floor(scale);

    painter.save();
    DrawFace(painter, rect, scale, look.sunken);

    // The design box sits centred on whole units; a pressed button moves its symbol one
    // unit down and to the right.
    const qreal shift = look.sunken ? scale : 0.0;
    const qreal left = rect.left() + std::floor((rect.width() - design.width() * scale) / 2);
    const qreal top = rect.top() + std::floor((rect.height() - design.height() * scale) / 2);
    painter.translate(left + shift, top + shift);
    painter.scale(scale, scale);
    // Straight-edged symbols land on whole pixels at scale 1; smoothing them there would
    // only blur them.
    painter.setRenderHint(QPainter::Antialiasing, DeviceScale(painter) >= 1.5);
    painter.setPen(Qt::NoPen);

    if (look.disabled) {
        painter.save();
        painter.translate(1, 1);
        painter.setBrush(kHighlight);
        DrawSymbol(painter, picture);
        painter.restore();
        painter.setBrush(kShadow);
    } else {
        painter.setBrush(kSymbol);
    }
    DrawSymbol(painter, picture);
    painter.restore();

    // Inside the two-unit edges, so it stands clear of the edges and of the symbol.
    if (look.focused)
        DrawFocusMark(painter, rect.adjusted(2 * scale, 2 * scale, -2 * scale, -2 * scale), scale);
}

void DrawFocusMark(QPainter &painter, const QRectF &rect, qreal unit)
{
    if (unit <= 0 || rect.width() < 2 * unit || rect.height() < 2 * unit)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Every other unit square along the edges: dots that stay crisp at any scale.
    const int across = static_cast<int>(rect.width() / unit);
    const int down = static_cast<int>(rect.height() / unit);
    const qreal right = rect.left() + (across - 1) * unit;
    const qreal bottom = rect.top() + (down - 1) * unit;
    for (int i = 0; i < across; i += 2) {
        FillRect(painter, rect.left() + i * unit, rect.top(), unit, unit, kSymbol);
        FillRect(painter, rect.left() + i * unit, bottom, unit, unit, kSymbol);
    }
    for (int j = 0; j < down; j += 2) {
        FillRect(painter, rect.left(), rect.top() + j * unit, unit, unit, kSymbol);
        FillRect(painter, right, rect.top() + j * unit, unit, unit, kSymbol);
    }
    painter.restore();
}
