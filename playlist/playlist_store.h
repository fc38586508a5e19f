// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The playlist: full paths in the order they were added, duplicates allowed, counted
// from 0. Reading an index outside the list gives the empty text. It is also the model
// that the playlist window's list shows, so a change costs the view one notification:
// each entry shows, and is read out as, its full path, which is also its tooltip (bytes
// of a name that are no UTF-8 shown as U+FFFD; the entry itself keeps them).
class PlaylistStore final : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int count() const { return static_cast<int>(m_entries.size()); }
    // The entry at index, or the empty text for any index outside the list.
    [[nodiscard]] QString entry(int index) const;
    // Adds one entry after the last one.
    void append(const QString &path);
    // Adds entries after the last one, in order, with one notification.
    void appendMany(const QStringList &paths);
    // Removes entry index; the entries behind it move up. Outside the list: nothing.
    void removeAt(int index);
    void clear();
    [[nodiscard]] const QStringList &entries() const { return m_entries; }
    // Marks the row of the entry that plays (drawn bold, described as "Playing"), -1 for
    // none. The mark is a row number: it stays where it is when entries move.
    void setPlayingRow(int row);
    [[nodiscard]] int playingRow() const { return m_playingRow; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(
        const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void rowChanged(int row);

    QStringList m_entries;
    int m_playingRow = -1;
};
