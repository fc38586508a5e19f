// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/form3.h"

#include "common/latest_request.h"
#include "common/native_path.h"
#include "common/numbers.h"
#include "fakes/fake_openfile_host.h"
#include "fakes/memory_settings.h"
#include "openfile/drive_list.h"
#include "openfile/file_list_box.h"
#include "openfile/folder_list.h"
#include "support/hostile_text.h"
#include "support/many_files.h"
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
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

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
        // A FIFO named like a track: never listed, and reading the folder does not wait on it.
        m_fifo = m_dir.filePath(QStringLiteral("fifo.mp3"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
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
        m_form = new Form3(host, settings, currentFolders);
        m_unloaded = std::make_unique<QSignalSpy>(m_form.data(), &Form3::unloaded);
        if (!volumes.isEmpty())
            m_form->setVolumes(volumes);
        if (files)
            m_form->setFileSystem(*files);
        m_form->Load();
        m_form->show();
        EXPECT_TRUE(settled()) << "the window never finished reading its folder";
        return m_form;
    }
    // Waits until the window has read what its last step asked for.
    [[nodiscard]] bool settled() const
    {
        return QTest::qWaitFor([this] { return m_form.isNull() || !m_form->isReading(); }, 60000);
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
    QString m_fifo;
    QString m_home;
    QByteArray m_oldHome;
    FakeOpenFileHost host;
    MemorySettings settings;
    // The current folders of one run of the program: a new fixture is a new run.
    openfile::CurrentFolders currentFolders;
    // Stands in for this machine's file system when set before open().
    std::optional<openfile::FileSystem> files;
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
    friend void PrintTo(const SavedPlaceCase &row, std::ostream *os)
    {
        *os << '"' << row.stored << '"';
    }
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
    ASSERT_TRUE(settled());
    EXPECT_EQ(Items(m_form->File1), QStringList { "c.WMA" });
    m_form->List1->setCurrentRow(0);
    ASSERT_TRUE(settled());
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
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_form->Dir1->path(), m_folder + QStringLiteral("/sub"));
    EXPECT_EQ(Items(m_form->File1), QStringList { "inner.mp3" });
    clickFile(0);
    EXPECT_EQ(host.playlist, QStringList { m_folder + QStringLiteral("/sub/inner.mp3") });
}

// A folder and a file whose names are not UTF-8 show U+FFFD where their bad bytes stand,
// and open by their own bytes.
TEST_F(Form3Window, NamesThatAreNotUtf8ShowReplacementsAndOpenByTheirBytes)
{
    const QByteArray folder = modCommon::NativeBytesFromPath(m_folder) + "/dir\xff";
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    const int fd = ::open((folder + "/bad\xfe.mp3").constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    open();
    const QList<QTreeWidgetItem *> found = m_form->Dir1->findItems(
        QStringLiteral("dir\ufffd"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    DoubleClick(m_form->Dir1->viewport(), m_form->Dir1->visualItemRect(found.first()).center());
    ASSERT_TRUE(settled());
    EXPECT_EQ(modCommon::NativeBytesFromPath(m_form->Dir1->path()), folder);
    EXPECT_EQ(Items(m_form->File1), QStringList { QStringLiteral("bad\ufffd.mp3") });
    clickFile(0);
    EXPECT_EQ(modCommon::NativeBytesFromPath(host.label6), "bad\xfe.mp3");
    ASSERT_EQ(host.playlist.size(), 1);
    EXPECT_EQ(modCommon::NativeBytesFromPath(host.playlist.first()), folder + "/bad\xfe.mp3");
}

struct FallbackCase
{
    const char *name;
    const char *savedFolder; // nullptr: the key is missing
    bool musicExists;
    friend void PrintTo(const FallbackCase &row, std::ostream *os) { *os << row.name; }
};

class Form3Fallback : public Form3Window, public ::testing::WithParamInterface<FallbackCase>
{
};

TEST_P(Form3Fallback, MissingSavedFolderFallsBackToMusicElseHome)
{
    if (GetParam().savedFolder == nullptr)
        settings.values.remove(QStringLiteral("lastpath"));
    else
        settings.values.insert(QStringLiteral("lastpath"),
            QString::fromUtf8(GetParam().savedFolder).replace(QStringLiteral("%FIFO%"), m_fifo));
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
        FallbackCase { "AFile", "/etc/hostname", false },
        FallbackCase { "AFifo", "%FIFO%", false }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Form3Window, MissingSavedDriveFallsBackToTheDefaultDrive)
{
    settings.values.insert(QStringLiteral("lastdrive"), QStringLiteral("/no/such/drive"));
    open();
    EXPECT_EQ(
        m_form->Drive1->currentText(), openfile::VolumeOf(openfile::MountedVolumes(), m_home));
    EXPECT_EQ(m_form->Dir1->path(), m_folder);
}

// A saved drive that does not hold the saved folder shows its own current folder; the
// folder's volume keeps the folder for later.
TEST_F(Form3Window, SavedDriveOtherThanTheFolderOnesMovesToThatDrivesCurrentFolder)
{
    const QString volume = m_folder + QStringLiteral("/volume");
    const QString other = m_folder + QStringLiteral("/other");
    ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("volume/deep")));
    ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("other/shown")));
    Touch(other + QStringLiteral("/shown/x.mp3"));
    settings.values.insert(QStringLiteral("lastpath"), volume + QStringLiteral("/deep"));
    settings.values.insert(QStringLiteral("lastdrive"), other);
    currentFolders.set(other, other + QStringLiteral("/shown"));
    open({ QStringLiteral("/"), other, volume });

    EXPECT_EQ(m_form->Drive1->currentText(), other);
    EXPECT_EQ(m_form->Dir1->path(), other + QStringLiteral("/shown"));
    EXPECT_EQ(m_form->Dir1->root(), other);
    EXPECT_EQ(Items(m_form->File1), QStringList { "x.mp3" });

    // The other volume kept the folder it showed last.
    m_form->Drive1->setCurrentText(volume);
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_form->Dir1->path(), volume + QStringLiteral("/deep"));
    EXPECT_EQ(m_form->Dir1->root(), volume);
}

