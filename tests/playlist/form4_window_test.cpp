// SPDX-License-Identifier: GPL-3.0-or-later
#include "form4_fixture.h"

#include "common/numbers.h"
#include "support/hostile_text.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <functional>

namespace {

// The left edge of the playlist window lined up with the main window's at 100, unless
// that would put its right part off a small screen.
int LeftBelowTheMainWindow(const QWidget &window)
{
    // QRect::right() is the last pixel inside the area, so one is added to get the edge just past
    // it. On an area 400 wide starting at 0, a window 329 wide gives 399 + 1 - 329 = 71, which
    // wins over 100.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return std::min(100, area.right() + 1 - window.frameGeometry().width());
}

} // namespace

TEST_F(Form4Test, LoadWithNothingStoredPlacesTheWindowJustBelowTheMainWindow)
{
    m_form.Load();
    // The stored shuffle value is not read here. The window's user passes it in through
    // setShuffleValue, as the test with a second window over the same settings does.
    EXPECT_EQ(m_settings.reads, QStringList({ "left4", "top4" }));
    // The main window stands at 100,100 and is 64 high.
    EXPECT_EQ(m_form.pos(), QPoint(LeftBelowTheMainWindow(m_form), 164));
    EXPECT_TRUE(m_form.isLoaded());
    EXPECT_FALSE(m_form.isVisible());
    EXPECT_EQ(m_form.shuffleValue(), 0);
    EXPECT_FALSE(m_form.Check1->isChecked());
}

TEST_F(Form4Test, LoadReadsTheLeadingNumberOfEachEdgeOnce)
{
    // Text after the number is ignored and text without a number counts as 0. At 15 twips to the
    // pixel, 3000.4 gives 200 and "abc" gives 0.
    m_settings.values = { { "left4", " 3000.4 twips" }, { "top4", "abc" } };
    m_form.Load();
    // A second Load on a loaded window reads nothing, so the list of reads below still holds two
    // keys.
    m_form.Load();
    EXPECT_EQ(m_settings.reads, QStringList({ "left4", "top4" }));
    EXPECT_EQ(m_form.pos(), QPoint(200, 0));
}

TEST_F(Form4Test, AStoredPlaceFarOffTheScreenComesOntoTheScreen)
{
    // Both values are far beyond the range of int, so they have to be limited before they can
    // become pixels. The left edge ends where the window still fits against the right side, the
    // top edge at the top of the area.
    m_settings.values = { { "left4", "1e300" }, { "top4", "-1e300" } };
    m_form.Load();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(m_form.pos(), QPoint(area.right() + 1 - m_form.width(), area.top()));
    m_form.Unload();
    // What is written back is the place the window really took, at 15 twips to the pixel, and not
    // the huge number that was read.
    EXPECT_EQ(modCommon::LeadingNumber(m_settings.values["left4"]), m_form.x() * 15);
    EXPECT_EQ(modCommon::LeadingNumber(m_settings.values["top4"]), m_form.y() * 15);
}

// The main window's frame grows by a title bar once a window manager shows it.
TEST_F(Form4Test, AFirstRunPlaceFollowsTheMainWindowsFrameWhenFirstShown)
{
    m_form.Load();
    // The frame changes between Load and show. Load could only use the height of 64, while the
    // first show has to use the new bottom edge, 100 + 89 = 189.
    m_host.mainFrame = QRect(100, 100, 178, 89);
    m_form.show();
    const QPoint below(LeftBelowTheMainWindow(m_form), 189);
    EXPECT_EQ(m_form.pos(), below);
    m_form.hide();
    m_host.mainFrame = QRect(300, 100, 178, 89);
    m_form.show();
    EXPECT_EQ(m_form.pos(), below) << "only the first showing follows it";
}

TEST_F(Form4Test, AStoredPlaceIsKeptWhenFirstShown)
{
    // 3000 / 15 = 200 for both edges. A stored place takes precedence over following the main
    // window, so the changed frame below must not move it.
    m_settings.values = { { "left4", " 3000" }, { "top4", " 3000" } };
    m_form.Load();
    m_host.mainFrame = QRect(100, 100, 178, 89);
    m_form.show();
    EXPECT_EQ(m_form.pos(), QPoint(200, 200));
}

