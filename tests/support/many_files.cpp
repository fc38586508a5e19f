// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/many_files.h"

#include <QDir>
#include <QFile>
#include <unistd.h>

namespace manyfiles {

// Builds a large folder cheaply by hard-linking track names to a few empty source files, then adds
// names a track listing should leave out. A failing step returns an empty list and leaves what was
// already made in place.
QStringList MakeTracks(const QString &folder, int count)
{
    // ext4 allows 65,000 links to one file: a new source every 50,000 tracks.
    constexpr int kLinksPerSource = 50000;
    QByteArray sourceBytes;
    QStringList names;
    names.reserve(count);
    for (int i = 0; i < count; ++i) {
        // True at i = 0, so a source exists before the first link; track 50,000 moves on to
        // ".source1".
        if (i % kLinksPerSource == 0) {
            const QString source
                = QDir(folder).filePath(QStringLiteral(".source%1").arg(i / kLinksPerSource));
            QFile file(source);
            if (!file.open(QIODevice::WriteOnly))
                return {};
            sourceBytes = QFile::encodeName(source);
        }
        // Padding to five digits keeps text order equal to number order up to 99999.
        const QString number = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString name = i % 2 == 0
            ? QStringLiteral("Track ") + number + QStringLiteral(".mp3")
            : QStringLiteral("TRACK ") + number + QStringLiteral(".MP3");
        const QByteArray target = QFile::encodeName(QDir(folder).filePath(name));
        // link does not replace an existing name, so a folder that already holds one of these
        // tracks makes the call fail.
        if (::link(sourceBytes.constData(), target.constData()) != 0)
            return {};
        names.append(name);
    }
    for (const char *other : { ".hidden.mp3", "notes.txt" }) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(other)));
        if (!file.open(QIODevice::WriteOnly))
            return {};
    }
    if (!QDir(folder).mkdir(QStringLiteral("Folder.mp3")))
        return {};
    return names;
}

} // namespace manyfiles
