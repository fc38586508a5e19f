// SPDX-License-Identifier: GPL-3.0-or-later
// The open-file window on a machine where one mount's root never answers: a FUSE file
// system (dead_mount.py) mounted in a private mount namespace. The test runs this program
// once more under "unshare --mount", where the mount is made, so that the host never sees
// it.
#include "openfile/drive_list.h"
#include "openfile/file_list_box.h"
#include "openfile/file_system.h"
#include "openfile/folder_list.h"
#include "openfile/form3.h"

#include "fakes/fake_openfile_host.h"
#include "fakes/memory_settings.h"
#include "support/hostile_text.h"
#include "support/outside_program.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

const char *const kInNamespace = "ZELO_DEAD_MOUNT_NAMESPACE";
const QString kPython = QStringLiteral("/usr/bin/python3");

// Whether path is a mount point in this process's mount table.
bool IsMounted(const QString &path)
{
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    return mounts.open(QIODevice::ReadOnly)
        && openfile::VolumesFromMounts(mounts.readAll()).contains(path);
}

// What a screen reader hears as the description of the drive list's row.
QString AccessibleDescription(QComboBox *list, int row)
{
    QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(list->view());
    QAccessibleInterface *item = rows != nullptr ? rows->child(row) : nullptr;
    return item != nullptr ? item->text(QAccessible::Description) : QString();
}

// Runs the test that called it again under "unshare --mount", and passes, fails or skips
// as it did there. Skips when this machine gives no private mount namespace.
void RunInPrivateMountNamespace()
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root for a private mount namespace and a FUSE mount";
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        GTEST_SKIP() << "needs unshare (package util-linux) for a private mount namespace";
    if (!QFile::exists(QStringLiteral("/dev/fuse")))
        GTEST_SKIP() << "needs /dev/fuse for a FUSE mount";
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kInNamespace), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(unshare,
        { QStringLiteral("--mount"), QStringLiteral("--"), QCoreApplication::applicationFilePath(),
            QStringLiteral("--gtest_filter=%1.%2")
                .arg(
                    QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name())) });
    ASSERT_TRUE(child.waitForStarted(30000)) << child.errorString().toStdString();
    ASSERT_TRUE(child.waitForFinished(110000)) << "the test under unshare never ended";
    const QString output = QString::fromUtf8(child.readAll());
    if (child.exitCode() != 0 && output.contains(QStringLiteral("unshare: ")))
        GTEST_SKIP() << "unshare --mount fails here: " << output.trimmed().toStdString();
    ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
    if (output.contains(QStringLiteral("[  SKIPPED ]")))
        GTEST_SKIP() << "under unshare: " << output.toStdString();
}

// In the private namespace: a folder of tracks on a live volume, and a FUSE mount beside
// it whose root never answers until the test ends.
class DeadMount : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kInNamespace)) {
            RunInPrivateMountNamespace();
            m_parent = true;
            return;
        }
        ASSERT_TRUE(m_dir.isValid());
        const QString base = QDir::cleanPath(m_dir.path());
        m_live = base + QStringLiteral("/live");
        m_dead = base + QStringLiteral("/dead");
        ASSERT_TRUE(QDir().mkpath(m_live + QStringLiteral("/sub")));
        ASSERT_TRUE(QDir().mkpath(m_dead));
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/home")));
        QFile track(m_live + QStringLiteral("/a.mp3"));
        ASSERT_TRUE(track.open(QIODevice::WriteOnly));
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(base + QStringLiteral("/home")));

        ASSERT_FALSE(testsupport::OutsideProgram(kPython).isEmpty());
        m_fuse.start(
            kPython, { QStringLiteral(ZELO_SOURCE_DIR "/tests/openfile/dead_mount.py"), m_dead });
        ASSERT_TRUE(m_fuse.waitForStarted(30000)) << m_fuse.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return IsMounted(m_dead) || m_fuse.state() == QProcess::NotRunning; }, 30000));
        if (m_fuse.state() == QProcess::NotRunning) {
            const QString errors = QString::fromUtf8(m_fuse.readAllStandardError()).trimmed();
            ASSERT_NE(m_fuse.exitCode(), testsupport::kMissingExitCode) << errors.toStdString();
            GTEST_SKIP() << "no FUSE mount here: " << errors.toStdString();
        }
        settings.values.insert(QStringLiteral("lastpath"), m_live);
        settings.values.insert(
            QStringLiteral("lastdrive"), openfile::VolumeOf(openfile::MountedVolumes(), m_live));
    }

    void TearDown() override
    {
        if (m_parent)
            return;
        delete m_form.data();
        QToolTip::hideText();
        if (m_fuse.state() != QProcess::NotRunning) {
            // The end of its input lets every waiting question answer and unmounts it.
            m_fuse.closeWriteChannel();
            EXPECT_TRUE(m_fuse.waitForFinished(60000)) << "the FUSE helper did not end";
            EXPECT_EQ(m_fuse.exitCode(), 0) << m_fuse.readAllStandardError().toStdString();
            EXPECT_TRUE(QTest::qWaitFor(
                [] { return openfile::RealFileSystem().rootChecks->questionsUnderWay() == 0; },
                60000))
                << "a question about a root never ended";
        }
        qputenv("HOME", m_oldHome);
    }

    // Opens the window on this machine's volumes.
    Form3 *open()
    {
        delete m_form.data();
        m_form = new Form3(host, settings, currentFolders);
        m_form->Load();
        m_form->show();
        return m_form;
    }
    [[nodiscard]] bool settled() const
    {
        return QTest::qWaitFor([this] { return !m_form->isReading(); }, 60000);
    }
    // How many times the dead root has been asked about so far.
    int getattrs()
    {
        m_asked += QString::fromUtf8(m_fuse.readAllStandardOutput());
        return static_cast<int>(m_asked.count(QStringLiteral("getattr\n")));
    }
    // Opens a folder of the tree by the keyboard.
    void openInTree(const QString &name)
    {
        const QList<QTreeWidgetItem *> found
            = m_form->Dir1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        m_form->Dir1->setCurrentItem(found.first());
        QTest::keyPress(m_form->Dir1, Qt::Key_Return);
    }
    // True when the window's timers go on: the window thread waits on nothing.
    [[nodiscard]] static bool windowAnswers()
    {
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
        timer.start(5);
        return QTest::qWaitFor([&ticks] { return ticks >= 3; }, 10000);
    }

    bool m_parent = false;
    QTemporaryDir m_dir;
    QString m_live;
    QString m_dead;
    QByteArray m_oldHome;
    QProcess m_fuse;
    QString m_asked;
    FakeOpenFileHost host;
    MemorySettings settings;
    openfile::CurrentFolders currentFolders;
    QPointer<Form3> m_form;
};

