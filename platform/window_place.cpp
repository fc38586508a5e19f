// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_place.h"

#include "common/numbers.h"
#include "platform/settings_store.h"

#include <QWidget>
#include <algorithm>
#include <limits>

namespace windowplace {

namespace {

constexpr double kTwipsPerPixel = 15.0;

int toPixels(const QString &twips)
{
    // Positions are 32-bit floats in twips; a far-off value is applied as it is, within
    // what a window position can hold.
    const auto value = static_cast<float>(modCommon::LeadingNumber(twips));
    return modCommon::ToInt32(static_cast<double>(value) / kTwipsPerPixel);
}

QString toTwips(int pixels)
{
    return modCommon::NumberText(static_cast<float>(pixels * kTwipsPerPixel));
}

} // namespace

QPoint FromTwips(const QString &left, const QString &top)
{
    constexpr int limit = std::numeric_limits<int>::max() / 4;
    return { std::clamp(toPixels(left), -limit, limit), std::clamp(toPixels(top), -limit, limit) };
}

void Restore(
    QWidget &window, ISettingsStore &settings, const QString &leftKey, const QString &topKey)
{
    const QString left = settings.GetSetting(leftKey, QStringLiteral("1500"));
    const QString top = settings.GetSetting(topKey, QStringLiteral("1500"));
    window.move(FromTwips(left, top));
}

void Save(
    const QWidget &window, ISettingsStore &settings, const QString &leftKey, const QString &topKey)
{
    settings.SaveSetting(leftKey, toTwips(window.x()));
    settings.SaveSetting(topKey, toTwips(window.y()));
}

} // namespace windowplace
