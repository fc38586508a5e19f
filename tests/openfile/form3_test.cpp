// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/form3.h"

#include "common/numbers.h"
#include "fakes/fake_openfile_host.h"
#include "fakes/memory_settings.h"
#include "openfile/drive_list.h"
#include "openfile/file_list_box.h"
#include "openfile/folder_list.h"
#include "support/hostile_text.h"
#include "support/qt_printers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

void Touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The events a real double click delivers to a widget: press, release, double click,
// release.
void DoubleClick(QWidget *widget, QPoint spot)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, spot);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, spot);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, spot);
}

QStringList Items(const QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

// A folder of a few audio files, a home folder of its own and settings that point at the
// folder; the window is opened by each test.
class Form3Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_folder = QDir::cleanPath(m_dir.path());
        for (const char *name : { "one.mp3", "two.mp3", "Three.MP3", "c.WMA", ".hidden.mp3" })
            Touch(m_dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("sub")));
        Touch(m_dir.filePath(QStringLiteral("sub/inner.mp3")));
        m_home = m_folder + QStringLiteral("/home");
        ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("home")));
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.toLocal8Bit());

        settings.values.insert(QStringLiteral("lastpath"), m_folder);
        settings.values.insert(
            QStringLiteral("lastdrive"), openfile::VolumeOf(openfile::MountedVolumes(), m_folder));
    }
    void TearDown() override
    {
        delete m_form.data();
        qputenv("HOME", m_oldHome);
    }

    Form3 *open(const QStringList &volumes = {})
    {
        m_form = new Form3(host, settings);
        m_unloaded = std::make_unique<QSignalSpy>(m_form.data(), &Form3::unloaded);
        if (!volumes.isEmpty())
            m_form->setVolumes(volumes);
        m_form->Load();
        m_form->show();
        return m_form;
    }
    [[nodiscard]] QPoint fileSpot(int row) const
    {
        return m_form->File1->visualItemRect(m_form->File1->item(row)).center();
    }
    void clickFile(int row)
    {
        QTest::mouseClick(m_form->File1->viewport(), Qt::LeftButton, {}, fileSpot(row));
    }
    [[nodiscard]] bool closedAndDeleted()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_form.isNull() && m_unloaded->count() == 1;
    }

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_home;
    QByteArray m_oldHome;
    FakeOpenFileHost host;
    MemorySettings settings;
    QPointer<Form3> m_form;
    std::unique_ptr<QSignalSpy> m_unloaded;
};

