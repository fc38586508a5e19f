// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

// Texts that come from outside (file names, paths, tags, error texts) are data: shown
// exactly as they are, never as markup.

// The tooltip text that shows text literally. Qt takes any tooltip that looks like markup
// as rich text, so the text is escaped and set in a preformatted paragraph, which keeps
// its blanks and line breaks as they are.
[[nodiscard]] QString LiteralToolTip(const QString &text);

// An item delegate whose tooltips show the items' tooltip texts literally; the texts in
// the model stay plain, so accessibility reads them as they are.
class LiteralToolTipDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;
};
