// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "openfile/drive_list.h"
#include "openfile/form3.h"
#include "openfile/openfile_host.h"
#include "platform/media_graph.h"
#include "platform/seek_bar.h"
#include "platform/window_place.h"
#include "player/loaded_track.h"
#include "player/player_commands.h"
#include "player/player_state.h"
#include "player/player_view.h"
#include "playlist/playlist_host.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <optional>

class Form4;
class IDesktopCompanion;
class IFolderPicker;
class IGraphFactory;
class IMessageBox;
class IRandomSource;
class ISettingsStore;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

// Point size of the main window's labels.
inline constexpr double kLabelPointSize = 8.25;
// How long the engine may take to open a file before the player gives up on it.
inline constexpr int kOpenTimeoutMs = 5000;
// Clock ticks (seconds) a playing track's position may stand still before the player
// gives up on it: the sound server no longer takes the sound.
inline constexpr int kFrozenPositionTicks = 5;

// What the main window is built from; every piece outlives it.
struct Form1Services
{
    ISettingsStore &settings;
    IGraphFactory &graphs;
    IRandomSource &random;
    IMessageBox &messages;
    IFolderPicker &folders;
    // Null where the player runs without tray, About window and output volume.
    IDesktopCompanion *desktop = nullptr;
};

// The main window "Zelo": the player. It holds the player state, owns the graph of the
// moment and the playlist window, and offers the operations the other windows call. The
// desktop side reads it and drives it through IPlayerView and IPlayerCommands; the graph
// reports to it (IMediaEvents) when the file has opened or failed.
class Form1 final : public QWidget,
                    public IPlaylistHost,
                    public IOpenFileHost,
                    public IPlayerView,
                    public IPlayerCommands,
                    private IMediaEvents
{
    Q_OBJECT
public:
    explicit Form1(const Form1Services &services, QWidget *parent = nullptr);
    // Termination: stops playback once more.
    ~Form1() override;

    // Start-up: tray, settings, the command line (one quoted path or empty), then shown.
    void Load(const QString &commandLine);
    // Plays the path of a command line (one path between double quotes) as the start-up
    // does: the selection labels and PlayIt, the playlist untouched. Empty: nothing.
    void playCommandLine(const QString &commandLine);
    // Files handed to the running player (a second start, a remote control), absolute
    // paths: none shows the window at its place; one plays as a command line does;
    // several are appended to the playlist and the first of them plays.
    void openFiles(const QStringList &paths) override;
    // Shutdown: stops playback, unloads the other windows, writes the settings. Runs once.
    void Unload();

    // Playing a track.
    void PlayIt() override;
    void StopIt();
    void PauseIt();
    void SetRate(double n);
    void PlayFrom(std::int32_t SPos) override;
    void CleanUP();
    // Reads the bitrate, sampling rate, channel mode and tag of SongPath.
    void GetMP3Info();

    // Track selection.
    void SplitTrack() override;
    void resettrack() override;
    void trmoins() override;
    void gettrack() override;
    void gotrack(int tr) override;

    // The open-file window.
    void getonefile2() override;
    void playit2() override;

    // Runs a command code (CommandCode); any other number does nothing.
    void doit(std::int16_t code) override;

    // Button handlers.
    void Command1Click();
    void Command2Click();
    void Command3Click();
    void Command4Click();
    void Command5Click();
    void Command6Click();
    void Command7Click();
    void Command8Click();
    void Command9Click();

    // Timed work and the clock's controls; the timers call these.
    void Timer3Tick();
    void Timer4Tick();
    // The engine did not open the file in time: the track fails as unplayable.
    void OpenTimedOut();
    void Label3Click();
    void HScroll1Scroll(int value);
    // A change of the seek bar's value by the user other than a drag.
    void HScroll1Change(int value);
    // What a screen reader hears of the playback state: the time label's name, the Pause
    // button's pressed state.
    void showPlaybackState();
    void nameTimeLabel();
    void VScroll1Change(int value);

    // Files dropped on the window: each replaces the playlist and plays; the last stays.
    // Only the last is opened, since the others would be replaced before being heard.
    void dropPaths(const QStringList &paths);

    // Shows the window at its place (tray activation, remote control).
    void showMainWindow() override;

    // IOpenFileHost and IPlaylistHost.
    void setSelection(const QString &folder, const QString &fileName) override;
    [[nodiscard]] int appendFlag() const override;
    void setAppendFlag(int value) override;
    void clearPlaylist() override;
    void appendToPlaylist(const QString &entry) override;
    void focusMainWindow() override;
    void focusOpener() override;
    [[nodiscard]] QRect mainWindowFrame() const override { return frameGeometry(); }
    [[nodiscard]] QString playingFolder() const override;

    // IPlayerView and IPlayerCommands, for the desktop side.
    [[nodiscard]] const PlayerState &playerState() const override { return state; }
    [[nodiscard]] int volumeBar() const override;
    void setVolumeBar(int value) override;
    void watch(IPlayerWatcher &watcher) override;

    [[nodiscard]] Form4 &form4() { return *m_form4; }
    [[nodiscard]] Form3 *form3() const { return m_form3; }
    [[nodiscard]] bool isShutDown() const override { return m_unloaded; }
    [[nodiscard]] const LoadedTrack &loadedTrack() const override { return m_loaded; }

    PlayerState state;

    QLabel *Label8 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label3 = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command7 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *Command9 = nullptr;
    SeekBar *HScroll1 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command6 = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QScrollBar *check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QLabel *Label1 = nullptr;
    QTimer *Timer3 = nullptr;
    QTimer *Timer4 = nullptr;

signals:
    // Playing or Paused changed.
    void playbackChanged();
    // A new track started (SongPath, title and tag are those of the new track).
    void trackChanged();
    // The track's length became known only after it started (SongLen changed).
    void durationChanged();
    // PlayFrom moved the playing position to this many seconds.
    void seeked(double seconds);
    // The shutdown has run; the application ends.
    void shutDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildControls();
    void connectControls();
    // IMediaEvents, from the graph of the moment.
    void Rendered(double duration) override;
    void DurationChanged(double duration) override;
    void Failed(const QString &reason) override;
    void NextStarted(double duration) override;

    void connectKeys();
    // Moves the playing position by this many seconds (negative: back) through PlayFrom.
    void seekBy(int seconds);
    void failPlayback(const QString &reason);
    // Asks the output device for its volume; the answer sets the bar without sending a
    // volume, unless the bar moved or a newer question went out meanwhile.
    void readDeviceVolume();
    // Makes title the marquee's title (from its start) and the marquee's accessible name.
    void setTitle(const QString &title);
    void endOpenWait();
    void setSongLength(double seconds);
    void advanceAtEnd();
    // True once a playing track's position has read the same on kFrozenPositionTicks
    // ticks in a row after position.
    bool positionFrozen(double position);
    // Marks the playlist row of curtrack as playing while a track is loaded.
    void markPlayingEntry();
    // One try of the advance: the next entry, or the stop after the last.
    void advanceStep();
    // Chooses the entry the advance would take now and queues its file in the graph, so
    // that it follows without a gap; run whenever that choice may have changed.
    void queueNext();
    // The labels, title, tag and times of the track taken last (SongPath, SongName), for
    // PlayIt and for a queued track once it is heard.
    void showTakenTrack();

    Form1Services m_services;
    Form4 *m_form4 = nullptr;
    QPointer<Form3> m_form3;
    // Each volume's current folder in the open-file window, for this run.
    openfile::CurrentFolders m_currentFolders;
    bool m_unloaded = false;
    LoadedTrack m_loaded;
    // The "Use Alternate Volume Control" value, kept when there is no About window.
    std::int16_t m_alternateVolume = 0;
    // Where Load placed the window, for Unload to write back.
    windowplace::Place m_place;
    // The time mode of the time label's text, which changes at the clock's tick.
    int m_shownTimeMode = 0;
    // Counts the volume bar's moves and the questions for the device's volume: an answer
    // counts only while nothing happened since its question.
    std::uint64_t m_volumeEvents = 0;
    // True while the bar is set from the device, which sends no volume.
    bool m_volumeFromDevice = false;
    // True between a double click on the time label and the release that ends it.
    bool m_label3DoubleClicked = false;
    // Entries the end-of-track advance has tried so far, -1 when no advance waits for
    // the engine. A failure of the track it started tries the next one.
    int m_advanceTries = -1;
    // From RenderFile until the engine reports the file opened or failed.
    bool m_awaitingOpen = false;
    // Bounds that wait (object name "openTimer").
    QTimer *m_openTimer = nullptr;
    // Set while the advance calls PlayIt, so that PlayIt keeps the advance going.
    bool m_playingForAdvance = false;
    // The position the clock read last, and on how many ticks since then it read the same.
    double m_clockPosition = -1.0;
    int m_stillTicks = 0;
    // The entry queued in the graph to follow the current track.
    struct QueuedTrack
    {
        int index = 0;
        QString path;
        // Chosen by a draw, which is made when the track is heard.
        bool drawn = false;
    };
    std::optional<QueuedTrack> m_queued;
};
