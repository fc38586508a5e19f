// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessible>
#include <functional>

class QWidget;

// What a screen reader is told of a widget beyond what Qt gives it.
namespace accessibleroles {

// The role a window reports: Qt gives a plain top-level widget the role of a client
// area ("filler"); a main window is a frame (QAccessible::Window), a window that asks
// something of the user a dialog.
void SetWindowRole(QWidget &window, QAccessible::Role role);

// Gives a widget one accessible action, the default one, under this name: a screen
// reader's doAction runs it.
void SetDefaultAction(QWidget &widget, const QString &name, std::function<void()> action);

} // namespace accessibleroles
