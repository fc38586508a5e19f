// SPDX-License-Identifier: GPL-3.0-or-later
// The one-second clock, the seek bar, the time modes and the 400 ms title marquee.
#include "player/form1.h"

#include "common/numbers.h"
#include "player/label_fit.h"
#include "player/time_text.h"
#include "playlist/form4.h"
#include "playlist/playlist_store.h"
#include "playlist/track_selection.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>

void Form1::Timer3Tick()
{
    if (!state.MediaPosition)
        return;
    if (state.MediaControl->Failed()) {
        failPlayback(state.MediaControl->ErrorText());
        return;
    }
    // A stream without a length in its header gets one only after it has played a while.
    if (state.SongLen <= 0) {
        const double length = state.MediaPosition->Duration();
        if (length > 0) {
            state.SongLen = length;
            HScroll1->setMaximum(modCommon::ClampToInt16(modCommon::RoundHalfEven(length)));
            emit durationChanged();
        }
    }
    const double position = state.MediaPosition->CurrentPosition();
    // The thumb follows the position unless the user is dragging it.
    if (!HScroll1->isSliderDown())
        HScroll1->setValue(modCommon::ClampToInt16(modCommon::IntegerPart(position)));
    const QString text = ClockText(check1->value(), position, state.SongLen);
    if (!text.isEmpty())
        SetFittedText(*Label3, text, kLabelPointSize);
    if (state.MediaPosition->CurrentPosition() == state.SongLen)
        advanceAtEnd();
}

void Form1::advanceAtEnd()
{
    PlaylistStore &playlist = m_form4->store();
    const int count = playlist.count();
    const bool shuffle = m_form4->shuffleValue() != 0;
    // An entry that cannot be played is passed over; each entry is tried at most once.
    const int attempts = std::max(count, 1);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::optional<int> next
            = trackselection::Advance(state.curtrack, count, shuffle, m_services.random);
        if (!next) {
            StopIt();
            return;
        }
        gotrack(*next);
        if (state.MediaControl)
            return;
    }
}

void Form1::Label3Click()
{
    check1->setValue(check1->value() == 2 ? 0 : check1->value() + 1);
}

void Form1::HScroll1Scroll(int value)
{
    PlayFrom(value);
}

void Form1::Timer4Tick()
{
    MarqueeTick(state);
    Label8->setText(DisplayText(state.titre2));
}

void Form1::setTitle(const QString &title)
{
    state.titre = title;
    state.lentitre = TitleLength(title);
    state.postitre = 0;
    // The marquee shows a moving window of the title; a screen reader hears the whole
    // title once, when it changes.
    Label8->setAccessibleName(DisplayText(title));
}
