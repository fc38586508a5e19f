// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two D-Bus interfaces of the MPRIS object. Used only by MprisService.

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

class MprisService;

// org.mpris.MediaPlayer2: the application as a whole.
class MprisRootAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool CanSetFullscreen READ CanSetFullscreen)
    Q_PROPERTY(bool Fullscreen READ Fullscreen)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    MprisRootAdaptor(QObject *object, MprisService &service);

    [[nodiscard]] bool CanQuit() const { return true; }
    [[nodiscard]] bool CanRaise() const { return true; }
    [[nodiscard]] bool CanSetFullscreen() const { return false; }
    [[nodiscard]] bool Fullscreen() const { return false; }
    [[nodiscard]] bool HasTrackList() const { return false; }
    [[nodiscard]] QString Identity() const;
    [[nodiscard]] QString DesktopEntry() const;
    [[nodiscard]] QStringList SupportedUriSchemes() const;
    [[nodiscard]] QStringList SupportedMimeTypes() const;

public slots:
    void Raise();
    void Quit();

private:
    MprisService &m_service;
};

// org.mpris.MediaPlayer2.Player: the transport, the track and the volume.
class MprisPlayerAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ MinimumRate)
    Q_PROPERTY(double MaximumRate READ MaximumRate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    MprisPlayerAdaptor(QObject *object, MprisService &service);

    [[nodiscard]] QString PlaybackStatus() const;
    [[nodiscard]] double Rate() const { return 1.0; }
    // The rate is fixed for remote controls.
    void setRate(double) { }
    [[nodiscard]] double MinimumRate() const { return 1.0; }
    [[nodiscard]] double MaximumRate() const { return 1.0; }
    [[nodiscard]] QVariantMap Metadata() const;
    [[nodiscard]] double Volume() const;
    void setVolume(double volume);
    [[nodiscard]] qlonglong Position() const;
    [[nodiscard]] bool CanGoNext() const { return true; }
    [[nodiscard]] bool CanGoPrevious() const { return true; }
    [[nodiscard]] bool CanPlay() const { return true; }
    [[nodiscard]] bool CanPause() const { return true; }
    [[nodiscard]] bool CanSeek() const { return true; }
    [[nodiscard]] bool CanControl() const { return true; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // Offsets and positions in microseconds.
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position);
    // A URI longer than a file: URL of a path the kernel opens, or one that names no local
    // file, is refused with InvalidArgs. The call's message comes last (not part of the
    // method's D-Bus signature) so that the refusal can be its reply.
    void OpenUri(const QString &uri, const QDBusMessage &call);

signals:
    // The position jumped; in microseconds.
    void Seeked(qlonglong position);

private:
    MprisService &m_service;
};
