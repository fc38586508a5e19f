// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fakes/fake_folder_picker.h"
#include "fakes/fake_playlist_host.h"
#include "fakes/memory_settings.h"
#include "playlist/form4.h"
#include "playlist/playlist_store.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// A playlist window over fake main window, settings and folder picker, with a scratch
// folder for tracks.
class Form4Test : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_host.window = &m_form;
    }

    // Fills the playlist and forgets the calls that made it.
    void fill(const QStringList &entries)
    {
        m_form.store().appendMany(entries);
        m_host.calls.clear();
    }

    // Waits until the folder chosen for add folder has been read and added.
    [[nodiscard]] bool folderRead()
    {
        return QTest::qWaitFor([this] { return !m_form.isReadingFolder(); }, 60000);
    }

    void touch(const QString &name)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }

    QTemporaryDir m_dir;
    MemorySettings m_settings;
    FakePlaylistHost m_host;
    FakeFolderPicker m_picker;
    Form4 m_form { m_host, m_settings, m_picker };
};
