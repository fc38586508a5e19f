// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/form2.h"

#include "common/version.h"
#include "platform/accessible_roles.h"
#include "platform/picture_button.h"
#include "platform/twips.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

namespace {

using twips::Rect;

// A little smaller than the main window's labels: "Mpeg Layer-3 Player" and the check box
// caption were laid out for a narrower face than any free one.
constexpr double kPointSize = 7.75;

QLabel *MakeLabel(const QString &name, const QString &text, Qt::Alignment alignment,
    const QRect &place, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setGeometry(place);
    return label;
}

} // namespace

Form2::Form2(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form2"));
    accessibleroles::SetWindowRole(*this, QAccessible::Dialog);
    setWindowTitle(QStringLiteral("About Zelo"));
    setFont(twips::NarrowSansFont(kPointSize));
    setFixedSize(Rect(0, 0, 2910, 1890).size());
    buildControls();
}

void Form2::buildControls()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Rect(240, 240, 945, 480));
    Image1->setScaledContents(true);
    Image1->setAccessibleName(QStringLiteral("Zelo"));

    Label2 = MakeLabel(QStringLiteral("Label2"), QStringLiteral("Mpeg Layer-3 Player"),
        Qt::AlignRight, Rect(1320, 240, 1455, 255), this);
    Label4 = MakeLabel(QStringLiteral("Label4"),
        QStringLiteral("Version ") + QLatin1String(zelo::kVersion), Qt::AlignRight,
        Rect(1440, 480, 1335, 255), this);
    Label3 = MakeLabel(QStringLiteral("Label3"), QStringLiteral("(c) 2026 the Zelo developers"),
        Qt::AlignHCenter, Rect(0, 960, 2895, 255), this);
    // Where a web address stood: the licence, beside the version above.
    Label5 = MakeLabel(QStringLiteral("Label5"), QString::fromLatin1(zelo::kLicence),
        Qt::AlignHCenter, Rect(0, 1200, 2895, 255), this);

    Check1 = new QCheckBox(QStringLiteral("Use Alternate Volume Control"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(Rect(240, 1560, 2415, 255));
    // A greyed box (set from the settings) turns into a plain two-state box once clicked.
    connect(Check1, &QCheckBox::stateChanged, this, [this](int state) {
        if (state != Qt::PartiallyChecked)
            Check1->setTristate(false);
        if (device() != m_device) {
            m_device = device();
            emit deviceChanged(m_device);
        }
    });
}

int Form2::checkValue() const
{
    switch (Check1->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

void Form2::setCheckValue(int value)
{
    if (value == 2) {
        Check1->setTristate(true);
        Check1->setCheckState(Qt::PartiallyChecked);
        return;
    }
    Check1->setCheckState(value == 1 ? Qt::Checked : Qt::Unchecked);
}

int Form2::device() const
{
    return checkValue() == 0 ? 0 : 1;
}

void Form2::showEvent(QShowEvent *event)
{
    // The logo is drawn when the window is first seen, not at every start of the player.
    if (Image1->pixmap().isNull())
        Image1->setPixmap(LogoPixmap(Image1->size()));
    QWidget::showEvent(event);
}

void Form2::showAbout()
{
    if (!m_placed) {
        m_placed = true;
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect place = geometry();
            place.moveCenter(screen->availableGeometry().center());
            move(place.topLeft());
        }
    }
    // Opened by the user, it takes the focus, on its check box.
    show();
    raise();
    activateWindow();
    Check1->setFocus(Qt::ActiveWindowFocusReason);
}

void Form2::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && held == Qt::NoModifier) {
        event->accept();
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}
