// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/remote_control.h"

#include "common/numbers.h"
#include "common/title_from_name.h"
#include "player/form1.h"
#include "trackinfo/tag_info.h"

#include <QDir>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cmath>

namespace {

constexpr std::int16_t kPlay = 12;
constexpr std::int16_t kStop = 10;
constexpr std::int16_t kPause = 11;
constexpr std::int16_t kPrevious = 7;
constexpr std::int16_t kNext = 8;
constexpr std::int16_t kClose = 1;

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
    connect(&form1, &Form1::trackChanged, this, [this] { m_service.changed(); });
    connect(&form1, &Form1::durationChanged, this, [this] { m_service.changed(); });
    connect(&form1, &Form1::seeked, this,
        [this](double seconds) { m_service.seeked(std::llround(seconds * 1e6)); });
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

void RemoteControl::doit(std::int16_t code)
{
    if (m_form1 != nullptr && !m_form1->isShutDown())
        m_form1->doit(code);
}

void RemoteControl::play()
{
    if (m_form1 == nullptr)
        return;
    const PlayerState &state = m_form1->state;
    if (state.Playing && state.Paused)
        doit(kPause);
    else if (!state.Playing)
        doit(kPlay);
}

void RemoteControl::pause()
{
    if (m_form1 != nullptr && m_form1->state.Playing && !m_form1->state.Paused)
        doit(kPause);
}

void RemoteControl::playPause()
{
    if (m_form1 == nullptr)
        return;
    doit(m_form1->state.MediaControl ? kPause : kPlay);
}

void RemoteControl::stop()
{
    doit(kStop);
}

void RemoteControl::next()
{
    doit(kNext);
}

void RemoteControl::previous()
{
    doit(kPrevious);
}

void RemoteControl::quit()
{
    // The shutdown takes the service off the bus: answer the call first.
    QTimer::singleShot(0, this, [this] { doit(kClose); });
}

void RemoteControl::raise()
{
    if (m_form1 != nullptr && !m_form1->isShutDown())
        m_form1->showFromTray();
}

void RemoteControl::seekBy(std::int64_t offsetUs)
{
    if (m_form1 == nullptr || m_form1->isShutDown() || !m_form1->state.MediaPosition)
        return;
    const double now = m_form1->state.MediaPosition->CurrentPosition();
    const double target = (std::isfinite(now) ? now : 0.0) + static_cast<double>(offsetUs) / 1e6;
    m_form1->PlayFrom(modCommon::ToInt32(target));
}

void RemoteControl::setPosition(const QString &trackId, std::int64_t positionUs)
{
    if (m_form1 == nullptr || m_form1->isShutDown() || trackId != track().trackId)
        return;
    m_form1->PlayFrom(modCommon::ToInt32(static_cast<double>(positionUs) / 1e6));
}

void RemoteControl::openUri(const QString &uri)
{
    const QUrl url(uri);
    if (m_form1 == nullptr || !url.isLocalFile())
        return;
    const QString path = url.toLocalFile();
    // A second start is handed absolute paths only; so is this.
    if (!QDir::isAbsolutePath(path))
        return;
    // The open may show a message box; answer the call first.
    QTimer::singleShot(0, this, [this, path] {
        if (m_form1 != nullptr)
            m_form1->openFiles({ path });
    });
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
    if (m_form1 == nullptr || m_form1->loadedTrack().serial == 0)
        return track;
    const LoadedTrack &loaded = m_form1->loadedTrack();
    track.trackId = QStringLiteral("/org/zelo/track/%1").arg(loaded.serial);
    track.url = QUrl::fromLocalFile(QDir::cleanPath(loaded.path)).toString(QUrl::FullyEncoded);
    // Only a tag read from this file describes it; a short file keeps the previous one.
    if (loaded.tagRead) {
        track.title = TagText(modCommon::CurrentTag.Title);
        if (const QString artist = TagText(modCommon::CurrentTag.Artist); !artist.isEmpty())
            track.artists = QStringList { artist };
        track.album = TagText(modCommon::CurrentTag.Album);
    }
    if (track.title.isEmpty())
        track.title = loaded.failed ? loaded.fileName : modCommon::TitleFromName(loaded.fileName);
    // The length is the engine's, and only a track that plays has one.
    const double length = m_form1->state.SongLen;
    if (!loaded.failed && std::isfinite(length) && length > 0)
        track.lengthUs = std::llround(length * 1e6);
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
