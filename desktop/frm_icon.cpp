// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/frm_icon.h"

#include "desktop/logging.h"
#include "platform/picture_button.h"
#include "platform/remote_tray.h"
#include "player/command_code.h"
#include "player/player_commands.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <array>

namespace {

// Puts the player in the system tray and turns clicks and menu choices into calls on
// IPlayerCommands. One table supplies the captions, the object names and the command codes. An
// activation goes through MessageFor() to a message number and on to MouseMove(), while a chosen
// menu item goes through mnuClick() and MenuCode() to doit(). The menu exists from construction
// on, whereas the icon comes and goes with Load() and Unload().
struct MenuItem
{
    std::int16_t index;
    const char *caption;
    CommandCode code;
};

constexpr std::array<MenuItem, 6> kMenu { {
    { 2, "&Play", CommandCode::Play },
    { 3, "&Stop", CommandCode::Stop },
    { 4, "P&ause", CommandCode::Pause },
    { 7, "&Prev", CommandCode::Previous },
    { 8, "&Next", CommandCode::Next },
    { 12, "&Close", CommandCode::Close },
} };

} // namespace

frmIcon::frmIcon(IPlayerCommands &commands, QObject *parent)
    : QObject(parent)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("frmIcon"));
    buildMenu();
}

// The menu has no parent widget and the tray icon does not own it, so it is deleted by hand, after
// the icon is hidden.
frmIcon::~frmIcon()
{
    Unload();
    delete mnuPopup;
}

void frmIcon::buildMenu()
{
    mnuPopup = new QMenu(QStringLiteral("Popup Menu"));
    mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    for (const MenuItem &item : kMenu) {
        QAction *action = mnuPopup->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QStringLiteral("mnu%1").arg(item.index));
        // The lambda needs its own copy of the index, since it runs long after the loop has ended.
        const std::int16_t index = item.index;
        connect(action, &QAction::triggered, this, [this, index] { mnuClick(index); });
        mnu.insert(item.index, action);
    }
}

void frmIcon::Load()
{
    if (icon != nullptr)
        return;
    // The icon stays null here, so a later Load() looks for a tray again.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qCWarning(lcDesktop,
            "No system tray: the player shows no tray icon and keeps a "
            "taskbar entry instead");
        return;
    }
    // Must be known before the icon is set up: it decides who shows the menu and how MessageFor()
    // reads each activation.
    m_statusNotifier = StatusNotifierHostPresent();
    icon = new QSystemTrayIcon(ApplicationIcon(), this);
    icon->setToolTip(QStringLiteral("Zelo"));
    // A StatusNotifierItem host shows the exported menu itself; elsewhere the right
    // button comes in as 516 and the menu pops up from MouseMove.
    if (m_statusNotifier)
        icon->setContextMenu(mnuPopup);
    connect(
        icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (const int m = MessageFor(reason, m_statusNotifier); m != 0)
                MouseMove(m);
        });
    icon->show();
}

void frmIcon::Unload()
{
    if (icon == nullptr)
        return;
    // The icon may be in the middle of delivering the menu choice that brought us here.
    icon->hide();
    icon->deleteLater();
    // Cleared at once, though the object lives until the event loop deletes it, so that Load() can
    // make a new icon.
    icon = nullptr;
}

bool frmIcon::hasIcon() const
{
    return icon != nullptr && icon->isVisible();
}

// Trigger and Context swap roles between the two trays: Trigger gives 515 on a StatusNotifierItem
// tray and 0 elsewhere, Context gives 0 there and 516 elsewhere.
int frmIcon::MessageFor(QSystemTrayIcon::ActivationReason reason, bool statusNotifier)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return kDoubleClick;
    case QSystemTrayIcon::Trigger:
        return statusNotifier ? kDoubleClick : 0;
    case QSystemTrayIcon::Context:
        return statusNotifier ? 0 : kRightButtonDown;
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
    return 0;
}

void frmIcon::MouseMove(int m)
{
    if (m == kDoubleClick)
        m_commands.showMainWindow();
    else if (m == kRightButtonDown)
        mnuPopup->popup(QCursor::pos());
}

// Searches by index, not by place in the table, because the indexes have gaps: 12 finds Close, 5
// finds nothing.
std::int16_t frmIcon::MenuCode(std::int16_t Index)
{
    for (const MenuItem &item : kMenu) {
        if (item.index == Index)
            return CodeNumber(item.code);
    }
    return 0;
}

void frmIcon::mnuClick(std::int16_t Index)
{
    m_commands.doit(MenuCode(Index));
}
