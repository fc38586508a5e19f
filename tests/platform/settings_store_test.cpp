// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: values that QSettings reads as they were written and the other way
// round, every byte of other programs' content kept, one write per batch, damaged and
// unwritable files.
#include "platform/qsettings_store.h"
#include "support/qt_printers.h"
#include "support/test_audio.h"
#include "support/write_counter.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

namespace {

// A settings file QSettings cannot parse: a header without "]" and control bytes.
constexpr char kDamaged[] = "\x00\xff[params\nleft=\"unterminated\n\x01\x02";

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lets the event loop run until the store has written everything saved so far (a minute at
// most: a sanitized build on a loaded machine writes a big file slowly).
void Flushed(QSettingsStore &store)
{
    bool written = false;
    store.Flush([&] { written = true; });
    ASSERT_TRUE(testaudio::WaitFor([&] { return written; }, 60000));
}

class SettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("Zelo.conf"));
    }
    QTemporaryDir dir;
    QString path;
};

class ValueRoundTrip : public SettingsFile, public ::testing::WithParamInterface<QString>
{
};

TEST_P(ValueRoundTrip, QSettingsReadsWhatTheStoreWroteAndTheStoreReadsWhatQSettingsWrote)
{
    {
        QSettingsStore store(path);
        store.SaveSetting(QStringLiteral("lastpath"), GetParam());
        Flushed(store);
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        EXPECT_EQ(settings.value(QStringLiteral("params/lastpath")).toString(), GetParam())
            << ReadAll(path).toStdString();
    }
    const QString other = dir.filePath(QStringLiteral("other.conf"));
    {
        QSettings settings(other, QSettings::IniFormat);
        settings.setValue(QStringLiteral("params/lastpath"), GetParam());
    }
    QSettingsStore store(other);
    EXPECT_EQ(store.GetSetting(QStringLiteral("lastpath"), QStringLiteral("<none>")), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Values, ValueRoundTrip,
    ::testing::Values(QStringLiteral(" 1500"), QStringLiteral("-30"), QStringLiteral(""),
        QStringLiteral(" "), QStringLiteral("trail "), QStringLiteral("/home/a b/Music"),
        QStringLiteral("a,b"), QStringLiteral("a;b"), QStringLiteral("x=y"),
        QStringLiteral("q\"uote"), QStringLiteral("back\\slash\\"), QStringLiteral("@at"),
        QStringLiteral("@@two"), QStringLiteral("@String(x)"), QStringLiteral("tab\there"),
        QStringLiteral("line\nbreak\r"), QStringLiteral("caf\u00e9 \u97f3\u697d"),
        QStringLiteral("\U0001F3B5 note"), QStringLiteral("\x01z\x1f"),
        QString(QChar(0)) + QStringLiteral("5a"), QStringLiteral("\\x41"),
        QStringLiteral("#hash [bracket]"), QStringLiteral("a\"b;c,d=e f")));

// Values that Qt's own writing would not bring back (it writes U+FEFF as UTF-8, which its
// reading takes for a byte order mark when no other UTF-8 of the value comes first): the
// store writes them so that QSettings and the store read them as they were.
class ValueQtWouldLose : public SettingsFile, public ::testing::WithParamInterface<QString>
{
};

TEST_P(ValueQtWouldLose, ReadsBackThroughQSettingsAndTheStore)
{
    {
        QSettingsStore store(path);
        store.SaveSetting(QStringLiteral("lastpath"), GetParam());
        Flushed(store);
    }
    QSettings settings(path, QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("params/lastpath")).toString(), GetParam())
        << ReadAll(path).toStdString();
    QSettingsStore store(path);
    EXPECT_EQ(store.GetSetting(QStringLiteral("lastpath"), QStringLiteral("<none>")), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Values, ValueQtWouldLose,
    ::testing::Values(QStringLiteral("\uFEFFmark"), QStringLiteral("\x01\uFEFF after an escape"),
        QStringLiteral("\uFEFF;quoted"), QStringLiteral("caf\u00e9 \uFEFF later")));

class HandWrittenValue : public SettingsFile, public ::testing::WithParamInterface<QByteArray>
{
};

// Whatever another program or a hand edit left there, the store reads what QSettings reads.
TEST_P(HandWrittenValue, ReadsAsQSettingsReadsIt)
{
    ASSERT_TRUE(WriteAll(path, "[params]\n" + GetParam() + "\n"));
    QSettings settings(path, QSettings::IniFormat);
    const QVariant expected = settings.value(QStringLiteral("params/left"));
    QSettingsStore store(path);
    EXPECT_EQ(store.GetSetting(QStringLiteral("left"), QStringLiteral("<default>")),
        expected.isValid() ? expected.toString() : QStringLiteral("<default>"));
}

INSTANTIATE_TEST_SUITE_P(Lines, HandWrittenValue,
    ::testing::Values(QByteArray("left=\"a\" b"), QByteArray("left=a\"b\"c"),
        QByteArray("left=@@x"), QByteArray("left=\\101\\x41\\x1z"), QByteArray("left=\\q"),
        QByteArray("  left  =  x  y  "), QByteArray("left=1 # not comment"),
        QByteArray("left=\"a;b\" ; c"), QByteArray("left=a,b"), QByteArray("left=@Invalid()"),
        QByteArray("left=caf\xc3\xa9"), QByteArray("left=\"two\nlines\""),
        QByteArray("left=a\\\nb"), QByteArray("left=\"  sp\""), QByteArray("left = "),
        QByteArray("left=@String(\\0\\x35)"), QByteArray("left=\\t\\\"\\\\"),
        QByteArray("left=1\nleft=2"), QByteArray("le%66t=percent")));

struct Layout
{
    const char *name;
    QByteArray before;
    // Written in this order.
    std::vector<std::pair<QString, QString>> changes;
    QByteArray after;
};

void PrintTo(const Layout &row, std::ostream *out)
{
    *out << row.name;
}

class ForeignContent : public SettingsFile, public ::testing::WithParamInterface<Layout>
{
};

TEST_P(ForeignContent, StaysByteForByteAroundTheKeysWritten)
{
    ASSERT_TRUE(WriteAll(path, GetParam().before));
    {
        QSettingsStore store(path);
        for (const auto &[key, value] : GetParam().changes)
            store.SaveSetting(key, value);
        Flushed(store);
    }
    EXPECT_EQ(ReadAll(path), GetParam().after);
    // QSettings reads the written values.
    QSettings settings(path, QSettings::IniFormat);
    for (const auto &[key, value] : GetParam().changes)
        EXPECT_EQ(settings.value(QStringLiteral("params/") + key).toString(), value)
            << key.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, ForeignContent,
    ::testing::Values(
        Layout { "OtherSectionsCommentsAndSpacing",
            "; kept by hand\n[General]\nnote = hello world\n\n[other]\nkey1 = value 1\n; inner\n"
            "key2=v2\n\n[params]\nforeign_param = kept as written\nleft = 3000\n\n[zzz]\nk=1\n",
            { { QStringLiteral("left"), QStringLiteral(" 1500") },
                { QStringLiteral("top"), QStringLiteral(" 450") } },
            "; kept by hand\n[General]\nnote = hello world\n\n[other]\nkey1 = value 1\n; inner\n"
            "key2=v2\n\n[params]\nforeign_param = kept as written\nleft=\" 1500\"\n"
            "top=\" 450\"\n\n[zzz]\nk=1\n" },
        Layout { "NoParamsSection", "[other]\nx=1\n",
            { { QStringLiteral("time"), QStringLiteral(" 2") } },
            "[other]\nx=1\n\n[params]\ntime=\" 2\"\n" },
        Layout { "NoNewlineAtTheEnd", "[other]\nx=1",
            { { QStringLiteral("time"), QStringLiteral(" 2") } },
            "[other]\nx=1\n\n[params]\ntime=\" 2\"\n" },
        Layout { "EmptyFile", "",
            { { QStringLiteral("volume"), QStringLiteral(" 0") },
                { QStringLiteral("left"), QStringLiteral(" 1500") } },
            "[params]\nvolume=\" 0\"\nleft=\" 1500\"\n" },
        Layout { "WindowsLineEnds", "[params]\r\nleft=1\r\n[x]\r\ny=2\r\n",
            { { QStringLiteral("left"), QStringLiteral("/m") },
                { QStringLiteral("top"), QStringLiteral("/n") } },
            "[params]\r\nleft=/m\r\ntop=/n\r\n[x]\r\ny=2\r\n" },
        Layout { "CommentBehindTheValue", "[params]\nleft=1 ; where it was\n",
            { { QStringLiteral("left"), QStringLiteral("2") } },
            "[params]\nleft=2 ; where it was\n" },
        Layout { "QuotedValueOverSeveralLines", "[params]\nnote=\"two\nleft=bogus\"\ntop=1\n",
            { { QStringLiteral("left"), QStringLiteral("3") } },
            "[params]\nnote=\"two\nleft=bogus\"\ntop=1\nleft=3\n" },
        Layout { "ContinuedLine", "[params]\nnote=a\\\nleft=bogus\n",
            { { QStringLiteral("left"), QStringLiteral("3") } },
            "[params]\nnote=a\\\nleft=bogus\nleft=3\n" },
        Layout { "SectionGivenTwice", "[params]\nleft=1\n[x]\ny=2\n[params]\nleft=5\nz=9\n",
            { { QStringLiteral("left"), QStringLiteral("7") },
                { QStringLiteral("top"), QStringLiteral("8") } },
            "[params]\nleft=1\n[x]\ny=2\n[params]\nleft=7\nz=9\ntop=8\n" },
        Layout { "SpacedAndEscapedHeaders", "[ params ]\nleft=1\n[par%61ms]\ntop=2\n",
            { { QStringLiteral("left"), QStringLiteral("3") },
                { QStringLiteral("top"), QStringLiteral("4") } },
            "[ params ]\nleft=3\n[par%61ms]\ntop=4\n" },
        Layout { "ByteOrderMark", "\xef\xbb\xbf[params]\nleft=1\n",
            { { QStringLiteral("left"), QStringLiteral("2") } }, "\xef\xbb\xbf[params]\nleft=2\n" },
        Layout { "OtherCaseIsAnotherSection", "[Params]\nleft=1\n",
            { { QStringLiteral("left"), QStringLiteral("2") } },
            "[Params]\nleft=1\n\n[params]\nleft=2\n" }),
    [](const ::testing::TestParamInfo<Layout> &info) { return std::string(info.param.name); });

TEST_F(SettingsFile, ValuesSavedInOneTurnOfTheEventLoopGoInOneWrite)
{
    ASSERT_TRUE(WriteAll(path, "[params]\nleft=\" 9\"\n"));
    WriteCounter counter(dir.path(), QStringLiteral("Zelo.conf"));
    QSettingsStore store(path);
    EXPECT_EQ(store.GetSetting(QStringLiteral("left"), {}), QStringLiteral(" 9"));
    for (const char *key : { "volume", "left4", "top4", "shuffle", "left", "top", "time" })
        store.SaveSetting(QString::fromLatin1(key), QStringLiteral(" 1"));
    EXPECT_EQ(counter.writes(), 0) << "a value went to the file on its own";
    EXPECT_EQ(store.GetSetting(QStringLiteral("left"), {}), QStringLiteral(" 1"));
    Flushed(store);
    EXPECT_EQ(counter.writes(), 1);
    EXPECT_EQ(ReadAll(path),
        QByteArray("[params]\nleft=\" 1\"\nvolume=\" 1\"\nleft4=\" 1\"\ntop4=\" 1\"\n"
                   "shuffle=\" 1\"\ntop=\" 1\"\ntime=\" 1\"\n"));
    // The next turn's values make a write of their own.
    store.SaveSetting(QStringLiteral("left3"), QStringLiteral(" 5"));
    ASSERT_TRUE(testaudio::WaitFor([&] { return counter.writes() == 2; }, 10000));
}

TEST_F(SettingsFile, TwoHundredThousandForeignKeysSurviveByteForByte)
{
    QByteArray before = "[other]\n";
    for (int i = 0; i < 100000; ++i)
        before += "key" + QByteArray::number(i) + " = value " + QByteArray::number(i) + "\n";
    before += "\n[params]\nunknown = kept\nleft = 3000\n\n[zzz]\n";
    for (int i = 0; i < 100000; ++i)
        before += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    ASSERT_TRUE(WriteAll(path, before));
    WriteCounter counter(dir.path(), QStringLiteral("Zelo.conf"));
    {
        QSettingsStore store(path);
        EXPECT_EQ(store.GetSetting(QStringLiteral("left"), {}), QStringLiteral("3000"));
        store.SaveSetting(QStringLiteral("left"), QStringLiteral(" 1500"));
        store.SaveSetting(QStringLiteral("time"), QStringLiteral(" 2"));
        Flushed(store);
    }
    QByteArray expected = before;
    expected.replace("\nleft = 3000\n", "\nleft=\" 1500\"\ntime=\" 2\"\n");
    EXPECT_TRUE(ReadAll(path) == expected) << "the file changed beyond the keys written";
    EXPECT_EQ(counter.writes(), 1);
}

TEST_F(SettingsFile, ADamagedFileGivesTheDefaultsAndIsKeptAsideAtTheFirstWrite)
{
    const QByteArray damaged(kDamaged, sizeof kDamaged - 1);
    ASSERT_TRUE(WriteAll(path, damaged));
    {
        QSettingsStore store(path);
        EXPECT_EQ(
            store.GetSetting(QStringLiteral("left"), QStringLiteral("d")), QStringLiteral("d"));
        store.SaveSetting(QStringLiteral("left"), QStringLiteral(" 1500"));
        Flushed(store);
        EXPECT_EQ(store.GetSetting(QStringLiteral("left"), {}), QStringLiteral(" 1500"));
    }
    EXPECT_EQ(ReadAll(path + QStringLiteral(".corrupt")), damaged);
    EXPECT_EQ(ReadAll(path), QByteArray("[params]\nleft=\" 1500\"\n"));
}

TEST_F(SettingsFile, AWriteThatCannotBeMadeLosesNothingAndIsMadeAtTheNextChange)
{
    // A folder that is a file cannot hold the settings file.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(WriteAll(blocked, "x"));
    const QString unwritable = dir.filePath(QStringLiteral("blocked/Zelo/Zelo.conf"));
    QSettingsStore store(unwritable);
    store.SaveSetting(QStringLiteral("time"), QStringLiteral(" 1"));
    Flushed(store);
    EXPECT_EQ(store.GetSetting(QStringLiteral("time"), {}), QStringLiteral(" 1"));
    EXPECT_FALSE(QFile::exists(unwritable));
    // The way is free again: the next change writes the value that failed with its own.
    ASSERT_TRUE(QFile::remove(blocked));
    store.SaveSetting(QStringLiteral("top"), QStringLiteral(" 2"));
    Flushed(store);
    EXPECT_EQ(ReadAll(unwritable), QByteArray("[params]\ntime=\" 1\"\ntop=\" 2\"\n"));
}

TEST_F(SettingsFile, ValuesNotYetWrittenReachTheFileWhenTheStoreGoes)
{
    {
        QSettingsStore store(path);
        store.SaveSetting(QStringLiteral("top"), QStringLiteral(" 450"));
    }
    QSettingsStore again(path);
    EXPECT_EQ(again.GetSetting(QStringLiteral("top"), {}), QStringLiteral(" 450"));
}

} // namespace
