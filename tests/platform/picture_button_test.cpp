// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/picture_button.h"

#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests below walk this list, so a picture added to the enum is tested once it is entered here
// too.
constexpr Picture kAllPictures[] = {
    Picture::Eject,
    Picture::Previous,
    Picture::Pause,
    Picture::Stop,
    Picture::Play,
    Picture::Next,
    Picture::Playlist,
    Picture::About,
    Picture::Minimize,
    Picture::Shuffle,
    Picture::Clear,
    Picture::AddFolder,
    Picture::Remove,
    Picture::AddFile,
};

// The eject picture is one unit narrower than the others.
QSize DesignSize(Picture picture)
{
    return picture == Picture::Eject ? QSize(22, 16) : QSize(23, 16);
}

// The size is in logical units and the ratio multiplies it into pixels. The state chooses between
// the raised drawing (Off) and the pressed one (On).
QImage Render(const QIcon &icon, QSize size, qreal ratio, QIcon::State state = QIcon::Off)
{
    return icon.pixmap(size, ratio, QIcon::Normal, state).toImage();
}

// Compares full pixel values including alpha, so a transparent background counts as one colour.
int ColourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

struct RenderCase
{
    Picture picture;
    qreal ratio;
};

class EveryPicture : public ::testing::TestWithParam<RenderCase>
{
};

TEST_P(EveryPicture, RendersAFaceWithASymbolAtTheRequestedSizeAndRatio)
{
    const auto [picture, ratio] = GetParam();
    const QSize size = DesignSize(picture);
    const QImage image = Render(PictureIcon(picture, size), size, ratio);
    ASSERT_FALSE(image.isNull());
    // The image is measured in device pixels: 23 by 16 at ratio 2 gives 46 by 32.
    EXPECT_EQ(image.size(), size * ratio);
    // Face, two edge tones and the symbol at least.
    EXPECT_GE(ColourCount(image), 4);
    // The upper-left edge is light and the lower-right one dark.
    EXPECT_GT(qGray(image.pixel(0, 0)), 200);
    EXPECT_LT(qGray(image.pixel(image.width() - 1, image.height() - 1)), 100);
}

TEST_P(EveryPicture, LooksPressedInWhenOn)
{
    const auto [picture, ratio] = GetParam();
    const QSize size = DesignSize(picture);
    const QImage on = Render(PictureIcon(picture, size), size, ratio, QIcon::On);
    // The light and dark corners of the raised face must have changed places, which is what makes
    // it look pushed in.
    EXPECT_LT(qGray(on.pixel(0, 0)), 100);
    EXPECT_GT(qGray(on.pixel(on.width() - 1, on.height() - 1)), 200);
}

std::vector<RenderCase> AllCases()
{
    std::vector<RenderCase> cases;
    // Every picture is paired with both ratios, so the 14 entries give 28 cases.
    for (const Picture picture : kAllPictures)
        for (const qreal ratio : { 1.0, 2.0 })
            cases.push_back({ picture, ratio });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AtScaleOneAndTwo, EveryPicture, ::testing::ValuesIn(AllCases()),
    [](const ::testing::TestParamInfo<RenderCase> &info) {
        // The ratio is cut to a whole number for the name. A ratio of 1.5 would be named like 1
        // and clash with it, as test names have to be unique.
        return "Picture" + std::to_string(int(info.param.picture)) + "Scale"
            + std::to_string(int(info.param.ratio));
    });

TEST(Pictures, EverySymbolDiffersFromEveryOther)
{
    std::vector<QImage> images;
    // All are drawn at 23 by 16, the eject picture too, because images of different sizes would
    // count as different without a look at the symbol.
    for (const Picture picture : kAllPictures)
        images.push_back(Render(PictureIcon(picture, QSize(23, 16)), QSize(23, 16), 1.0));
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j)
            EXPECT_NE(images[i], images[j]) << "pictures " << i << " and " << j;
}

