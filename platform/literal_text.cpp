// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/literal_text.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

QString LiteralToolTip(const QString &text)
{
    if (text.isEmpty())
        return {};
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped()
        + QStringLiteral("</p>");
}

bool LiteralToolTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::ToolTipRole).toString();
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    // The tip goes once the pointer leaves the item (a rectangle in the view's coordinates).
    const QRect item = view->visualRect(index);
    QToolTip::showText(event->globalPos(), LiteralToolTip(text), view,
        QRect(view->viewport()->mapTo(view, item.topLeft()), item.size()));
    return true;
}
