// SPDX-License-Identifier: GPL-3.0-or-later
// The remote control over a main window built from fakes, wired as the program wires them,
// without the session bus: what it reports of the loaded track and how its seeks and opens
// reach the player.
#include "desktop/remote_control.h"
#include "player/form1_fixture.h"
#include "support/test_audio.h"
#include "trackinfo/fixture_file.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// An ID3v1.1 tag with these texts, padded with zero bytes as taggers write them.
QByteArray tagBytes(const QByteArray &title, const QByteArray &artist, const QByteArray &album)
{
    const auto field = [](const QByteArray &text, int width) {
        QByteArray out = text.left(width);
        out.append(width - out.size(), '\0');
        return out;
    };
    return "TAG" + field(title, 30) + field(artist, 30) + field(album, 30) + "2026" + field("", 28)
        + QByteArray(3, '\0');
}

class Remote : public Form1Fixture
{
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        remote = std::make_unique<RemoteControl>(*form, *form);
    }
    // The remote control watches the main window until it is gone, as in the program.
    void TearDown() override
    {
        Form1Fixture::TearDown();
        remote.reset();
    }

    // Writes a file and plays it through the selection labels.
    QString playFile(const QString &name, const QByteArray &bytes)
    {
        QString path = files.write(name, bytes);
        const QFileInfo info(path);
        play(info.absolutePath(), info.fileName());
        return path;
    }

    static QByteArray taggedTrack(const QByteArray &title, const QByteArray &artist)
    {
        return QByteArray(1000, 'U') + tagBytes(title, artist, "Album");
    }

    // From now on, the positions the player announces as seeks.
    const QList<double> &seeks()
    {
        QObject::connect(form.get(), &Form1::seeked, [this](double s) { m_seeks.append(s); });
        return m_seeks;
    }

    trackinfotest::FixtureFiles files;
    std::unique_ptr<RemoteControl> remote;
    QList<double> m_seeks;
};

TEST_F(Remote, BeforeAnyTrackThereIsNone)
{
    EXPECT_EQ(remote->track(), RemoteTrack {});
}

