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

void Form1::PlayIt()
{
    state.SongName = Label6->text();
    state.SongPath = modCommon::JoinPath(Label7->text(), Label6->text());
    if (state.SongName.isEmpty())
        return;
    m_loaded = LoadedTrack { m_loaded.serial + 1, state.SongPath, state.SongName };
    GetMP3Info();
    setTitle(ComposeTitle(state.CurrentTag, state.SongName));
    SetRate(1);
    Timer4->start();

    // Dropping the previous graph's last reference stops it and frees it.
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
    if (!graph->RenderFile(state.SongPath)) {
        failPlayback(graph->ErrorText());
        return;
    }
    state.MediaPosition->SetCurrentPosition(0);
    state.MediaPosition->SetRate(static_cast<double>(state.PBRate) + 0.5);
    state.SongLen = state.MediaPosition->Duration();
    if (!state.MediaControl->Run() || state.MediaControl->Failed()) {
        failPlayback(graph->ErrorText());
        return;
    }
    SetFittedText(*Label3, QStringLiteral("0:00"), kLabelPointSize);
    Timer3->start();
    HScroll1->setMaximum(modCommon::ClampToInt16(modCommon::RoundHalfEven(state.SongLen)));
    state.Playing = true;
    // The new track runs, so it is not paused whatever the previous one was.
    state.Paused = false;
    emit trackChanged();
    emit playbackChanged();
}

void Form1::failPlayback(const QString &reason)
{
    qCDebug(lcPlayer, "Cannot play %s: %s", qUtf8Printable(state.SongPath), qUtf8Printable(reason));
    m_loaded.failed = true;
    Timer3->stop();
    state.MediaControl.reset();
    state.MediaPosition.reset();
    state.Playing = false;
    state.Paused = false;
    setTitle(PlaybackFailureText(state.SongName, reason));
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
    const bool changed = state.Playing || state.Paused || state.MediaControl;
    CleanUP();
    state.Paused = false;
    state.Playing = false;
    if (changed)
        emit playbackChanged();
}

void Form1::CleanUP()
{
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
    const std::optional<Mp3Info> info = ReadMp3Info(state.SongPath);
    if (!info)
        return;
    SetFittedText(*Label2, info->bitrate, kLabelPointSize);
    SetFittedText(*Label4, info->samplingRate, kLabelPointSize);
    SetFittedText(*Label5, info->channelMode, kLabelPointSize);
    state.CurrentTag = info->tag;
    m_loaded.tagRead = true;
}