TEST_F(Form4Test, SettingTheShuffleSwitchLoadsTheWindowFirst)
{
    // There is no call to Load here on purpose: setting the value has to bring the window up by
    // itself, and the reads show that it did.
    m_form.setShuffleValue(1);
    EXPECT_EQ(m_settings.reads, QStringList({ "left4", "top4" }));
    EXPECT_TRUE(m_form.isLoaded());
    EXPECT_EQ(m_form.shuffleValue(), 1);
}

TEST_F(Form4Test, UnloadWritesPlaceAndShuffleThenHandsTheFocusBack)
{
    m_form.Load();
    m_form.setShuffleValue(1);
    m_form.Unload();

    // The order of the keys is part of the expectation, as the list is compared whole.
    EXPECT_EQ(m_settings.writes, QStringList({ "left4", "top4", "shuffle" }));
    // The left edge depends on the width of the screen, so it is compared as a number. The top
    // edge is fixed at 164 pixels, and 164 * 15 = 2460. The stored text has a space before a
    // positive number.
    EXPECT_EQ(
        modCommon::LeadingNumber(m_settings.values["left4"]), LeftBelowTheMainWindow(m_form) * 15);
    EXPECT_EQ(m_settings.values["top4"], " 2460");
    EXPECT_EQ(m_settings.values["shuffle"], " 1");
    EXPECT_EQ(m_host.calls, QStringList({ "focusMainWindow" }));
    EXPECT_FALSE(m_form.isLoaded());

    // The window is no longer loaded, so a second Unload writes nothing and the count stays at the
    // three writes of the first.
    m_form.Unload();
    EXPECT_EQ(m_settings.writes.size(), 3);
}

TEST_F(Form4Test, UnloadWritesTheEdgesOfAMovedWindowInTwips)
{
    m_form.Load();
    // 200 * 15 = 3000 and 7 * 15 = 105. A move after Load replaces the place that Load chose.
    m_form.move(200, 7);
    m_form.Unload();
    EXPECT_EQ(m_settings.values["left4"], " 3000");
    EXPECT_EQ(m_settings.values["top4"], " 105");
    EXPECT_EQ(m_settings.values["shuffle"], " 0");
}

TEST_F(Form4Test, ANewWindowOverTheSameStoreRestoresPlaceAndShuffle)
{
    // 1507 / 15 is about 100.47, so the window stands at pixel 100. Writing that pixel back would
    // give 1500 and lose the remainder, which is why an unmoved window has to keep the stored
    // text.
    m_settings.values = { { "left4", " 1507" }, { "top4", " 2250" } };
    m_form.Load();
    m_form.setShuffleValue(2);
    m_form.Unload();
    // A place that is no whole pixel is kept as it was stored.
    EXPECT_EQ(m_settings.values["left4"], " 1507");

    FakePlaylistHost host;
    Form4 again(host, m_settings, m_picker);
    // This call also loads the second window, so its place is restored without a separate Load.
    // The value 2 comes through the settings unchanged and is not reduced to 1.
    again.setShuffleValue(
        modCommon::ToInt16(modCommon::LeadingNumber(m_settings.GetSetting("shuffle", "0"))));
    EXPECT_EQ(again.pos(), QPoint(100, 150));
    EXPECT_EQ(again.shuffleValue(), 2);
    EXPECT_TRUE(again.Check1->isChecked());
}

TEST_F(Form4Test, IsAFixedToolWindowWithoutCloseBox)
{
    EXPECT_EQ(m_form.windowTitle(), "Playlist");
    EXPECT_TRUE(m_form.isWindow());
    EXPECT_EQ(m_form.windowType(), Qt::Tool);
    const Qt::WindowFlags flags = m_form.windowFlags();
    // CustomizeWindowHint turns off Qt's default title bar hints, so the title has to be asked for
    // by its own flag and the close box stays away.
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(m_form.size(), QSize(329, 64));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    EXPECT_EQ(m_form.minimumSize(), QSize(329, 64));
    EXPECT_EQ(m_form.maximumSize(), QSize(329, 64));
    EXPECT_EQ(m_form.palette().color(QPalette::Window), QColor(Qt::black));
}

