// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QAbstractItemView;

namespace entryaction {

// Gives every entry of a one-column list a default accessible action under this name
// (a screen reader's "Play"), which runs with the entry's row; Toggle (select) stays as
// the second. The list is presented as Qt presents a list otherwise: a table of one
// column whose rows a screen reader selects.
void SetEntryAction(
    QAbstractItemView &view, const QString &name, std::function<void(int row)> action);

} // namespace entryaction
