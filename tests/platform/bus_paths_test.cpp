// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/bus_paths.h"

#include "common/native_path.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace buspaths;

namespace {

struct WireRow
{
    const char *name;
    QStringList texts;
    QStringList paths;
    bool refused;
};

void PrintTo(const WireRow &row, std::ostream *out)
{
    *out << row.name;
}

class BusPaths : public ::testing::TestWithParam<WireRow>
{
};

TEST_P(BusPaths, AreTakenOrTheCallIsRefusedAsAWhole)
{
    const WireRow &row = GetParam();
    const Received received = FromWire(row.texts);
    EXPECT_EQ(received.paths, row.paths);
    EXPECT_EQ(!received.refusal.isEmpty(), row.refused) << received.refusal.toStdString();
}

const QString kTooLong = u'/' + QString(4095, u'a');
const QString kCjk = u'/' + QString(qsizetype { 6 } * 1024 * 1024, QChar(0x4e2d));

INSTANTIATE_TEST_SUITE_P(Calls, BusPaths,
    ::testing::Values(WireRow { "None", {}, {}, false },
        WireRow { "PlainPaths", { "/m/a.mp3", "/m/b c.mp3" }, { "/m/a.mp3", "/m/b c.mp3" }, false },
        WireRow { "RelativeLeftOut", { "a.mp3", "/m/b.mp3" }, { "/m/b.mp3" }, false },
        WireRow { "LocalUrls", { "file:///m/a%20b.mp3", "file://localhost/m/c.mp3" },
            { "/m/a b.mp3", "/m/c.mp3" }, false },
        WireRow { "TooLong", { "/m/a.mp3", kTooLong }, {}, true },
        WireRow { "CjkText", { kCjk }, {}, true },
        WireRow { "CodeZero", { QStringLiteral("/m/a.mp3") + QChar(0) + "/../x" }, {}, true },
        WireRow { "EncodedCodeZero", { "file:///m/t3.mp3%00/../../etc/passwd" }, {}, true },
        WireRow { "OtherHost", { "file://otherhost/m/a.mp3" }, {}, true },
        WireRow { "TooMany", QStringList(kMostPaths + 1, QStringLiteral("/a")), {}, true },
        WireRow { "TooMuchText", QStringList(17000, u'/' + QString(4000, u'a')), {}, true }));

TEST(BusPaths, ANameThatIsNotUtf8TravelsAsItsUrlAndComesBackByteForByte)
{
    const QString bad = modCommon::PathFromNativeBytes("/m/bad\xff\xfe.mp3");
    const QString wire = WireForm(bad);
    EXPECT_EQ(wire, QStringLiteral("file:///m/bad%FF%FE.mp3"));
    EXPECT_EQ(WireForm(QStringLiteral("/m/\u00e9.mp3")), QStringLiteral("/m/\u00e9.mp3"));
    const Received received = FromWire({ wire });
    ASSERT_EQ(received.paths.size(), 1);
    EXPECT_EQ(modCommon::NativeBytesFromPath(received.paths.first()), "/m/bad\xff\xfe.mp3");
}

TEST(BusPaths, AsManyAsTheBoundAreTaken)
{
    EXPECT_EQ(FromWire(QStringList(kMostPaths, QStringLiteral("/a"))).paths.size(), kMostPaths);
}

} // namespace
