// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/numbers.h"
#include "playlist/form4.h"
#include "playlist/playlist_host.h"

#include <QStringList>

// Records the calls of the playlist window and keeps a current index, as the main window
// does. gettrack writes the index into the window's Label2 once `window` is set.
class FakePlaylistHost final : public IPlaylistHost
{
public:
    void resettrack() override
    {
        calls.append(QStringLiteral("resettrack"));
        curtrack = 0;
    }
    void trmoins() override
    {
        calls.append(QStringLiteral("trmoins"));
        --curtrack;
    }
    void gettrack() override
    {
        calls.append(QStringLiteral("gettrack"));
        if (window != nullptr)
            window->setLabel2Caption(modCommon::NumberText(std::int64_t { curtrack }));
    }
    void gotrack(int tr) override
    {
        calls.append(QStringLiteral("gotrack %1").arg(tr));
        curtrack = tr;
    }
    void SplitTrack() override { calls.append(QStringLiteral("SplitTrack")); }
    void PlayIt() override { calls.append(QStringLiteral("PlayIt")); }
    void setAppendFlag(int value) override
    {
        calls.append(QStringLiteral("setAppendFlag %1").arg(value));
    }
    void getonefile2() override { calls.append(QStringLiteral("getonefile2")); }
    void focusMainWindow() override { calls.append(QStringLiteral("focusMainWindow")); }
    [[nodiscard]] QRect mainWindowFrame() const override { return mainFrame; }
    [[nodiscard]] QString playingFolder() const override { return playing; }

    Form4 *window = nullptr;
    int curtrack = 0;
    // The main window at 1500 twips, its size without a frame.
    QRect mainFrame { 100, 100, 176, 64 };
    QString playing;
    QStringList calls;
};
