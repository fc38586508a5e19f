// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QString>

class ISettingsStore;
class QWidget;

// Window positions are stored in twips (15 to a logical pixel) as number texts.
namespace windowplace {

// The frame's top-left corner from the leading numbers of two stored texts.
[[nodiscard]] QPoint FromTwips(const QString &left, const QString &top);

// Places a window from two settings keys (default " 1500" twips each), left read first.
void Restore(
    QWidget &window, ISettingsStore &settings, const QString &leftKey, const QString &topKey);

// Writes a window's frame position under two keys, left first.
void Save(
    const QWidget &window, ISettingsStore &settings, const QString &leftKey, const QString &topKey);

} // namespace windowplace