// One expected control. The name serves both as the object name to look up and as the suffix of
// the test case, so it has to be unique and made of letters and digits. The geometry is in pixels
// relative to the window.
struct ControlRow
{
    const char *name;
    QRect geometry;
    const char *accessibleName;
};

class Form4Control : public Form4Test, public testing::WithParamInterface<ControlRow>
{
};

TEST_P(Form4Control, StandsAtItsPlace)
{
    auto *control = m_form.findChild<QWidget *>(GetParam().name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), GetParam().geometry);
    EXPECT_EQ(control->accessibleName(), GetParam().accessibleName);
}

// Neighbours in the bottom row share a one-pixel border: Check1 covers 0 to 24 and Label1 starts
// at 24. The last button ends at 304 + 25 = 329, the window's width. When a control moves or
// changes width, its neighbour has to follow.
INSTANTIATE_TEST_SUITE_P(Table, Form4Control,
    testing::Values(ControlRow { "PlNames", { 0, 0, 329, 49 }, "Playlist" },
        ControlRow { "Check1", { 0, 48, 25, 17 }, "Shuffle" },
        ControlRow { "Label1", { 24, 48, 209, 17 }, "" },
        ControlRow { "Command2", { 232, 48, 25, 17 }, "Clear" },
        ControlRow { "Command1", { 256, 48, 25, 17 }, "Add folder" },
        ControlRow { "Command3", { 280, 48, 25, 17 }, "Remove" },
        ControlRow { "Command4", { 304, 48, 25, 17 }, "Add file" },
        ControlRow { "Label2", { 88, 96, 97, 17 }, "" }),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Form4Test, PlaylistShowsGreenSmallTextOnBlack)
{
    QListView *list = m_form.PlNames;
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(list->palette().color(QPalette::Text), QColor(0x00, 0xC0, 0x00));
    EXPECT_EQ(list->font().family(), "DejaVu Sans");
    EXPECT_DOUBLE_EQ(list->font().pointSizeF(), 6.75);
    // With uniform sizes the view measures one row and uses it for the rest, which keeps very long
    // playlists quick to lay out.
    EXPECT_TRUE(list->uniformItemSizes());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
    // In a scroll area the drop events arrive at the viewport, so that is the widget that has to
    // accept them.
    EXPECT_TRUE(list->viewport()->acceptDrops());
    // The view works on the store directly, so a row in the list and an index in the store are the
    // same number.
    EXPECT_EQ(list->model(), &m_form.store());
}

TEST_F(Form4Test, WebAddressLabelNamesTheProgramCentredCyanOnBlack)
{
    QLabel *label = m_form.Label1;
    EXPECT_EQ(label->text(), "Zelo 0.7");
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    // A child widget does not paint its own Window colour unless this is set, so the black below
    // would have no effect without it.
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0x00, 0xC0, 0xC0));
}

TEST_F(Form4Test, CurrentIndexLabelIsNeverSeen)
{
    EXPECT_EQ(m_form.label2Caption(), "Label2");
    m_form.show();
    // A widget that is merely outside its parent's rectangle still counts as visible, so hiding
    // and placement are checked separately. The label starts at 96, below the window's height of
    // 64.
    EXPECT_FALSE(m_form.Label2->isVisible());
    EXPECT_FALSE(m_form.rect().intersects(m_form.Label2->geometry()));
}

TEST_F(Form4Test, ShuffleButtonStaysDownWhileChecked)
{
    QPushButton *shuffle = m_form.Check1;
    EXPECT_TRUE(shuffle->isCheckable());
    shuffle->click();
    EXPECT_TRUE(shuffle->isChecked());
    EXPECT_EQ(m_form.shuffleValue(), 1);
    shuffle->click();
    EXPECT_FALSE(shuffle->isChecked());
    EXPECT_EQ(m_form.shuffleValue(), 0);

    // The button knows just up and down, so the 2 has to be kept apart from its state. Any code
    // that derives the value from isChecked alone would turn it into 1.
    m_form.setShuffleValue(2);
    EXPECT_TRUE(shuffle->isChecked());
    EXPECT_EQ(m_form.shuffleValue(), 2);
    m_form.setShuffleValue(0);
    EXPECT_FALSE(shuffle->isChecked());
}

