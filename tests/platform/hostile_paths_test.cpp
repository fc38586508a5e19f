// SPDX-License-Identifier: GPL-3.0-or-later
// Paths and URIs a desktop or a hostile caller hands the real player: names that are not
// UTF-8, the longest path the kernel opens, URIs that try to name one file and open
// another, and bus calls far bigger than any desktop sends. The player plays what is named
// or refuses the call with an error, and keeps its bus names.
#include "player_session.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace playersession;

// The file: URL of a path's bytes, every byte but the unreserved ones and "/" encoded.
QString UrlOfBytes(const QByteArray &path)
{
    return QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/"));
}

QString PlayingTitle()
{
    return Playerctl({ QStringLiteral("metadata"), QStringLiteral("--format"),
        QStringLiteral("{{xesam:title}}") });
}

// The engine opened the track: only a track that plays has a length, and it plays on.
bool PlaysSoon()
{
    return testaudio::WaitFor(
        [] {
            return Playerctl({ QStringLiteral("metadata"), QStringLiteral("mpris:length") })
                       .toLongLong()
                > 0
                && Playerctl({ QStringLiteral("status") }) == QStringLiteral("Playing");
        },
        10000);
}

// The resident memory of a process in kB, from the kernel.
long ResidentKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

class HostilePaths : public SecondStart
{
protected:
    // A copy of a.mp3 in the test folder under a name of these bytes; its whole path's bytes.
    QByteArray copyAs(const QByteArray &name)
    {
        QByteArray path = QFile::encodeName(m_dir.path()) + '/' + name;
        QFile source(m_tracks.at(0));
        EXPECT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, bytes.constData(), bytes.size()), bytes.size());
        ::close(fd);
        return path;
    }

    // Starts the player with arguments of these bytes: QProcess would hand over only UTF-8,
    // so a shell's printf makes them.
    QProcess &launchWithBytes(const QList<QByteArray> &arguments)
    {
        QString script = QStringLiteral("exec \"$0\"");
        for (const QByteArray &argument : arguments) {
            QString octal;
            for (const char c : argument)
                octal += QStringLiteral("\\%1").arg(
                    static_cast<uint>(static_cast<unsigned char>(c)), 3, 8, QChar(u'0'));
            script += QStringLiteral(" \"$(printf '%1')\"").arg(octal);
        }
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment());
        process->setWorkingDirectory(m_dir.path());
        process->start(QStringLiteral("/bin/sh"), { QStringLiteral("-c"), script, kPlayerBinary });
        m_players.push_back(std::move(process));
        return *m_players.back();
    }

    static bool waitForUrlText(const QString &url)
    {
        return testaudio::WaitFor([&] { return PlayingUrl() == url; }, 10000);
    }

    // Calls org.zelo.Zelo.Open on the running player; the reply or error.
    static QDBusMessage open(const QStringList &paths)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            kInstance, QStringLiteral("/org/zelo/Zelo"), kInstance, QStringLiteral("Open"));
        call << paths;
        return QDBusConnection::sessionBus().call(call, QDBus::Block, 60000);
    }
};

TEST_F(HostilePaths, ANameThatIsNotUtf8PlaysFromTheCommandLineAndASecondStart)
{
    const QByteArray first = copyAs("bad\xff\xfe.mp3");
    const QByteArray second = copyAs("worse\xe9.mp3");
    // A relative name, made absolute against the start's folder.
    launchWithBytes({ "bad\xff\xfe.mp3" });
    ASSERT_TRUE(waitForUrlText(UrlOfBytes(first))) << PlayingUrl().toStdString();
    EXPECT_TRUE(PlaysSoon()) << "the engine did not open the file by its bytes";
    EXPECT_EQ(PlayingTitle(), QStringLiteral("bad\ufffd\ufffd"));

    QProcess &handOver = launchWithBytes({ second });
    ASSERT_TRUE(testaudio::WaitFor(
        [&] { return handOver.state() == QProcess::NotRunning; }, kEndsWithinMs));
    EXPECT_EQ(handOver.exitCode(), 0) << handOver.readAllStandardError().toStdString();
    EXPECT_TRUE(waitForUrlText(UrlOfBytes(second))) << PlayingUrl().toStdString();
    EXPECT_TRUE(PlaysSoon());
    EXPECT_EQ(PlayingTitle(), QStringLiteral("worse\ufffd"));
    EXPECT_EQ(MprisNames(), QStringList { kMpris });
}

