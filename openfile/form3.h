// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/window_place.h"

#include <QStringList>
#include <QWidget>

class IOpenFileHost;
class ISettingsStore;
class QComboBox;
class QListWidget;
class QPushButton;

namespace openfile {
class FileListBox;
class FolderList;
} // namespace openfile

// The open-file window "Open a file..": drive, folder, file-type and file lists. It exists
// only while open: the main window creates it on each opening and it deletes itself when
// it closes (after the closing steps). Modeless.
class Form3 final : public QWidget
{
    Q_OBJECT
public:
    Form3(IOpenFileHost &host, ISettingsStore &settings, QWidget *parent = nullptr);
    ~Form3() override;

    // The loading steps: place from "left3"/"top3", folder from "lastpath", drive from
    // "lastdrive" (each falling back when it no longer exists or cannot be read).
    void Load();
    // Closes the window as the player shuts down: the closing steps run without playback.
    void UnloadForShutdown();
    // Lists these mount paths as the drives instead of this machine's mounted volumes;
    // call before Load.
    void setVolumes(const QStringList &volumes) { m_volumes = volumes; }

    // The file type list: "MPEG Audio files" ("*.mp3") or "MS-Audio Files" ("*.wma").
    QListWidget *List1 = nullptr;
    // The folder list; its path is the folder the file list shows.
    openfile::FolderList *Dir1 = nullptr;
    // The drive list: the mounted volumes, each shown as its mount path.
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
    void Dir1_Change();
    void List1_Click();
    void File1_Click(const QString &fileName);
    void File1_DblClick();
    void Command1_Click();

    // Makes path the folder list's current folder, then lets the file list follow.
    void setDir1Path(const QString &path);
    // Sets the drive list's drive; a drive other than the one shown runs its change handler.
    void setDrive1Drive(const QString &drive);
    void openFolder(const QString &path);
    void showNotice(QWidget *near, const QString &text);
    void runClosingSteps(bool startPlayback);

    IOpenFileHost &m_host;
    ISettingsStore &m_settings;
    QStringList m_volumes;
    QString m_shownDrive;
    bool m_closed = false;
    // Where Load placed the window, for OK to write back.
    windowplace::Place m_place;
};
