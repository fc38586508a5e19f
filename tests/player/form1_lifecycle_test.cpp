// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1_fixture.h"

#include "common/numbers.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

namespace {

using Lifecycle = Form1Fixture;

TEST_F(Lifecycle, AFirstStartUsesTheDefaults)
{
    form->Load(QString());
    EXPECT_EQ(settings.reads,
        (QStringList { QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("time"),
            QStringLiteral("volume"), QStringLiteral("left4"), QStringLiteral("top4"),
            QStringLiteral("shuffle") }));
    EXPECT_EQ(form->pos(), QPoint(100, 100));
    // The playlist window just below the main window, lined up with it where the screen
    // has room.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(
        form->form4().pos(), QPoint(std::min(100, area.right() + 1 - form->form4().width()), 164));
    EXPECT_EQ(form->check1->value(), 0);
    EXPECT_EQ(desktop.alternate, 0);
    EXPECT_EQ(form->form4().shuffleValue(), 0);
    EXPECT_EQ(desktop.calls.first(), QStringLiteral("LoadTray"));
    EXPECT_FALSE(state().Playing);
    EXPECT_TRUE(graphs.log.isEmpty());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->Label6->text().isEmpty());
}

TEST_F(Lifecycle, StoredValuesAreRestored)
{
    settings.values = { { QStringLiteral("left"), QStringLiteral(" 3000") },
        { QStringLiteral("top"), QStringLiteral("abc") },
        { QStringLiteral("time"), QStringLiteral(" 2") },
        { QStringLiteral("volume"), QStringLiteral(" 1") },
        { QStringLiteral("shuffle"), QStringLiteral(" 1") },
        { QStringLiteral("left4"), QStringLiteral("-150") },
        { QStringLiteral("top4"), QStringLiteral(" 450") } };
    form->Load(QString());
    EXPECT_EQ(form->pos(), QPoint(200, 0));
    EXPECT_EQ(form->check1->value(), 2);
    EXPECT_EQ(desktop.alternate, 1);
    EXPECT_EQ(form->form4().shuffleValue(), 1);
    EXPECT_EQ(form->form4().pos(), QPoint(-10, 30));
}

// Places stored at another scale or on a screen that is gone: both windows come onto the
// screen, each written back where it then stands.
TEST_F(Lifecycle, StoredPlacesOffEveryScreenOpenOnTheScreen)
{
    settings.values = { { QStringLiteral("left"), QStringLiteral(" 99000") },
        { QStringLiteral("top"), QStringLiteral(" 99000") },
        { QStringLiteral("left4"), QStringLiteral("-99000") },
        { QStringLiteral("top4"), QStringLiteral(" 99000") } };
    form->Load(QString());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form->frameGeometry().bottomRight(), area.bottomRight());
    EXPECT_EQ(form->form4().pos(), QPoint(area.left(), area.bottom() + 1 - form->form4().height()));
    form->Unload();
    EXPECT_EQ(
        modCommon::LeadingNumber(settings.values.value(QStringLiteral("left"))), form->x() * 15);
    EXPECT_EQ(modCommon::LeadingNumber(settings.values.value(QStringLiteral("top4"))),
        form->form4().y() * 15);
}

TEST_F(Lifecycle, OutOfRangeStoredNumbersDoNotStopTheStartUp)
{
    settings.values = { { QStringLiteral("time"), QStringLiteral(" 7") },
        { QStringLiteral("volume"), QStringLiteral("99999999") },
        { QStringLiteral("shuffle"), QStringLiteral("-1e9") },
        { QStringLiteral("left"), QStringLiteral("1e30") } };
    form->Load(QString());
    EXPECT_EQ(form->check1->value(), 2);
    EXPECT_EQ(desktop.alternate, 32767);
    EXPECT_EQ(form->form4().shuffleValue(), -32768);
    EXPECT_TRUE(form->isVisible());
}

struct CommandLineCase
{
    const char *commandLine;
    const char *folder;
    const char *fileName;
    const char *played;
};

class StartUpCommandLine : public Form1Fixture,
                           public ::testing::WithParamInterface<CommandLineCase>
{
};

TEST_P(StartUpCommandLine, DropsTheFirstAndLastCharacter)
{
    form->Load(QString::fromUtf8(GetParam().commandLine));
    EXPECT_EQ(form->Label7->text(), QString::fromUtf8(GetParam().folder));
    EXPECT_EQ(form->Label6->text(), QString::fromUtf8(GetParam().fileName));
    EXPECT_EQ(playing(), QString::fromUtf8(GetParam().played));
}

INSTANTIATE_TEST_SUITE_P(Examples, StartUpCommandLine,
    ::testing::Values(CommandLineCase { "\"/music/a.mp3\"", "/music/", "a.mp3", "/music/a.mp3" },
        CommandLineCase { "/music/a.mp3", "music/", "a.mp", "music/a.mp" },
        CommandLineCase { "\"a.mp3\"", "", "a.mp3", "/a.mp3" },
        CommandLineCase { "\"/music/\"", "/music/", "", "" },
        CommandLineCase { "\"", "", "", "" }));

