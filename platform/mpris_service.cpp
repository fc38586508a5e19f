// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mpris_service.h"

#include "common/native_path.h"
#include "common/startup_trace.h"
#include "platform/bus_paths.h"
#include "platform/logging.h"
#include "platform/memory_trim.h"
#include "platform/mpris_adaptors.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kServiceName = QStringLiteral("org.mpris.MediaPlayer2.zelo");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");
// Far more than any applet shows, and far less than what a bus message may carry: a
// title made from a long file name never makes the metadata too big to send.
constexpr qsizetype kLongestText = 4096;

// text cut at length UTF-16 units, never between the two halves of a pair.
QString cutAt(const QString &text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    if (text.at(length - 1).isHighSurrogate())
        --length;
    return text.left(length);
}

// A URL cut at length, never inside a "%XX" escape.
QString cutUrlAt(const QString &url, qsizetype length)
{
    if (url.size() <= length)
        return url;
    qsizetype end = length;
    for (qsizetype back = 1; back <= 2 && end - back >= 0; ++back) {
        if (url.at(end - back) == u'%') {
            end -= back;
            break;
        }
    }
    return url.left(end);
}

} // namespace

MprisRootAdaptor::MprisRootAdaptor(QObject *object, MprisService &service)
    : QDBusAbstractAdaptor(object)
    , m_service(service)
{
}

QString MprisRootAdaptor::Identity() const
{
    return QStringLiteral("Zelo");
}

QString MprisRootAdaptor::DesktopEntry() const
{
    return QStringLiteral("zelo");
}

QStringList MprisRootAdaptor::SupportedUriSchemes() const
{
    return { QStringLiteral("file") };
}

QStringList MprisRootAdaptor::SupportedMimeTypes() const
{
    return { QStringLiteral("audio/mpeg"), QStringLiteral("audio/x-ms-wma") };
}

void MprisRootAdaptor::Raise()
{
    m_service.target().raise();
}

