// SPDX-License-Identifier: GPL-3.0-or-later
// The application's pyramid icon and the About window's logo. The pyramid matches the
// drawing in desktop/resources/zelo.svg, which uses the same 32-unit coordinates.
#include "platform/fonts.h"
#include "platform/picture_painter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace {

// The pyramid in a 32 x 32 box: its apex, the two far corners of the base and the
// corner of the base that faces the viewer.
constexpr QPointF kApex(16.0, 2.5);
constexpr QPointF kBaseLeft(2.5, 24.5);
constexpr QPointF kBaseRight(29.5, 22.5);
constexpr QPointF kBaseFront(13.0, 29.5);

} // namespace

void DrawPyramid(QPainter &painter, const QRectF &rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / 32.0, rect.height() / 32.0);

    QPen outline(QColor(0x20, 0x20, 0x20), 2.0);
    outline.setJoinStyle(Qt::RoundJoin);
    outline.setCapStyle(Qt::RoundCap);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xc8, 0xc8, 0xc8));
    painter.drawPolygon(QPolygonF({ kApex, kBaseLeft, kBaseFront }));
    painter.setBrush(QColor(0x80, 0x80, 0x80));
    painter.drawPolygon(QPolygonF({ kApex, kBaseFront, kBaseRight }));

    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(QPolygonF({ kApex, kBaseLeft, kBaseFront, kBaseRight }));
    painter.drawLine(kApex, kBaseFront);
    painter.restore();
}

void DrawLogo(QPainter &painter, const QRectF &rect)
{
    // Drawn on a 64 x 32 box and stretched to the rectangle.
    constexpr qreal kWidth = 64.0;
    constexpr qreal kHeight = 32.0;
    const QColor ink(0x0a, 0x1a, 0x40);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(rect.topLeft());
    painter.scale(rect.width() / kWidth, rect.height() / kHeight);

    const QRectF back(1.0, 1.0, kWidth - 2.0, kHeight - 2.0);
    QLinearGradient blue(back.topLeft(), back.bottomLeft());
    blue.setColorAt(0.0, QColor(0x3a, 0x78, 0xd8));
    blue.setColorAt(1.0, QColor(0x10, 0x2c, 0x6c));
    painter.setPen(QPen(ink, 1.0));
    painter.setBrush(blue);
    painter.drawRoundedRect(back, 9.0, 9.0);

    // An orange swoosh under the name.
    QPainterPath swoosh;
    swoosh.moveTo(6.0, 25.0);
    swoosh.cubicTo(20.0, 31.0, 44.0, 29.0, 59.0, 18.0);
    swoosh.cubicTo(46.0, 25.0, 22.0, 27.0, 6.0, 25.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf5, 0xa6, 0x23));
    painter.drawPath(swoosh);

    QFont font(fonts::kSansFamily);
    font.setBold(true);
    font.setItalic(true);
    font.setPixelSize(100);
    QPainterPath name;
    name.addText(0.0, 0.0, font, QStringLiteral("Zelo"));
    const QRectF bounds = name.boundingRect();
    const QRectF target(8.0, 4.0, kWidth - 16.0, kHeight - 11.0);
    const qreal fit = std::min(target.width() / bounds.width(), target.height() / bounds.height());
    QTransform place;
    place.translate(target.center().x(), target.center().y());
    place.scale(fit, fit);
    place.translate(-bounds.center().x(), -bounds.center().y());
    name = place.map(name);

    painter.setBrush(ink);
    painter.drawPath(name.translated(1.0, 1.0));
    painter.setPen(QPen(ink, 1.0));
    painter.setBrush(Qt::white);
    painter.drawPath(name);
    painter.restore();
}