TEST_F(Lifecycle, ShutdownWritesAnUnmovedPlaceBackAsItWasStored)
{
    settings.values = { { QStringLiteral("left"), QStringLiteral(" 1507") },
        { QStringLiteral("top"), QStringLiteral(" 2250") } };
    form->Load(QString());
    ASSERT_EQ(form->pos(), QPoint(100, 150));
    form->Unload();
    EXPECT_EQ(settings.values.value(QStringLiteral("left")), QStringLiteral(" 1507"));
    EXPECT_EQ(settings.values.value(QStringLiteral("top")), QStringLiteral(" 2250"));
}

TEST_F(Lifecycle, ShutdownWritesTheKeysInOrderAndForm)
{
    form->Load(QString());
    form->check1->setValue(1);
    form->move(QPoint(20, 40));
    form->form4().setShuffleValue(1);
    desktop.alternate = 1;
    settings.writes.clear();
    form->Unload();
    EXPECT_EQ(settings.writes,
        (QStringList { QStringLiteral("volume"), QStringLiteral("left4"), QStringLiteral("top4"),
            QStringLiteral("shuffle"), QStringLiteral("left"), QStringLiteral("top"),
            QStringLiteral("time") }));
    EXPECT_EQ(settings.values.value(QStringLiteral("volume")), QStringLiteral(" 1"));
    EXPECT_EQ(settings.values.value(QStringLiteral("shuffle")), QStringLiteral(" 1"));
    EXPECT_EQ(settings.values.value(QStringLiteral("left")), QStringLiteral(" 300"));
    EXPECT_EQ(settings.values.value(QStringLiteral("top")), QStringLiteral(" 600"));
    EXPECT_EQ(settings.values.value(QStringLiteral("time")), QStringLiteral(" 1"));
    EXPECT_EQ(desktop.calls.mid(desktop.calls.size() - 2),
        (QStringList { QStringLiteral("UnloadAbout"), QStringLiteral("UnloadTray") }));
    settings.writes.clear();
    form->Unload();
    EXPECT_TRUE(settings.writes.isEmpty());
}

// Settings that note each write in the graph log, to see what happened first.
class LoggingSettings final : public ISettingsStore
{
public:
    explicit LoggingSettings(QStringList &log)
        : m_log(log)
    {
    }
    QString GetSetting(const QString &, const QString &defaultValue) override
    {
        return defaultValue;
    }
    void SaveSetting(const QString &key, const QString &) override
    {
        m_log.append(QStringLiteral("write ") + key);
    }

private:
    QStringList &m_log;
};

TEST_F(Lifecycle, ShutdownWhilePlayingStopsBeforeAnySettingIsWritten)
{
    LoggingSettings logging(graphs.log);
    Form1 player(Form1Services { logging, graphs, random, messages, folders, &desktop });
    player.Load(QStringLiteral("\"/music/a.mp3\""));
    ASSERT_TRUE(player.state.Playing);
    graphs.log.clear();
    player.close();
    ASSERT_GE(graphs.log.size(), 3);
    EXPECT_EQ(graphs.log.mid(0, 3),
        (QStringList {
            QStringLiteral("stop"), QStringLiteral("release"), QStringLiteral("write volume") }));
    EXPECT_FALSE(player.state.Playing);
    EXPECT_TRUE(player.isShutDown());
}

TEST_F(Lifecycle, ShuffleWrittenAtShutdownIsRestoredAtTheNextStart)
{
    form->Load(QString());
    form->form4().setShuffleValue(1);
    form->Unload();
    make();
    form->Load(QString());
    EXPECT_EQ(form->form4().shuffleValue(), 1);
}

TEST_F(Lifecycle, WithoutADesktopTheVolumeChoiceStillRoundTrips)
{
    settings.values.insert(QStringLiteral("volume"), QStringLiteral(" 1"));
    Form1 player(Form1Services { settings, graphs, random, messages, folders, nullptr });
    player.Load(QString());
    player.Command4Click();
    player.Command6Click();
    player.Unload();
    EXPECT_EQ(settings.values.value(QStringLiteral("volume")), QStringLiteral(" 1"));
}

TEST_F(Lifecycle, TheVolumeBarStartsAtTheTopAndSendsNothingUntilItMoves)
{
    form->Load(QString());
    EXPECT_EQ(form->VScroll1->value(), 100);
    EXPECT_TRUE(desktop.volumes.isEmpty());
    form->VScroll1->triggerAction(QScrollBar::SliderPageStepSub);
    form->VScroll1->setValue(0);
    EXPECT_EQ(desktop.volumes, (QList<int> { 90, 0 }));
    form->VScroll1->setSliderDown(true);
    form->VScroll1->setSliderPosition(40);
    form->VScroll1->setSliderPosition(50);
    EXPECT_EQ(desktop.volumes.size(), 2);
    form->VScroll1->setSliderDown(false);
    EXPECT_EQ(desktop.volumes.last(), 50);
}

} // namespace