// A folder reached from the drive "/" into another mount, confirmed with OK, comes back
// with its drive after a restart: a new run remembers no current folders.
TEST_F(Form3Window, AFolderOnAnotherMountComesBackWithItsDriveAfterARestart)
{
    const QString volume = m_folder + QStringLiteral("/volume");
    ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("volume/Music")));
    Touch(volume + QStringLiteral("/Music/song.mp3"));
    settings.values.insert(QStringLiteral("lastdrive"), QStringLiteral("/"));
    const QStringList volumes { QStringLiteral("/"), volume };
    open(volumes);
    for (const char *name : { "volume", "Music" }) {
        const QList<QTreeWidgetItem *> found = m_form->Dir1->findItems(
            QString::fromLatin1(name), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name;
        m_form->Dir1->setCurrentItem(found.first());
        QTest::keyPress(m_form->Dir1, Qt::Key_Return);
        ASSERT_TRUE(settled());
    }
    ASSERT_EQ(m_form->Dir1->path(), volume + QStringLiteral("/Music"));
    QTest::mouseClick(m_form->Command1, Qt::LeftButton);
    ASSERT_TRUE(closedAndDeleted());
    EXPECT_EQ(settings.values.value(QStringLiteral("lastdrive")), "/");
    EXPECT_EQ(settings.values.value(QStringLiteral("lastpath")), volume + QStringLiteral("/Music"));

    currentFolders = openfile::CurrentFolders();
    open(volumes);
    EXPECT_EQ(m_form->Drive1->currentText(), "/");
    EXPECT_EQ(m_form->Dir1->root(), "/");
    EXPECT_EQ(m_form->Dir1->path(), volume + QStringLiteral("/Music"));
    EXPECT_EQ(Items(m_form->File1), QStringList { "song.mp3" });
}

TEST_F(Form3Window, UnreadableDriveFallsBackToThePreviousChoice)
{
    open({ QStringLiteral("/"), QStringLiteral("/no/such/volume") });
    ASSERT_EQ(m_form->Drive1->currentText(), "/");
    m_form->Drive1->setCurrentIndex(1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_form->Drive1->currentText(), "/");
    EXPECT_EQ(m_form->Dir1->path(), m_folder);
    EXPECT_EQ(m_form->File1->count(), 3);
}

