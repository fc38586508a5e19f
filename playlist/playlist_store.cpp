// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/playlist_store.h"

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

QVariant PlaylistStore::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= count())
        return {};
    return m_entries.at(index.row());
}
