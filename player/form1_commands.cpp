// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's buttons, command codes, track selection and dropped files.
#include "player/form1.h"

#include "common/numbers.h"
#include "common/path_routines.h"
#include "openfile/form3.h"
#include "player/command_code.h"
#include "player/desktop_companion.h"
#include "playlist/dropped_files.h"
#include "playlist/form4.h"
#include "playlist/playlist_store.h"
#include "playlist/track_selection.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListView>

void Form1::Command1Click()
{
    PlayIt();
}

void Form1::Command2Click()
{
    if (state.Playing)
        StopIt();
}

void Form1::Command3Click()
{
    if (state.Playing)
        PauseIt();
}

void Form1::Command4Click()
{
    if (m_services.desktop)
        m_services.desktop->ToggleAbout();
}

void Form1::Command5Click()
{
    Check2->setChecked(false);
    getonefile2();
}

void Form1::Command6Click()
{
    // Without a tray icon a hidden window could never come back: minimize instead.
    if (m_services.desktop && m_services.desktop->HasTray())
        hide();
    else
        showMinimized();
}

void Form1::Command7Click()
{
    gotrack(trackselection::Previous(state.curtrack, m_form4->store().count()));
}

void Form1::Command8Click()
{
    gotrack(trackselection::Next(
        state.curtrack, m_form4->store().count(), m_form4->shuffleValue() != 0, m_services.random));
}

void Form1::Command9Click()
{
    if (m_form4->isVisible()) {
        m_form4->hide();
    } else {
        // Opened by the user, it takes the focus, on its list.
        m_form4->show();
        m_form4->raise();
        m_form4->activateWindow();
        m_form4->PlNames->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void Form1::doit(std::int16_t code)
{
    switch (static_cast<CommandCode>(code)) {
    case CommandCode::Play:
        Command1Click();
        break;
    case CommandCode::Stop:
        Command2Click();
        break;
    case CommandCode::Pause:
        Command3Click();
        break;
    case CommandCode::Previous:
        Command7Click();
        break;
    case CommandCode::Next:
        Command8Click();
        break;
    case CommandCode::Close:
        close();
        break;
    default:
        break;
    }
}

void Form1::SplitTrack()
{
    const std::optional<trackselection::Split> split
        = trackselection::SplitEntry(m_form4->store().entry(state.curtrack));
    if (!split)
        return;
    Label7->setText(split->folder);
    Label6->setText(split->fileName);
}

void Form1::resettrack()
{
    state.curtrack = 0;
    markPlayingEntry();
    queueNext();
}

void Form1::trmoins()
{
    --state.curtrack;
    markPlayingEntry();
    queueNext();
}

void Form1::gettrack()
{
    m_form4->setLabel2Caption(modCommon::NumberText(std::int64_t { state.curtrack }));
}

void Form1::gotrack(int tr)
{
    state.curtrack = tr;
    SplitTrack();
    PlayIt();
    markPlayingEntry();
}

void Form1::markPlayingEntry()
{
    if (m_form4 != nullptr)
        m_form4->store().setPlayingRow(state.MediaControl ? state.curtrack : -1);
}

void Form1::getonefile2()
{
    if (!m_form3) {
        m_form3 = new Form3(*this, m_services.settings, m_currentFolders);
        m_form3->Load();
    }
    m_form3->show();
    m_form3->raise();
    m_form3->activateWindow();
}

void Form1::playit2()
{
    if (!Check2->isChecked())
        PlayIt();
}

void Form1::setSelection(const QString &folder, const QString &fileName)
{
    Label7->setText(folder);
    Label6->setText(fileName);
    // An entry that does not split would play this selection again.
    queueNext();
}

int Form1::appendFlag() const
{
    return Check2->isChecked() ? 1 : 0;
}

void Form1::setAppendFlag(int value)
{
    Check2->setChecked(value != 0);
}

void Form1::clearPlaylist()
{
    m_form4->store().clear();
}

void Form1::appendToPlaylist(const QString &entry)
{
    m_form4->store().append(entry);
}

void Form1::focusMainWindow()
{
    if (isVisible())
        activateWindow();
}

QString Form1::playingFolder() const
{
    return state.Playing || state.Paused ? modCommon::FolderPart(state.SongPath) : QString();
}

void Form1::focusOpener()
{
    // The playlist window's "+" opens the open-file window in append mode.
    if (Check2->isChecked() && m_form4->isVisible()) {
        m_form4->raise();
        m_form4->activateWindow();
        return;
    }
    focusMainWindow();
}

void Form1::showMainWindow()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void Form1::dropPaths(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Each dropped file in turn becomes the selection, the only entry and the track that
    // plays, and the next one replaces it at once: only the last could ever be heard, so
    // only the last is taken through those steps and opened.
    const QString &path = paths.last();
    Label7->setText(modCommon::FolderPart(path));
    Label6->setText(modCommon::FileNamePart(path));
    m_form4->store().clear();
    m_form4->store().append(Label7->text() + Label6->text());
    state.curtrack = 0;
    PlayIt();
    markPlayingEntry();
}

void Form1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!DroppedLocalPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent *event)
{
    const QStringList paths = DroppedLocalPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    dropPaths(paths);
}