struct PositionCase
{
    const char *stored;
    int pixels;
    friend void PrintTo(const PositionCase &row, std::ostream *os)
    {
        *os << '"' << row.stored << '"';
    }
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
    friend void PrintTo(const ControlCase &row, std::ostream *os) { *os << row.name; }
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

// A screen reader names each list by what it holds, never by the control's own name.
TEST_F(Form3Window, EachListIsNamedForWhatItHolds)
{
    open();
    const std::pair<const char *, const char *> kNames[] = { { "List1", "File type" },
        { "Dir1", "Folders" }, { "Drive1", "Volumes" }, { "File1", "Files" } };
    for (const auto &[control, name] : kNames) {
        const auto *widget = m_form->findChild<QWidget *>(QString::fromLatin1(control));
        ASSERT_NE(widget, nullptr) << control;
        EXPECT_EQ(widget->accessibleName(), QString::fromLatin1(name)) << control;
    }
}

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
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_form->Dir1->path(), parent) << "a folder that is gone cannot be opened";
    EXPECT_EQ(hostile::ShownToolTip(), QStringLiteral("The folder %1 cannot be read.").arg(folder));
    EXPECT_FALSE(watch.opened());
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileFolder, ::testing::ValuesIn(hostile::kTexts),
    [](const auto &info) { return hostile::CaseName(info.param); });

} // namespace

namespace {

// A drive or folder that cannot be read in good time, as a dead network share: asking
// whether it can be read waits until the test answers (or a minute passes).
struct DeadPath
{
    QString path;
    std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
    std::shared_ptr<std::atomic<bool>> readable = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> asked = std::make_shared<std::atomic<bool>>(false);

    [[nodiscard]] openfile::FileSystem files() const
    {
        openfile::FileSystem files = openfile::RealFileSystem();
        // The test answers when it is ready, however long that takes.
        files.rootChecks = std::make_shared<openfile::RootChecks>(std::chrono::minutes(1));
        const auto real = files.isReadableFolder;
        files.isReadableFolder = [real, dead = path, gate = gate, readable = readable,
                                     asked = asked](const QString &folder) {
            if (folder != dead)
                return real(folder);
            asked->store(true);
            gate->tryAcquire(1, 60000);
            return readable->load();
        };
        const auto subfolders = files.subfolders;
        files.subfolders = [subfolders, dead = path](const QString &folder) {
            return folder == dead ? QStringList() : subfolders(folder);
        };
        const auto matching = files.matchingFiles;
        files.matchingFiles
            = [matching, dead = path](const QString &folder, const QString &pattern) {
                  return folder == dead ? QStringList { QStringLiteral("far.mp3") }
                                        : matching(folder, pattern);
              };
        return files;
    }
    // Answers this question and every later one at once.
    void answer(bool canBeRead) const
    {
        readable->store(canBeRead);
        gate->release(1000);
    }
};

class Form3DeadPath;

struct DeadRow
{
    const char *name;
    // True: the dead path is a drive that is chosen; false: a subfolder that is opened.
    bool drive;
    // What the user does while the window waits; may be empty.
    std::function<void(Form3DeadPath &)> meanwhile;
    bool readable;
    std::function<void(Form3DeadPath &)> expect;
    friend void PrintTo(const DeadRow &row, std::ostream *os) { *os << row.name; }
};

class Form3DeadPath : public Form3Window, public ::testing::WithParamInterface<DeadRow>
{
public:
    using Form3Window::host;
    using Form3Window::m_folder;
    using Form3Window::m_form;

    // Opens a folder of the tree by the keyboard.
    void openInTree(const QString &name)
    {
        const QList<QTreeWidgetItem *> found
            = m_form->Dir1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        m_form->Dir1->setCurrentItem(found.first());
        QTest::keyPress(m_form->Dir1, Qt::Key_Return);
    }
    using Form3Window::clickFile;
    using Form3Window::settled;

