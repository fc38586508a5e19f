// SPDX-License-Identifier: GPL-3.0-or-later
// Playing a track: building, driving and releasing the graph of the moment.
#include "player/form1.h"

#include "common/numbers.h"
#include "common/path_routines.h"
#include "platform/media_graph.h"
#include "platform/message_box.h"
#include "player/compose_title.h"
#include "player/label_fit.h"
#include "player/logging.h"
#include "trackinfo/mp3_info.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <utility>

namespace {

// Reading the header and tag takes well under a millisecond from a local disk and a few
// from a network share.
constexpr int kHeaderReadBoundMs = 40;

} // namespace

void Form1::PlayIt()
{
    const bool forAdvance = std::exchange(m_playingForAdvance, false);
    state.SongName = Label6->text();
    state.SongPath = modCommon::JoinPath(Label7->text(), Label6->text());
    if (state.SongName.isEmpty())
        return;
    if (!forAdvance)
        m_advanceTries = -1;
    showTakenTrack();

    // Dropping the previous graph's last reference stops it and frees it, and what it had
    // queued with it.
    m_queued.reset();
    endOpenWait();
    state.MediaControl.reset();
    state.MediaPosition.reset();
    const std::shared_ptr<IMediaGraph> graph = m_services.graphs.CreateGraph();
    if (!graph) {
        qCDebug(lcPlayer, "No graph could be created for %s", qUtf8Printable(state.SongPath));
        m_loaded.failed = true;
        Timer3->stop();
        state.Playing = false;
        state.Paused = false;
        emit playbackChanged();
        m_services.messages.ShowMessage(
            this, QStringLiteral("Cannot create the IMediaControl object"));
        return;
    }
    state.MediaControl = graph;
    state.MediaPosition = graph;
    // The engine opens the file in the background and reports to Rendered or Failed;
    // the commands below wait in the graph until the file is open.
    graph->RenderFile(state.SongPath, *this);
    queueNext();
    m_awaitingOpen = true;
    m_openTimer->start();
    state.MediaPosition->SetCurrentPosition(0);
    state.MediaPosition->SetRate(static_cast<double>(state.PBRate) + 0.5);
    state.SongLen = state.MediaPosition->Duration();
    state.MediaControl->Run();
    SetFittedText(*Label3, QStringLiteral("0:00"), kLabelPointSize);
    Timer3->start();
    HScroll1->setMaximum(modCommon::ClampToInt16(modCommon::RoundHalfEven(state.SongLen)));
    state.Playing = true;
    // The new track runs, so it is not paused whatever the previous one was.
    state.Paused = false;
    emit trackChanged();
    emit playbackChanged();
}

void Form1::Rendered(double duration)
{
    endOpenWait();
    // The track plays: the advance that started it is over.
    m_advanceTries = -1;
    setSongLength(duration);
}

void Form1::DurationChanged(double duration)
{
    setSongLength(duration);
}

void Form1::Failed(const QString &reason)
{
    failPlayback(reason);
    if (m_advanceTries >= 0)
        advanceStep();
}

void Form1::endOpenWait()
{
    m_awaitingOpen = false;
    m_openTimer->stop();
}

void Form1::OpenTimedOut()
{
    if (m_awaitingOpen && state.MediaControl)
        Failed(state.MediaControl->OpenDelayReason());
}

void Form1::setSongLength(double seconds)
{
    state.SongLen = seconds;
    HScroll1->setMaximum(modCommon::ClampToInt16(modCommon::RoundHalfEven(seconds)));
    emit durationChanged();
}

void Form1::failPlayback(const QString &reason)
{
    // The reason may belong to the graph released below: a copy outlives it.
    const QString why = reason; // NOLINT(performance-unnecessary-copy-initialization)
    qCDebug(lcPlayer, "Cannot play %s: %s", qUtf8Printable(state.SongPath), qUtf8Printable(reason));
    m_loaded.failed = true;
    Timer3->stop();
    endOpenWait();
    m_queued.reset();
    // A graph that never answered may be stuck: dropping it abandons it without waiting.
    state.MediaControl.reset();
    state.MediaPosition.reset();
    state.Playing = false;
    state.Paused = false;
    setTitle(PlaybackFailureText(state.SongName, why));
    SetFittedText(*Label3, QStringLiteral("0:00"), kLabelPointSize);
    Timer4->start();
    Timer4Tick();
    emit playbackChanged();
}

void Form1::SetRate(double n)
{
    state.PBRate = static_cast<float>(n - 0.5);
    if (state.Playing && state.MediaPosition)
        state.MediaPosition->SetRate(static_cast<double>(state.PBRate) + 0.5);
    const float percent = state.PBRate * 100.0F + 50.0F;
    Label1->setText(
        QString::number(static_cast<long long>(modCommon::RoundHalfEven(percent))) + u'%');
}

void Form1::PauseIt()
{
    if (!state.MediaControl)
        return;
    if (state.Paused)
        state.MediaControl->Run();
    else
        state.MediaControl->Pause();
    state.Paused = !state.Paused;
    emit playbackChanged();
}

void Form1::StopIt()
{
    Timer3->stop();
    endOpenWait();
    const bool changed = state.Playing || state.Paused || state.MediaControl;
    CleanUP();
    state.Paused = false;
    state.Playing = false;
    if (changed)
        emit playbackChanged();
}

void Form1::CleanUP()
{
    m_queued.reset();
    if (!state.MediaControl)
        return;
    state.MediaControl->Stop();
    state.MediaControl.reset();
    state.MediaPosition.reset();
}

void Form1::PlayFrom(std::int32_t SPos)
{
    if (!state.MediaControl)
        return;
    double position = SPos;
    if (position < 0)
        position = 0;
    if (position > state.SongLen)
        position = modCommon::RoundHalfEven(state.SongLen - 1);
    state.MediaPosition->SetCurrentPosition(position);
    emit seeked(position);
}

void Form1::GetMP3Info()
{
    // A file on a hung mount leaves the labels and the tag as they were, as an unreadable
    // file does, rather than holding the window.
    const std::optional<Mp3Info> info = ReadMp3InfoWithin(state.SongPath, kHeaderReadBoundMs);
    if (!info)
        return;
    SetFittedText(*Label2, info->bitrate, kLabelPointSize);
    SetFittedText(*Label4, info->samplingRate, kLabelPointSize);
    SetFittedText(*Label5, info->channelMode, kLabelPointSize);
    state.CurrentTag = info->tag;
    m_loaded.tagRead = true;
}
