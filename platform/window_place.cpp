// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_place.h"

#include "common/numbers.h"
#include "platform/settings_store.h"
#include "platform/twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace windowplace {

namespace {

// Far beyond any screen; keeps a corrupt stored place from overflowing Qt's geometry.
constexpr double kMaxPixels = 1 << 20;
const QString kDefaultEdge = QStringLiteral("1500");

// Positions are 32-bit floats in twips.
float edgeOf(const QString &text)
{
    const double value = modCommon::LeadingNumber(text);
    constexpr double limit = kMaxPixels * twips::kPerPixel;
    return static_cast<float>(std::isfinite(value) ? std::clamp(value, -limit, limit) : 0.0);
}

int pixelsOf(float twipsValue)
{
    return modCommon::ToInt32(static_cast<double>(twipsValue) / twips::kPerPixel);
}

QString twipsText(int pixels)
{
    return modCommon::NumberText(
        static_cast<float>(static_cast<double>(pixels) * twips::kPerPixel));
}

// How far apart two rectangles lie (0 when they meet), squared.
qint64 distanceSquared(const QRect &a, const QRect &b)
{
    const qint64 dx = std::max({ 0, b.left() - a.right(), a.left() - b.right() });
    const qint64 dy = std::max({ 0, b.top() - a.bottom(), a.top() - b.bottom() });
    return dx * dx + dy * dy;
}

// The screen nearest to a rectangle; null without screens.
const QScreen *nearestScreen(const QRect &rect)
{
    const QScreen *nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const qint64 distance = distanceSquared(rect, screen->geometry());
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}

// One coordinate of a frame of this extent kept within [low, high]: at low when it does
// not fit at all.
int within(int position, int extent, int low, int high)
{
    return std::max(low, std::min(position, high - extent + 1));
}

QPoint within(QPoint corner, const QSize &frame, const QRect &area)
{
    return { within(corner.x(), frame.width(), area.left(), area.right()),
        within(corner.y(), frame.height(), area.top(), area.bottom()) };
}

// A window's frame size. Before a window is shown its title bar and borders are not
// known; those of a window already on screen (the same window manager draws them) stand
// in for them.
QSize frameSizeOf(const QWidget &window)
{
    const QSize frame = window.frameGeometry().size();
    if (frame != window.size())
        return frame;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible())
            continue;
        const QSize extra = other->frameGeometry().size() - other->size();
        if (extra.width() > 0 || extra.height() > 0)
            return window.size() + extra;
    }
    return frame.expandedTo(QSize(1, 1));
}

// Where the stored place, or the first-run rule, puts a window now, on a screen.
QPoint ruledCorner(const QWidget &window, const Place &place)
{
    const QSize frame = frameSizeOf(window);
    const QPoint corner = place.firstRun ? place.firstRunPlace(frame) : *place.placedAt;
    return OnScreen(QRect(corner, frame));
}

} // namespace

Place Restore(QWidget &window, ISettingsStore &settings, const QString &leftKey,
    const QString &topKey, const FirstRunPlace &firstRun)
{
    const QString leftText = settings.GetSetting(leftKey, QString());
    const QString topText = settings.GetSetting(topKey, QString());
    Place place;
    place.leftTwips = edgeOf(leftText.isEmpty() ? kDefaultEdge : leftText);
    place.topTwips = edgeOf(topText.isEmpty() ? kDefaultEdge : topText);
    place.placedAt = QPoint(pixelsOf(place.leftTwips), pixelsOf(place.topTwips));
    place.firstRun = leftText.isEmpty() && topText.isEmpty() && firstRun;
    place.firstRunPlace = firstRun;
    const QPoint corner = ruledCorner(window, place);
    window.move(corner);
    if (corner != *place.placedAt)
        place.ruledAt = corner;
    return place;
}

void Settle(QWidget &window, Place &place)
{
    if (!place.ruledAt)
        return;
    if (window.pos() == *place.ruledAt)
        window.move(ruledCorner(window, place));
    place.ruledAt.reset();
}

void Save(const QWidget &window, const Place &place, ISettingsStore &settings,
    const QString &leftKey, const QString &topKey)
{
    const bool unmoved = place.placedAt && window.pos() == *place.placedAt;
    settings.SaveSetting(
        leftKey, unmoved ? modCommon::NumberText(place.leftTwips) : twipsText(window.x()));
    settings.SaveSetting(
        topKey, unmoved ? modCommon::NumberText(place.topTwips) : twipsText(window.y()));
}

QPoint Beside(const QRect &anchor, const QSize &frame, Side side)
{
    const QScreen *screen = nearestScreen(anchor);
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
    QPoint corner;
    if (side == Side::Below) {
        corner = { anchor.left(), anchor.bottom() + 1 };
        if (corner.y() + frame.height() - 1 > area.bottom()
            && anchor.top() - frame.height() >= area.top())
            corner.setY(anchor.top() - frame.height());
    } else {
        corner = { anchor.right() + 1, anchor.top() };
        if (corner.x() + frame.width() - 1 > area.right()
            && anchor.left() - frame.width() >= area.left())
            corner.setX(anchor.left() - frame.width());
    }
    return area.isValid() ? within(corner, frame, area) : corner;
}

QPoint OnScreen(const QRect &frame)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (std::any_of(screens.begin(), screens.end(),
            [&frame](const QScreen *screen) { return screen->geometry().intersects(frame); }))
        return frame.topLeft();
    const QScreen *screen = nearestScreen(frame);
    if (screen == nullptr)
        return frame.topLeft();
    return within(frame.topLeft(), frame.size(), screen->availableGeometry());
}

} // namespace windowplace