    DeadPath dead;
};

// While a drive or folder is asked about, the window goes on; a newer step wins, and the
// late answer is dropped.
TEST_P(Form3DeadPath, NeverStallsTheWindow)
{
    const DeadRow &row = GetParam();
    ASSERT_TRUE(QDir(m_folder).mkpath(QStringLiteral("deadsub")));
    dead.path = row.drive ? QStringLiteral("/dead/share") : m_folder + QStringLiteral("/deadsub");
    files = dead.files();
    open({ QStringLiteral("/"), QStringLiteral("/dead/share") });
    ASSERT_EQ(m_form->Dir1->path(), m_folder);

    if (row.drive)
        m_form->Drive1->setCurrentText(dead.path);
    else
        openInTree(QStringLiteral("deadsub"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dead.asked->load(); }, 10000));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 10000)) << "the window stalled";
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_form->cursor().shape() == Qt::BusyCursor; }, 10000))
        << "the window does not show that it is busy";
    EXPECT_EQ(m_form->Dir1->path(), m_folder) << "the tree moved before the answer came";

    if (row.meanwhile)
        row.meanwhile(*this);
    dead.answer(row.readable);
    // Once every question has ended, its answer has been posted or thrown away.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto requests = m_form->findChildren<modCommon::LatestRequest *>();
            return std::all_of(requests.begin(), requests.end(),
                [](const modCommon::LatestRequest *r) { return r->runsUnderWay() == 0; });
        },
        90000));
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(settled());
    row.expect(*this);
    EXPECT_NE(m_form->cursor().shape(), Qt::BusyCursor);
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(Rows, Form3DeadPath,
    ::testing::Values(DeadRow { "DriveAnsweredReadable", true, {}, true,
                          [](Form3DeadPath &t) {
                              EXPECT_EQ(t.m_form->Drive1->currentText(), "/dead/share");
                              EXPECT_EQ(t.m_form->Dir1->path(), "/dead/share");
                              EXPECT_EQ(Items(t.m_form->File1), QStringList { "far.mp3" });
                          } },
        DeadRow { "DriveAnsweredUnreadable", true, {}, false,
            [](Form3DeadPath &t) {
                EXPECT_EQ(t.m_form->Drive1->currentText(), "/");
                EXPECT_EQ(t.m_form->Dir1->path(), t.m_folder);
                EXPECT_EQ(hostile::ShownToolTip(), "The drive /dead/share cannot be read.");
            } },
        DeadRow { "AnotherFolderOpenedMeanwhile", true,
            [](Form3DeadPath &t) {
                t.openInTree(QStringLiteral("sub"));
                ASSERT_TRUE(t.settled());
            },
            true,
            [](Form3DeadPath &t) {
                EXPECT_EQ(t.m_form->Drive1->currentText(), "/");
                EXPECT_EQ(t.m_form->Dir1->path(), t.m_folder + QStringLiteral("/sub"));
                EXPECT_EQ(Items(t.m_form->File1), QStringList { "inner.mp3" });
            } },
        DeadRow { "AFileClickedMeanwhile", true, [](Form3DeadPath &t) { t.clickFile(0); }, true,
            [](Form3DeadPath &t) {
                EXPECT_EQ(t.host.playlist, QStringList { t.m_folder + QStringLiteral("/one.mp3") });
                EXPECT_EQ(t.m_form->Dir1->path(), "/dead/share");
            } },
        DeadRow { "FolderAnsweredUnreadable", false, {}, false,
            [](Form3DeadPath &t) {
                EXPECT_EQ(t.m_form->Dir1->path(), t.m_folder);
                EXPECT_EQ(hostile::ShownToolTip(),
                    QStringLiteral("The folder %1/deadsub cannot be read.").arg(t.m_folder));
            } },
        DeadRow { "FolderAnsweredReadable", false, {}, true,
            [](Form3DeadPath &t) {
                EXPECT_EQ(t.m_form->Dir1->path(), t.m_folder + QStringLiteral("/deadsub"));
                EXPECT_EQ(t.m_form->Dir1->root(), "/");
            } }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Form3Window, ClosedWhileADriveIsAskedAboutTheLateAnswerGoesNowhere)
{
    DeadPath dead { QStringLiteral("/dead/share") };
    files = dead.files();
    open({ QStringLiteral("/"), dead.path });
    m_form->Drive1->setCurrentText(dead.path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dead.asked->load(); }, 10000));
    m_form->close();
    ASSERT_TRUE(closedAndDeleted());
    dead.answer(true);
    // The window is gone: its answer has nowhere to go, and the process goes on.
    QCoreApplication::processEvents();
    EXPECT_EQ(host.calls.mid(host.calls.size() - 2), (QStringList { "focus", "playit2" }));
}

TEST_F(Form3Window, OpensOnAFolderOfAHundredThousandTracksInOrderWhileTheWindowGoesOn)
{
    const QString big = m_folder + QStringLiteral("/big");
    ASSERT_TRUE(QDir().mkpath(big));
    const QStringList names = manyfiles::MakeTracks(big, 100000);
    ASSERT_EQ(names.size(), 100000);
    settings.values.insert(QStringLiteral("lastpath"), big);
    int ticksWhileReading = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (m_form && m_form->isReading())
            ++ticksWhileReading;
    });
    timer.start(5);
    open();
    EXPECT_EQ(Items(m_form->File1), names);
    EXPECT_EQ(m_form->Dir1->path(), big);
    EXPECT_GT(ticksWhileReading, 0) << "the timer never fired while the folder was read";
}

} // namespace