TEST_F(Remote, ATaggedTrackIsDescribedByItsTag)
{
    graphs.nextDuration = 12.5;
    const QString path = playFile(QStringLiteral("t.mp3"), taggedTrack("Title", "Artist"));
    const RemoteTrack track = remote->track();
    EXPECT_EQ(track.title, QStringLiteral("Title"));
    EXPECT_EQ(track.artists, QStringList { QStringLiteral("Artist") });
    EXPECT_EQ(track.album, QStringLiteral("Album"));
    EXPECT_EQ(track.lengthUs, 12'500'000);
    EXPECT_EQ(track.url, QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    EXPECT_TRUE(track.trackId.startsWith(QStringLiteral("/org/zelo/track/")));
}

struct AfterRow
{
    const char *name;
    QByteArray bytes;
    // The engine refuses the file.
    bool fails;
    const char *title;
};

void PrintTo(const AfterRow &row, std::ostream *out)
{
    *out << row.name;
}

class RemoteAfterATaggedTrack : public Remote, public ::testing::WithParamInterface<AfterRow>
{
};

// A file shorter than 256 bytes leaves CurrentTag as the tagged track left it; the remote
// control must not describe the new file with it.
TEST_P(RemoteAfterATaggedTrack, NamesTheNewFileWithoutTheOldTag)
{
    playFile(QStringLiteral("first.mp3"), taggedTrack("Old Title", "Old Artist"));
    const RemoteTrack first = remote->track();
    const AfterRow &row = GetParam();
    const QString name = QStringLiteral("02-Next_Song.mp3");
    if (row.fails)
        graphs.failingPaths.insert(files.path(name));
    const QString path = playFile(name, row.bytes);
    ASSERT_EQ(state().MediaControl == nullptr, row.fails);
    const RemoteTrack track = remote->track();
    EXPECT_EQ(track.title, QString::fromLatin1(row.title));
    EXPECT_TRUE(track.artists.isEmpty());
    EXPECT_TRUE(track.album.isEmpty());
    EXPECT_NE(track.trackId, first.trackId);
    EXPECT_EQ(track.url, QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    if (row.fails) {
        EXPECT_EQ(track.lengthUs, 0) << "a failed file has no length";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, RemoteAfterATaggedTrack,
    ::testing::Values(AfterRow { "ShortFileFails", QByteArray(100, 'x'), true, "02-Next_Song.mp3" },
        AfterRow { "ShortFilePlays", QByteArray(100, 'x'), false, "Next Song" },
        AfterRow { "UntaggedFilePlays", QByteArray(1000, 'x'), false, "Next Song" },
        AfterRow { "LongFileFails", QByteArray(1000, 'x'), true, "02-Next_Song.mp3" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Remote, ALengthLearnedWhilePlayingIsReported)
{
    graphs.nextDuration = 0;
    play(QStringLiteral("/music"), QStringLiteral("vbr.mp3"));
    EXPECT_EQ(remote->track().lengthUs, 0);
    int learned = 0;
    QObject::connect(form.get(), &Form1::durationChanged, [&] { ++learned; });
    // The engine reports the length it learned.
    graphs.current()->changeDuration(61.25);
    EXPECT_EQ(learned, 1);
    EXPECT_EQ(remote->track().lengthUs, 61'250'000);
}

struct SeekRow
{
    const char *name;
    double length;
    double now;
    // Seek by this offset, or with setPosition to it when absolute.
    std::int64_t us;
    bool absolute;
    double landed;
};

void PrintTo(const SeekRow &row, std::ostream *out)
{
    *out << row.name;
}

class RemoteSeeks : public Remote, public ::testing::WithParamInterface<SeekRow>
{
};

TEST_P(RemoteSeeks, GoThroughPlayFromAndAreAnnounced)
{
    const SeekRow &row = GetParam();
    graphs.nextDuration = row.length;
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    graphs.current()->position = row.now;
    const QList<double> &seeked = seeks();
    if (row.absolute)
        remote->setPosition(remote->track().trackId, row.us);
    else
        remote->seekBy(row.us);
    EXPECT_DOUBLE_EQ(graphs.current()->position, row.landed);
    EXPECT_EQ(seeked, QList<double> { row.landed });
}

INSTANTIATE_TEST_SUITE_P(Positions, RemoteSeeks,
    ::testing::Values(SeekRow { "Forward", 200, 12, 5'000'000, false, 17 },
        SeekRow { "ForwardRoundsToWholeSeconds", 200, 12.3, 5'400'000, false, 18 },
        SeekRow { "BackPastTheStart", 200, 3, -10'000'000, false, 0 },
        SeekRow { "ForwardPastTheEnd", 200.4, 190, 60'000'000, false, 199 },
        SeekRow { "SetPosition", 200, 50, 10'000'000, true, 10 },
        SeekRow { "SetPositionPastTheEnd", 200.4, 0, 500'000'000, true, 199 },
        SeekRow { "SetPositionBeforeTheStart", 200, 50, -1'000'000, true, 0 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Remote, SetPositionOfAnotherTrackAndSeeksWithoutATrackDoNothing)
{
    const QList<double> &seeked = seeks();
    remote->seekBy(5'000'000);
    remote->setPosition(QStringLiteral("/org/zelo/track/1"), 5'000'000);
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    graphs.current()->position = 30;
    remote->setPosition(QStringLiteral("/org/zelo/track/999"), 5'000'000);
    form->StopIt();
    remote->seekBy(5'000'000);
    EXPECT_TRUE(seeked.isEmpty());
}

TEST_F(Remote, TheSeekBarIsAnnouncedToo)
{
    play(QStringLiteral("/music"), QStringLiteral("a.mp3"));
    const QList<double> &seeked = seeks();
    form->HScroll1Scroll(42);
    EXPECT_EQ(seeked, QList<double> { 42 });
}

struct UriRow
{
    const char *name;
    const char *uri;
    // The path played, or empty when nothing may play.
    const char *played;
};

void PrintTo(const UriRow &row, std::ostream *out)
{
    *out << row.name;
}

class RemoteOpenUri : public Remote, public ::testing::WithParamInterface<UriRow>
{
};

TEST_P(RemoteOpenUri, PlaysLocalFilesAsACommandLineWould)
{
    setPlaylist({ QStringLiteral("/x/one.mp3") });
    remote->openUri(QString::fromUtf8(GetParam().uri));
    const QString expected = QString::fromUtf8(GetParam().played);
    testaudio::WaitFor([&] { return !playing().isEmpty(); }, expected.isEmpty() ? 200 : 5000);
    EXPECT_EQ(playing(), expected);
    EXPECT_EQ(playlist().entries(), QStringList { QStringLiteral("/x/one.mp3") });
}

INSTANTIATE_TEST_SUITE_P(Uris, RemoteOpenUri,
    ::testing::Values(UriRow { "File", "file:///music/a%20b.mp3", "/music/a b.mp3" },
        UriRow { "Web", "https://example.com/a.mp3", "" }, UriRow { "NotAUri", "just text", "" },
        UriRow { "Empty", "", "" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
