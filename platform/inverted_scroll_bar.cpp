// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/inverted_scroll_bar.h"

#include <QMouseEvent>

InvertedScrollBar::InvertedScrollBar(QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
{
    setInvertedAppearance(true);
    // A scroll bar's keys and wheel normally run towards the bottom; here the larger
    // values are at the top, so they run as a slider's do: Up and the wheel away from the
    // user add.
    setInvertedControls(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, &InvertedScrollBar::turnAround);
}

void InvertedScrollBar::mousePressEvent(QMouseEvent *event)
{
    m_fromMouse = true;
    QScrollBar::mousePressEvent(event);
}

void InvertedScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    QScrollBar::mouseReleaseEvent(event);
    m_fromMouse = event->buttons() != Qt::NoButton;
}

void InvertedScrollBar::contextMenuEvent(QContextMenuEvent *event)
{
    const bool before = m_fromMouse;
    m_fromMouse = true;
    QScrollBar::contextMenuEvent(event);
    m_fromMouse = before;
}

void InvertedScrollBar::turnAround(int action)
{
    if (!m_fromMouse)
        return;
    // Qt has moved the slider position already and sets the value from it after this
    // signal; value() is still the value before the step.
    switch (action) {
    case SliderSingleStepAdd:
        setSliderPosition(value() - singleStep());
        break;
    case SliderSingleStepSub:
        setSliderPosition(value() + singleStep());
        break;
    case SliderPageStepAdd:
        setSliderPosition(value() - pageStep());
        break;
    case SliderPageStepSub:
        setSliderPosition(value() + pageStep());
        break;
    case SliderToMinimum:
        setSliderPosition(maximum());
        break;
    case SliderToMaximum:
        setSliderPosition(minimum());
        break;
    default:
        break;
    }
}
