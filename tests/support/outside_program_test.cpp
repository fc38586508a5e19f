// SPDX-License-Identifier: GPL-3.0-or-later
// A missing outside program or helper module fails the test that needs it, by name.
#include "support/outside_program.h"
#include "support/test_audio.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Runs each case with PATH set to an empty folder, so nothing is found on it.
class EmptyPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_empty.isValid());
        m_path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(m_empty.path()));
    }
    void TearDown() override { qputenv("PATH", m_path); }

    QTemporaryDir m_empty;
    QByteArray m_path;
};

struct MissingRow
{
    const char *name;
    const char *program;
    const char *failure;
};

void PrintTo(const MissingRow &row, std::ostream *os)
{
    *os << row.program;
}

class MissingProgram : public EmptyPath, public ::testing::WithParamInterface<MissingRow>
{
};

TEST_P(MissingProgram, FailsOnceWithItsNameAndPackage)
{
    const QString program = QString::fromLatin1(GetParam().program);
    // Asked twice, as a polling loop would: one failure says it.
    EXPECT_NONFATAL_FAILURE(
        {
            EXPECT_FALSE(testaudio::Run(program, { QStringLiteral("--version") }, 5000));
            EXPECT_FALSE(testaudio::Run(program, { QStringLiteral("--version") }, 5000));
        },
        GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(Programs, MissingProgram,
    ::testing::Values(
        MissingRow { "WindowLister", "xwininfo", "xwininfo not found (package x11-utils)" },
        MissingRow { "SoundServerTool", "pactl", "pactl not found (package pulseaudio-utils)" },
        MissingRow { "Recorder", "parecord", "parecord not found (package pulseaudio-utils)" },
        MissingRow { "RemoteControl", "playerctl", "playerctl not found (package playerctl)" },
        MissingRow { "Encoder", "lame", "lame not found (package lame)" },
        MissingRow { "Unknown", "zelo-no-such-tool", "zelo-no-such-tool not found" },
        MissingRow { "AbsolutePath", "/nonexistent/python3",
            "/nonexistent/python3 not found (package python3)" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(EmptyPath, AToneCannotBeMadeWithoutSox)
{
    QTemporaryDir dir;
    EXPECT_NONFATAL_FAILURE(
        EXPECT_TRUE(testaudio::MakeToneMp3(dir.filePath(QStringLiteral("t.mp3"))).isEmpty()),
        "sox not found (package sox)");
}

TEST_F(EmptyPath, NoRecordingWithoutParecord)
{
    EXPECT_NONFATAL_FAILURE(EXPECT_LT(testaudio::RecordRms(QStringLiteral("out0"), 100), 0.0),
        "parecord not found (package pulseaudio-utils)");
}

// A helper script whose Python module is missing names the module and its package. A
// stand-in "gi" package that fails to import takes the place of the real one.
class MissingModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_modules.isValid());
        ASSERT_TRUE(QDir(m_modules.path()).mkpath(QStringLiteral("gi")));
        QFile init(m_modules.filePath(QStringLiteral("gi/__init__.py")));
        ASSERT_TRUE(init.open(QIODevice::WriteOnly));
        init.write("raise ImportError('gi is not installed here')\n");
        m_pythonPath = qgetenv("PYTHONPATH");
        qputenv("PYTHONPATH", QFile::encodeName(m_modules.path()));
    }
    void TearDown() override
    {
        if (m_pythonPath.isEmpty())
            qunsetenv("PYTHONPATH");
        else
            qputenv("PYTHONPATH", m_pythonPath);
    }

    QTemporaryDir m_modules;
    QByteArray m_pythonPath;
};

TEST_F(MissingModule, TheTrayClientNamesPythonGi)
{
    const QString script = QStringLiteral(ZELO_SOURCE_DIR "/tests/desktop/sni_client.py");
    bool ok = true;
    EXPECT_NONFATAL_FAILURE(ok = testaudio::Run(QStringLiteral("/usr/bin/python3"),
                                { script, QStringLiteral("items") }, 10000),
        "python3 sni_client.py: python3-gi with Gio not found");
    EXPECT_FALSE(ok);
}

} // namespace
