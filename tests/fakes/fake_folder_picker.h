// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/folder_picker.h"

#include <QStringList>
#include <utility>

// Answers the folder picker with a preset folder ("" for a cancel): at once, or, with
// holdOpen, when the test closes it.
class FakeFolderPicker final : public IFolderPicker
{
public:
    void PickFolder(QWidget *, const QString &title, Answer reply) override
    {
        ++opened;
        lastTitle = title;
        starts.append(m_start);
        if (holdOpen) {
            m_open = std::move(reply);
            return;
        }
        reply(answer);
    }
    void SetStartFolder(const QString &folder) override { m_start = folder; }
    [[nodiscard]] bool isOpen() const { return static_cast<bool>(m_open); }
    // Closes a picker held open with this answer.
    void close(const QString &folder)
    {
        Answer reply = std::exchange(m_open, {});
        if (reply)
            reply(folder);
    }

    QString answer;
    QString lastTitle;
    // The start folder of every picker opened.
    QStringList starts;
    int opened = 0;
    bool holdOpen = false;

private:
    Answer m_open;
    QString m_start;
};
