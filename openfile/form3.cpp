// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/form3.h"

#include "common/latest_request.h"
#include "common/native_path.h"
#include "openfile/drive_list.h"
#include "openfile/file_list_box.h"
#include "openfile/file_list_model.h"
#include "openfile/folder_list.h"
#include "openfile/folder_view.h"
#include "openfile/openfile_host.h"
#include "platform/accessible_roles.h"
#include "platform/literal_text.h"
#include "platform/named_combo_box.h"
#include "platform/settings_store.h"
#include "platform/twips.h"
#include "platform/window_place.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QToolTip>

namespace {

using twips::Rect;
using twips::SansFont;

const QString kWmaType = QStringLiteral("MS-Audio Files");

} // namespace

Form3::Form3(IOpenFileHost &host, ISettingsStore &settings,
    openfile::CurrentFolders &currentFolders, QWidget *parent)
    : QWidget(parent,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_host(host)
    , m_settings(settings)
    , m_currentFolders(currentFolders)
    , m_files(openfile::RealFileSystem())
    , m_navigation(new modCommon::LatestRequest(this))
    , m_listing(new modCommon::LatestRequest(this))
{
    m_navigation->setObjectName(QStringLiteral("FolderSteps"));
    m_listing->setObjectName(QStringLiteral("FileListing"));
    setObjectName(QStringLiteral("Form3"));
    accessibleroles::SetWindowRole(*this, QAccessible::Dialog);
    setWindowTitle(QStringLiteral("Open a file.."));
    setFont(SansFont(9.75));
    setFixedSize(Rect(0, 0, 6615, 3600).size());
    buildControls();
    connectControls();
}

Form3::~Form3() = default;

void Form3::buildControls()
{
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setAccessibleName(QStringLiteral("File type"));
    List1->setGeometry(Rect(0, 0, 2895, 255));
    List1->setFont(SansFont(8.25));
    List1->addItems({ QStringLiteral("MPEG Audio files"), kWmaType });
    List1->setCurrentRow(-1);

    Dir1 = new openfile::FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setAccessibleName(QStringLiteral("Folders"));
    Dir1->setGeometry(Rect(0, 360, 2895, 3240));

    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    namedcombobox::PresentByName(*Drive1);
    Drive1->setAccessibleName(QStringLiteral("Volumes"));
    Drive1->setGeometry(Rect(2880, 0, 3735, 315));

    File1 = new openfile::FileListBox(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setAccessibleName(QStringLiteral("Files"));
    File1->setGeometry(Rect(2880, 360, 3735, 3015));
    File1->setFont(SansFont(8.25));

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(Rect(2880, 3360, 3735, 255));
    Command1->setFont(SansFont(8.25));
}

void Form3::connectControls()
{
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
    connect(Dir1, &openfile::FolderList::folderActivated, this, &Form3::openFolder);
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });
    connect(File1, &openfile::FileListBox::fileClicked, this, &Form3::File1_Click);
    connect(File1, &openfile::FileListBox::fileDoubleClicked, this, [this] { File1_DblClick(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // A folder or drive that takes long to read: the pointer over the window says so.
    const auto showBusy = [this] {
        if (m_navigation->busy() || m_listing->busy())
            setCursor(Qt::BusyCursor);
        else
            unsetCursor();
    };
    connect(m_navigation, &modCommon::LatestRequest::busyChanged, this, showBusy);
    connect(m_listing, &modCommon::LatestRequest::busyChanged, this, showBusy);
}

void Form3::Load()
{
    placeFromSettings();
    const QString savedFolder = m_settings.GetSetting(QStringLiteral("lastpath"), QString());
    const QString savedDrive = m_settings.GetSetting(QStringLiteral("lastdrive"), QString());
    // Every volume shows at once, from the mount table; their roots are asked apart.
    if (m_volumes.isEmpty())
        m_volumes = m_files.mountedVolumes();
    showVolumes();
    m_navigation->start([files = m_files, savedFolder, savedDrive, volumes = m_volumes,
                            current = m_currentFolders, pattern = m_pattern, this] {
        const openfile::FolderView view
            = openfile::OpeningView(files, savedFolder, savedDrive, volumes, current, pattern);
        return modCommon::LatestRequest::Apply([this, view] { showView(view); });
    });
}

bool Form3::isReading() const
{
    return m_navigation->pending() || m_listing->pending();
}

void Form3::placeFromSettings()
{
    // With nothing stored the window opens just right of the main window, leaving it free.
    const auto rightOfMain = [this](const QSize &frame) {
        return windowplace::Beside(m_host.mainWindowFrame(), frame, windowplace::Side::Right,
            windowplace::OtherFrames(*this));
    };
    m_place = windowplace::Restore(
        *this, m_settings, QStringLiteral("left3"), QStringLiteral("top3"), rightOfMain);
}

void Form3::showEvent(QShowEvent *event)
{
    windowplace::Settle(*this, m_place);
    QWidget::showEvent(event);
}

void Form3::Drive1_Change()
{
    const QString drive = Drive1->currentText();
    m_navigation->start([files = m_files, drive, volumes = m_volumes, current = m_currentFolders,
                            pattern = m_pattern, this] {
        const openfile::FolderView view
            = openfile::DriveView(files, drive, volumes, current, pattern);
        return modCommon::LatestRequest::Apply([this, view, drive] {
            if (view.refusal == openfile::FolderView::Refusal::Drive
                || view.refusal == openfile::FolderView::Refusal::DriveNotAnswering) {
                const QSignalBlocker quiet(Drive1);
                Drive1->setCurrentIndex(Drive1->findText(m_shownDrive));
                showNotice(Drive1,
                    view.refusal == openfile::FolderView::Refusal::Drive
                        ? tr("The drive %1 cannot be read.").arg(drive)
                        : tr("The drive %1 does not answer.").arg(drive));
                return;
            }
            showView(view);
        });
    });
}

void Form3::openFolder(const QString &path)
{
    m_navigation->start([files = m_files, path, drive = m_shownDrive, volumes = m_volumes,
                            pattern = m_pattern, this] {
        const openfile::FolderView view
            = openfile::OpenedFolderView(files, path, drive, volumes, pattern);
        return modCommon::LatestRequest::Apply([this, view, path] {
            if (view.refusal == openfile::FolderView::Refusal::Folder) {
                showNotice(
                    Dir1, tr("The folder %1 cannot be read.").arg(modCommon::DisplayedPath(path)));
                return;
            }
            showView(view);
        });
    });
}

void Form3::showVolumes()
{
    {
        const QSignalBlocker quiet(Drive1);
        Drive1->clear();
        Drive1->addItems(m_volumes);
    }
    qDeleteAll(m_rootChecks);
    m_rootChecks.clear();
    // Each root on its own: one that does not answer holds up none of the others.
    for (const QString &root : std::as_const(m_volumes)) {
        auto *check = new modCommon::LatestRequest(this);
        check->setObjectName(QStringLiteral("RootCheck"));
        m_rootChecks.append(check);
        check->start([files = m_files, root, this] {
            const openfile::RootAnswer answer = openfile::AskRoot(files, root);
            return modCommon::LatestRequest::Apply(
                [this, root, answer] { markVolume(root, answer); });
        });
    }
}

QStandardItem *Form3::volumeItem(const QString &root) const
{
    const auto *model = qobject_cast<const QStandardItemModel *>(Drive1->model());
    return model != nullptr ? model->item(Drive1->findText(root)) : nullptr;
}

void Form3::markVolume(const QString &root, openfile::RootAnswer answer)
{
    QStandardItem *item = volumeItem(root);
    if (item == nullptr || answer == openfile::RootAnswer::Folder)
        return;
    // Greyed, so it cannot be chosen from the list; the reason for a screen reader and
    // in the tooltip.
    const QString reason
        = answer == openfile::RootAnswer::NotAnswering ? tr("not answering") : tr("cannot be read");
    item->setEnabled(false);
    item->setData(reason, Qt::AccessibleDescriptionRole);
    item->setToolTip(LiteralToolTip(QStringLiteral("%1 (%2)").arg(root, reason)));
}

bool Form3::isVolumeAvailable(const QString &root) const
{
    const QStandardItem *item = volumeItem(root);
    return item != nullptr && item->isEnabled();
}

void Form3::showView(const openfile::FolderView &view)
{
    if (!view.volumes.isEmpty() && view.volumes != m_volumes) {
        m_volumes = view.volumes;
        showVolumes();
    }
    m_shownDrive = view.drive;
    {
        const QSignalBlocker quiet(Drive1);
        Drive1->setCurrentIndex(Drive1->findText(view.drive));
    }
    Dir1->showFolder(view.root, view.folder, view.subfolders);
    File1->showFiles(view.folder, view.files);
    for (const auto &[volume, folder] : view.currentFolders)
        m_currentFolders.set(volume, folder);
    // The type changed while the folder was read: read its files again.
    m_listing->cancel();
    if (view.pattern != m_pattern)
        relistFiles();
}

void Form3::List1_Click()
{
    const QList<QListWidgetItem *> selected = List1->selectedItems();
    const bool wma = !selected.isEmpty() && selected.first()->text() == kWmaType;
    m_pattern = wma ? QStringLiteral("*.wma") : QStringLiteral("*.mp3");
    relistFiles();
}

void Form3::relistFiles()
{
    m_listing->start([files = m_files, folder = File1->path(), pattern = m_pattern, this] {
        const QStringList names = files.matchingFiles(folder, pattern);
        return modCommon::LatestRequest::Apply([this, folder, names] {
            if (File1->path() == folder)
                File1->showFiles(folder, names);
        });
    });
}

void Form3::File1_Click(const QString &fileName)
{
    if (m_closed)
        return;
    const QString folder = File1->path();
    m_host.setSelection(folder, fileName);
    if (m_host.appendFlag() == 0)
        m_host.clearPlaylist();
    m_host.appendToPlaylist(openfile::PlaylistEntry(folder, fileName));
}

void Form3::File1_DblClick()
{
    Command1_Click();
}

void Form3::Command1_Click()
{
    if (m_closed)
        return;
    windowplace::Save(*this, m_place, m_settings, QStringLiteral("left3"), QStringLiteral("top3"));
    // The drive whose tree is on show, which the drive list also shows unless another
    // drive is still being read.
    m_settings.SaveSetting(QStringLiteral("lastdrive"), m_shownDrive);
    m_settings.SaveSetting(QStringLiteral("lastpath"), Dir1->path());
    close();
}

void Form3::showNotice(QWidget *near, const QString &text)
{
    // The notice names a drive or a folder: shown as it is, never as markup.
    QToolTip::showText(near->mapToGlobal(QPoint(0, near->height())), LiteralToolTip(text), near);
}

void Form3::closeEvent(QCloseEvent *event)
{
    if (!m_closed)
        runClosingSteps(true);
    event->accept();
}

void Form3::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        Command1_Click();
        return;
    case Qt::Key_Escape:
        event->accept();
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void Form3::UnloadForShutdown()
{
    if (!m_closed)
        runClosingSteps(false);
    hide();
}

void Form3::runClosingSteps(bool startPlayback)
{
    m_closed = true;
    m_host.focusOpener();
    if (startPlayback)
        m_host.playit2();
    emit unloaded();
    deleteLater();
}
