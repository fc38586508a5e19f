// SPDX-License-Identifier: GPL-3.0-or-later
// Titles from tags, file names and error texts reach the marquee as plain text: markup in
// them never renders and never loads anything.
#include "form1_fixture.h"

#include "common/path_routines.h"
#include "player/label_fit.h"
#include "support/hostile_text.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>

namespace {

using hostile::HostileText;

// An MPEG frame header, silence and an ID3v1 tag with this artist and title.
QByteArray TaggedTrack(const QByteArray &artist, const QByteArray &title)
{
    QByteArray bytes("\xFF\xFB\x90\x64", 4);
    bytes.append(QByteArray(400, '\0'));
    const auto field
        = [](const QByteArray &text, int width) { return text.leftJustified(width, ' ', true); };
    bytes.append("TAG");
    bytes.append(field(title, 30));
    bytes.append(field(artist, 30));
    bytes.append(field({}, 30));
    bytes.append(field({}, 4));
    bytes.append(field({}, 30));
    bytes.append('\xFF');
    return bytes;
}

// Runs in a scratch folder that holds the watched picture "probe", so that a relative
// image source in a text names it.
class HostileTitle : public Form1Fixture, public ::testing::WithParamInterface<HostileText>
{
protected:
    void SetUp() override
    {
        Form1Fixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_previous = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        m_watch = std::make_unique<hostile::OpenWatch>(m_dir.filePath(QStringLiteral("probe")));
        ASSERT_TRUE(m_watch->valid());
        form->Load(QString());
    }
    void TearDown() override
    {
        Form1Fixture::TearDown();
        QDir::setCurrent(m_previous);
    }

    [[nodiscard]] QString text() const
    {
        return hostile::Text(GetParam(), QStringLiteral("probe"));
    }

    // Moves the marquee on until its window shows the end of the title, then checks that
    // it shows that window literally and names the whole title.
    void expectLiteralMarquee(const QString &contained)
    {
        for (int tick = 0; tick < 200; ++tick) {
            form->Timer4Tick();
            if (state().titre.endsWith(state().titre2))
                break;
        }
        QLabel &marquee = *form->Label8;
        const QString window = DisplayText(state().titre2);
        ASSERT_TRUE(window.contains(contained)) << window.toStdString();
        EXPECT_EQ(hostile::ShownText(marquee), window);
        EXPECT_EQ(marquee.accessibleName(), DisplayText(state().titre));
        // Glyph hinting moves the ink a little from the metrics; markup changes it wholesale.
        const int expected = QFontMetrics(marquee.font()).tightBoundingRect(window).width();
        EXPECT_NEAR(
            hostile::GreenInkWidth(marquee.grab().toImage()), expected, std::max(3, expected / 20))
            << "the marquee does not draw \"" << window.toStdString() << "\" as it stands";
        EXPECT_FALSE(m_watch->opened()) << "a picture named in the text was loaded";
    }

    QTemporaryDir m_dir;
    QString m_previous;
    std::unique_ptr<hostile::OpenWatch> m_watch;
};

TEST_P(HostileTitle, InATagTitleShowsLiterally)
{
    const QString path = m_dir.filePath(QStringLiteral("tagged.mp3"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TaggedTrack("Artist", text().toLatin1()));
    file.close();
    play(m_dir.path(), QStringLiteral("tagged.mp3"));
    expectLiteralMarquee(text());
}

TEST_P(HostileTitle, InAFileNameShowsLiterally)
{
    // A "/" in the text makes folders: the marquee shows the part after the last one.
    const QString path = m_dir.filePath(text() + QStringLiteral(".mp3"));
    play(modCommon::FolderPart(path), modCommon::FileNamePart(path));
    expectLiteralMarquee(modCommon::FileNamePart(text()));
}

TEST_P(HostileTitle, InAFailureTextShowsLiterally)
{
    // The reason comes from the engine, which may quote a file name or a tag.
    play(m_dir.path(), QStringLiteral("x.mp3"));
    ASSERT_TRUE(state().Playing);
    graphs.current()->fail(text());
    form->Timer3Tick();
    ASSERT_FALSE(state().Playing);
    expectLiteralMarquee(text());
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileTitle, ::testing::ValuesIn(hostile::kTexts),
    [](const auto &info) { return hostile::CaseName(info.param); });

} // namespace
