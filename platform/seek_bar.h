// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QScrollBar>

// A horizontal scroll bar whose value is a playing position in whole seconds. The player
// shows the position with showPosition; any other change of the value is the user's
// (an arrow, the track beside the thumb, a key when the bar has the focus, the wheel, a
// screen reader's value write) and is asked for by seekRequested, once the thumb is not
// held. A change of the range that pulls the value within it is no request either. The
// arrows step 5 seconds, the track a tenth of the length. It takes the focus by Tab or a
// click.
class SeekBar final : public QScrollBar
{
    Q_OBJECT
public:
    explicit SeekBar(QWidget *parent = nullptr);

    // Moves the thumb to a position the player plays; asks for no seek.
    void showPosition(int seconds);
    // The position last shown by showPosition (0 before).
    [[nodiscard]] int shownPosition() const { return m_position; }

signals:
    void seekRequested(int seconds);

protected:
    void sliderChange(SliderChange change) override;

private:
    // True while the value changes for the player rather than for the user.
    bool m_shown = false;
    int m_position = 0;
};
