// SPDX-License-Identifier: GPL-3.0-or-later
// The real settings file: a file edited by hand still reads back what the program saved.
#include "platform/qsettings_store.h"
#include "support/qt_printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct HandEditedCase
{
    const char *name;
    QByteArray text;
};

void PrintTo(const HandEditedCase &c, std::ostream *out)
{
    *out << c.name;
}

class HandEditedSettingsFile : public ::testing::TestWithParam<HandEditedCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        QFile file(path(QStringLiteral("Zelo.conf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(GetParam().text);
    }

    [[nodiscard]] QString path(const QString &name) const { return folder.filePath(name); }

    // What a new start of the program reads: the file parsed afresh, under a name that this
    // process has not read before.
    QString readAfresh(const QString &key)
    {
        const QString copy = path(QStringLiteral("next-start-%1.conf").arg(++m_starts));
        EXPECT_TRUE(QFile::copy(path(QStringLiteral("Zelo.conf")), copy));
        QSettingsStore store(copy);
        return store.GetSetting(key, QStringLiteral("<missing>"));
    }

    QTemporaryDir folder;

private:
    int m_starts = 0;
};

TEST_P(HandEditedSettingsFile, SavedAndOtherValuesReadBackAtTheNextStart)
{
    {
        QSettingsStore store(path(QStringLiteral("Zelo.conf")));
        EXPECT_EQ(store.GetSetting(QStringLiteral("top"), QStringLiteral("1500")),
            QStringLiteral(" 450"));
        store.SaveSetting(QStringLiteral("left"), QStringLiteral(" 3000"));
    }
    EXPECT_EQ(readAfresh(QStringLiteral("left")), QStringLiteral(" 3000"));
    EXPECT_EQ(readAfresh(QStringLiteral("top")), QStringLiteral(" 450"));
}

// Keys with an empty part between separators, which Qt's own calls never make.
INSTANTIATE_TEST_SUITE_P(StrayKeys, HandEditedSettingsFile,
    ::testing::Values(HandEditedCase { "NoStrayKey", "[params]\ntop=\" 450\"\n" },
        HandEditedCase { "DoubleSeparatorKey", "//=1\n[params]\ntop=\" 450\"\n" },
        HandEditedCase { "KeyEndingInEscapedSeparators", "x\\\\\\\\=1\n[params]\ntop=\" 450\"\n" },
        HandEditedCase { "SectionKeyEndingInSeparator", "[params]\ntop=\" 450\"\nleft/=9\n" },
        HandEditedCase {
            "LongRunOfSeparators", QByteArray(24, '/') + "=\n4=\n@=\n[params]\ntop=\" 450\"\n" }),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
