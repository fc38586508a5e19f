// SPDX-License-Identifier: GPL-3.0-or-later
#include "openfile/file_list_box.h"

namespace openfile {

FileListBox::FileListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    // A press on another row changes the selection at once; the release that follows
    // counts only when the press landed on the row already selected. Focus arriving by
    // keyboard moves only the current row, never the selection, so it reports nothing.
    connect(this, &QListWidget::itemSelectionChanged, this, [this]() {
        const int row = selectedRow();
        if (!m_filling && row >= 0)
            emit fileClicked(item(row)->text());
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *clicked) {
        if (clicked->isSelected() && row(clicked) == m_rowBeforePress)
            emit fileClicked(clicked->text());
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
        [this](QListWidgetItem *clicked) { emit fileDoubleClicked(clicked->text()); });
}

void FileListBox::showFiles(const QString &folder, const QStringList &names)
{
    m_path = folder;
    m_filling = true;
    clear();
    addItems(names);
    m_filling = false;
}

void FileListBox::mousePressEvent(QMouseEvent *event)
{
    m_rowBeforePress = selectedRow();
    QListWidget::mousePressEvent(event);
}

int FileListBox::selectedRow() const
{
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

} // namespace openfile
