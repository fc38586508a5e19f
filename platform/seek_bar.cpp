// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/seek_bar.h"

#include <algorithm>

namespace {

constexpr int kArrowSeconds = 5;
constexpr int kPagesPerLength = 10;

} // namespace

SeekBar::SeekBar(QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{
    setSingleStep(kArrowSeconds);
    setFocusPolicy(Qt::StrongFocus);
}

void SeekBar::showPosition(int seconds)
{
    m_position = seconds;
    m_shown = true;
    setValue(seconds);
    m_shown = false;
}

void SeekBar::sliderChange(SliderChange change)
{
    if (change == SliderRangeChange) {
        setPageStep(std::max(1, (maximum() - minimum()) / kPagesPerLength));
        // Qt pulls the value within the new range right after this: that is no seek.
        m_shown = value() < minimum() || value() > maximum();
    }
    QScrollBar::sliderChange(change);
    if (change != SliderValueChange)
        return;
    const bool asked = !m_shown && !isSliderDown();
    m_shown = false;
    if (asked)
        emit seekRequested(value());
}
