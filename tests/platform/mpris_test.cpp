// SPDX-License-Identifier: GPL-3.0-or-later
// The MPRIS service on the session bus over a fake target, called through a second bus
// connection and through playerctl, as a desktop would.
#include "fakes/fake_remote_target.h"
#include "platform/mpris_service.h"
#include "support/outside_program.h"
#include "support/test_audio.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

const QString kService = QStringLiteral("org.mpris.MediaPlayer2.zelo");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Collects the PropertiesChanged signals of the player object.
class ChangeLog final : public QObject
{
    Q_OBJECT
public:
    QList<QVariantMap> changes;

public slots:
    void onChanged(const QString &interfaceName, const QVariantMap &changed, const QStringList &)
    {
        if (interfaceName == kPlayer)
            changes.append(changed);
    }
};

class Mpris : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run inside scripts/with-services)";
        m_probe = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("probe")));
        ASSERT_TRUE(m_probe->isConnected());
        m_service = std::make_unique<MprisService>(m_target);
        ASSERT_TRUE(m_service->start());
        ASSERT_EQ(m_service->serviceName(), kService);
        ASSERT_TRUE(m_probe->connect(kService, kPath,
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
            &m_log, SLOT(onChanged(QString, QVariantMap, QStringList))));
    }

    void TearDown() override
    {
        m_service.reset();
        m_probe.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
    }

    // Calls a method from the probe connection while this thread keeps serving the bus.
    std::optional<QDBusMessage> call(
        const QString &interfaceName, const QString &method, const QVariantList &arguments = {})
    {
        QDBusMessage message
            = QDBusMessage::createMethodCall(kService, kPath, interfaceName, method);
        message.setArguments(arguments);
        QDBusPendingCallWatcher watcher(m_probe->asyncCall(message, 5000));
        if (!testaudio::WaitFor([&] { return watcher.isFinished(); }, 10000))
            return std::nullopt;
        const QDBusMessage reply = watcher.reply();
        if (reply.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        return reply;
    }

    QVariant property(const QString &interfaceName, const QString &name)
    {
        const auto reply = call(QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"), { interfaceName, name });
        if (!reply || reply->arguments().isEmpty())
            return {};
        return reply->arguments().constFirst().value<QDBusVariant>().variant();
    }

    QVariantMap metadata()
    {
        const QVariant value = property(kPlayer, QStringLiteral("Metadata"));
        QVariantMap map;
        value.value<QDBusArgument>() >> map;
        return map;
    }

    // Runs playerctl without blocking this thread, which answers its calls.
    QString playerctl(const QStringList &arguments)
    {
        const QString playerctl = testsupport::OutsideProgram(QStringLiteral("playerctl"));
        if (playerctl.isEmpty())
            return QStringLiteral("<no playerctl>");
        QProcess process;
        process.start(playerctl, QStringList { "-p", "zelo" } + arguments);
        if (!process.waitForStarted(5000))
            return QStringLiteral("<no playerctl>");
        testaudio::WaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    FakeRemoteTarget m_target;
    std::unique_ptr<MprisService> m_service;
    std::unique_ptr<QDBusConnection> m_probe;
    ChangeLog m_log;
};

TEST_F(Mpris, NamesThePlayer)
{
    EXPECT_EQ(property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")),
        QStringLiteral("Zelo"));
    EXPECT_EQ(property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("DesktopEntry")),
        QStringLiteral("zelo"));
    EXPECT_TRUE(property(kPlayer, QStringLiteral("CanControl")).toBool());
    EXPECT_TRUE(property(kPlayer, QStringLiteral("CanGoNext")).toBool());
    EXPECT_TRUE(property(kPlayer, QStringLiteral("CanSeek")).toBool());
}

struct MethodRow
{
    const char *interfaceName;
    const char *method;
    const char *targetCall;
};

class MprisMethods : public Mpris, public ::testing::WithParamInterface<MethodRow>
{
};

TEST_P(MprisMethods, ReachTheTarget)
{
    ASSERT_TRUE(call(
        QString::fromLatin1(GetParam().interfaceName), QString::fromLatin1(GetParam().method)));
    EXPECT_EQ(m_target.calls, QStringList { QString::fromLatin1(GetParam().targetCall) });
}

INSTANTIATE_TEST_SUITE_P(Mpris, MprisMethods,
    ::testing::Values(MethodRow { "org.mpris.MediaPlayer2.Player", "Play", "play" },
        MethodRow { "org.mpris.MediaPlayer2.Player", "Pause", "pause" },
        MethodRow { "org.mpris.MediaPlayer2.Player", "PlayPause", "playPause" },
        MethodRow { "org.mpris.MediaPlayer2.Player", "Stop", "stop" },
        MethodRow { "org.mpris.MediaPlayer2.Player", "Next", "next" },
        MethodRow { "org.mpris.MediaPlayer2.Player", "Previous", "previous" },
        MethodRow { "org.mpris.MediaPlayer2", "Quit", "quit" },
        MethodRow { "org.mpris.MediaPlayer2", "Raise", "raise" }),
    [](const auto &info) { return std::string(info.param.method); });

struct ArgumentRow
{
    const char *method;
    QVariantList arguments;
    const char *targetCall;
};

void PrintTo(const ArgumentRow &row, std::ostream *out)
{
    *out << row.method;
}

class MprisArguments : public Mpris, public ::testing::WithParamInterface<ArgumentRow>
{
};

TEST_P(MprisArguments, ReachTheTargetWithTheirValues)
{
    ASSERT_TRUE(call(kPlayer, QString::fromLatin1(GetParam().method), GetParam().arguments));
    EXPECT_EQ(m_target.calls, QStringList { QString::fromLatin1(GetParam().targetCall) });
}

INSTANTIATE_TEST_SUITE_P(Mpris, MprisArguments,
    ::testing::Values(
        ArgumentRow { "Seek", { QVariant::fromValue(qlonglong(5'000'000)) }, "seekBy 5000000" },
        ArgumentRow { "Seek", { QVariant::fromValue(qlonglong(-2'500'000)) }, "seekBy -2500000" },
        ArgumentRow { "SetPosition",
            { QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/zelo/track/2"))),
                QVariant::fromValue(qlonglong(10'000'000)) },
            "setPosition /org/zelo/track/2 10000000" },
        ArgumentRow { "OpenUri", { QStringLiteral("file:///tmp/a%20b.mp3") },
            "openUri file:///tmp/a%20b.mp3" }),
    [](const auto &info) { return std::string(info.param.method) + std::to_string(info.index); });

// Receives the Seeked signal of the player object.
class SeekLog final : public QObject
{
    Q_OBJECT
public:
    QList<qlonglong> positions;

public slots:
    void onSeeked(qlonglong position) { positions.append(position); }
};

TEST_F(Mpris, SeeksAreSignalled)
{
    SeekLog log;
    ASSERT_TRUE(m_probe->connect(
        kService, kPath, kPlayer, QStringLiteral("Seeked"), &log, SLOT(onSeeked(qlonglong))));
    m_service->seeked(7'000'000);
    ASSERT_TRUE(testaudio::WaitFor([&] { return !log.positions.isEmpty(); }, 5000));
    EXPECT_EQ(log.positions, QList<qlonglong> { 7'000'000 });
}

TEST_F(Mpris, ATrackWithoutALengthSendsNone)
{
    m_target.current = { QStringLiteral("/org/zelo/track/4"), QStringLiteral("bad.mp3"), {}, {}, 0,
        QStringLiteral("file:///tmp/bad.mp3") };
    const QVariantMap map = metadata();
    EXPECT_FALSE(map.contains(QStringLiteral("mpris:length")));
    EXPECT_EQ(map.value("xesam:title").toString(), QStringLiteral("bad.mp3"));
}

TEST_F(Mpris, MetadataDescribesTheTrack)
{
    m_target.current
        = { QStringLiteral("/org/zelo/track/3"), QStringLiteral("Tone"), { QStringLiteral("Sine") },
              QStringLiteral("Tests"), 3'000'000, QStringLiteral("file:///tmp/a%20b.mp3") };
    const QVariantMap map = metadata();
    EXPECT_EQ(map.value("mpris:trackid").value<QDBusObjectPath>().path(),
        QStringLiteral("/org/zelo/track/3"));
    EXPECT_EQ(map.value("mpris:length").metaType(), QMetaType::fromType<qlonglong>());
    EXPECT_EQ(map.value("mpris:length").toLongLong(), 3'000'000);
    EXPECT_EQ(map.value("xesam:title").toString(), QStringLiteral("Tone"));
    EXPECT_EQ(map.value("xesam:artist").toStringList(), QStringList { "Sine" });
    EXPECT_EQ(map.value("xesam:album").toString(), QStringLiteral("Tests"));
    EXPECT_EQ(map.value("xesam:url").toString(), QStringLiteral("file:///tmp/a%20b.mp3"));
}

TEST_F(Mpris, WithoutATrackOnlyTheNoTrackIdIsSent)
{
    const QVariantMap map = metadata();
    EXPECT_EQ(map.keys(), QStringList { "mpris:trackid" });
    EXPECT_EQ(map.value("mpris:trackid").value<QDBusObjectPath>().path(),
        QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

TEST_F(Mpris, ChangesAreAnnouncedOnceEach)
{
    m_target.status = QStringLiteral("Playing");
    m_service->changed();
    ASSERT_TRUE(testaudio::WaitFor([&] { return !m_log.changes.isEmpty(); }, 5000));
    EXPECT_EQ(m_log.changes.constFirst().keys(), QStringList { "PlaybackStatus" });
    EXPECT_EQ(m_log.changes.constFirst().value("PlaybackStatus"), QStringLiteral("Playing"));

    m_service->changed(); // nothing new
    m_target.current.trackId = QStringLiteral("/org/zelo/track/1");
    m_target.current.url = QStringLiteral("file:///tmp/x.mp3");
    m_target.level = 0.4;
    m_service->changed();
    ASSERT_TRUE(testaudio::WaitFor([&] { return m_log.changes.size() >= 2; }, 5000));
    EXPECT_EQ(m_log.changes.at(1).keys(), (QStringList { "Metadata", "Volume" }));
    EXPECT_DOUBLE_EQ(m_log.changes.at(1).value("Volume").toDouble(), 0.4);
}

TEST_F(Mpris, SettingTheVolumeMovesTheTargetAndIsAnnounced)
{
    const QDBusVariant value(QVariant(0.25));
    ASSERT_TRUE(call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
        { kPlayer, QStringLiteral("Volume"), QVariant::fromValue(value) }));
    EXPECT_EQ(m_target.calls, QStringList { "setVolume" });
    EXPECT_DOUBLE_EQ(m_target.level, 0.25);
    ASSERT_TRUE(testaudio::WaitFor([&] { return !m_log.changes.isEmpty(); }, 5000));
    EXPECT_DOUBLE_EQ(m_log.changes.constFirst().value("Volume").toDouble(), 0.25);
}

TEST_F(Mpris, PlayerctlReadsStatusAndMetadata)
{
    m_target.status = QStringLiteral("Paused");
    m_target.current = { QStringLiteral("/org/zelo/track/1"), QStringLiteral("Tone"),
        { QStringLiteral("Sine") }, {}, 2'500'000, QStringLiteral("file:///tmp/t.mp3") };
    EXPECT_EQ(playerctl({ QStringLiteral("status") }), QStringLiteral("Paused"));
    EXPECT_EQ(playerctl({ QStringLiteral("metadata"), QStringLiteral("--format"),
                  QStringLiteral("{{title}}|{{artist}}|{{mpris:length}}") }),
        QStringLiteral("Tone|Sine|2500000"));
    playerctl({ QStringLiteral("next") });
    EXPECT_EQ(m_target.calls, QStringList { "next" });
}

// A caller gets a D-Bus error for a URI that names no local file the player can open, and
// the target hears nothing of it.
class MprisRefusedUris : public Mpris, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(MprisRefusedUris, AreAnsweredWithAnError)
{
    const QString uri = QString::fromLatin1(GetParam()) == QStringLiteral("huge")
        ? QStringLiteral("file:///") + QString(qsizetype { 40 } * 1024 * 1024, u'a')
        : QString::fromLatin1(GetParam());
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kPlayer, "OpenUri");
    message << uri;
    QDBusPendingCallWatcher watcher(m_probe->asyncCall(message, 20000));
    ASSERT_TRUE(testaudio::WaitFor([&] { return watcher.isFinished(); }, 30000));
    EXPECT_EQ(watcher.reply().type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(
        watcher.reply().errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_TRUE(m_target.calls.isEmpty());
    EXPECT_EQ(property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")),
        QStringLiteral("Zelo"));
}

INSTANTIATE_TEST_SUITE_P(Mpris, MprisRefusedUris,
    ::testing::Values("huge", "file:///m/t3.mp3%00/../../etc/passwd", "file://otherhost/m/a.mp3",
        "http://localhost/a.mp3"),
    [](const auto &info) { return "Uri" + std::to_string(info.index); });

// However long the track's texts, the metadata fits in a message and the name stays.
TEST_F(Mpris, MetadataOfAHugeTrackIsCutToWhatTheBusCarries)
{
    const QString huge(qsizetype { 40 } * 1024 * 1024, QChar(0x4e2d));
    m_target.current = { QStringLiteral("/org/zelo/track/5"), huge, { huge }, huge, 0,
        QStringLiteral("file:///") + QString(qsizetype { 40 } * 1024 * 1024, u'a') };
    m_service->changed();
    ASSERT_TRUE(testaudio::WaitFor([&] { return !m_log.changes.isEmpty(); }, 20000));
    const QVariantMap map = metadata();
    EXPECT_EQ(map.value("xesam:title").toString().size(), 4096);
    EXPECT_EQ(map.value("xesam:album").toString().size(), 4096);
    EXPECT_LE(map.value("xesam:url").toString().size(), 16 + 3 * 4095);
    EXPECT_TRUE(map.value("xesam:url").toString().startsWith(QStringLiteral("file:///aaa")));
    EXPECT_EQ(property(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Identity")),
        QStringLiteral("Zelo"));
}

TEST_F(Mpris, StoppedServiceLeavesTheBus)
{
    m_service->stop();
    EXPECT_FALSE(m_service->running());
    EXPECT_FALSE(call(QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Play")));
    m_service->stop();
    EXPECT_TRUE(m_target.calls.isEmpty());
}

} // namespace

#include "mpris_test.moc"
