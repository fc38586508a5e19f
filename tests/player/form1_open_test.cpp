// SPDX-License-Identifier: GPL-3.0-or-later
// Files handed to the running player by a second start or a remote control.
#include "form1_fixture.h"

namespace {

struct OpenRow
{
    const char *name;
    QStringList paths;
    // What plays afterwards ("" for nothing new), the labels and the playlist.
    const char *played;
    const char *folder;
    const char *fileName;
    QStringList playlist;
    int curtrack;
};

void PrintTo(const OpenRow &row, std::ostream *out)
{
    *out << row.name;
}

using OpenedFiles = Form1Fixture;

class OpenFiles : public Form1Fixture, public ::testing::WithParamInterface<OpenRow>
{
};

TEST_P(OpenFiles, PlayAsTheCommandLineOrAppend)
{
    const OpenRow &row = GetParam();
    form->Load(QString());
    setPlaylist({ QStringLiteral("/x/one.mp3") });
    state().curtrack = 0;
    form->openFiles(row.paths);
    EXPECT_EQ(playing(), QString::fromUtf8(row.played));
    EXPECT_EQ(form->Label7->text(), QString::fromUtf8(row.folder));
    EXPECT_EQ(form->Label6->text(), QString::fromUtf8(row.fileName));
    EXPECT_EQ(playlist().entries(), row.playlist);
    EXPECT_EQ(state().curtrack, row.curtrack);
}

INSTANTIATE_TEST_SUITE_P(Handed, OpenFiles,
    ::testing::Values(OpenRow { "None", {}, "", "", "", { QStringLiteral("/x/one.mp3") }, 0 },
        OpenRow { "One", { QStringLiteral("/m/a b.mp3") }, "/m/a b.mp3", "/m/", "a b.mp3",
            { QStringLiteral("/x/one.mp3") }, 0 },
        OpenRow { "Several", { QStringLiteral("/m/a.mp3"), QStringLiteral("/n/b.mp3") }, "/m/a.mp3",
            "/m", "a.mp3",
            { QStringLiteral("/x/one.mp3"), QStringLiteral("/m/a.mp3"),
                QStringLiteral("/n/b.mp3") },
            1 }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(OpenedFiles, OpeningNoFileShowsTheHiddenWindowAtItsPlace)
{
    form->Load(QString());
    form->move(300, 200);
    form->hide();
    const QPoint place = form->pos();
    form->openFiles({});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->pos(), place);
}

TEST_F(OpenedFiles, FilesHandedAfterTheShutdownAreIgnored)
{
    form->Load(QString());
    form->Unload();
    form->openFiles({ QStringLiteral("/m/a.mp3") });
    EXPECT_EQ(playing(), QString());
}

} // namespace
