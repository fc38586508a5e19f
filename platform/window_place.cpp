// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_place.h"

#include "common/numbers.h"
#include "platform/settings_store.h"
#include "platform/twips.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace windowplace {

namespace {

// Far beyond any screen; keeps a corrupt stored place from overflowing Qt's geometry.
constexpr double kMaxPixels = 1 << 20;

// Positions are 32-bit floats in twips.
float storedEdge(ISettingsStore &settings, const QString &key)
{
    const double value = modCommon::LeadingNumber(settings.GetSetting(key, QStringLiteral("1500")));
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

} // namespace

Place Restore(
    QWidget &window, ISettingsStore &settings, const QString &leftKey, const QString &topKey)
{
    Place place;
    place.leftTwips = storedEdge(settings, leftKey);
    place.topTwips = storedEdge(settings, topKey);
    place.placedAt = QPoint(pixelsOf(place.leftTwips), pixelsOf(place.topTwips));
    window.move(*place.placedAt);
    return place;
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

} // namespace windowplace
