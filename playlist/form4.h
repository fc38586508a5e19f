// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/window_place.h"
#include "playlist/file_list.h"

#include <QWidget>
#include <cstdint>

namespace modCommon {
class LatestRequest;
} // namespace modCommon

class IFolderPicker;
class IPlaylistHost;
class ISettingsStore;
class PlaylistStore;
class QLabel;
class QListView;
class QMouseEvent;
class QPushButton;

// The playlist window "Playlist": shows the playlist store and lets the user fill and trim
// it. Created hidden by the main window, which owns it; Load() places it from the
// settings, Unload() saves its place and the shuffle switch.
class Form4 final : public QWidget
{
    Q_OBJECT
public:
    Form4(IPlaylistHost &host, ISettingsStore &settings, IFolderPicker &picker,
        QWidget *parent = nullptr);
    ~Form4() override;

    // Places the window at "left4" / "top4" (twips), or just below the main window when
    // nothing is stored. Runs once; later calls do nothing.
    void Load();
    // Writes "left4", "top4", "shuffle", then gives the focus to the main window. Runs
    // only while loaded.
    void Unload();
    [[nodiscard]] bool isLoaded() const { return m_loaded; }

    // The playlist (PlNames' entries).
    [[nodiscard]] PlaylistStore &store();
    // The list row the user last clicked, -1 when none.
    [[nodiscard]] int selectedIndex() const;
    void setSelectedIndex(int index);

    // The shuffle switch Check1: 0 up, 1 down (2 greyed, shown down); nonzero is on.
    [[nodiscard]] std::int16_t shuffleValue() const;
    void setShuffleValue(std::int16_t value);

    // The hidden current-index label Label2.
    [[nodiscard]] QString label2Caption() const;
    void setLabel2Caption(const QString &text);

    // Commands, also run by the buttons. Add folder returns at once: the playlist changes
    // once the picker has answered and the folder has been read.
    void Command1Click(); // add folder
    void Command2Click(); // clear
    void Command3Click(); // remove the selected entry
    void Command4Click(); // add file
    // True from the picker's answer until the chosen folder has been read (or dropped).
    [[nodiscard]] bool isReadingFolder() const;
    void PlNamesDblClick();
    // Appends each local path (folders too) in order; plays nothing.
    void dropPaths(const QStringList &paths);

    QListView *PlNames = nullptr;
    QPushButton *Check1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QLabel *Label2 = nullptr;
    // The hidden file list that the add-folder command reads ("*.mp3").
    FileList File1;

protected:
    // Drops on PlNames' viewport.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Enter plays the selected entry (as a double-click does), Delete removes it (as the
    // remove button does); a focused button takes Enter first.
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void connectSignals();
    // Handles a mouse button event of the list that lands below its entries; false for
    // one that lands on an entry, which the list handles itself.
    bool belowTheEntries(QMouseEvent *event);
    // The steps of add folder after the picker answered, and after the folder was read.
    void folderChosen(quint64 asked, const QString &folder);
    void folderListed(const FileList &listed, const QStringList &entries);

    IPlaylistHost &m_host;
    ISettingsStore &m_settings;
    IFolderPicker &m_picker;
    PlaylistStore *m_store = nullptr;
    // Reads the chosen folder away from the window thread.
    modCommon::LatestRequest *m_listing = nullptr;
    // True while the folder picker is open.
    bool m_picking = false;
    // Counts shutdowns: a picker's answer counts only when none came between.
    quint64 m_addFolderTicket = 0;
    std::int16_t m_shuffle = 0;
    bool m_loaded = false;
    // Where Load placed the window, for Unload to write back.
    windowplace::Place m_place;
};
