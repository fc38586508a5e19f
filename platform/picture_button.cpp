// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/picture_button.h"

#include "platform/focus_marker.h"

#include "platform/picture_painter.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

using Drawing = std::function<void(QPainter &, const QRectF &, QIcon::Mode, QIcon::State)>;

// An icon that draws itself afresh at whatever size and pixel ratio it is asked for.
// Pixmaps get the pixel ratio at which the design size fills them, so the drawing works
// in logical units and stays sharp on high-density screens.
class DrawnIconEngine final : public QIconEngine
{
public:
    DrawnIconEngine(Drawing drawing, QSize designSize, QList<QSize> sizes)
        : m_drawing(std::move(drawing))
        , m_designSize(designSize)
        , m_sizes(std::move(sizes))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        m_drawing(*painter, QRectF(rect), mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = std::max(1.0,
            std::min(qreal(size.width()) / m_designSize.width(),
                qreal(size.height()) / m_designSize.height()));
        return render(size, ratio, mode, state);
    }

    QPixmap scaledPixmap(
        const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // Qt 6.4 passes the size here already multiplied by the scale.
        return render(size, std::max(scale, 1.0), mode, state);
    }

    [[nodiscard]] QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return m_sizes;
    }

    [[nodiscard]] QIconEngine *clone() const override { return new DrawnIconEngine(*this); }

    [[nodiscard]] QString key() const override { return QStringLiteral("zelo-drawn"); }

private:
    [[nodiscard]] QPixmap render(
        QSize deviceSize, qreal ratio, QIcon::Mode mode, QIcon::State state) const
    {
        if (deviceSize.isEmpty())
            return {};
        QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        image.setDevicePixelRatio(ratio);
        {
            QPainter painter(&image);
            m_drawing(painter, QRectF(QPointF(0, 0), image.deviceIndependentSize()), mode, state);
        }
        return QPixmap::fromImage(std::move(image));
    }

    Drawing m_drawing;
    QSize m_designSize;
    QList<QSize> m_sizes;
};

// A button whose face is its picture: raised when up, pressed in while held down or
// while checked.
class PictureButton final : public QPushButton
{
public:
    PictureButton(Picture picture, QWidget *parent)
        : QPushButton(parent)
        , m_picture(picture)
    {
    }

    [[nodiscard]] QSize sizeHint() const override { return { 25, 17 }; }

    [[nodiscard]] QSize minimumSizeHint() const override { return PictureDesignSize(m_picture); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const PictureLook look { .sunken = isDown() || isChecked(),
            .disabled = !isEnabled(),
            .focused = ShowsFocusMark(*this) };
        DrawPicture(painter, QRectF(rect()), m_picture, look);
    }

    // Enter presses the button as Space does; the other keys go on to the window.
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
        if (enter && held == Qt::NoModifier) {
            if (!event->isAutoRepeat())
                click();
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }

private:
    Picture m_picture;
};

} // namespace

bool ShowsFocusMark(const QWidget &widget)
{
    // As the platform styles do: the mark shows once the keyboard has moved the focus in
    // this window, not merely because a click or the window's opening put it there.
    return widget.hasFocus() && widget.window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

QIcon PictureIcon(Picture picture, QSize size)
{
    auto drawing
        = [picture](QPainter &painter, const QRectF &rect, QIcon::Mode mode, QIcon::State state) {
              const PictureLook look { .sunken = state == QIcon::On || mode == QIcon::Selected,
                  .disabled = mode == QIcon::Disabled };
              DrawPicture(painter, rect, picture, look);
          };
    return QIcon(new DrawnIconEngine(drawing, size, { size }));
}

QPushButton *MakePictureButton(
    Picture picture, const QString &objectName, const QString &accessibleName, QWidget *parent)
{
    auto *button = new PictureButton(picture, parent);
    button->setObjectName(objectName);
    button->setAccessibleName(accessibleName);
    // It draws its focus mark inside its picture.
    button->setProperty(FocusMarker::kOwnFocusMark, true);
    button->setFlat(true);
    // Tab and a click give it the focus; Space and Enter press it.
    button->setFocusPolicy(Qt::StrongFocus);
    const QSize size = PictureDesignSize(picture);
    button->setIcon(PictureIcon(picture, size));
    button->setIconSize(size);
    return button;
}

QIcon ApplicationIcon()
{
    auto drawing = [](QPainter &painter, const QRectF &rect, QIcon::Mode, QIcon::State) {
        const qreal side = std::min(rect.width(), rect.height());
        DrawPyramid(painter,
            QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side));
    };
    return QIcon(new DrawnIconEngine(
        drawing, QSize(16, 16), { QSize(16, 16), QSize(32, 32), QSize(48, 48), QSize(64, 64) }));
}

QPixmap LogoPixmap(QSize size)
{
    if (size.isEmpty())
        return {};
    const qreal ratio = std::max(1.0, qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    {
        QPainter painter(&image);
        DrawLogo(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return QPixmap::fromImage(std::move(image));
}
