// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QObject>
#include <QSystemTrayIcon>
#include <cstdint>

class IPlayerCommands;
class QAction;
class QMenu;

// The tray window: never shown, it owns the tray icon (tooltip "Zelo") and its popup
// menu, and turns the icon's notifications into the main window's commands.
//
// Notifications arrive as mouse message numbers: 515 (a left double-click) shows the
// main window, 516 (the right button) pops up the menu at the pointer, anything else is
// ignored. On a StatusNotifierItem tray the host shows the exported menu itself and
// sends its primary activation instead of a double-click, so that activation counts as
// 515; on an XEmbed tray a single click (Trigger) does nothing.
class frmIcon final : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDoubleClick = 515;
    static constexpr int kRightButtonDown = 516;

    explicit frmIcon(IPlayerCommands &commands, QObject *parent = nullptr);
    ~frmIcon() override;

    // Adds the icon, when the desktop has a tray. Later calls do nothing.
    void Load();
    // Removes the icon.
    void Unload();
    // True while the icon is shown.
    [[nodiscard]] bool hasIcon() const;

    // Handles a notification of the icon, given as its mouse message number.
    void MouseMove(int m);
    // A menu item was chosen: sends its command code (0 for an unknown index).
    void mnuClick(std::int16_t Index);
    // The command code of a menu item's index; 0 outside the table.
    [[nodiscard]] static std::int16_t MenuCode(std::int16_t Index);

    // A tray activation as a message number (0: none). statusNotifier: the icon lives in
    // a StatusNotifierItem tray rather than an XEmbed one.
    [[nodiscard]] static int MessageFor(
        QSystemTrayIcon::ActivationReason reason, bool statusNotifier);

    QMenu *mnuPopup = nullptr;
    // The menu items by index: 2, 3, 4, 7, 8 and 12.
    QMap<std::int16_t, QAction *> mnu;
    QSystemTrayIcon *icon = nullptr;

private:
    void buildMenu();

    IPlayerCommands &m_commands;
    bool m_statusNotifier = false;
};
