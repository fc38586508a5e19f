// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/playlist_store.h"

#include "common/native_path.h"

#include <QFont>
#include <utility>

QString PlaylistStore::entry(int index) const
{
    if (index < 0 || index >= count())
        return {};
    return m_entries.at(index);
}

void PlaylistStore::append(const QString &path)
{
    beginInsertRows({}, count(), count());
    m_entries.append(path);
    endInsertRows();
}

void PlaylistStore::appendMany(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    beginInsertRows({}, count(), count() + static_cast<int>(paths.size()) - 1);
    m_entries.append(paths);
    endInsertRows();
}

void PlaylistStore::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows({}, index, index);
    m_entries.removeAt(index);
    endRemoveRows();
}

void PlaylistStore::clear()
{
    if (m_entries.isEmpty())
        return;
    beginResetModel();
    m_entries.clear();
    endResetModel();
}

int PlaylistStore::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

void PlaylistStore::setPlayingRow(int row)
{
    if (row == m_playingRow)
        return;
    const int before = std::exchange(m_playingRow, row);
    rowChanged(before);
    rowChanged(row);
}

void PlaylistStore::rowChanged(int row)
{
    if (row < 0 || row >= count())
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, { Qt::FontRole, Qt::AccessibleDescriptionRole });
}

QVariant PlaylistStore::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const bool playing = index.row() == m_playingRow;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return modCommon::DisplayedPath(m_entries.at(index.row()));
    case Qt::FontRole:
        if (playing) {
            // Only the weight is set: the view's own font gives the rest.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::AccessibleDescriptionRole:
        return playing ? QStringLiteral("Playing") : QString();
    default:
        return {};
    }
}
