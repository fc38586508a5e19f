// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;

// The About window: the player's name and version, and the check box "Use Alternate
// Volume Control", whose value chooses the output device of the volume bar. A tool
// window without title bar, loaded hidden at start-up, shown and hidden by the main
// window's About button, which give it the focus; Escape hides it. It reacts to no clicks
// of its own.
class Form2 final : public QWidget
{
    Q_OBJECT
public:
    explicit Form2(QWidget *parent = nullptr);

    // Check1's value: 0 unchecked, 1 checked, 2 greyed.
    [[nodiscard]] int checkValue() const;
    // Sets Check1; 2 shows it greyed, anything outside 0 to 2 unchecks it.
    void setCheckValue(int value);
    // The output device the volume bar sets: 0 when unchecked, else 1 (a greyed box
    // counts as ticked).
    [[nodiscard]] int device() const;

    // Shows the window, centred on the screen the first time.
    void showAbout();

    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label5 = nullptr;
    QCheckBox *Check1 = nullptr;

signals:
    // The box now chooses another output device (device() changed), however it changed.
    void deviceChanged(int device);

protected:
    void showEvent(QShowEvent *event) override;
    // Escape closes the window.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildControls();

    bool m_placed = false;
    int m_device = 0;
};
