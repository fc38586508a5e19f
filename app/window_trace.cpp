// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_trace.h"

#include "common/startup_trace.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Removes itself after the first exposure.
class ExposeWatch final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            const auto *window = qobject_cast<QWindow *>(watched);
            if (window != nullptr && window->isExposed()) {
                zelo::trace::Mark("window mapped");
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TraceWindowMapped(QWidget &window)
{
    if (!zelo::trace::Enabled())
        return;
    if (QWindow *handle = window.windowHandle())
        handle->installEventFilter(new ExposeWatch(handle));
}