TEST(PictureButton, CarriesItsNamesAndNoTextOrTooltip)
{
    // Made without a parent, so the test owns the button and has to delete it.
    const std::unique_ptr<QPushButton> button(MakePictureButton(
        Picture::Play, QStringLiteral("Command1"), QStringLiteral("Play"), nullptr));
    EXPECT_EQ(button->objectName(), QStringLiteral("Command1"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Play"));
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_TRUE(button->toolTip().isEmpty());
    EXPECT_FALSE(button->icon().isNull());
}

TEST(PictureButton, StaysDownWhileChecked)
{
    const std::unique_ptr<QPushButton> button(MakePictureButton(
        Picture::Shuffle, QStringLiteral("Check1"), QStringLiteral("Shuffle"), nullptr));
    // A button that is not checkable ignores setChecked, so this has to come first.
    button->setCheckable(true);
    button->resize(25, 17);
    const QImage up = button->grab().toImage();
    button->setChecked(true);
    const QImage down = button->grab().toImage();
    EXPECT_GT(qGray(up.pixel(0, 0)), 200);
    EXPECT_LT(qGray(down.pixel(0, 0)), 100);
}

TEST(PictureButton, HeldDownItsFaceIsClearlyDarker)
{
    const std::unique_ptr<QPushButton> button(MakePictureButton(
        Picture::Shuffle, QStringLiteral("Check1"), QStringLiteral("Shuffle"), nullptr));
    button->setCheckable(true);
    button->resize(25, 17);
    const QImage up = button->grab().toImage();
    button->setChecked(true);
    const QImage down = button->grab().toImage();
    // A face pixel left of the symbol, inside the edges, in device pixels.
    const qreal ratio = up.devicePixelRatio();
    // The point is given in logical units and scaled, because the grabbed image has device pixels:
    // at ratio 2 it is pixel (6, 16).
    const QPoint face(qRound(3 * ratio), qRound(8 * ratio));
    // The face has to lose more than 40 of 255 grey levels, so a face of 200 must drop below 160.
    // A difference too faint to notice does not pass.
    EXPECT_LT(qGray(down.pixel(face)), qGray(up.pixel(face)) - 40)
        << "up " << qGray(up.pixel(face)) << ", down " << qGray(down.pixel(face));
    // The symbol stays readable on the darker face.
    int darkest = 255;
    for (int y = 0; y < down.height(); ++y)
        for (int x = qRound(6 * ratio); x < qRound(19 * ratio); ++x)
            darkest = std::min(darkest, qGray(down.pixel(x, y)));
    EXPECT_LT(darkest, qGray(down.pixel(face)) - 80);
}

// Two picture buttons in a shown, active window.
class FocusedButtons : public ::testing::Test
{
protected:
    void SetUp() override
    {
        first = MakePictureButton(
            Picture::Play, QStringLiteral("Command1"), QStringLiteral("Play"), &window);
        second = MakePictureButton(
            Picture::Stop, QStringLiteral("Command2"), QStringLiteral("Stop"), &window);
        first->setGeometry(0, 0, 25, 17);
        // The second button starts at 24 while the first reaches to column 24, so the two share
        // one column.
        second->setGeometry(24, 0, 25, 17);
        window.show();
        window.activateWindow();
        // Key presses and focus need an active window, so no test body starts before the window
        // system has confirmed it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Taken before a test moves the focus to the second button, as the picture of a button
        // without the mark.
        unmarked = second->grab().toImage();
    }

    // True when the dotted mark runs along the inside of the edges: dark dots two units
    // in from the corner, the face between them.
    static bool marked(const QImage &image)
    {
        const qreal r = image.devicePixelRatio();
        const auto at
            = [&](int x, int y) { return qGray(image.pixel(qRound(x * r), qRound(y * r))); };
        // Dark at 2 and 4 with a light gap at 3 tells a dotted line from a solid one. The point
        // (2, 4) checks that the mark also runs down the left side.
        return at(2, 2) < 60 && at(4, 2) < 60 && at(3, 2) > 150 && at(2, 4) < 60;
    }

    QWidget window;
    // Both buttons are children of the window, which deletes them, so these pointers own nothing.
    QPushButton *first = nullptr;
    QPushButton *second = nullptr;
    QImage unmarked;
};

TEST_F(FocusedButtons, TabMovesTheFocusAndShowsTheMark)
{
    EXPECT_EQ(first->focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(marked(unmarked));
    // Focus given by code, without a key press, must not bring up the mark. It has to appear with
    // the Tab press that follows.
    first->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_FALSE(marked(first->grab().toImage())) << "marked before any key was used";
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    EXPECT_TRUE(marked(second->grab().toImage()));
    // The mark has to leave the first button as it appears on the second, so that one button at a
    // time looks focused.
    EXPECT_FALSE(marked(first->grab().toImage()));
}

TEST_F(FocusedButtons, SpaceAndEnterPressTheFocusedButton)
{
    // The spy listens to the second button, which makes the Tab press part of the test: had the
    // focus stayed on the first, the check of the focus would stop it.
    QSignalSpy clicks(second, &QPushButton::clicked);
    first->setFocus(Qt::ActiveWindowFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    ASSERT_TRUE(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 1);
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);
    // The Enter key of the number pad has its own key code and carries the keypad modifier, so it
    // is tried apart from Return.
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(clicks.count(), 3);
    // The count must stay at 3, since Return with Ctrl held is left free for other uses than
    // pressing the button.
    QTest::keyClick(second, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks.count(), 3) << "Ctrl+Enter is not a press";
}

TEST(ApplicationIcon, OffersSmallAndLargeSizesOfAVisiblePyramid)
{
    const QIcon icon = ApplicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    for (const int side : { 16, 32 }) {
        // The ratio is fixed at 1.0 so that the pixel size equals the requested side on any
        // screen.
        const QImage image = icon.pixmap(QSize(side, side), 1.0).toImage();
        ASSERT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "corner outside the pyramid";
        // The transparent background is one of the three colours, so the pyramid itself needs at
        // least two tones.
        EXPECT_GE(ColourCount(image), 3);
    }
}

TEST(Logo, FillsTheRequestedSize)
{
    const QPixmap logo = LogoPixmap(QSize(63, 32));
    ASSERT_FALSE(logo.isNull());
    // Measured in logical units, so the check holds on any screen: at ratio 2 the pixmap would
    // have 126 by 64 pixels and still count as 63 by 32.
    EXPECT_EQ(logo.deviceIndependentSize().toSize(), QSize(63, 32));
    EXPECT_GE(ColourCount(logo.toImage()), 3);
}

} // namespace
