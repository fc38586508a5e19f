// SPDX-License-Identifier: GPL-3.0-or-later
// The end-of-track advance chosen ahead: the next entry queued in the graph of the moment,
// and the switch of everything shown once its sound is heard.
#include "player/form1.h"

#include "common/numbers.h"
#include "common/path_routines.h"
#include "platform/random_source.h"
#include "player/compose_title.h"
#include "player/label_fit.h"
#include "playlist/form4.h"
#include "playlist/playlist_store.h"
#include "playlist/track_selection.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>

void Form1::queueNext()
{
    m_queued.reset();
    if (!state.MediaControl || m_loaded.failed || m_form4 == nullptr)
        return;
    const PlaylistStore &playlist = m_form4->store();
    const bool shuffle = m_form4->shuffleValue() != 0;
    // The same choice the advance makes at the end, but the draw stays undrawn until the
    // track is heard: an action that replaces it leaves the sequence as it was.
    const std::optional<int> next = trackselection::AdvanceAhead(
        state.curtrack, playlist.count(), shuffle, m_services.random);
    QString path;
    if (next) {
        // An entry without a separator leaves the selection as it is: that file again.
        const std::optional<trackselection::Split> split
            = trackselection::SplitEntry(playlist.entry(*next));
        const QString folder = split ? split->folder : Label7->text();
        const QString fileName = split ? split->fileName : Label6->text();
        // PlayIt would play nothing for an empty name; the advance at the end decides.
        if (!fileName.isEmpty()) {
            path = modCommon::JoinPath(folder, fileName);
            m_queued = QueuedTrack { *next, path, shuffle };
        }
    }
    state.MediaControl->QueueNext(path);
}

void Form1::NextStarted(double duration)
{
    if (!m_queued)
        return;
    const QueuedTrack queued = *m_queued;
    // The advance happens now, with the one draw it makes.
    if (queued.drawn)
        (void)m_services.random.Rnd();
    state.curtrack = queued.index;
    SplitTrack();
    state.SongName = Label6->text();
    state.SongPath = modCommon::JoinPath(Label7->text(), Label6->text());
    m_advanceTries = -1;
    showTakenTrack();
    state.SongLen = duration;
    SetFittedText(*Label3, QStringLiteral("0:00"), kLabelPointSize);
    HScroll1->showPosition(0);
    HScroll1->setMaximum(modCommon::ClampToInt16(modCommon::RoundHalfEven(state.SongLen)));
    // The marquee shows the new title now, not at its next tick.
    Timer4Tick();
    emit trackChanged();
    queueNext();
}

void Form1::showTakenTrack()
{
    m_loaded = LoadedTrack { m_loaded.serial + 1, state.SongPath, state.SongName };
    GetMP3Info();
    setTitle(ComposeTitle(state.CurrentTag, state.SongName));
    SetRate(1);
    Timer4->start();
}
