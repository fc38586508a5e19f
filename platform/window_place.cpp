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
#include <array>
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

// The area two rectangles share.
qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect shared = a.intersected(b);
    return shared.isEmpty() ? 0 : qint64 { shared.width() } * shared.height();
}

// The corner just beside anchor on one side, both edges lined up with the anchor's.
QPoint cornerBeside(const QRect &anchor, const QSize &frame, Side side)
{
    switch (side) {
    case Side::Below:
        return { anchor.left(), anchor.bottom() + 1 };
    case Side::Right:
        return { anchor.right() + 1, anchor.top() };
    case Side::Above:
        return { anchor.left(), anchor.top() - frame.height() };
    case Side::Left:
        return { anchor.left() - frame.width(), anchor.top() };
    }
    return anchor.topLeft();
}

// The side asked for, its opposite, then the other two.
std::array<Side, 4> sidesFrom(Side side)
{
    switch (side) {
    case Side::Below:
        return { Side::Below, Side::Above, Side::Right, Side::Left };
    case Side::Above:
        return { Side::Above, Side::Below, Side::Right, Side::Left };
    case Side::Right:
        return { Side::Right, Side::Left, Side::Below, Side::Above };
    case Side::Left:
        return { Side::Left, Side::Right, Side::Below, Side::Above };
    }
    return { side, side, side, side };
}

// A corner beside an anchor kept within the screen only along the anchor's edge: the
// coordinate that moves the frame away from the anchor stays as the side gives it.
QPoint alongOnly(QPoint beside, const QRect &kept, Side side)
{
    if (side == Side::Below || side == Side::Above)
        return { kept.left(), beside.y() };
    return { beside.x(), kept.top() };
}

// Every corner a free frame could have on the screen: lined up with the screen's edges
// or with an edge of a covered frame, top to bottom, then left to right.
QList<QPoint> corners(const QRect &area, const QSize &frame, const QList<QRect> &covered)
{
    QList<int> xs { area.left(), area.right() + 1 - frame.width() };
    QList<int> ys { area.top(), area.bottom() + 1 - frame.height() };
    for (const QRect &other : covered) {
        xs << other.right() + 1 << other.left() - frame.width();
        ys << other.bottom() + 1 << other.top() - frame.height();
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    QList<QPoint> found;
    for (const int y : ys) {
        for (const int x : xs)
            found.append({ x, y });
    }
    return found;
}

// Moves a window's frame to corner. A window whose native window exists but has not been
// shown yet has no frame margins, and QWidget::move would put its client area there; the
// margins of a window already on screen (the same window manager draws them) stand in.
void moveFrame(QWidget &window, QPoint corner)
{
    QPoint margins;
    if (window.testAttribute(Qt::WA_WState_Created)
        && window.frameGeometry().size() == window.size()) {
        for (const QWidget *other : QApplication::topLevelWidgets()) {
            if (other == &window || !other->isVisible())
                continue;
            const QPoint offset = other->geometry().topLeft() - other->frameGeometry().topLeft();
            if (!offset.isNull()) {
                margins = offset;
                break;
            }
        }
    }
    window.move(corner + margins);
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
    moveFrame(window, corner);
    if (corner != *place.placedAt)
        place.ruledAt = corner;
    return place;
}

void Settle(QWidget &window, Place &place)
{
    if (!place.ruledAt)
        return;
    if (window.pos() == *place.ruledAt)
        moveFrame(window, ruledCorner(window, place));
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

QPoint Beside(const QRect &anchor, const QSize &frame, Side side, const QList<QRect> &taken)
{
    const QScreen *screen = nearestScreen(anchor);
    if (screen == nullptr)
        return cornerBeside(anchor, frame, side);
    const QRect area = screen->availableGeometry();
    QList<QRect> covered { anchor };
    covered.append(taken);
    const auto fits = [&](const QRect &at) {
        return area.contains(at)
            && std::none_of(covered.begin(), covered.end(),
                [&at](const QRect &other) { return other.intersects(at); });
    };
    for (const Side tried : sidesFrom(side)) {
        for (const QRect &next : covered) {
            const QRect at(within(cornerBeside(next, frame, tried), frame, area), frame);
            // Lined up along the anchor but pushed back across it: not beside it.
            if (fits(at) && at.topLeft() == alongOnly(cornerBeside(next, frame, tried), at, tried))
                return at.topLeft();
        }
    }
    const QList<QPoint> candidates = corners(area, frame, covered);
    for (const QPoint &corner : candidates) {
        if (fits(QRect(corner, frame)))
            return corner;
    }
    // No free place: the one that covers the anchor least, then the other frames least.
    QPoint best = within(cornerBeside(anchor, frame, side), frame, area);
    const auto cost = [&](QPoint corner) {
        const QRect at(within(corner, frame, area), frame);
        qint64 others = 0;
        for (const QRect &other : taken)
            others += overlap(other, at);
        return std::pair(overlap(anchor, at), others);
    };
    auto lowest = cost(best);
    for (const QPoint &corner : candidates) {
        const auto here = cost(corner);
        if (here < lowest) {
            lowest = here;
            best = within(corner, frame, area);
        }
    }
    return best;
}

QList<QRect> OtherFrames(const QWidget &window)
{
    QList<QRect> frames;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != &window && other->isVisible() && !other->isMinimized()
            && other->windowType() != Qt::Popup)
            frames.append(other->frameGeometry());
    }
    return frames;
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