TEST_F(HostilePaths, APathAsLongAsTheKernelOpensPlaysFromTheCommandLine)
{
    // Folders of up to 200 bytes down to a name (at most 255 bytes) that makes the path
    // 4,095 bytes.
    QString path = m_dir.path();
    while (4095 - path.size() > 256) {
        path += u'/' + QString(std::min<qsizetype>(200, 4095 - path.size() - 12), u'd');
        ASSERT_TRUE(QDir().mkdir(path));
    }
    const QString name = QString(4095 - path.size() - 1 - 4, u'n') + QStringLiteral(".mp3");
    path += u'/' + name;
    ASSERT_EQ(QFile::encodeName(path).size(), 4095);
    // Not QFile::copy: its temporary file beside the target would be too long a name.
    ASSERT_EQ(
        ::link(QFile::encodeName(m_tracks.at(0)).constData(), QFile::encodeName(path).constData()),
        0);
    startFirst({ path });
    EXPECT_TRUE(waitForUrl(path)) << PlayingUrl().toStdString();
    EXPECT_TRUE(PlaysSoon()) << "the path was made too long to open";
    // Handed over, the path is opened by the running player itself.
    ASSERT_EQ(secondStart({ m_tracks.at(1) }).exitCode, 0);
    ASSERT_TRUE(waitForUrl(m_tracks.at(1)));
    ASSERT_EQ(secondStart({ path }).exitCode, 0);
    EXPECT_TRUE(waitForUrl(path)) << PlayingUrl().toStdString();
    EXPECT_TRUE(PlaysSoon()) << "the handed-over path was made too long to open";
}

TEST_F(HostilePaths, ASecondStartWithAPathTooLongToOpenIsRefusedAndSaysSo)
{
    startFirst({ m_tracks.at(0) });
    ASSERT_TRUE(waitForUrl(m_tracks.at(0)));
    const Ended second = secondStart({ u'/' + QString(5000, u'x') });
    ASSERT_TRUE(second.ended);
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.errors.contains(QStringLiteral("refused"))) << second.errors.toStdString();
    EXPECT_EQ(PlayingUrl(), FileUrl(m_tracks.at(0)));
    EXPECT_EQ(MprisNames(), QStringList { kMpris });
}

struct RefusedCall
{
    const char *name;
    // Makes the call's paths from the test's two tracks.
    QStringList (*paths)(const QStringList &tracks);
};

void PrintTo(const RefusedCall &row, std::ostream *out)
{
    *out << row.name;
}

class RefusedOpenCalls : public HostilePaths, public ::testing::WithParamInterface<RefusedCall>
{
};