void MprisRootAdaptor::Quit()
{
    m_service.target().quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(QObject *object, MprisService &service)
    : QDBusAbstractAdaptor(object)
    , m_service(service)
{
}

QString MprisPlayerAdaptor::PlaybackStatus() const
{
    return m_service.target().playbackStatus();
}

QVariantMap MprisPlayerAdaptor::Metadata() const
{
    return m_service.metadata();
}

double MprisPlayerAdaptor::Volume() const
{
    return m_service.target().volume();
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    m_service.target().setVolume(volume);
    m_service.changed();
}

qlonglong MprisPlayerAdaptor::Position() const
{
    return m_service.target().positionUs();
}

void MprisPlayerAdaptor::Next()
{
    m_service.target().next();
}

void MprisPlayerAdaptor::Previous()
{
    m_service.target().previous();
}

void MprisPlayerAdaptor::Pause()
{
    m_service.target().pause();
}

void MprisPlayerAdaptor::PlayPause()
{
    m_service.target().playPause();
}

void MprisPlayerAdaptor::Stop()
{
    m_service.target().stop();
}

void MprisPlayerAdaptor::Play()
{
    m_service.target().play();
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    m_service.target().seekBy(offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    m_service.target().setPosition(trackId.path(), position);
}

void MprisPlayerAdaptor::OpenUri(const QString &uri, const QDBusMessage &call)
{
    if (uri.size() > buspaths::kLongestUrl || !modCommon::LocalPathOfUrl(uri)) {
        const QString refusal
            = QStringLiteral("the URI (%1 characters) names no local file the player can open")
                  .arg(uri.size());
        qCWarning(lcRemote, "Refused OpenUri from %s: %s", qUtf8Printable(call.service()),
            qUtf8Printable(refusal));
        call.setDelayedReply(true);
        QDBusConnection::sessionBus().send(call.createErrorReply(QDBusError::InvalidArgs, refusal));
        // The call's copy of the URI is freed once this returns: give it back then.
        QMetaObject::invokeMethod(
            this, [] { platform::TrimFreeMemory(); }, Qt::QueuedConnection);
        return;
    }
    m_service.target().openUri(uri);
}

MprisService::MprisService(IRemoteTarget &target, QObject *parent)
    : QObject(parent)
    , m_target(target)
{
}

MprisService::~MprisService()
{
    stop();
}

bool MprisService::start()
{
    if (running())
        return true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCWarning(lcRemote, "No session bus: remote controls cannot reach the player");
        return false;
    }
    m_object = new QObject(this);
    new MprisRootAdaptor(m_object, *this);
    m_player = new MprisPlayerAdaptor(m_object, *this);
    if (!bus.registerObject(kObjectPath, m_object)) {
        qCWarning(lcRemote, "The session bus refused the object %s: %s",
            qUtf8Printable(kObjectPath), qUtf8Printable(bus.lastError().message()));
        delete m_object;
        m_object = nullptr;
        m_player = nullptr;
        return false;
    }
    // A second player running beside the first takes a name of its own, as MPRIS asks.
    QString name = kServiceName;
    if (!bus.registerService(name)) {
        name = kServiceName + QStringLiteral(".instance")
            + QString::number(QCoreApplication::applicationPid());
        qCWarning(lcRemote,
            "The session bus refused the name %s (another player holds it?); "
            "trying %s",
            qUtf8Printable(kServiceName), qUtf8Printable(name));
        if (!bus.registerService(name)) {
            qCWarning(lcRemote, "The session bus refused the name %s too: %s", qUtf8Printable(name),
                qUtf8Printable(bus.lastError().message()));
            bus.unregisterObject(kObjectPath);
            delete m_object;
            m_object = nullptr;
            m_player = nullptr;
            return false;
        }
    }
    m_serviceName = name;
    zelo::trace::Mark("MPRIS name taken");
    m_lastStatus = m_target.playbackStatus();
    m_lastTrack = m_target.track();
    m_lastVolume = m_target.volume();
    return true;
}

void MprisService::stop()
{
    if (!running())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(m_serviceName);
    bus.unregisterObject(kObjectPath);
    // Stopping may come from one of the object's own method calls.
    m_object->deleteLater();
    m_object = nullptr;
    m_player = nullptr;
    m_serviceName.clear();
}

void MprisService::seeked(std::int64_t positionUs)
{
    if (running())
        emit m_player->Seeked(positionUs);
}

QVariantMap MprisService::metadata() const
{
    const RemoteTrack track = m_target.track();
    QVariantMap map;
    map.insert(QStringLiteral("mpris:trackid"),
        QVariant::fromValue(QDBusObjectPath(track.trackId.isEmpty() ? kNoTrack : track.trackId)));
    if (track.url.isEmpty())
        return map;
    if (track.lengthUs > 0)
        map.insert(QStringLiteral("mpris:length"), QVariant::fromValue(qlonglong(track.lengthUs)));
    map.insert(QStringLiteral("xesam:url"), cutUrlAt(track.url, buspaths::kLongestUrl));
    if (!track.title.isEmpty())
        map.insert(QStringLiteral("xesam:title"), cutAt(track.title, kLongestText));
    if (!track.artists.isEmpty()) {
        QStringList artists;
        for (const QString &artist : track.artists.mid(0, 16))
            artists.append(cutAt(artist, kLongestText));
        map.insert(QStringLiteral("xesam:artist"), artists);
    }
    if (!track.album.isEmpty())
        map.insert(QStringLiteral("xesam:album"), cutAt(track.album, kLongestText));
    return map;
}

void MprisService::changed()
{
    if (!running())
        return;
    QVariantMap properties;
    const QString status = m_target.playbackStatus();
    if (status != m_lastStatus) {
        m_lastStatus = status;
        properties.insert(QStringLiteral("PlaybackStatus"), status);
    }
    const RemoteTrack track = m_target.track();
    if (!(track == m_lastTrack)) {
        m_lastTrack = track;
        properties.insert(QStringLiteral("Metadata"), metadata());
    }
    const double volume = m_target.volume();
    if (volume != m_lastVolume) {
        m_lastVolume = volume;
        properties.insert(QStringLiteral("Volume"), volume);
    }
    if (!properties.isEmpty())
        announce(kPlayerInterface, properties);
}

void MprisService::announce(const QString &interfaceName, const QVariantMap &properties)
{
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"));
    signal << interfaceName << properties << QStringList();
    QDBusConnection::sessionBus().send(signal);
}
