// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/form4.h"

#include "common/latest_request.h"
#include "common/numbers.h"
#include "common/path_routines.h"
#include "common/version.h"
#include "platform/accessible_roles.h"
#include "platform/entry_action_list.h"
#include "platform/folder_picker.h"
#include "platform/literal_text.h"
#include "platform/picture_button.h"
#include "platform/settings_store.h"
#include "platform/twips.h"
#include "platform/window_place.h"
#include "playlist/browse_folder.h"
#include "playlist/dropped_files.h"
#include "playlist/logging.h"
#include "playlist/playlist_host.h"
#include "playlist/playlist_store.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

namespace {

using twips::Rect;

QPalette coloured(
    QPalette palette, QPalette::ColorRole background, QPalette::ColorRole text, QColor textColour)
{
    palette.setColor(background, Qt::black);
    palette.setColor(text, textColour);
    return palette;
}

} // namespace

Form4::Form4(IPlaylistHost &host, ISettingsStore &settings, IFolderPicker &picker, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_host(host)
    , m_settings(settings)
    , m_picker(picker)
    , m_store(new PlaylistStore(this))
    , m_listing(new modCommon::LatestRequest(this))
{
    setObjectName(QStringLiteral("Form4"));
    m_listing->setObjectName(QStringLiteral("FolderReading"));
    accessibleroles::SetWindowRole(*this, QAccessible::Window);
    setWindowTitle(QStringLiteral("Playlist"));
    setFixedSize(Rect(0, 0, 4935, 960).size());
    setAutoFillBackground(true);
    setPalette(coloured(palette(), QPalette::Window, QPalette::WindowText, Qt::white));
    File1.setPattern(QStringLiteral("*.mp3"));
    createControls();
    connectSignals();
}

Form4::~Form4() = default;

void Form4::createControls()
{
    PlNames = new QListView(this);
    // A screen reader plays an entry as a double click does. (Before anything that tells
    // assistive technology about the list, which would make Qt's own presentation of it.)
    entryaction::SetEntryAction(*PlNames, QStringLiteral("Play"), [this](int row) {
        setSelectedIndex(row);
        PlNamesDblClick();
    });
    PlNames->setObjectName(QStringLiteral("PlNames"));
    PlNames->setAccessibleName(QStringLiteral("Playlist"));
    PlNames->setGeometry(Rect(0, 0, 4935, 735));
    PlNames->setModel(m_store);
    PlNames->setUniformItemSizes(true);
    PlNames->setSelectionMode(QAbstractItemView::SingleSelection);
    PlNames->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PlNames->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Long paths lose their middle, so the file name at the end stays in sight; the whole
    // path is the entry's tooltip, shown as it stands.
    PlNames->setTextElideMode(Qt::ElideMiddle);
    PlNames->setItemDelegate(new LiteralToolTipDelegate(PlNames));
    PlNames->setPalette(
        coloured(PlNames->palette(), QPalette::Base, QPalette::Text, QColor(0x00, 0xC0, 0x00)));
    PlNames->setFont(twips::SansFont(6.75));
    PlNames->setAcceptDrops(true);
    PlNames->viewport()->setAcceptDrops(true);
    PlNames->viewport()->installEventFilter(this);

    // The bottom row of picture buttons, each 375 x 255 twips.
    const auto button
        = [this](Picture picture, const char *name, const char *accessible, int left) {
              QPushButton *made = MakePictureButton(
                  picture, QString::fromLatin1(name), QString::fromLatin1(accessible), this);
              made->setGeometry(Rect(left, 720, 375, 255));
              return made;
          };
    Check1 = button(Picture::Shuffle, "Check1", "Shuffle", 0);
    Check1->setCheckable(true);

    // Where a web address stood: the program's name and version.
    Label1 = new QLabel(QString::fromLatin1(zelo::kNameAndVersion), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    Label1->setPalette(coloured(
        Label1->palette(), QPalette::Window, QPalette::WindowText, QColor(0x00, 0xC0, 0xC0)));
    Label1->setGeometry(Rect(360, 720, 3135, 255));

    Command2 = button(Picture::Clear, "Command2", "Clear", 3480);
    Command1 = button(Picture::AddFolder, "Command1", "Add folder", 3840);
    Command3 = button(Picture::Remove, "Command3", "Remove", 4200);
    Command4 = button(Picture::AddFile, "Command4", "Add file", 4560);

    // Holds the current index for the remove command; lies below the client area.
    Label2 = new QLabel(QStringLiteral("Label2"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setGeometry(Rect(1320, 1440, 1455, 255));
    Label2->hide();
}

void Form4::connectSignals()
{
    connect(Command1, &QPushButton::clicked, this, &Form4::Command1Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::Command2Click);
    connect(Command3, &QPushButton::clicked, this, &Form4::Command3Click);
    connect(Command4, &QPushButton::clicked, this, &Form4::Command4Click);
    connect(PlNames, &QListView::doubleClicked, this, &Form4::PlNamesDblClick);
    // The switch's value follows its checked state however that changes: a click, the
    // keyboard, an accessible "Toggle" or setShuffleValue.
    connect(
        Check1, &QPushButton::toggled, this, [this](bool checked) { m_shuffle = checked ? 1 : 0; });
    // Any other change of the playlist while a folder is read (a clear, a drop, a file
    // added, a new add-folder) means that folder is no longer wanted.
    connect(
        m_store, &QAbstractItemModel::rowsInserted, m_listing, &modCommon::LatestRequest::cancel);
    connect(
        m_store, &QAbstractItemModel::rowsRemoved, m_listing, &modCommon::LatestRequest::cancel);
    connect(m_store, &QAbstractItemModel::modelReset, m_listing, &modCommon::LatestRequest::cancel);
    // A folder that takes long to read: the pointer over the window says so.
    connect(m_listing, &modCommon::LatestRequest::busyChanged, this, [this](bool busy) {
        if (busy)
            setCursor(Qt::BusyCursor);
        else
            unsetCursor();
    });
}

void Form4::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    // With nothing stored the window opens just below the main window, leaving it free.
    const auto belowMain = [this](const QSize &frame) {
        return windowplace::Beside(m_host.mainWindowFrame(), frame, windowplace::Side::Below,
            windowplace::OtherFrames(*this));
    };
    m_place = windowplace::Restore(
        *this, m_settings, QStringLiteral("left4"), QStringLiteral("top4"), belowMain);
}

void Form4::showEvent(QShowEvent *event)
{
    // The main window is on screen by now, with the frame a window manager gave it.
    windowplace::Settle(*this, m_place);
    QWidget::showEvent(event);
}

void Form4::Unload()
{
    if (!m_loaded)
        return;
    // A folder being picked or read plays nothing after the shutdown.
    ++m_addFolderTicket;
    m_picking = false;
    m_listing->cancel();
    windowplace::Save(*this, m_place, m_settings, QStringLiteral("left4"), QStringLiteral("top4"));
    m_settings.SaveSetting(
        QStringLiteral("shuffle"), modCommon::NumberText(std::int64_t { m_shuffle }));
    m_loaded = false;
    hide();
    m_host.focusMainWindow();
}

PlaylistStore &Form4::store()
{
    return *m_store;
}

int Form4::selectedIndex() const
{
    const QModelIndexList rows = PlNames->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void Form4::setSelectedIndex(int index)
{
    QItemSelectionModel *selection = PlNames->selectionModel();
    if (index < 0 || index >= m_store->count()) {
        selection->clear();
        return;
    }
    selection->setCurrentIndex(m_store->index(index), QItemSelectionModel::ClearAndSelect);
}

std::int16_t Form4::shuffleValue() const
{
    return m_shuffle;
}

void Form4::setShuffleValue(std::int16_t value)
{
    // Reaching the switch loads the window first, which places it.
    Load();
    Check1->setChecked(value != 0);
    // After the switch: a greyed value (2) is shown down but kept as it is.
    m_shuffle = value;
}

QString Form4::label2Caption() const
{
    return Label2->text();
}

void Form4::setLabel2Caption(const QString &text)
{
    Label2->setText(text);
}

void Form4::Command1Click()
{
    // The picker is modal to this window, so it is open at most once.
    if (m_picking)
        return;
    m_picking = true;
    const quint64 asked = m_addFolderTicket;
    // It starts in the folder added last, else in the playing track's.
    m_picker.SetStartFolder(File1.path().isEmpty() ? m_host.playingFolder() : File1.path());
    BrowseFolder(m_picker, this, QStringLiteral("Select Directory"),
        [window = QPointer<Form4>(this), asked](const QString &folder) {
            if (window)
                window->folderChosen(asked, folder);
        });
}

bool Form4::isReadingFolder() const
{
    return m_listing->pending();
}

void Form4::folderChosen(quint64 asked, const QString &folder)
{
    m_picking = false;
    // Cancelling keeps the playlist and whatever plays; an answer after the shutdown
    // counts for nothing.
    if (asked != m_addFolderTicket || folder.isEmpty())
        return;
    m_store->clear();
    // The folder is read on a thread of its own; the result comes back unless the
    // playlist changed meanwhile (which drops it) or the window goes away.
    m_listing->start([folder, listed = File1, this]() mutable {
        listed.setPath(folder);
        QStringList entries;
        entries.reserve(listed.count());
        for (const QString &name : listed.names())
            entries.append(modCommon::JoinPath(listed.path(), name));
        return modCommon::LatestRequest::Apply(
            [this, listed = std::move(listed), entries = std::move(entries)] {
                folderListed(listed, entries);
            });
    });
}

void Form4::folderListed(const FileList &listed, const QStringList &entries)
{
    File1 = listed;
    if (entries.isEmpty())
        qCDebug(lcPlaylist, "The folder %s holds no file to add", qUtf8Printable(File1.path()));
    m_store->appendMany(entries);
    m_host.resettrack();
    m_host.SplitTrack();
    m_host.PlayIt();
}

void Form4::Command2Click()
{
    // Clearing also stops a folder that is being read from filling the list.
    m_listing->cancel();
    m_store->clear();
}

void Form4::Command3Click()
{
    const int selected = selectedIndex();
    if (m_store->count() == 0 || selected < 0 || selected >= m_store->count())
        return;
    m_host.gettrack();
    // Read back at the width the current index has, so that no index above 32767 is cut.
    const int current = modCommon::ToInt32(modCommon::LeadingNumber(label2Caption()));
    // The entries behind the removed one move up, the current one among them.
    if (selected < current)
        m_host.trmoins();
    m_store->removeAt(selected);
    // The entry that moved into the removed one's place is selected (the new last one
    // after the last), so that Delete can go on from there; the focus stays on the list.
    setSelectedIndex(std::min(selected, m_store->count() - 1));
}

void Form4::Command4Click()
{
    m_host.setAppendFlag(1);
    m_host.getonefile2();
}

void Form4::PlNamesDblClick()
{
    m_host.gotrack(selectedIndex());
}

void Form4::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // A double-click always lands on an entry; without a selection Enter plays nothing.
        if (selectedIndex() >= 0)
            PlNamesDblClick();
        return;
    case Qt::Key_Delete:
        event->accept();
        Command3Click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void Form4::dropPaths(const QStringList &paths)
{
    m_store->appendMany(paths);
}

bool Form4::belowTheEntries(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton
        || PlNames->indexAt(event->position().toPoint()).isValid())
        return false;
    // Where there is no entry, a click keeps the selection that Remove works on, and a
    // double click plays the last selection again.
    if (event->type() == QEvent::MouseButtonPress)
        PlNames->setFocus(Qt::MouseFocusReason);
    if (event->type() == QEvent::MouseButtonDblClick)
        m_host.gotrack(-1);
    return true;
}

bool Form4::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != PlNames->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return belowTheEntries(static_cast<QMouseEvent *>(event));
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (DroppedLocalPaths(drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = DroppedLocalPaths(drop->mimeData());
        if (paths.isEmpty()) {
            drop->ignore();
        } else {
            dropPaths(paths);
            drop->acceptProposedAction();
        }
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}
