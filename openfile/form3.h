// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "openfile/file_system.h"
#include "openfile/root_checks.h"
#include "platform/window_place.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class IOpenFileHost;
class ISettingsStore;
class QComboBox;
class QListWidget;
class QPushButton;
class QStandardItem;

namespace modCommon {
class LatestRequest;
} // namespace modCommon

namespace openfile {
class CurrentFolders;
class FileListBox;
class FolderList;
struct FolderView;
} // namespace openfile

// The open-file window "Open a file..": drive, folder, file-type and file lists. It exists
// only while open: the main window creates it on each opening and it deletes itself when
// it closes (after the closing steps). Modeless. The file system is read on threads of
// its own, so a slow folder or a dead drive never holds the window up: each list shows
// what it showed until the answer comes, the pointer says the window is busy after 200 ms,
// and an answer that a newer step made unwanted is dropped.
class Form3 final : public QWidget
{
    Q_OBJECT
public:
    // currentFolders holds each volume's current folder for the run; it outlives the window.
    Form3(IOpenFileHost &host, ISettingsStore &settings, openfile::CurrentFolders &currentFolders,
        QWidget *parent = nullptr);
    ~Form3() override;

    // The loading steps: place from "left3"/"top3" (just right of the main window when
    // nothing is stored), then folder from "lastpath" and drive from "lastdrive" (each falling
    // back when it no longer exists or cannot be read); the lists fill once the folder has
    // been read. The drive list shows every mounted volume at once; a volume whose root
    // does not answer within the root checks' bound is greyed as not answering.
    void Load();
    // Closes the window as the player shuts down: the closing steps run without playback.
    void UnloadForShutdown();
    // Lists these mount paths as the drives instead of this machine's mounted volumes;
    // call before Load.
    void setVolumes(const QStringList &volumes) { m_volumes = volumes; }
    // Reads folders and drives through files instead of this machine's file system; call
    // before Load.
    void setFileSystem(openfile::FileSystem files) { m_files = std::move(files); }
    // True while a folder or drive is being read (not while the drive list's roots are
    // asked whether they answer).
    [[nodiscard]] bool isReading() const;
    // False for a drive of the list shown as unavailable: its root did not answer within
    // the bound, or answered that it cannot be read.
    [[nodiscard]] bool isVolumeAvailable(const QString &root) const;

    // The file type list: "MPEG Audio files" ("*.mp3") or "MS-Audio Files" ("*.wma").
    QListWidget *List1 = nullptr;
    // The folder list; its path is the folder the file list shows.
    openfile::FolderList *Dir1 = nullptr;
    // The drive list: the mounted volumes, each shown as its mount path; one whose root does
    // not answer (or cannot be read) is greyed, with the reason as its accessible
    // description.
    QComboBox *Drive1 = nullptr;
    // The file list: the files of Dir1's folder that match the chosen type.
    openfile::FileListBox *File1 = nullptr;
    // "OK": saves the window's settings and closes it.
    QPushButton *Command1 = nullptr;

signals:
    // Emitted once the window has run its closing steps.
    void unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Enter is OK and Escape is the close box, wherever the focus is in the window (a list
    // or a button that uses the key itself comes first).
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void placeFromSettings();

    // The handlers of the controls.
    void Drive1_Change();
    void List1_Click();
    void File1_Click(const QString &fileName);
    void File1_DblClick();
    void Command1_Click();

    // Fills the drive list with m_volumes and asks each root, on its own, whether it
    // answers.
    void showVolumes();
    void markVolume(const QString &root, openfile::RootAnswer answer);
    // The drive list's item for root, or null.
    [[nodiscard]] QStandardItem *volumeItem(const QString &root) const;
    void openFolder(const QString &path);
    // Shows a step's view, or its refusal's notice.
    void showView(const openfile::FolderView &view);
    // Reads the file list's folder again with the current pattern.
    void relistFiles();
    void showNotice(QWidget *near, const QString &text);
    void runClosingSteps(bool startPlayback);

    IOpenFileHost &m_host;
    ISettingsStore &m_settings;
    openfile::CurrentFolders &m_currentFolders;
    openfile::FileSystem m_files;
    // Steps that change the folder (opening, drive, folder), and re-readings of the file
    // list for another type; each only the latest.
    modCommon::LatestRequest *m_navigation = nullptr;
    modCommon::LatestRequest *m_listing = nullptr;
    // The questions whether the drive list's roots answer, one for each.
    QList<modCommon::LatestRequest *> m_rootChecks;
    QStringList m_volumes;
    // The drive whose tree is on show (the drive list shows another one while it is read).
    QString m_shownDrive;
    QString m_pattern = QStringLiteral("*.mp3");
    bool m_closed = false;
    // Where Load placed the window, for OK to write back.
    windowplace::Place m_place;
};