// One way to flip the switch. PrintTo gives googletest the readable name for its messages, in
// place of a dump of the object's bytes.
struct ShuffleWay
{
    const char *name;
    std::function<void(QPushButton &)> change;
    friend void PrintTo(const ShuffleWay &way, std::ostream *os) { *os << way.name; }
};

class ShuffleSwitch : public Form4Test, public testing::WithParamInterface<ShuffleWay>
{
};

TEST_P(ShuffleSwitch, ValueFollowsTheSwitchHoweverItChanges)
{
    m_form.Load();
    m_form.show();
    QPushButton &shuffle = *m_form.Check1;
    GetParam().change(shuffle);
    ASSERT_TRUE(shuffle.isChecked());
    EXPECT_EQ(m_form.shuffleValue(), 1);
    m_form.Unload();
    EXPECT_EQ(m_settings.values["shuffle"], " 1");

    // The switch stays down across Unload and Load, so the same action now has to release it and
    // bring the value back to 0.
    m_form.Load();
    GetParam().change(shuffle);
    EXPECT_FALSE(shuffle.isChecked());
    EXPECT_EQ(m_form.shuffleValue(), 0);
}

// A failed ASSERT leaves this helper but not the test that called it; the test then stops at its
// own check of the switch. doAction returns nothing, so the action's presence is checked
// beforehand.
void AccessibleAction(QPushButton &button, const QString &action)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->actionInterface(), nullptr);
    ASSERT_TRUE(face->actionInterface()->actionNames().contains(action));
    face->actionInterface()->doAction(action);
}

// The ways differ in the signals they cause: click() emits clicked and toggled, while toggle()
// emits toggled alone. A value updated from clicked only would miss the last case.
INSTANTIATE_TEST_SUITE_P(Ways, ShuffleSwitch,
    testing::Values(ShuffleWay { "Click", [](QPushButton &b) { b.click(); } },
        ShuffleWay { "MouseClick",
            [](QPushButton &b) { QTest::mouseClick(&b, Qt::LeftButton, {}, b.rect().center()); } },
        ShuffleWay { "SpaceKey", [](QPushButton &b) { QTest::keyClick(&b, Qt::Key_Space); } },
        ShuffleWay { "AccessibleToggle",
            [](QPushButton &b) {
                AccessibleAction(b, QAccessibleActionInterface::toggleAction());
            } },
        ShuffleWay { "Toggle", [](QPushButton &b) { b.toggle(); } }),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

// How many pixels of an image are drawn in the list's green.
int GreenInk(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Green has to stand out from both other channels, so grey, white and cyan do not
            // count. The list's full green (0, 192, 0) counts, and so does a smoothed edge such as
            // (0, 40, 0), but (0, 20, 0) is too dark.
            if (c.green() > 32 && c.green() > c.red() + 16 && c.green() > c.blue() + 16)
                ++ink;
        }
    }
    return ink;
}

} // namespace

TEST_F(Form4Test, ThePlayingEntryIsDrawnBoldWithoutTouchingTheSelection)
{
    // The three texts are equal, so a difference in ink between rows can come only from how they
    // are drawn. The selection is put on row 2, away from the two rows that are measured.
    fill({ "/m/same.mp3", "/m/same.mp3", "/m/same.mp3" });
    m_form.show();
    m_form.setSelectedIndex(2);
    m_form.store().setPlayingRow(1);

    const auto inkOf = [this](int row) {
        const QRect rect = m_form.PlNames->visualRect(m_form.store().index(row));
        return GreenInk(m_form.PlNames->viewport()->grab(rect).toImage());
    };
    // Bold has to add more than a tenth: if row 0 has 200 green pixels, row 1 needs at least 221.
    EXPECT_GT(inkOf(1), inkOf(0) * 11 / 10) << "the playing entry is not drawn bolder";
    EXPECT_TRUE(m_form.store().index(1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(m_form.store().index(0).data(Qt::FontRole).isValid());
    EXPECT_EQ(m_form.selectedIndex(), 2);

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_form.PlNames);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->child(1)->text(QAccessible::Description), "Playing");
    EXPECT_EQ(list->child(0)->text(QAccessible::Description), "");

    // Row -1 stands for no playing entry and has to bring the normal weight back.
    m_form.store().setPlayingRow(-1);
    EXPECT_EQ(inkOf(1), inkOf(0));
    EXPECT_EQ(m_form.selectedIndex(), 2);
}

