// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QWidget;

// Draws a clear mark over the edges of whichever control has the keyboard focus, once the
// keyboard has moved the focus in its window: a gold band two pixels wide inside a black
// line, seen on the black and the white windows alike and at any scale, and on a list
// whether or not an entry is selected. Controls that draw a mark of their own (marked by
// the property kOwnFocusMark) are left as they are.
class FocusMarker final : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kOwnFocusMark = "zeloOwnFocusMark";

    // Follows the focus of the whole application; one is enough.
    explicit FocusMarker(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow(QWidget *now);

    // The widget the mark is painted on: the focused control, or the viewport of a list.
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_control;
    // A list scrolls by moving its drawn pixels, the mark's among them: each scroll repaints.
    std::vector<QMetaObject::Connection> m_scrollRepaints;
    bool m_painting = false;
};
