// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "openfile/openfile_host.h"

#include <QStringList>

// The main window's side of the open-file window: keeps the selection and the playlist
// and logs every call in order ("clear", "append <entry>", "focus", "playit2", ...).
class FakeOpenFileHost final : public IOpenFileHost
{
public:
    void setSelection(const QString &folder, const QString &fileName) override
    {
        label7 = folder;
        label6 = fileName;
        calls.append(QStringLiteral("select ") + folder + u'|' + fileName);
    }
    [[nodiscard]] int appendFlag() const override { return check2; }
    void clearPlaylist() override
    {
        playlist.clear();
        calls.append(QStringLiteral("clear"));
    }
    void appendToPlaylist(const QString &entry) override
    {
        playlist.append(entry);
        calls.append(QStringLiteral("append ") + entry);
    }
    void playit2() override { calls.append(QStringLiteral("playit2")); }
    void focusOpener() override { calls.append(QStringLiteral("focus")); }
    [[nodiscard]] QRect mainWindowFrame() const override { return mainFrame; }

    [[nodiscard]] qsizetype count(const QString &call) const { return calls.count(call); }

    int check2 = 0;
    // The main window at 1500 twips, its size without a frame.
    QRect mainFrame { 100, 100, 176, 64 };
    QString label7;
    QString label6;
    QStringList playlist;
    QStringList calls;
};
