// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollBar>

// A vertical scroll bar with its maximum at the top, for the mouse as well as for the
// drawing. Qt's inverted appearance flips only the drawing: the top arrow and a click
// above the thumb would still step towards the minimum, away from the pointer. While a
// mouse button is held on the bar (and while its context menu runs) this bar turns those
// steps around, so the top arrow adds the single step, a click above the thumb adds the
// page step, and "Top" goes to the maximum. The wheel, the keys (Up adds) and dragging
// the thumb already follow the drawing and stay as they are. It takes the focus by Tab or
// a click.
class InvertedScrollBar final : public QScrollBar
{
    Q_OBJECT
public:
    explicit InvertedScrollBar(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void turnAround(int action);

    // True while the current steps come from the mouse.
    bool m_fromMouse = false;
};
