// SPDX-License-Identifier: GPL-3.0-or-later
#include "playlist/playlist_store.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Adds the entries one at a time through append, so these tests do not depend on appendMany. The
// store returned is the one passed in.
PlaylistStore &filled(PlaylistStore &store, const QStringList &entries)
{
    for (const QString &entry : entries)
        store.append(entry);
    return store;
}

} // namespace

TEST(PlaylistStore, EntryOutsideTheListIsTheEmptyText)
{
    PlaylistStore store;
    filled(store, { "/m/a.mp3", "/m/b.mp3" });
    // With two entries, -1 and 2 are the nearest indexes outside. The int limits catch a range
    // check whose arithmetic would overflow.
    for (int index : { -1, 2, 3, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
        EXPECT_EQ(store.entry(index), QString()) << index;
    EXPECT_EQ(store.entry(1), "/m/b.mp3");
    EXPECT_FALSE(store.data(store.index(5), Qt::DisplayRole).isValid());
}

TEST(PlaylistStore, AppendKeepsOrderAndDuplicatesAndRemoveMovesTheRestUp)
{
    PlaylistStore store;
    filled(store, { "/m/a.mp3", "/m/b.mp3", "/m/a.mp3", "/m/c.mp3" });
    EXPECT_EQ(store.entries(), QStringList({ "/m/a.mp3", "/m/b.mp3", "/m/a.mp3", "/m/c.mp3" }));

    // Removal goes by position, so the other copy of a.mp3 stays.
    store.removeAt(1);
    EXPECT_EQ(store.entries(), QStringList({ "/m/a.mp3", "/m/a.mp3", "/m/c.mp3" }));
    // After the removal the valid rows are 0 to 2. Both -1 and 3 lie outside and change nothing.
    store.removeAt(-1);
    store.removeAt(3);
    EXPECT_EQ(store.count(), 3);
    EXPECT_EQ(store.rowCount(), 3);
    EXPECT_EQ(store.data(store.index(2), Qt::DisplayRole).toString(), "/m/c.mp3");

    store.clear();
    EXPECT_EQ(store.count(), 0);
    EXPECT_EQ(store.entry(0), QString());
}

TEST(PlaylistStore, AppendManyAddsBehindTheLastEntryWithOneNotification)
{
    PlaylistStore store;
    filled(store, { "/m/a.mp3" });
    int inserted = 0;
    // Connected after the first entry is in, so that one is not counted. Two entries added
    // together give one notification, and the empty list gives none.
    QObject::connect(&store, &QAbstractItemModel::rowsInserted, [&inserted] { ++inserted; });
    store.appendMany({ "/m/b.mp3", "/m/c.mp3" });
    store.appendMany({});
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(store.entries(), QStringList({ "/m/a.mp3", "/m/b.mp3", "/m/c.mp3" }));
}

TEST(PlaylistStore, HoldsOneHundredThousandEntries)
{
    QStringList paths;
    paths.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        paths.append(QStringLiteral("/music/%1.mp3").arg(i));
    PlaylistStore store;
    store.appendMany(paths);
    // The last valid index is 99999. Removing row 0 moves the rest up by one, so index 0 then
    // holds the former second path.
    EXPECT_EQ(store.count(), 100000);
    EXPECT_EQ(store.rowCount(), 100000);
    EXPECT_EQ(store.entry(99999), "/music/99999.mp3");
    EXPECT_EQ(store.entry(100000), QString());
    store.removeAt(0);
    EXPECT_EQ(store.entry(0), "/music/1.mp3");
}
