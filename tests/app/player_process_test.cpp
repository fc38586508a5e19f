// SPDX-License-Identifier: GPL-3.0-or-later
// The real program as a user starts it: its settings file, its command line and its end.
#include "platform/qsettings_store.h"
#include "support/player_process.h"
#include "support/qt_printers.h"
#include "support/test_audio.h"
#include "support/write_counter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A settings file QSettings cannot parse: a header without "]" and control bytes.
constexpr char kDamaged[] = "\x00\xff[params\nleft=\"unterminated\n\x01\x02";

// A sound server that takes the connection and then never answers: the sink's connect,
// inside the change of state that opens the file, waits for ever.
class SilentServer
{
public:
    explicit SilentServer(const QString &path)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (name.size() < static_cast<qsizetype>(sizeof(address.sun_path)))
            std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        m_listening = ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0
            && ::listen(m_fd, 16) == 0;
    }
    ~SilentServer() { ::close(m_fd); }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;
    [[nodiscard]] bool listening() const { return m_listening; }

private:
    int m_fd;
    bool m_listening = false;
};

TEST_F(PlayerProcess, AFirstRunWritesEveryKeyInItsForm)
{
    start({});
    stop();
    EXPECT_EQ(stored(QStringLiteral("left")), QStringLiteral(" 1500"));
    EXPECT_EQ(stored(QStringLiteral("top")), QStringLiteral(" 1500"));
    EXPECT_EQ(stored(QStringLiteral("time")), QStringLiteral(" 0"));
    EXPECT_EQ(stored(QStringLiteral("volume")), QStringLiteral(" 0"));
    EXPECT_EQ(stored(QStringLiteral("shuffle")), QStringLiteral(" 0"));
    // The playlist window stood just below the main window, which is 64 pixels high.
    EXPECT_EQ(stored(QStringLiteral("left4")), QStringLiteral(" 1500"));
    EXPECT_EQ(stored(QStringLiteral("top4")), QStringLiteral(" 2460"));
    EXPECT_EQ(stored(QStringLiteral("lastpath")), QStringLiteral("<missing>"));
}

TEST_F(PlayerProcess, StoredValuesComeBackUnchanged)
{
    {
        QSettingsStore store(configFile);
        store.SaveSetting(QStringLiteral("left"), QStringLiteral(" 3000"));
        store.SaveSetting(QStringLiteral("top"), QStringLiteral(" 450"));
        store.SaveSetting(QStringLiteral("time"), QStringLiteral(" 2"));
        store.SaveSetting(QStringLiteral("shuffle"), QStringLiteral(" 1"));
        store.SaveSetting(QStringLiteral("lastpath"), QStringLiteral("/music"));
    }
    start({});
    stop();
    EXPECT_EQ(stored(QStringLiteral("left")), QStringLiteral(" 3000"));
    EXPECT_EQ(stored(QStringLiteral("top")), QStringLiteral(" 450"));
    EXPECT_EQ(stored(QStringLiteral("time")), QStringLiteral(" 2"));
    EXPECT_EQ(stored(QStringLiteral("shuffle")), QStringLiteral(" 1"));
    EXPECT_EQ(stored(QStringLiteral("lastpath")), QStringLiteral("/music"));
}

// An unmoved window writes its place back as it was read, so the fraction survives only
// when the comma locale did not cut " 1522.5" to 1522 on the way in.
TEST_F(PlayerProcess, AFractionalPlaceComesBackRightUnderACommaLocale)
{
    locale_t comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (comma == nullptr)
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not generated (scripts/test does it as root)";
    freelocale(comma);
    {
        QSettingsStore store(configFile);
        store.SaveSetting(QStringLiteral("left"), QStringLiteral(" 1522.5"));
        store.SaveSetting(QStringLiteral("top"), QStringLiteral(" 1507.5"));
    }
    QProcessEnvironment german;
    german.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    german.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    start({}, {}, german);
    stop();
    EXPECT_EQ(stored(QStringLiteral("left")), QStringLiteral(" 1522.5"));
    EXPECT_EQ(stored(QStringLiteral("top")), QStringLiteral(" 1507.5"));
}

