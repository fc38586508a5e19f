// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/remote_control.h"

#include "common/native_path.h"
#include "common/numbers.h"
#include "common/title_from_name.h"
#include "player/command_code.h"
#include "player/player_commands.h"
#include "trackinfo/tag_info.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

// A tag field up to its first code 0, without the blanks around it.
QString TagText(const QString &field)
{
    const qsizetype end = field.indexOf(QChar(0));
    return (end < 0 ? field : field.left(end)).trimmed();
}

} // namespace

RemoteControl::RemoteControl(IPlayerView &view, IPlayerCommands &commands, QObject *parent)
    : QObject(parent)
    , m_view(view)
    , m_commands(commands)
    , m_service(*this)
{
    view.watch(*this);
}

bool RemoteControl::start()
{
    if (!takesCommands())
        return false;
    return m_service.start();
}

void RemoteControl::playbackChanged()
{
    m_service.changed();
}

void RemoteControl::trackChanged()
{
    m_service.changed();
}

void RemoteControl::durationChanged()
{
    m_service.changed();
}

void RemoteControl::seeked(double seconds)
{
    m_service.seeked(std::llround(seconds * 1e6));
}

void RemoteControl::volumeBarChanged()
{
    m_service.changed();
}

void RemoteControl::playerShutDown()
{
    m_playerGone = true;
    m_service.stop();
}

const PlayerState *RemoteControl::state() const
{
    return m_playerGone ? nullptr : &m_view.playerState();
}

bool RemoteControl::takesCommands() const
{
    return !m_playerGone && !m_view.isShutDown();
}

void RemoteControl::doit(CommandCode code)
{
    if (takesCommands())
        m_commands.doit(CodeNumber(code));
}

void RemoteControl::play()
{
    const PlayerState *s = state();
    if (s == nullptr)
        return;
    if (s->Playing && s->Paused)
        doit(CommandCode::Pause);
    else if (!s->Playing)
        doit(CommandCode::Play);
}

void RemoteControl::pause()
{
    const PlayerState *s = state();
    if (s != nullptr && s->Playing && !s->Paused)
        doit(CommandCode::Pause);
}

void RemoteControl::playPause()
{
    const PlayerState *s = state();
    if (s == nullptr)
        return;
    doit(s->MediaControl ? CommandCode::Pause : CommandCode::Play);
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
    if (takesCommands())
        m_commands.showMainWindow();
}

void RemoteControl::seekBy(std::int64_t offsetUs)
{
    const PlayerState *s = state();
    if (!takesCommands() || s == nullptr || !s->MediaPosition)
        return;
    const double now = s->MediaPosition->CurrentPosition();
    const double target = (std::isfinite(now) ? now : 0.0) + static_cast<double>(offsetUs) / 1e6;
    m_commands.PlayFrom(modCommon::ToInt32(target));
}

void RemoteControl::setPosition(const QString &trackId, std::int64_t positionUs)
{
    if (!takesCommands() || trackId != track().trackId)
        return;
    m_commands.PlayFrom(modCommon::ToInt32(static_cast<double>(positionUs) / 1e6));
}

void RemoteControl::openUri(const QString &uri)
{
    // Only a URL that names a local file, and by its own bytes.
    std::optional<QString> local = modCommon::LocalPathOfUrl(uri);
    if (!takesCommands() || !local)
        return;
    // The open may show a message box; answer the call first.
    QTimer::singleShot(0, this, [this, path = std::move(*local)] {
        if (takesCommands())
            m_commands.openFiles({ path });
    });
}

QString RemoteControl::playbackStatus() const
{
    const PlayerState *s = state();
    if (s == nullptr || !s->Playing)
        return QStringLiteral("Stopped");
    return s->Paused ? QStringLiteral("Paused") : QStringLiteral("Playing");
}

RemoteTrack RemoteControl::track() const
{
    RemoteTrack track;
    const PlayerState *s = state();
    if (s == nullptr || m_view.loadedTrack().serial == 0)
        return track;
    const LoadedTrack &loaded = m_view.loadedTrack();
    track.trackId = QStringLiteral("/org/zelo/track/%1").arg(loaded.serial);
    // The URL of the bytes the engine opened: the same file, however its name is encoded.
    track.url = modCommon::FileUrlOfPath(loaded.path);
    // Only a tag read from this file describes it; a short file keeps the previous one.
    if (loaded.tagRead) {
        track.title = TagText(s->CurrentTag.Title);
        if (const QString artist = TagText(s->CurrentTag.Artist); !artist.isEmpty())
            track.artists = QStringList { artist };
        track.album = TagText(s->CurrentTag.Album);
    }
    if (track.title.isEmpty())
        track.title = loaded.failed
            ? modCommon::DisplayedPath(loaded.fileName)
            : modCommon::TitleFromName(modCommon::DisplayedPath(loaded.fileName));
    // The length is the engine's, and only a track that plays has one.
    if (!loaded.failed && std::isfinite(s->SongLen) && s->SongLen > 0)
        track.lengthUs = std::llround(s->SongLen * 1e6);
    return track;
}

std::int64_t RemoteControl::positionUs() const
{
    const PlayerState *s = state();
    if (s == nullptr || !s->MediaPosition)
        return 0;
    const double seconds = s->MediaPosition->CurrentPosition();
    return std::isfinite(seconds) && seconds > 0 ? std::llround(seconds * 1e6) : 0;
}

double RemoteControl::volume() const
{
    if (state() == nullptr)
        return 0;
    return m_view.volumeBar() / 100.0;
}

void RemoteControl::setVolume(double volume)
{
    if (state() == nullptr || std::isnan(volume))
        return;
    m_commands.setVolumeBar(static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
}
