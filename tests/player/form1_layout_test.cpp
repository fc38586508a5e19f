// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QScrollBar>
#include <QTimer>

namespace {

struct Place
{
    const char *name;
    int left, top, width, height; // twips
};

class Form1Layout : public Form1Fixture, public ::testing::WithParamInterface<Place>
{
};

TEST_P(Form1Layout, EveryControlStandsAtItsPlace)
{
    const Place &p = GetParam();
    auto *control = form->findChild<QWidget *>(QString::fromLatin1(p.name));
    ASSERT_NE(control, nullptr) << p.name;
    EXPECT_EQ(control->geometry(), QRect(p.left / 15, p.top / 15, p.width / 15, p.height / 15))
        << p.name;
}

INSTANTIATE_TEST_SUITE_P(Controls, Form1Layout,
    ::testing::Values(Place { "Label8", 0, 0, 2535, 255 }, Place { "Label5", 0, 240, 615, 255 },
        Place { "Label2", 600, 240, 615, 255 }, Place { "Label4", 1200, 240, 615, 255 },
        Place { "Label3", 1800, 240, 735, 255 }, Place { "Command5", 0, 480, 375, 255 },
        Place { "Command7", 360, 480, 375, 255 }, Place { "Command3", 720, 480, 375, 255 },
        Place { "Command2", 1080, 480, 375, 255 }, Place { "Command1", 1440, 480, 375, 255 },
        Place { "Command8", 1800, 480, 375, 255 }, Place { "Command9", 2160, 480, 375, 255 },
        Place { "HScroll1", 0, 720, 1815, 255 }, Place { "Command4", 1800, 720, 375, 255 },
        Place { "Command6", 2160, 720, 375, 255 }, Place { "VScroll1", 2520, 0, 135, 975 },
        Place { "Label6", 2280, 1920, 1815, 255 }, Place { "Label7", 2280, 2400, 1935, 255 },
        Place { "Check2", 3000, 840, 735, 255 }),
    [](const auto &info) { return std::string(info.param.name); });

using Form1Window = Form1Fixture;

TEST_F(Form1Window, IsASmallFixedToolWindowCalledZelo)
{
    form->Load(QString());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Zelo"));
    EXPECT_EQ(form->size(), QSize(176, 64));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form->acceptDrops());
    EXPECT_EQ(form->Label8->text(), QStringLiteral("<insert file>"));
    EXPECT_FALSE(form->Timer3->isActive());
    EXPECT_FALSE(form->Timer4->isActive());
    EXPECT_EQ(form->Timer3->interval(), 1000);
    EXPECT_EQ(form->Timer4->interval(), 400);
}

TEST_F(Form1Window, ControlsThatHoldValuesStayOutOfSight)
{
    form->Load(QString());
    const QRect client = form->rect();
    for (QWidget *hidden :
        std::initializer_list<QWidget *> { form->Label6, form->Label7, form->Check2 })
        EXPECT_FALSE(client.intersects(hidden->geometry())) << hidden->objectName().toStdString();
    EXPECT_FALSE(form->check1->isVisible());
    EXPECT_FALSE(form->Label1->isVisible());
    EXPECT_EQ(form->check1->minimum(), 0);
    EXPECT_EQ(form->check1->maximum(), 2);
    EXPECT_FALSE(form->Check2->isChecked());
}

TEST_F(Form1Window, ButtonsArePicturesWithNamesAndOnlyMinimizeHasATooltip)
{
    const QList<QPair<const char *, const char *>> buttons { { "Command5", "Open" },
        { "Command7", "Previous" }, { "Command3", "Pause" }, { "Command2", "Stop" },
        { "Command1", "Play" }, { "Command8", "Next" }, { "Command9", "Playlist" },
        { "Command4", "About" }, { "Command6", "Minimize" } };
    for (const auto &[name, accessible] : buttons) {
        auto *button = form->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->text().isEmpty()) << name;
        EXPECT_EQ(button->accessibleName(), QString::fromLatin1(accessible));
        EXPECT_EQ(button->toolTip(),
            QString::fromLatin1(name) == QStringLiteral("Command6") ? QStringLiteral("minimize")
                                                                    : QString())
            << name;
    }
}

TEST_F(Form1Window, TheVolumeBarRunsFromOneHundredAtTheTop)
{
    EXPECT_EQ(form->VScroll1->minimum(), 0);
    EXPECT_EQ(form->VScroll1->maximum(), 100);
    EXPECT_EQ(form->VScroll1->value(), 100);
    EXPECT_EQ(form->VScroll1->pageStep(), 10);
    EXPECT_EQ(form->VScroll1->singleStep(), 1);
    EXPECT_TRUE(form->VScroll1->invertedAppearance());
    EXPECT_EQ(form->HScroll1->minimum(), 0);
    EXPECT_EQ(form->HScroll1->maximum(), 100);
}

TEST_F(Form1Window, LabelsAreGreenOnBlack)
{
    form->Load(QString());
    const auto colours = [](QLabel *label) {
        label->ensurePolished();
        return QPair<QColor, QColor>(label->palette().color(label->backgroundRole()),
            label->palette().color(label->foregroundRole()));
    };
    EXPECT_EQ(colours(form->Label8), (QPair<QColor, QColor>(Qt::black, QColor(0, 255, 0))));
    for (QLabel *label : { form->Label5, form->Label2, form->Label4, form->Label3 })
        EXPECT_EQ(colours(label), (QPair<QColor, QColor>(Qt::black, QColor(0, 192, 0))))
            << label->objectName().toStdString();
    EXPECT_EQ(form->Label8->alignment(), Qt::AlignCenter);
}

} // namespace
