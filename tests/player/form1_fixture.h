// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "fakes/fake_desktop.h"
#include "fakes/fake_folder_picker.h"
#include "fakes/fake_graph.h"
#include "fakes/fake_message_box.h"
#include "fakes/fake_random.h"
#include "fakes/memory_settings.h"
#include "player/form1.h"
#include "playlist/form4.h"
#include "playlist/playlist_store.h"
#include "support/qt_printers.h"
#include "trackinfo/tag_info.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <memory>

// A main window built from fakes: graphs that record calls, settings in memory, draws
// chosen by the test, messages recorded instead of shown.
class Form1Fixture : public ::testing::Test
{
protected:
    void SetUp() override { make(); }

    static TagInfo blankTag()
    {
        TagInfo tag;
        tag.Title = QString(TagInfo::kTitleWidth, u' ');
        tag.Artist = QString(TagInfo::kArtistWidth, u' ');
        return tag;
    }
    void TearDown() override { form.reset(); }

    void make()
    {
        form.reset();
        form = std::make_unique<Form1>(
            Form1Services { settings, graphs, random, messages, folders, &desktop });
    }

    // Puts a selection into the labels, plays it and lets the engine report.
    void play(const QString &folder, const QString &fileName)
    {
        form->setSelection(folder, fileName);
        form->PlayIt();
        graphs.settle();
    }

    void setPlaylist(const QStringList &entries)
    {
        playlist().clear();
        playlist().appendMany(entries);
    }

    PlaylistStore &playlist() { return form->form4().store(); }
    PlayerState &state() { return form->state; }
    [[nodiscard]] QString playing() const
    {
        const auto graph = graphs.current();
        return graph && form->state.MediaControl ? graph->rendered : QString();
    }

    MemorySettings settings;
    FakeGraphFactory graphs;
    FakeRandom random { { 0.5 } };
    FakeMessageBox messages;
    FakeFolderPicker folders;
    FakeDesktop desktop;
    std::unique_ptr<Form1> form;
};