TEST_F(Form3Window, OpensOnTheSavedFolderListingMp3FilesOnly)
{
    open();
    EXPECT_EQ(m_form->Dir1->path(), m_folder);
    EXPECT_EQ(m_form->File1->path(), m_folder);
    EXPECT_EQ(Items(m_form->File1), (QStringList { "one.mp3", "Three.MP3", "two.mp3" }));
    EXPECT_TRUE(m_form->List1->selectedItems().isEmpty());
    EXPECT_EQ(settings.reads, (QStringList { "left3", "top3", "lastpath", "lastdrive" }));
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(Form3Window, ReplaceModeThreeClicksLeaveTheLastFileAndOkStartsIt)
{
    open();
    clickFile(0);
    clickFile(1);
    clickFile(2);
    const QString entry = m_folder + QStringLiteral("/two.mp3");
    EXPECT_EQ(host.playlist, QStringList { entry });
    EXPECT_EQ(host.count(QStringLiteral("clear")), 3);
    EXPECT_EQ(host.label7, m_folder);
    EXPECT_EQ(host.label6, "two.mp3");
    EXPECT_FALSE(entry.contains(QStringLiteral("//")));

    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    EXPECT_EQ(host.calls.mid(host.calls.size() - 2), (QStringList { "focus", "playit2" }));
    EXPECT_EQ(host.count(QStringLiteral("playit2")), 1);
    EXPECT_TRUE(closedAndDeleted());
}

TEST_F(Form3Window, AppendModeSameFileTwiceAddsTwoEntriesAndClosingCallsPlayit2)
{
    host.check2 = 1;
    host.playlist = QStringList { QStringLiteral("/earlier.mp3") };
    open();
    clickFile(0);
    clickFile(0);
    const QString entry = m_folder + QStringLiteral("/one.mp3");
    EXPECT_EQ(host.playlist, (QStringList { "/earlier.mp3", entry, entry }));
    EXPECT_EQ(host.count(QStringLiteral("clear")), 0);

    m_form->close();
    EXPECT_EQ(host.calls.mid(host.calls.size() - 2), (QStringList { "focus", "playit2" }));
    EXPECT_TRUE(settings.writes.isEmpty());
    EXPECT_TRUE(closedAndDeleted());
}

TEST_F(Form3Window, KeyboardSelectionCountsAsAClickButFocusAloneDoesNot)
{
    open();
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(m_form->File1, &focusIn);
    EXPECT_TRUE(host.calls.isEmpty());

    QTest::keyClick(m_form->File1, Qt::Key_Down);
    QTest::keyClick(m_form->File1, Qt::Key_Down);
    EXPECT_EQ(host.count(QStringLiteral("clear")), 2);
    EXPECT_EQ(host.label6, host.playlist.value(0).section(u'/', -1));
    EXPECT_EQ(host.playlist.size(), 1);
}

TEST_F(Form3Window, DoubleClickRunsTheClickOnceThenOk)
{
    host.check2 = 1;
    open();
    DoubleClick(m_form->File1->viewport(), fileSpot(1));
    EXPECT_EQ(host.playlist, QStringList { m_folder + QStringLiteral("/Three.MP3") });
    EXPECT_EQ(settings.writes.size(), 4);
    EXPECT_EQ(host.count(QStringLiteral("playit2")), 1);
    EXPECT_TRUE(closedAndDeleted());
}

TEST_F(Form3Window, OkWritesPositionDriveAndFolderInThatOrder)
{
    settings.values.insert(QStringLiteral("left3"), QStringLiteral(" 3000"));
    settings.values.insert(QStringLiteral("top3"), QStringLiteral(" 4500"));
    open();
    const QString drive = m_form->Drive1->currentText();
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    EXPECT_EQ(settings.writes, (QStringList { "left3", "top3", "lastdrive", "lastpath" }));
    EXPECT_EQ(settings.values.value(QStringLiteral("left3")), " 3000");
    EXPECT_EQ(settings.values.value(QStringLiteral("top3")), " 4500");
    EXPECT_EQ(settings.values.value(QStringLiteral("lastdrive")), drive);
    EXPECT_EQ(settings.values.value(QStringLiteral("lastpath")), m_folder);
}

struct SavedPlaceCase
{
    const char *stored;
    const char *saved;
};

class Form3SavedPlace : public Form3Window, public ::testing::WithParamInterface<SavedPlaceCase>
{
};

// A place the window still stands at is written back as it was read.
TEST_P(Form3SavedPlace, OkWritesThePlaceTheWindowStandsAt)
{
    settings.values.insert(QStringLiteral("left3"), QString::fromUtf8(GetParam().stored));
    settings.values.insert(QStringLiteral("top3"), QString::fromUtf8(GetParam().stored));
    open();
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    EXPECT_EQ(settings.values.value(QStringLiteral("left3")), QString::fromUtf8(GetParam().saved));
    EXPECT_EQ(settings.values.value(QStringLiteral("top3")), QString::fromUtf8(GetParam().saved));
}

INSTANTIATE_TEST_SUITE_P(Form3, Form3SavedPlace,
    ::testing::Values(
        SavedPlaceCase { " 1507", " 1507" }, SavedPlaceCase { "3000.5xyz", " 3000.5" }));

// Within the screen's area; a window wider or higher than it starts at its left or top.
void ExpectWithinTheScreen(const QWidget &window)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (frame.width() <= area.width())
        EXPECT_TRUE(frame.left() >= area.left() && frame.right() <= area.right()) << frame.x();
    else
        EXPECT_EQ(frame.left(), area.left());
    if (frame.height() <= area.height())
        EXPECT_TRUE(frame.top() >= area.top() && frame.bottom() <= area.bottom()) << frame.y();
    else
        EXPECT_EQ(frame.top(), area.top());
}

// A place off every screen (saved at another scale, or on a screen that is gone) comes
// onto the nearest screen, and OK writes where the window then stands.
TEST_F(Form3Window, APlaceOffEveryScreenComesOntoTheNearestOneAndOkWritesIt)
{
    settings.values.insert(QStringLiteral("left3"), QStringLiteral("99999999"));
    settings.values.insert(QStringLiteral("top3"), QStringLiteral("99999999"));
    open();
    ExpectWithinTheScreen(*m_form);
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    EXPECT_EQ(
        modCommon::LeadingNumber(settings.values.value(QStringLiteral("left3"))), m_form->x() * 15);
    EXPECT_EQ(
        modCommon::LeadingNumber(settings.values.value(QStringLiteral("top3"))), m_form->y() * 15);
}

TEST_F(Form3Window, WithNothingStoredItOpensJustRightOfTheMainWindow)
{
    open();
    // The main window stands at 100,100 and is 176 wide.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.right() + 1 >= 276 + m_form->frameGeometry().width()) {
        EXPECT_EQ(m_form->pos(), QPoint(276, 100));
    }
    ExpectWithinTheScreen(*m_form);
}

