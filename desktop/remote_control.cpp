// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/remote_control.h"

#include "player/command_code.h"
#include "player/form1.h"
#include "trackinfo/tag_info.h"

#include <QDir>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

// A tag field up to its first code 0, without the blanks around it.
QString TagText(const QString &field)
{
    const qsizetype end = field.indexOf(QChar(0));
    return (end < 0 ? field : field.left(end)).trimmed();
}

} // namespace

RemoteControl::RemoteControl(Form1 &form1, QObject *parent)
    : QObject(parent)
    , m_form1(&form1)
    , m_service(*this)
{
    connect(&form1, &Form1::playbackChanged, this, [this] { m_service.changed(); });
    connect(&form1, &Form1::trackChanged, this, [this] {
        ++m_trackNumber;
        m_service.changed();
    });
    connect(&form1, &Form1::shutDown, this, [this] { m_service.stop(); });
    if (form1.VScroll1 != nullptr)
        connect(form1.VScroll1, &QScrollBar::valueChanged, this, [this] { m_service.changed(); });
}

bool RemoteControl::start()
{
    if (m_form1 == nullptr || m_form1->isShutDown())
        return false;
    return m_service.start();
}

void RemoteControl::doit(CommandCode code)
{
    if (m_form1 != nullptr && !m_form1->isShutDown())
        m_form1->doit(CodeNumber(code));
}

void RemoteControl::play()
{
    if (m_form1 == nullptr)
        return;
    const PlayerState &state = m_form1->state;
    if (state.Playing && state.Paused)
        doit(CommandCode::Pause);
    else if (!state.Playing)
        doit(CommandCode::Play);
}

void RemoteControl::pause()
{
    if (m_form1 != nullptr && m_form1->state.Playing && !m_form1->state.Paused)
        doit(CommandCode::Pause);
}

void RemoteControl::playPause()
{
    if (m_form1 == nullptr)
        return;
    doit(m_form1->state.MediaControl ? CommandCode::Pause : CommandCode::Play);
}

void RemoteControl::stop()
{
    doit(CommandCode::Stop);
}

void RemoteControl::next()
{
    doit(CommandCode::Next);
}

void RemoteControl::previous()
{
    doit(CommandCode::Previous);
}

void RemoteControl::quit()
{
    // The shutdown takes the service off the bus: answer the call first.
    QTimer::singleShot(0, this, [this] { doit(CommandCode::Close); });
}

void RemoteControl::raise()
{
    if (m_form1 != nullptr && !m_form1->isShutDown())
        m_form1->showFromTray();
}

QString RemoteControl::playbackStatus() const
{
    if (m_form1 == nullptr || !m_form1->state.Playing)
        return QStringLiteral("Stopped");
    return m_form1->state.Paused ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

RemoteTrack RemoteControl::track() const
{
    RemoteTrack track;
    if (m_form1 == nullptr || m_form1->state.SongPath.isEmpty())
        return track;
    const PlayerState &state = m_form1->state;
    track.trackId = QStringLiteral("/org/zelo/track/%1").arg(m_trackNumber);
    track.title = TagText(modCommon::CurrentTag.Title);
    if (track.title.isEmpty())
        track.title = state.titre.trimmed();
    if (const QString artist = TagText(modCommon::CurrentTag.Artist); !artist.isEmpty())
        track.artists = QStringList { artist };
    track.album = TagText(modCommon::CurrentTag.Album);
    if (std::isfinite(state.SongLen) && state.SongLen > 0)
        track.lengthUs = std::llround(state.SongLen * 1e6);
    track.url = QUrl::fromLocalFile(QDir::cleanPath(state.SongPath)).toString(QUrl::FullyEncoded);
    return track;
}

std::int64_t RemoteControl::positionUs() const
{
    if (m_form1 == nullptr || !m_form1->state.MediaPosition)
        return 0;
    const double seconds = m_form1->state.MediaPosition->CurrentPosition();
    return std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * 1e6) : 0;
}

double RemoteControl::volume() const
{
    if (m_form1 == nullptr || m_form1->VScroll1 == nullptr)
        return 0;
    return m_form1->VScroll1->value() / 100.0;
}

void RemoteControl::setVolume(double volume)
{
    if (m_form1 == nullptr || m_form1->VScroll1 == nullptr || std::isnan(volume))
        return;
    m_form1->VScroll1->setValue(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
}
