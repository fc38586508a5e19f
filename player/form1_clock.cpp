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
    const double position = state.MediaPosition->CurrentPosition();
    if (positionFrozen(position)) {
        failPlayback(QStringLiteral("the sound server does not answer"));
        return;
    }
    // The thumb follows the position unless the user is dragging it.
    if (!HScroll1->isSliderDown())
        HScroll1->showPosition(modCommon::ClampToInt16(modCommon::IntegerPart(position)));
    const QString text = ClockText(check1->value(), position, state.SongLen);
    if (!text.isEmpty()) {
        SetFittedText(*Label3, text, kLabelPointSize);
        m_shownTimeMode = check1->value();
    }
    nameTimeLabel();
    // Until the engine has opened the track, position and length both read 0: that is
    // no end.
    if (!m_awaitingOpen && position == state.SongLen)
        advanceAtEnd();
}

bool Form1::positionFrozen(double position)
{
    // Before the track opened, while it is paused and at its end it stands still anyway.
    const bool moving = state.Playing && !state.Paused && !m_awaitingOpen
        && (state.SongLen <= 0.0 || position < state.SongLen);
    if (!moving || position != m_clockPosition) {
        m_clockPosition = position;
        m_stillTicks = 0;
        return false;
    }
    return ++m_stillTicks >= kFrozenPositionTicks;
}

void Form1::advanceAtEnd()
{
    m_advanceTries = 0;
    advanceStep();
}

void Form1::advanceStep()
{
    PlaylistStore &playlist = m_form4->store();
    const int count = playlist.count();
    // An entry that cannot be played is passed over when the engine reports it; each
    // entry is tried at most once in a row, so the advance ends after count failures.
    if (m_advanceTries >= std::max(count, 1)) {
        m_advanceTries = -1;
        return;
    }
    ++m_advanceTries;
    const std::optional<int> next = trackselection::Advance(
        state.curtrack, count, m_form4->shuffleValue() != 0, m_services.random);
    if (!next) {
        m_advanceTries = -1;
        StopIt();
        return;
    }
    m_playingForAdvance = true;
    gotrack(*next);
    m_playingForAdvance = false;
    // No graph could be created: the box has been shown once, and trying the other
    // entries would only show it again.
    if (!state.MediaControl)
        m_advanceTries = -1;
}

void Form1::Label3Click()
{
    check1->setValue(check1->value() == 2 ? 0 : check1->value() + 1);
}

void Form1::HScroll1Scroll(int value)
{
    PlayFrom(value);
}

void Form1::HScroll1Change(int value)
{
    // The thumb shows only a position that plays: where the seek went, or where it stood
    // when nothing plays.
    if (!state.MediaControl || !state.MediaPosition) {
        HScroll1->showPosition(HScroll1->shownPosition());
        return;
    }
    PlayFrom(value);
    HScroll1->showPosition(
        modCommon::ClampToInt16(modCommon::IntegerPart(state.MediaPosition->CurrentPosition())));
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