TEST_F(Form3Window, ShutdownCloseWritesNothingAndStartsNothing)
{
    open();
    m_form->UnloadForShutdown();
    EXPECT_EQ(host.calls, QStringList { "focus" });
    EXPECT_TRUE(settings.writes.isEmpty());
    EXPECT_TRUE(closedAndDeleted());
}

TEST_F(Form3Window, TypeListSwitchesBetweenWmaAndMp3)
{
    open();
    m_form->List1->setCurrentRow(1);
    EXPECT_EQ(Items(m_form->File1), QStringList { "c.WMA" });
    m_form->List1->setCurrentRow(0);
    EXPECT_EQ(Items(m_form->File1), (QStringList { "one.mp3", "Three.MP3", "two.mp3" }));
}

TEST_F(Form3Window, ActivatingASubfolderMovesTheFileListThere)
{
    open();
    const QList<QTreeWidgetItem *> found
        = m_form->Dir1->findItems(QStringLiteral("sub"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    const QRect spot = m_form->Dir1->visualItemRect(found.first());
    DoubleClick(m_form->Dir1->viewport(), spot.center());
    EXPECT_EQ(m_form->Dir1->path(), m_folder + QStringLiteral("/sub"));
    EXPECT_EQ(Items(m_form->File1), QStringList { "inner.mp3" });
    clickFile(0);
    EXPECT_EQ(host.playlist, QStringList { m_folder + QStringLiteral("/sub/inner.mp3") });
}

struct FallbackCase
{
    const char *name;
    const char *savedFolder; // nullptr: the key is missing
    bool musicExists;
};

class Form3Fallback : public Form3Window, public ::testing::WithParamInterface<FallbackCase>
{
};

TEST_P(Form3Fallback, MissingSavedFolderFallsBackToMusicElseHome)
{
    if (GetParam().savedFolder == nullptr)
        settings.values.remove(QStringLiteral("lastpath"));
    else
        settings.values.insert(
            QStringLiteral("lastpath"), QString::fromUtf8(GetParam().savedFolder));
    if (GetParam().musicExists) {
        ASSERT_TRUE(QDir(m_home).mkdir(QStringLiteral("Music")));
    }
    Touch(m_home + QStringLiteral("/home.mp3"));
    open();
    const QString expected = GetParam().musicExists ? m_home + QStringLiteral("/Music") : m_home;
    EXPECT_EQ(m_form->Dir1->path(), expected);
    EXPECT_EQ(m_form->File1->path(), expected);
    EXPECT_EQ(m_form->File1->count(), GetParam().musicExists ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Form3, Form3Fallback,
    ::testing::Values(FallbackCase { "Missing", nullptr, true },
        FallbackCase { "Gone", "/no/such/folder", true },
        FallbackCase { "WindowsDefault", "c:\\", false }, FallbackCase { "Empty", "", false },
        FallbackCase { "AFile", "/etc/hostname", false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Form3Window, MissingSavedDriveFallsBackToTheDefaultDrive)
{
    settings.values.insert(QStringLiteral("lastdrive"), QStringLiteral("/no/such/drive"));
    open();
    EXPECT_EQ(
        m_form->Drive1->currentText(), openfile::VolumeOf(openfile::MountedVolumes(), m_home));
    EXPECT_EQ(m_form->Dir1->path(), m_folder);
}

TEST_F(Form3Window, SavedDriveOtherThanTheFolderOnesMovesToThatDrivesCurrentFolder)
{
    const QString volume = m_folder + QStringLiteral("/volume");
    ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("volume/deep")));
    settings.values.insert(QStringLiteral("lastpath"), volume + QStringLiteral("/deep"));
    settings.values.insert(QStringLiteral("lastdrive"), QStringLiteral("/"));
    openfile::SetCurrentFolderOf(QStringLiteral("/"), m_folder);
    open({ QStringLiteral("/"), volume });

    EXPECT_EQ(m_form->Drive1->currentText(), "/");
    EXPECT_EQ(m_form->Dir1->path(), m_folder);
    EXPECT_EQ(m_form->Dir1->root(), "/");
    EXPECT_EQ(m_form->File1->count(), 3);

    // The other volume kept the folder it showed last.
    m_form->Drive1->setCurrentText(volume);
    EXPECT_EQ(m_form->Dir1->path(), volume + QStringLiteral("/deep"));
    EXPECT_EQ(m_form->Dir1->root(), volume);
}

TEST_F(Form3Window, UnreadableDriveFallsBackToThePreviousChoice)
{
    open({ QStringLiteral("/"), QStringLiteral("/no/such/volume") });
    ASSERT_EQ(m_form->Drive1->currentText(), "/");
    m_form->Drive1->setCurrentIndex(1);
    EXPECT_EQ(m_form->Drive1->currentText(), "/");
    EXPECT_EQ(m_form->Dir1->path(), m_folder);
    EXPECT_EQ(m_form->File1->count(), 3);
}

struct PositionCase
{
    const char *stored;
    int pixels;
};

class Form3Position : public Form3Window, public ::testing::WithParamInterface<PositionCase>
{
};

TEST_P(Form3Position, ComesFromTheStoredTwips)
{
    settings.values.insert(QStringLiteral("left3"), QString::fromUtf8(GetParam().stored));
    settings.values.insert(QStringLiteral("top3"), QString::fromUtf8(GetParam().stored));
    open();
    EXPECT_EQ(m_form->pos(), QPoint(GetParam().pixels, GetParam().pixels));
}

INSTANTIATE_TEST_SUITE_P(Form3, Form3Position,
    ::testing::Values(PositionCase { " 1500", 100 }, PositionCase { "3000.5xyz", 200 },
        PositionCase { "abc", 0 }));

TEST_F(Form3Window, IsAFixedToolWindowWithItsCaptionAndFonts)
{
    open();
    EXPECT_EQ(m_form->windowTitle(), "Open a file..");
    EXPECT_EQ(m_form->size(), QSize(441, 240));
    EXPECT_EQ(m_form->minimumSize(), m_form->maximumSize());
    const Qt::WindowFlags flags = m_form->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_DOUBLE_EQ(m_form->font().pointSizeF(), 9.75);
    EXPECT_DOUBLE_EQ(m_form->List1->font().pointSizeF(), 8.25);
    EXPECT_DOUBLE_EQ(m_form->File1->font().pointSizeF(), 8.25);
    EXPECT_DOUBLE_EQ(m_form->Command1->font().pointSizeF(), 8.25);
    EXPECT_EQ(m_form->Command1->text(), "OK");
    EXPECT_EQ(Items(m_form->List1), (QStringList { "MPEG Audio files", "MS-Audio Files" }));
}

struct ControlCase
{
    const char *name;
    QRect pixels;
};

class Form3Layout : public Form3Window, public ::testing::WithParamInterface<ControlCase>
{
};

TEST_P(Form3Layout, PlacesEachControlAtItsTwipsOverFifteen)
{
    open();
    const auto *control = m_form->findChild<QWidget *>(QString::fromLatin1(GetParam().name));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Form3, Form3Layout,
    ::testing::Values(ControlCase { "List1", QRect(0, 0, 193, 17) },
        ControlCase { "Dir1", QRect(0, 24, 193, 216) },
        ControlCase { "Drive1", QRect(192, 0, 249, 21) },
        ControlCase { "File1", QRect(192, 24, 249, 201) },
        ControlCase { "Command1", QRect(192, 224, 249, 17) }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

class HostileFolder : public Form3Window, public ::testing::WithParamInterface<hostile::HostileText>
{
};

// A folder whose path carries the text: its tooltip in the folder list and the notice that
// it cannot be read show the path literally; a file named with the text is listed as it is.
TEST_P(HostileFolder, PathShowsLiterallyInTooltipAndNotice)
{
    const QString probe = m_dir.filePath(QStringLiteral("probe"));
    hostile::OpenWatch watch(probe);
    const QString folder = m_folder + QStringLiteral("/") + hostile::Text(GetParam(), probe);
    const QString parent = QDir::cleanPath(folder + QStringLiteral("/.."));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString fileName = QFileInfo(folder).fileName() + QStringLiteral(".mp3");
    Touch(parent + QStringLiteral("/") + fileName);
    settings.values.insert(QStringLiteral("lastpath"), parent);
    open();

    EXPECT_TRUE(Items(m_form->File1).contains(fileName));
    QTreeWidgetItem *sub = m_form->Dir1->currentItem()->child(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->text(0), QFileInfo(folder).fileName());

    const QPoint spot = m_form->Dir1->visualItemRect(sub).center();
    QHelpEvent help(QEvent::ToolTip, spot, m_form->Dir1->viewport()->mapToGlobal(spot));
    QApplication::sendEvent(m_form->Dir1->viewport(), &help);
    EXPECT_EQ(hostile::ShownToolTip(), folder);

    // Activated by the keyboard: a mouse release would take the notice away at once.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    m_form->Dir1->setCurrentItem(sub);
    QTest::keyPress(m_form->Dir1, Qt::Key_Return);
    EXPECT_EQ(m_form->Dir1->path(), parent) << "a folder that is gone cannot be opened";
    EXPECT_EQ(hostile::ShownToolTip(), QStringLiteral("The folder %1 cannot be read.").arg(folder));
    EXPECT_FALSE(watch.opened());
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileFolder, ::testing::ValuesIn(hostile::kTexts),
    [](const auto &info) { return hostile::CaseName(info.param); });

} // namespace