// Every volume shows at once and the live one lists while the dead one is asked; the dead
// one is then greyed as not answering, and choosing it anyway, or its mount point in the
// tree, leaves the window as it was, answering. A second opening asks the dead root no
// more than the first.
TEST_F(DeadMount, OtherVolumesListAndOpenWhileOneDoesNotAnswer)
{
    if (m_parent)
        return;
    open();
    const QStringList volumes = openfile::MountedVolumes();
    ASSERT_TRUE(volumes.contains(m_dead));
    ASSERT_EQ(m_form->Drive1->count(), volumes.size()) << "the drive list was not filled at once";
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_form->Dir1->path(), m_live);
    EXPECT_EQ(m_form->File1->path(), m_live);
    EXPECT_EQ(m_form->File1->count(), 1);
    EXPECT_EQ(m_form->Dir1->findItems(QStringLiteral("sub"), Qt::MatchExactly | Qt::MatchRecursive)
                  .size(),
        1);
    EXPECT_EQ(m_form->Drive1->currentText(), settings.values.value(QStringLiteral("lastdrive")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return getattrs() > 0; }, 30000))
        << "the dead root was never asked";

    const int dead = m_form->Drive1->findText(m_dead);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_form->isVolumeAvailable(m_dead); }, 30000));
    EXPECT_EQ(AccessibleDescription(m_form->Drive1, dead), "not answering");
    EXPECT_TRUE(m_form->isVolumeAvailable(m_form->Drive1->currentText()));
    EXPECT_TRUE(windowAnswers());

    const QString shown = m_form->Drive1->currentText();
    m_form->Drive1->setCurrentIndex(dead);
    EXPECT_TRUE(windowAnswers());
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_form->Drive1->currentText(), shown);
    EXPECT_EQ(m_form->Dir1->path(), m_live);
    EXPECT_EQ(hostile::ShownToolTip(), QStringLiteral("The drive %1 does not answer.").arg(m_dead));

    // The folder that holds the dead mount point lists it among its subfolders; opening
    // it is refused at once, without asking it again.
    const QString base = QDir::cleanPath(m_dir.path());
    openInTree(QFileInfo(base).fileName());
    ASSERT_TRUE(settled());
    ASSERT_EQ(m_form->Dir1->path(), base);
    openInTree(QStringLiteral("dead"));
    EXPECT_TRUE(windowAnswers());
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_form->Dir1->path(), base);
    EXPECT_EQ(hostile::ShownToolTip(), QStringLiteral("The folder %1 cannot be read.").arg(m_dead));

    // The window closes and opens again while the first question is still stuck.
    m_form->close();
    open();
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_form->File1->count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_form->isVolumeAvailable(m_dead); }, 30000));
    EXPECT_EQ(getattrs(), 1) << "the dead root was asked again while its question was stuck";
    EXPECT_EQ(openfile::RealFileSystem().rootChecks->questionsUnderWay(), 1);
}

} // namespace