TEST_F(Form4Test, ALongEntryKeepsItsStartAndItsFileNameInSightAndShowsItsWholePathAsTooltip)
{
    const QString deep = QStringLiteral("deep/").repeated(40);
    const QString entry = QStringLiteral("/music/") + deep + QStringLiteral("The File Name.mp3");
    // Each differs from the entry at one end only.
    const QString otherName = QStringLiteral("/music/") + deep + QStringLiteral("Some Other.mp3");
    const QString otherStart
        = QStringLiteral("/tunes/") + deep + QStringLiteral("The File Name.mp3");
    // Text cut at the right would make the first two rows look alike, and text cut at the left the
    // first and third. Both comparisons below pass only if the two ends of the path are drawn.
    fill({ entry, otherName, otherStart });
    m_form.show();
    const auto drawn = [this](int row) {
        const QRect rect = m_form.PlNames->visualRect(m_form.store().index(row));
        return m_form.PlNames->viewport()
            ->grab(rect.intersected(m_form.PlNames->viewport()->rect()))
            .toImage();
    };
    // If the entry fitted into the view, nothing would have to be shortened and the comparisons
    // below would say nothing.
    ASSERT_GT(QFontMetrics(m_form.PlNames->font()).horizontalAdvance(entry),
        m_form.PlNames->viewport()->width());
    EXPECT_NE(drawn(0), drawn(1)) << "the file name is not in sight";
    EXPECT_NE(drawn(0), drawn(2)) << "the start of the path is not in sight";

    const QRect row = m_form.PlNames->visualRect(m_form.store().index(0));
    // The middle of the viewport is used for x, because the row's rectangle may be wider than what
    // is in sight.
    const QPoint spot(m_form.PlNames->viewport()->width() / 2, row.center().y());
    QHelpEvent help(QEvent::ToolTip, spot, m_form.PlNames->viewport()->mapToGlobal(spot));
    QApplication::sendEvent(m_form.PlNames->viewport(), &help);
    EXPECT_EQ(hostile::ShownToolTip(), entry);
    QToolTip::hideText();
}

class HostileEntry : public Form4Test, public testing::WithParamInterface<hostile::HostileText>
{
};

TEST_P(HostileEntry, ShowsLiterallyAndIsReadAsItStands)
{
    // The text is built around the path p in the scratch folder, and the watch is set on that same
    // path before the entry is added. Opening it while adding, drawing, reading or showing the
    // tooltip would then be noticed.
    const QString entry
        = QStringLiteral("/m/") + hostile::Text(GetParam(), m_dir.filePath(QStringLiteral("p")));
    hostile::OpenWatch watch(m_dir.filePath(QStringLiteral("p")));
    m_form.store().append(entry);
    m_form.show();

    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_form.PlNames);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Playlist"));
    ASSERT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name), entry);

    const QRect row = m_form.PlNames->visualRect(m_form.store().index(0));
    const QImage drawn = m_form.PlNames->viewport()->grab(row).toImage();
    // The drawn width is compared with that of the literal characters, so text taken as markup
    // would come out too narrow. The tolerance is a twentieth but at least 3 pixels: 10 for a
    // width of 200, 3 for a width of 40.
    const int expected = QFontMetrics(m_form.PlNames->font()).tightBoundingRect(entry).width();
    EXPECT_NEAR(hostile::GreenInkWidth(drawn), expected, std::max(3, expected / 20));

    QHelpEvent help(
        QEvent::ToolTip, row.center(), m_form.PlNames->viewport()->mapToGlobal(row.center()));
    QApplication::sendEvent(m_form.PlNames->viewport(), &help);
    EXPECT_EQ(hostile::ShownToolTip(), entry);
    QToolTip::hideText();
    EXPECT_FALSE(watch.opened());
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileEntry, testing::ValuesIn(hostile::kTexts),
    [](const auto &info) { return hostile::CaseName(info.param); });