TEST_F(PlayerProcess, ACorruptSettingsFileGivesTheDefaultsAndIsNotFatal)
{
    QFile file(configFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(kDamaged, sizeof kDamaged - 1));
    file.close();
    start({});
    stop();
    for (const char *key : { "volume", "left4", "top4", "shuffle", "left", "top", "time" })
        EXPECT_NE(stored(QString::fromLatin1(key)), QStringLiteral("<missing>")) << key;
    EXPECT_EQ(stored(QStringLiteral("left")), QStringLiteral(" 1500"));
    EXPECT_TRUE(QFile::exists(configFile + QStringLiteral(".corrupt")));
}

TEST_F(PlayerProcess, ARelativeFileOnTheCommandLinePlaysAndABadOneDoesNotEndThePlayer)
{
    testaudio::ToneSpec spec;
    spec.seconds = 4;
    ASSERT_FALSE(testaudio::MakeToneMp3(home.filePath(QStringLiteral("song.mp3")), spec).isEmpty());
    start({ QStringLiteral("song.mp3") }, home.path());
    stop();
    start({ QStringLiteral("missing.mp3") }, home.path());
    stop();
    start({ home.path() }, home.path());
    stop();
}

TEST_F(PlayerProcess, TwoHundredThousandForeignKeysSurviveAShutdownByteForByteInOneWrite)
{
    // The player's own keys in a layout of someone else's, between sections QSettings
    // would rewrite, with keys and comments of other programs in [params] too.
    const QList<QPair<QByteArray, QByteArray>> ownKeys = {
        { "volume = 0", "volume=\" 0\"" },
        { "left4 =1500", "left4=\" 1500\"" },
        { "top4= 1500", "top4=\" 1500\"" },
        { "shuffle=0 ; off", "shuffle=\" 0\" ; off" },
        { "left   =   1500", "left=\" 1500\"" },
        { "top=\"1500\"", "top=\" 1500\"" },
        { "time = 0", "time=\" 0\"" },
    };
    QByteArray before = "; written by hand\n[General]\nnote = a, b\n\n[other]\n";
    for (int i = 0; i < 100000; ++i)
        before += "key" + QByteArray::number(i) + " = value " + QByteArray::number(i * 7) + "\n";
    before += "\n[params]\nforeign_param = kept as written\n";
    for (const auto &[line, _] : ownKeys)
        before += line + "\n";
    before += "; a comment of another program\nlastpath = /music/x, y\n\n[zzz]\n";
    for (int i = 100000; i < 200000; ++i)
        before += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    {
        QFile file(configFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(before), before.size());
    }
    QByteArray expected = before;
    for (const auto &[line, written] : ownKeys)
        expected.replace("\n" + line + "\n", "\n" + written + "\n");

    WriteCounter counter(QFileInfo(configFile).absolutePath(), QStringLiteral("Zelo.conf"));
    start({});
    stop();
    QFile file(configFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    EXPECT_EQ(after.size(), expected.size());
    EXPECT_TRUE(after == expected) << "the file changed beyond the player's own keys";
    EXPECT_EQ(counter.writes(), 1);
}

class StuckOpen : public PlayerProcess, public ::testing::WithParamInterface<int>
{
};

TEST_P(StuckOpen, ASignalEndsThePlayerWithTheSettingsWritten)
{
    const QString socket = home.filePath(QStringLiteral("pulse-native"));
    SilentServer server(socket);
    ASSERT_TRUE(server.listening());
    sink = QStringLiteral("pulsesink server=unix:") + socket;
    const QString tone = testaudio::MakeToneMp3(home.filePath(QStringLiteral("song.mp3")));
    ASSERT_FALSE(tone.isEmpty());
    start({ tone });
    stop(GetParam());
    EXPECT_EQ(stored(QStringLiteral("time")), QStringLiteral(" 0"));
    EXPECT_EQ(stored(QStringLiteral("left")), QStringLiteral(" 1500"));
    EXPECT_EQ(stored(QStringLiteral("shuffle")), QStringLiteral(" 0"));
}

INSTANTIATE_TEST_SUITE_P(Signals, StuckOpen, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
    [](const ::testing::TestParamInfo<int> &info) {
        return std::string(info.param == SIGTERM ? "Term" : info.param == SIGINT ? "Int" : "Hup");
    });

} // namespace
