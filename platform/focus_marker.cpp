// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/focus_marker.h"

#include "platform/picture_button.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

namespace {

constexpr qreal kOuterLine = 1.0;
constexpr qreal kBand = 2.0;
const QColor kBandColour(0xFF, 0xC8, 0x00);

// Where a control's own drawing is seen: a list draws on its viewport.
QWidget *paintedPart(QWidget *control)
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control))
        return area->viewport();
    return control;
}

void drawMark(QPainter &painter, const QRectF &rect)
{
    constexpr qreal kEdges = 2 * (kOuterLine + kBand);
    if (rect.width() <= kEdges || rect.height() <= kEdges)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const auto ring = [&painter](const QRectF &outer, qreal width) {
        painter.drawRect(QRectF(outer.left(), outer.top(), outer.width(), width));
        painter.drawRect(QRectF(outer.left(), outer.bottom() - width, outer.width(), width));
        painter.drawRect(QRectF(outer.left(), outer.top(), width, outer.height()));
        painter.drawRect(QRectF(outer.right() - width, outer.top(), width, outer.height()));
    };
    ring(rect, kOuterLine);
    painter.setBrush(kBandColour);
    ring(rect.adjusted(kOuterLine, kOuterLine, -kOuterLine, -kOuterLine), kBand);
}

} // namespace

FocusMarker::FocusMarker(QObject *parent)
    : QObject(parent)
{
    connect(
        qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
}

void FocusMarker::follow(QWidget *now)
{
    if (m_target) {
        m_target->removeEventFilter(this);
        m_target->update();
    }
    for (const QMetaObject::Connection &connection : m_scrollRepaints)
        disconnect(connection);
    m_scrollRepaints.clear();
    m_target = nullptr;
    m_control = nullptr;
    if (now == nullptr || now->isWindow() || now->property(kOwnFocusMark).toBool())
        return;
    m_control = now;
    m_target = paintedPart(now);
    m_target->installEventFilter(this);
    m_target->update();
    if (auto *area = qobject_cast<QAbstractScrollArea *>(now)) {
        QWidget *viewport = area->viewport();
        for (QScrollBar *bar : { area->horizontalScrollBar(), area->verticalScrollBar() })
            m_scrollRepaints.push_back(connect(
                bar, &QScrollBar::valueChanged, viewport, [viewport] { viewport->update(); }));
    }
}

bool FocusMarker::eventFilter(QObject *watched, QEvent *event)
{
    if (m_painting || watched != m_target || event->type() != QEvent::Paint || !m_control)
        return false;
    // The control paints itself first; the mark goes on top.
    m_painting = true;
    QCoreApplication::sendEvent(watched, event);
    m_painting = false;
    if (ShowsFocusMark(*m_control)) {
        QPainter painter(m_target);
        drawMark(painter, QRectF(m_target->rect()));
    }
    return true;
}