// Each call is refused as a whole with an error, the player keeps both names and its track,
// and the next ordinary call still plays.
TEST_P(RefusedOpenCalls, AreRefusedAndThePlayerKeepsItsNames)
{
    QProcess &player = startFirst({ m_tracks.at(0) });
    ASSERT_TRUE(waitForUrl(m_tracks.at(0)));
    ASSERT_TRUE(PlaysSoon());
    const long before = ResidentKb(player.processId());
    const QDBusMessage answer = open(GetParam().paths(m_tracks));
    EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(answer.errorName(), QStringLiteral("org.zelo.Zelo.Error.Refused"));
    EXPECT_EQ(player.state(), QProcess::Running);
    EXPECT_EQ(MprisNames(), QStringList { kMpris });
    EXPECT_EQ(PlayingUrl(), FileUrl(m_tracks.at(0)));
    RecordProperty("rss_kb_before", std::to_string(before));
    // The memory the call took is given back once it is answered (measured, not a goal).
    testaudio::WaitFor([&] { return ResidentKb(player.processId()) < before + 4096; }, 2000);
    RecordProperty("rss_kb_after", std::to_string(ResidentKb(player.processId())));

    EXPECT_EQ(open({ m_tracks.at(1) }).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(waitForUrl(m_tracks.at(1)));
}

INSTANTIATE_TEST_SUITE_P(Calls, RefusedOpenCalls,
    ::testing::Values(RefusedCall { "FortyMegabytePath",
                          [](const QStringList &) {
                              return QStringList { u'/'
                                  + QString(qsizetype { 40 } * 1024 * 1024, u'a') };
                          } },
        RefusedCall { "EighteenMegabytesOfCjk",
            [](const QStringList &) {
                return QStringList { u'/' + QString(qsizetype { 6 } * 1024 * 1024, QChar(0x4e2d)) };
            } },
        RefusedCall { "HundredThousandAndOnePaths",
            [](const QStringList &tracks) { return QStringList(100001, tracks.at(1)); } },
        RefusedCall { "EncodedCodeZero",
            [](const QStringList &tracks) {
                return QStringList { FileUrl(tracks.at(1)) + QStringLiteral("%00/../a.mp3") };
            } }),
    [](const auto &info) { return std::string(info.param.name); });

struct UriRow
{
    const char *name;
    // "DIR" stands for the test folder's encoded path; the URI means b.mp3 or nothing.
    const char *uri;
    bool plays;
};

void PrintTo(const UriRow &row, std::ostream *out)
{
    *out << row.name;
}

class OpenedUris : public HostilePaths, public ::testing::WithParamInterface<UriRow>
{
};

// What is played is the file the URI names, and the player names that same file; a URI
// that names no local file is refused and the track that plays stays.
TEST_P(OpenedUris, PlayTheFileTheyNameOrAreRefused)
{
    startFirst({ m_tracks.at(0) });
    ASSERT_TRUE(waitForUrl(m_tracks.at(0)));
    const QString folder = FileUrl(m_dir.path()).mid(QStringLiteral("file://").size());
    QDBusMessage call
        = QDBusMessage::createMethodCall(kMpris, QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("OpenUri"));
    call << QString::fromLatin1(GetParam().uri).replace(QStringLiteral("DIR"), folder);
    const QDBusMessage answer = QDBusConnection::sessionBus().call(call);
    if (GetParam().plays) {
        EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage);
        EXPECT_TRUE(waitForUrl(m_tracks.at(1))) << PlayingUrl().toStdString();
        EXPECT_EQ(PlayingTitle(), QStringLiteral("b"));
    } else {
        EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
        EXPECT_FALSE(
            testaudio::WaitFor([] { return PlayingTitle() == QStringLiteral("b"); }, 1000));
        EXPECT_EQ(PlayingUrl(), FileUrl(m_tracks.at(0)));
    }
}

INSTANTIATE_TEST_SUITE_P(Uris, OpenedUris,
    ::testing::Values(UriRow { "Plain", "file://DIR/b.mp3", true },
        UriRow { "Localhost", "file://localhostDIR/b.mp3", true },
        UriRow { "OtherHost", "file://otherhostDIR/b.mp3", false },
        UriRow { "EncodedCodeZero", "file://DIR/b.mp3%00/../a.mp3", false },
        UriRow { "Query", "file://DIR/b.mp3?start=1", false },
        UriRow { "Relative", "file:b.mp3", false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HostilePaths, ALocalhostUrlOnTheCommandLinePlaysItsFile)
{
    const QString folder = FileUrl(m_dir.path()).mid(QStringLiteral("file://").size());
    startFirst({ QStringLiteral("file://localhost") + folder + QStringLiteral("/b.mp3") });
    EXPECT_TRUE(waitForUrl(m_tracks.at(1))) << PlayingUrl().toStdString();
}

} // namespace
