// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qsettings_store.h"
#include "platform/settings_location.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks which settings file follows from a config folder, a home and the password database's
// home, and that a store without a file name leaves the disk alone. The three folders are passed
// in as text, one table row per case, so those cases don't depend on the real environment. The
// last test does change state of the whole process, the current folder, and puts it back.
struct LocationRow
{
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    const char *xdgConfigHome;
    const char *home;
    const char *passwordHome;
    // Empty when no folder can be found, which means no settings file.
    const char *expected;
};

void PrintTo(const LocationRow &row, std::ostream *out)
{
    *out << row.name;
}

class SettingsLocation : public ::testing::TestWithParam<LocationRow>
{
};

TEST_P(SettingsLocation, FollowsTheConfigFolderThenTheHome)
{
    const LocationRow &row = GetParam();
    EXPECT_EQ(platform::SettingsFileFor(QString::fromUtf8(row.xdgConfigHome),
                  QString::fromUtf8(row.home), QString::fromUtf8(row.passwordHome)),
        QString::fromUtf8(row.expected));
}

INSTANTIATE_TEST_SUITE_P(Environments, SettingsLocation,
    ::testing::Values(
        LocationRow { "ConfigFolderRules", "/x/cfg", "/h", "/p", "/x/cfg/Zelo/Zelo.conf" },
        LocationRow { "ConfigFolderWithoutHome", "/x/cfg", "", "", "/x/cfg/Zelo/Zelo.conf" },
        LocationRow { "Home", "", "/h", "/p", "/h/.config/Zelo/Zelo.conf" },
        LocationRow { "HomeWithATrailingSlash", "", "/h/", "", "/h/.config/Zelo/Zelo.conf" },
        LocationRow {
            "RelativeConfigFolderIsIgnored", "cfg", "/h", "", "/h/.config/Zelo/Zelo.conf" },
        LocationRow { "NoHomeTakesThePasswordDatabase", "", "", "/p", "/p/.config/Zelo/Zelo.conf" },
        LocationRow { "RootAsHome", "", "/", "", "/.config/Zelo/Zelo.conf" },
        LocationRow { "NoHomeAnywhere", "", "", "", "" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST(SettingsWithoutAFile, ReadDefaultsAndWriteNothing)
{
    // A file of an empty name would land in the current folder.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    {
        QSettingsStore store { QString() };
        EXPECT_EQ(store.fileName(), QString());
        store.SaveSetting(QStringLiteral("left"), QStringLiteral(" 3000"));
        EXPECT_EQ(store.GetSetting(QStringLiteral("left"), QStringLiteral("1500")),
            QStringLiteral("1500"));
    }
    // Looked at after the store is gone, since its end is also a moment when saved values get
    // written.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    QDir::setCurrent(before);
}

} // namespace
